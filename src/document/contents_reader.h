// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

namespace tallywick {

class LanguageSet;

/// Reads the document's contents on a thread of its own, in place, without
/// a copy: every change of the document stops it first.
///
/// The reader hears `aboutToChange` and `aboutToReplace` on the document's
/// thread before anything else that its owner connects later: it raises the
/// stop flag and waits for the work to return, so the work never reads
/// contents being written or freed. The work looks at the flag often (every
/// few thousand keys), which bounds the wait. What the work leaves behind
/// belongs to the owner's thread once the work has been stopped or has
/// ended; the owner then goes on from there, or begins again, as the change
/// allows.
///
/// One work at a time. `finished` comes through the event loop, and only
/// for the latest run of the same set: a run that was stopped, replaced by
/// another or started for a set since replaced says nothing.
class ContentsReader : public QObject
{
    Q_OBJECT

public:
    /// Reads the contents, looking at `stop` often. True when it ended,
    /// false when it returned early because `stop` was raised.
    using Work = std::function<bool(const std::atomic<bool> &stop)>;

    /// Without a document nothing stops the work but its owner: the
    /// contents must then stay as they are while it runs.
    explicit ContentsReader(const LanguageSet *document, QObject *parent = nullptr);
    ~ContentsReader() override;

    /// Stops the work under way, if any, and runs `work` on the reader's
    /// thread.
    void start(Work work);
    /// Raises the stop flag and waits until the work has returned; its end
    /// is no longer told.
    void stop();
    /// A run was started and has neither been stopped nor told its end.
    bool isActive() const { return m_active; }

signals:
    /// The work of the latest run ended.
    void finished();

private:
    void join();
    quint64 generationNow() const;

    const LanguageSet *m_document;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    quint64 m_run = 0;
    bool m_active = false;
};

} // namespace tallywick
