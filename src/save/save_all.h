// SPDX-License-Identifier: MIT
#pragma once

#include "json/writer.h"
#include "save/file_stamp.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

class QThreadPool;

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallywick {

class ContentsReader;
class LanguageSet;

/// The path that the content of the file opened at `openedPath` is saved
/// to: the opened path followed by ".1.json".
QString savePathFor(const QString &openedPath);

/// Why a save stopped: the file it was writing (its full path) and the
/// system's reason.
struct SaveError
{
    QString path;
    QString reason;
    /// "Cannot save PATH: REASON", the line the user is shown.
    QString text() const;
};

/// How a save ended.
struct SaveOutcome
{
    enum class Status {
        Saved,     ///< every file was written
        Failed,    ///< a file could not be written; those before it were
        Cancelled, ///< stopped from outside before its next file
        Conflict,  ///< in place: a file changed on disk since it was read;
                   ///< the save stopped before it, those before it were written
    };
    Status status = Status::Saved;
    SaveError error; ///< for Failed and Conflict (Conflict: the file that changed)
    int written = 0; ///< how many files were written
    /// In place: the stamp of each file written, in order (`written` of them).
    std::vector<FileStamp> stamps = {};
};

/// How a save writes: beside each opened file in node's layout (the
/// ".1.json" files), or over each opened file in its own layout.
struct SaveWay
{
    bool inPlace = false;
    /// In place: what was read of each file, in the files' order; a file
    /// without facts (a language added as a new file) is written in the
    /// layout of the first file that has them, and only where no file
    /// stands at its path yet.
    std::vector<FileFacts> facts;
    /// In place: files whose change on disk the user chose to overwrite.
    QStringList overwrite;

    /// The path file `i` of `files` is written to.
    QString targetFor(const QStringList &files, int i) const;
    /// The layout file `i` is written in.
    json::TextLayout layoutFor(int i) const;
};

/// Replaces the file at `target` with `bytes` as one step: the bytes go to a
/// new file beside it, are flushed to disk, and that file is then renamed
/// over the target (and the folder flushed, so that the rename lasts). A crash or a full disk leaves either the old file or the
/// new one, never a part of it, and every failure removes the new file.
/// Returns the system's reason when it fails.
std::optional<QString> replaceFile(const QString &target, std::string_view bytes);

/// Whether a replace flushes the folder that holds the file's name itself,
/// or leaves that to its caller (syncFoldersOf), which replaces several
/// files and flushes their folders once, after the last rename and before
/// it reports them saved. Until then a crash may bring back an old file, whole.
enum class FolderFlush { Now, Later };

/// What a save that writes several files at a time asks of each replace.
struct ReplaceSteps
{
    /// Told once every byte has been handed to the system, before the
    /// flush: the pieces are not read after it, so it may free them.
    std::function<void()> written;
    /// Asked once the new file's bytes are on disk, just before the rename:
    /// false drops the new file and leaves the target as it was (the save
    /// waits here for the end of the file before, and drops this one when
    /// that one failed).
    std::function<bool()> mayRename;
};

/// The reason a replace gives when `mayRename` refused the rename.
QString notRenamedReason();

/// The same for bytes in pieces, written one after another.
std::optional<QString> replaceFile(const QString &target, const std::vector<std::string_view> &pieces,
                                   FolderFlush flush = FolderFlush::Now, const ReplaceSteps &steps = {});

/// Flushes to disk the folders that hold the names of `paths` (a link's
/// target's folder for a link), each once. Returns the reason of the first
/// that the disk failed to store.
std::optional<QString> syncFoldersOf(const QStringList &paths);

/// How replacing an opened file in place went.
struct InPlaceResult
{
    std::optional<QString> reason; ///< why it failed, or why it was not written
    bool conflict = false;         ///< not written: the file is not the one read
    FileStamp stamp;               ///< the new file's, once written
};

/// Replaces the opened file at `path` with `pieces` as replaceFile does,
/// keeping the file's mode and, where the system lets it, its owner and
/// group. A link is kept and its target replaced. Unless `force`, the file
/// is first compared with `expected` (see compareWithDisk), just before the
/// rename: a file that changed is left as it is and the result says
/// `conflict`. Returns the written file's stamp; `hash` is the pieces'
/// StampHasher hash where the caller has it already.
/// `steps.mayRename` is asked before the file is compared with `expected`.
InPlaceResult replaceInPlace(const QString &path, const std::vector<std::string_view> &pieces, const FileStamp &expected,
                             bool force = false, std::optional<quint64> hash = std::nullopt,
                             FolderFlush flush = FolderFlush::Now, const ReplaceSteps &steps = {});

/// Checks, before anything is written in place, that every opened file
/// that exists may be written: a read-only file (no write permission for
/// this process, or none for anyone) is refused, by name.
std::optional<SaveError> checkInPlaceTargets(const QStringList &files);

/// Checks, before anything is written, that no target path names one of the
/// opened files (a set holding "a.json" and "a.json.1.json" would otherwise
/// overwrite the second with the first), so an opened file is never written.
std::optional<SaveError> checkTargets(const QStringList &files);

/// The text a content is saved as, or nullopt when it holds a number that
/// JSON cannot express.
std::optional<std::string> savedText(const boost::json::object &content);
/// The same in `layout`: the text a save over a file in that layout writes.
std::optional<std::string> savedText(const boost::json::object &content, const json::TextLayout &layout);

/// Writes every content to its file's save path, one after another, and
/// stops at the first failure. The synchronous form of saveData, for the
/// command-line companion.
SaveOutcome saveAll(const QStringList &files, const std::vector<boost::json::object> &contents);
/// The same over the opened files, each in its own layout (`way.inPlace`
/// is taken as set): stops at a read-only file before anything is written,
/// and at a file that changed on disk before that file.
SaveOutcome saveAll(const QStringList &files, const std::vector<boost::json::object> &contents, const SaveWay &way);

/// A save under way; see saveData.
class SaveRun : public QObject
{
public:
    using Done = std::function<void(const SaveOutcome &outcome)>;

    SaveRun(const QStringList &files, const std::vector<boost::json::object> &contents, Done done, QObject *parent,
            const LanguageSet *document = nullptr, SaveWay way = {});
    ~SaveRun() override;

    /// Stops the save before its next file and no longer reads the
    /// contents; the files being written when it is called are still
    /// finished.
    /// `done` then runs with the Cancelled status.
    void cancel();

private:
    friend SaveRun *saveData(const QStringList &, const std::vector<boost::json::object> &, QObject *, Done,
                             const LanguageSet *, SaveWay);
    void start();
    int count() const;
    void makeText(int i);
    void textMade();
    /// The document is about to change: what was made of the text under way
    /// goes, and the text is begun again once the change has ended.
    void contentsChanging();
    void makeAgain();
    bool mayWrite() const;
    void writeReady();
    void ended(int i, const InPlaceResult &result, bool flushed);
    void written(int i, const InPlaceResult &result, bool flushed);
    QString targetFor(int i) const { return m_way.targetFor(m_files, i); }
    void finish(SaveOutcome outcome);

    QStringList m_files;
    SaveWay m_way;
    std::vector<FileStamp> m_stamps; // in place: of the files written
    const std::vector<boost::json::object> *m_contents;
    Done m_done;
    const LanguageSet *m_document;
    quint64 m_generation = 0;
    // The text of file m_making, made on the reader's thread while the files
    // before it are written. The reader writes m_text and m_unwritable while
    // it runs, this thread otherwise.
    ContentsReader *m_reader;
    int m_making = -1;
    std::vector<std::string> m_text;
    bool m_textReady = false;
    bool m_unwritable = false; // the text of m_making cannot be made
    quint64 m_textHash = 0;    // in place: the StampHasher hash of m_text
    bool m_makeAgainPosted = false;
    // Up to this many files are written at a time: the bytes of one go to
    // the system while those before it are still being flushed (the disk
    // flushes files that wait together in one go: most of a file's flush is
    // the wait for the file system's journal, not its bytes). Each file is
    // renamed only after the one before it was, and not at all when that
    // one failed, so the files still land one after another, in order.
    static constexpr int maxWrites = 4;
    QThreadPool *m_writers;
    int m_writes = 0;                   // writes under way, their ends not yet told
    std::shared_future<bool> m_lastRenamed; // whether the file written last was renamed
    // Ends come from the threads in any order and are told in the files'.
    int m_nextTold = 0;
    std::map<int, std::pair<InPlaceResult, bool>> m_ends;
    // A write failed while those after it were under way: the outcome,
    // told once they have ended too (each drops its file).
    std::optional<SaveOutcome> m_stopping;
    // The files written whose folders are not flushed yet: the write of the
    // last file flushes them all, once each (FolderFlush::Later).
    QStringList m_unflushed;
    bool m_cancelled = false;
    bool m_finished = false;
};

/// Writes content i to the save path of file i (with `way.inPlace`, over
/// file i in its own layout), for every i in order, each file renamed into
/// place only after the one before it. Returns at once: each file's text is
/// made on a thread of its own when its turn comes (while the files before
/// it are written), and the writes run on others, a few at a time, so the
/// calling thread's loop stays live. The text is read from `contents` in
/// place: with `document`, which holds them, every change of the document
/// first stops the text under way, and the text is begun again once the
/// change has ended (a replaced set stops the save); without it, the
/// contents must not change until `done`. `done` runs on the calling thread
/// when the last file has been written or the save has stopped. The caller
/// keeps `contents` alive until then, or calls cancel() on the returned run
/// before it drops them; the run is a child of `parent` and deletes itself
/// after `done`.
SaveRun *saveData(const QStringList &files, const std::vector<boost::json::object> &contents, QObject *parent,
                  SaveRun::Done done, const LanguageSet *document = nullptr, SaveWay way = {});

} // namespace tallywick
