// SPDX-License-Identifier: MIT
#pragma once

#include "json/writer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <functional>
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
    };
    Status status = Status::Saved;
    SaveError error; ///< for Failed
    int written = 0; ///< how many files were written
};

/// Replaces the file at `target` with `bytes` as one step: the bytes go to a
/// new file beside it, are flushed to disk, and that file is then renamed
/// over the target (and the folder flushed, so that the rename lasts). A crash or a full disk leaves either the old file or the
/// new one, never a part of it, and every failure removes the new file.
/// Returns the system's reason when it fails.
std::optional<QString> replaceFile(const QString &target, std::string_view bytes);
/// The same for bytes in pieces, written one after another.
std::optional<QString> replaceFile(const QString &target, const std::vector<std::string_view> &pieces);

/// Checks, before anything is written, that no target path names one of the
/// opened files (a set holding "a.json" and "a.json.1.json" would otherwise
/// overwrite the second with the first), so an opened file is never written.
std::optional<SaveError> checkTargets(const QStringList &files);

/// The text a content is saved as, or nullopt when it holds a number that
/// JSON cannot express.
std::optional<std::string> savedText(const boost::json::object &content);

/// Writes every content to its file's save path, one after another, and
/// stops at the first failure. The synchronous form of saveData, for the
/// command-line companion.
SaveOutcome saveAll(const QStringList &files, const std::vector<boost::json::object> &contents);

/// A save under way; see saveData.
class SaveRun : public QObject
{
public:
    using Done = std::function<void(const SaveOutcome &outcome)>;

    SaveRun(const QStringList &files, const std::vector<boost::json::object> &contents, Done done, QObject *parent,
            const LanguageSet *document = nullptr);
    ~SaveRun() override;

    /// Stops the save before its next file and no longer reads the
    /// contents; a file being written when it is called is still finished.
    /// `done` then runs with the Cancelled status.
    void cancel();

private:
    friend SaveRun *saveData(const QStringList &, const std::vector<boost::json::object> &, QObject *, Done,
                             const LanguageSet *);
    void start();
    int count() const;
    void makeText(int i);
    void textMade();
    /// The document is about to change: what was made of the text under way
    /// goes, and the text is begun again once the change has ended.
    void contentsChanging();
    void makeAgain();
    void writeReady();
    void written(int i, const std::optional<QString> &reason);
    void finish(SaveOutcome outcome);

    QStringList m_files;
    const std::vector<boost::json::object> *m_contents;
    Done m_done;
    const LanguageSet *m_document;
    quint64 m_generation = 0;
    // The text of file m_making, made on the reader's thread while the file
    // before it is written. The reader writes m_text and m_unwritable while
    // it runs, this thread otherwise.
    ContentsReader *m_reader;
    int m_making = -1;
    std::vector<std::string> m_text;
    bool m_textReady = false;
    bool m_unwritable = false; // the text of m_making cannot be made
    bool m_makeAgainPosted = false;
    int m_writing = -1;        // the file being written, or -1
    bool m_cancelled = false;
    bool m_finished = false;
};

/// Writes content i to the save path of file i, for every i in order, each
/// file only after the one before it has been written. Returns at once: each
/// file's text is made on a thread of its own when its turn comes (while
/// the file before it is written), and the writes run on another, so the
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
                  SaveRun::Done done, const LanguageSet *document = nullptr);

} // namespace tallywick
