// SPDX-License-Identifier: MIT
#pragma once

// How long the user-interface thread stands still, and when it has nothing
// left to do.
//
// All the work of that thread, once it runs its event loop, is the handling
// of events: a click, a queued call, a timer (zero-timers included), a frame
// to draw. From the moment the loop hands an event out until its handler
// returns, the thread does not come back to the loop, and nothing else can
// be handled meanwhile: that is one stretch. Events sent from inside a
// handler belong to its stretch. The application below times every
// outermost event of its own thread through `notify`, which every event
// goes through; waiting in the loop for the next event is not a stretch.
//
// The editor is idle when a pass of the loop that does not wait hands out
// no event: no queued call, no posted event and no timer that is due, so no
// zero-timer either. Timers that are due later (a blinking cursor, the
// delayed edited mark) leave the editor idle until they fire.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace tallywick::bench {

template<class App>
class MeteredApp : public App
{
public:
    MeteredApp(int &argc, char **argv)
        : App(argc, argv)
    {
        m_clock.start();
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != this->thread() || (m_depth == 0 && receiver == m_ignored))
            return App::notify(receiver, event);
        const qint64 start = m_depth == 0 ? m_clock.nsecsElapsed() : 0;
        ++m_depth;
        const bool result = App::notify(receiver, event);
        if (--m_depth == 0) {
            m_lastEnd = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, m_lastEnd - start);
            ++m_delivered;
        }
        return result;
    }

    /// Forgets the stretches so far.
    void restartMeter() { m_longest = 0; }
    /// The longest stretch since restartMeter, in milliseconds.
    double longestMs() const { return double(m_longest) / 1e6; }
    /// How many outermost events the thread has handled so far.
    quint64 delivered() const { return m_delivered; }
    /// When the last of them ended, on clock().
    qint64 lastEventEndNs() const { return m_lastEnd; }
    const QElapsedTimer &clock() const { return m_clock; }

    /// Runs `work` as the handler of one event, as a click or a key press
    /// runs a handler: its time is a stretch, and what it posts or
    /// deletes later is handled by the loop afterwards.
    void runAsEvent(const std::function<void()> &work)
    {
        bool ran = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                work();
                ran = true;
            },
            Qt::QueuedConnection);
        while (!ran)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    /// Runs the loop until the thread is idle with `ready()` true; false
    /// when that has not come within `timeoutMs`. `ready` runs between
    /// events, outside every stretch.
    bool runUntilIdle(const std::function<bool()> &ready, int timeoutMs = 120000)
    {
        QTimer guard;
        guard.setSingleShot(true);
        m_ignored = &guard;
        guard.start(timeoutMs);
        bool idle = false;
        for (int quietPasses = 0;;) {
            const quint64 before = m_delivered;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (m_delivered != before) {
                quietPasses = 0;
                continue;
            }
            // Two passes in a row, since a pass may pick up what the one
            // before it posted without handing it out yet.
            if (++quietPasses < 2)
                continue;
            if (ready()) {
                idle = true;
                break;
            }
            if (!guard.isActive())
                break;
            // Nothing to do and the figures are not there yet: wait for the
            // next event (a timer due later, work from another thread).
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            quietPasses = 0;
        }
        m_ignored = nullptr;
        return idle;
    }

private:
    QElapsedTimer m_clock;
    int m_depth = 0;
    qint64 m_longest = 0;
    qint64 m_lastEnd = 0;
    quint64 m_delivered = 0;
    const QObject *m_ignored = nullptr;
};

} // namespace tallywick::bench
