// SPDX-License-Identifier: MIT
#include "editor/transient_message.h"

namespace tallywick {

TransientMessage::TransientMessage(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(defaultDuration);
    connect(&m_timer, &QTimer::timeout, this, &TransientMessage::expire);
}

void TransientMessage::show(const QString &text, const QString &actionText)
{
    m_text = text;
    m_actionText = actionText;
    m_timer.start();
    emit changed();
}

void TransientMessage::expire()
{
    if (!m_timer.isActive() && m_text.isEmpty())
        return;
    m_timer.stop();
    m_text.clear();
    m_actionText.clear();
    emit changed();
}

void TransientMessage::trigger()
{
    if (!shown() || m_actionText.isEmpty())
        return;
    expire();
    emit actionTriggered();
}

} // namespace tallywick
