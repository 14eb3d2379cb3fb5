// SPDX-License-Identifier: MIT
#include "editor/transient_message.h"

namespace tallywick {

// Shows one message at a time through a single-shot timer and a few flags. Information, errors and
// offers all go through showAs, which replaces the state and then signals; dismissal, timeout,
// withdrawal and a taken offer all go through end, which hides the text and may leave the guard
// up.
TransientMessage::TransientMessage(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(defaultDuration);
    connect(&m_timer, &QTimer::timeout, this, &TransientMessage::expire);
}

void TransientMessage::show(const QString &text)
{
    showAs(Kind::Information, text, QString());
}

void TransientMessage::showError(const QString &text)
{
    showAs(Kind::Error, text, QString());
}

quint64 TransientMessage::offer(const QString &text, const QString &actionText)
{
    // The number is kept locally, so the caller gets its own even if a handler of the signals
    // makes another offer.
    const quint64 number = ++m_offers;
    showAs(Kind::Offer, text, actionText);
    return number;
}

void TransientMessage::showAs(Kind kind, const QString &text, const QString &actionText)
{
    m_kind = kind;
    m_text = text;
    m_actionText = actionText;
    m_shown = true;
    // Starting a running timer restarts it, so a second information gets its full time. Stopping
    // it for the other kinds keeps an earlier information's timeout from ending them.
    if (kind == Kind::Information)
        m_timer.start();
    else
        m_timer.stop();
    setGuarded(false);
    emit changed();
}

void TransientMessage::withdrawOffer()
{
    if (m_shown && m_kind == Kind::Offer)
        end();
}

void TransientMessage::end()
{
    if (!m_shown)
        return;
    m_timer.stop();
    m_shown = false;
    // A press aimed at the bar may be on its way: the place keeps it.
    setGuarded(m_pointerOver);
    emit changed();
}

void TransientMessage::trigger()
{
    if (!m_shown || m_actionText.isEmpty())
        return;
    // Ended before the action is signalled, so a message shown by the action's handler stays on
    // show.
    end();
    emit actionTriggered(m_offers);
}

void TransientMessage::setPointerOver(bool over)
{
    if (m_pointerOver == over)
        return;
    m_pointerOver = over;
    emit pointerOverChanged();
}

void TransientMessage::releaseGuard()
{
    setGuarded(false);
}

void TransientMessage::setGuarded(bool guarded)
{
    if (m_guarded == guarded)
        return;
    m_guarded = guarded;
    emit guardedChanged();
}

} // namespace tallywick
