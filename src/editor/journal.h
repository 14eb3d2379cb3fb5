// SPDX-License-Identifier: MIT
#pragma once

// The journal of unsaved changes: every change of the open set's contents
// (an edit, and each undo and redo of one) is appended to a small file, one
// JSON line per place with what it held before and after, so that after a
// crash the next start can offer the changes back. The user-interface
// thread only makes the lines; a thread of the journal's own writes and
// fsyncs them, as soon as it can (a batch per fsync), so a change is on
// disk well within a second and an edit costs microseconds where it is made.
//
// A journal names the set by its files: the reference's path (whose hash
// names the journal file), each file's path with its size and modification
// time as they were when the set was read (or last saved), and every line
// names its file by path, so that a change of which file is the reference
// changes nothing. A journal whose files changed since, or whose lines do
// not find what they say a place held before, is never applied: it is
// shown as a list.

#include "editor/edit_history.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QLockFile;

namespace tallywick {

/// A file as a journal knows it: its path, size and modification time.
struct JournalStamp
{
    QString path;
    qint64 size = -1;
    qint64 modifiedMs = -1;
    friend bool operator==(const JournalStamp &, const JournalStamp &) = default;
};

/// The stamp of the file at `path` as it is now (size -1 where it is gone).
JournalStamp journalStampOf(const QString &path);

/// One line of a journal: one place of one file, named by the file's path.
struct JournalEntry
{
    QString file;
    PlaceChange place; ///< `place.file` unused
};

/// A journal file as it was read back.
struct JournalContents
{
    QString path;            ///< the journal file
    QString reference;       ///< the reference file's path when it was written
    std::vector<JournalStamp> files;
    qint64 pid = 0;          ///< the editor that wrote it
    QDateTime started;       ///< when its first line was written
    std::vector<JournalEntry> entries;
    /// A line before the last could not be read: the lines after it are
    /// lost, and what is left is shown, never applied.
    bool damaged = false;
};

/// The journal file for the set whose reference is `reference`, in `folder`:
/// named by a hash of the reference's absolute path.
QString journalPathFor(const QString &folder, const QString &reference);

/// Reads the journal at `path`. A last line cut short (the write that a
/// crash interrupted) is dropped; nothing for a file that cannot be read or
/// whose first line is no journal's header, with why in `error`.
std::optional<JournalContents> readJournal(const QString &path, QString *error = nullptr);

/// Why `journal` cannot be applied to the set of `files` read as `contents`
/// (a file not in the set or changed since, a place that does not hold what
/// the journal says it held), or an empty text when it can.
QString journalMismatch(const JournalContents &journal, const QStringList &files,
                        const std::vector<boost::json::object> &contents);

/// The journal's places with the files' positions in `files`, in the order
/// they were made: `LanguageSet::restore(places, true)` applies them, and
/// `restore(places, false)` takes them back.
std::vector<PlaceChange> journalPlaces(const JournalContents &journal, const QStringList &files);

/// The journal's changes as lines to read: the file's name, the place and
/// the text it ends with ("de.json › app › open: “Öffnen”"), one per place
/// in the order first changed, a place changed back left out.
QStringList describeJournal(const JournalContents &journal);

/// Appends to one file at a time and fsyncs, on a thread of its own.
class JournalWriter
{
public:
    JournalWriter();
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    /// From now on lines go to `path`, which starts anew with `header`.
    void start(const QString &path, QByteArray header);
    /// Appends `lines` (each ending with a newline) to the file started.
    void append(QByteArray lines);
    /// The file started goes; nothing is written until the next start.
    void remove();
    /// Returns once everything handed over so far is written and synced (or
    /// removed).
    void waitWritten();
    /// Writes that failed so far (a full disk, a folder that cannot be
    /// written): the journal goes on trying with the next lines.
    int failures() const;
    /// Called on the writer's thread with the file and the reason at the
    /// first failure of each file started.
    void setFailureHandler(std::function<void(const QString &)> handler) { m_onFailure = std::move(handler); }

private:
    struct Job;
    void ensureRunning();
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Job> m_jobs;
    std::uint64_t m_queued = 0;
    std::uint64_t m_finished = 0;
    int m_failures = 0;
    bool m_stop = false;
    std::function<void(const QString &)> m_onFailure;
    std::thread m_thread;
};

/// The open set's journal: where it goes, whether this editor may write it
/// (another editor holding the same set keeps its own), the lines of each
/// change, and what an earlier run left behind.
class Journal : public QObject
{
    Q_OBJECT

public:
    explicit Journal(QObject *parent = nullptr);
    ~Journal() override;

    /// The folder journals go to; none (the default) keeps no journal.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }
    /// The application's folder for them: AppLocalDataLocation/journal,
    /// only when the application names its organisation (the editor does;
    /// tests and benchmarks keep nothing unless given a folder).
    static QString defaultFolder();

    /// A set of `files` was read: its journal starts (empty until the first
    /// change). Returns what an earlier run that ended without closing left
    /// for the same set, unless another editor holds it now.
    std::optional<JournalContents> startSet(const QStringList &files);
    /// The places of a change, made or taken back (`after` false: undone),
    /// with the files as they are named now.
    void record(const QStringList &files, const std::vector<PlaceChange> &places, bool after);
    /// The set was saved: the journal goes and starts again from the files
    /// as they are now.
    void saved(const QStringList &files);
    /// The editor closes cleanly: the journal goes, and the set is let go.
    void close();
    /// Discards the journal of an earlier run at `path` (not one another
    /// editor holds).
    void discard(const QString &path);
    /// Journals in the folder that no running editor holds, newest first.
    std::vector<JournalContents> leftBehind() const;

    /// This editor writes the open set's journal (no other holds the set).
    bool isWriting() const { return m_lock != nullptr; }
    /// The journal file of the open set; empty while none.
    QString path() const { return m_path; }
    JournalWriter &writer() { return m_writer; }

signals:
    /// The journal could not be written (`text` names the file and why):
    /// the changes are not safe from a crash.
    void writeFailed(const QString &text);

private:
    void release();

    QString m_folder;
    QString m_path;
    std::vector<JournalStamp> m_stamps;
    std::unique_ptr<QLockFile> m_lock;
    /// Lines went to the file since the set was read or saved.
    bool m_started = false;
    JournalWriter m_writer;
};

} // namespace tallywick
