// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace tallywick {

/// The text of the transient message bar and how long it stays: one text at
/// a time, for `duration` ms; a new text replaces the one on show and starts
/// the time again. A message may offer one action (for instance "Undo"),
/// which lasts as long as the text does.
///
/// The timer belongs to this object, so that the editor stops it with the
/// set it speaks of and a test can look at it or let it run out at once.
class TransientMessage : public QObject
{
    Q_OBJECT
    /// The text on show; empty while none is.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    /// The label of the offered action; empty when the message offers none.
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    /// A text is on show.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /// How long a text stays, in ms.
    Q_PROPERTY(int duration READ duration CONSTANT)

public:
    static constexpr int defaultDuration = 4000;

    explicit TransientMessage(QObject *parent = nullptr);

    QString text() const { return m_text; }
    QString actionText() const { return m_actionText; }
    bool shown() const { return m_timer.isActive(); }
    int duration() const { return m_timer.interval(); }

    /// The timer that ends the text on show; running exactly while one is.
    const QTimer *timer() const { return &m_timer; }

    /// Shows `text` (with `actionText` as its action, when not empty) for
    /// `duration` ms from now.
    void show(const QString &text, const QString &actionText = QString());
    /// Ends the text on show now, as its time running out does.
    Q_INVOKABLE void expire();
    /// The user chose the offered action: emits actionTriggered once and
    /// ends the text. Does nothing while no action is offered.
    Q_INVOKABLE void trigger();

signals:
    void changed();
    /// The offered action was chosen.
    void actionTriggered();

private:
    QTimer m_timer;
    QString m_text;
    QString m_actionText;
};

} // namespace tallywick
