// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace tallywick {

/// The text of the message bar and how long it stays: one text at a time; a
/// new text replaces the one on show. How long depends on its kind: plain
/// information goes after `duration` ms, an error stays until the user
/// dismisses it, and an offer of an action (for instance "Undo") stays until
/// the user dismisses it, takes it, or the editor withdraws it when another
/// change comes.
///
/// Where the bar stood keeps the user's next press there once a text has
/// gone while the pointer was over the bar (`guarded`): a click aimed at the
/// bar that lands just after it went never reaches what lies beneath. The
/// guard goes with that press, when the pointer leaves the place, or with
/// the next text.
///
/// The timer belongs to this object, so that the editor stops it with the
/// set it speaks of and a test can look at it or let it run out at once.
class TransientMessage : public QObject
{
    Q_OBJECT
    /// The text on show, or the last one shown while none is (the bar keeps
    /// its size and place for the guard).
    Q_PROPERTY(QString text READ text NOTIFY changed)
    /// The label of the action that the text offers, or the last one shown
    /// offered; empty when it offers none.
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    /// A text is on show.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /// What the text on show is.
    Q_PROPERTY(tallywick::TransientMessage::Kind kind READ kind NOTIFY changed)
    /// How long a plain information stays, in ms.
    Q_PROPERTY(int duration READ duration CONSTANT)
    /// The pointer is over the bar's place (the screen reports it).
    Q_PROPERTY(bool pointerOver READ pointerOver WRITE setPointerOver NOTIFY pointerOverChanged)
    /// The place where the bar stood takes the next press there.
    Q_PROPERTY(bool guarded READ guarded NOTIFY guardedChanged)

public:
    enum class Kind {
        Information, ///< goes after `duration` ms
        Error,       ///< stays until dismissed
        Offer,       ///< offers an action; stays until dismissed, taken or withdrawn
    };
    Q_ENUM(Kind)

    static constexpr int defaultDuration = 4000;

    explicit TransientMessage(QObject *parent = nullptr);

    QString text() const { return m_text; }
    QString actionText() const { return m_actionText; }
    bool shown() const { return m_shown; }
    Kind kind() const { return m_kind; }
    int duration() const { return m_timer.interval(); }
    bool pointerOver() const { return m_pointerOver; }
    void setPointerOver(bool over);
    bool guarded() const { return m_guarded; }

    /// The timer that ends a plain information; running exactly while one
    /// is on show.
    const QTimer *timer() const { return &m_timer; }

    /// Shows `text` as plain information, for `duration` ms from now.
    void show(const QString &text);
    /// Shows `text` as an error, until the user dismisses it.
    void showError(const QString &text);
    /// Shows `text` offering `actionText`, until the user dismisses or takes
    /// it, or withdrawOffer. Returns the offer's number, which
    /// actionTriggered tells: whoever made the offer knows it is theirs.
    quint64 offer(const QString &text, const QString &actionText);
    /// Ends an offer on show: what it offered is no longer the last change.
    /// Any other text stays.
    void withdrawOffer();
    /// The user closes the text on show (its "×", Escape).
    Q_INVOKABLE void dismiss() { end(); }
    /// Ends the text on show now, as a plain information's time running out
    /// does.
    Q_INVOKABLE void expire() { end(); }
    /// The user chose the offered action: emits actionTriggered once and
    /// ends the text. Does nothing while no action is offered.
    Q_INVOKABLE void trigger();
    /// The guarded place took its press, or the pointer left it.
    Q_INVOKABLE void releaseGuard();

signals:
    void changed();
    /// The action of offer number `offer` was chosen.
    void actionTriggered(quint64 offer);
    void pointerOverChanged();
    void guardedChanged();

private:
    void showAs(Kind kind, const QString &text, const QString &actionText);

    quint64 m_offers = 0; ///< offers made so far; the last one's number
    void end();
    void setGuarded(bool guarded);

    QTimer m_timer;
    QString m_text;
    QString m_actionText;
    Kind m_kind = Kind::Information;
    bool m_shown = false;
    bool m_pointerOver = false;
    bool m_guarded = false;
};

} // namespace tallywick
