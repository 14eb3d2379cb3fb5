// SPDX-License-Identifier: MIT
#pragma once

#include "save/file_stamp.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;

namespace tallywick {

class EditActions;
class FileSession;
class GroupView;
class LanguageSet;
class TransientMessage;
struct LoadControl;

/// What a file on disk was when last seen: enough to tell that another
/// program wrote it, or put another file in its place.
struct DiskStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; ///< nanoseconds since the epoch
    /// The file at `path` now (following a symbolic link).
    static DiskStamp of(const QString &path);
    bool operator==(const DiskStamp &) const = default;
};

/// Watches the open set's files on disk and follows what other programs do
/// to them:
///
/// - A file written anew (in place, or replaced by a rename, as editors and
///   git do) is read again off the user-interface thread. Where the set has
///   no unsaved change to it (`EditActions::hasUnsavedChangesTo`), its texts
///   are replaced in place: the view keeps its place and the groups their
///   expansion. Where it has, the message bar asks: closing the message
///   keeps the texts here, "Take theirs" takes the file's.
/// - A file read again that no longer reads, or whose groups no longer match
///   the set's, is reported and the set stays as it was.
/// - A file gone from disk (deleted or renamed away) is reported, its texts
///   stay, and the set counts as unsaved until the file is back or the set
///   is saved.
///
/// Events come in bursts (a checkout writes many files, an editor writes a
/// file and renames it): the watch looks at the files once the events have
/// rested `settleDelay` ms, and not while a load or a save runs. Whether a
/// file changed is told by its stamp (device, inode, size, modification
/// time), so the editor's own ".1.json" files and temporary files beside
/// the originals change nothing; a file whose stamp changed but whose
/// contents read the same as the set's (touched, checked out unchanged) is
/// taken as it is, silently.
class FileWatch : public QObject
{
    Q_OBJECT

public:
    /// How long the watch waits after the last event of a burst.
    static constexpr int settleDelay = 150;

    FileWatch(LanguageSet *document, GroupView *groups, EditActions *edits, FileSession *session,
              TransientMessage *message, QObject *parent = nullptr);
    ~FileWatch() override;

    /// The open files being watched; empty while no set is open.
    QStringList files() const { return m_paths; }
    /// The open files that are gone from disk.
    QStringList missingFiles() const;
    /// The question "keep mine / take theirs" is on show.
    bool isAsking() const;
    /// The question's "Take theirs": the files that changed on disk replace
    /// their texts here.
    void takeTheirs();
    /// The editor wrote `paths` itself, with the texts the set holds: what
    /// they are now on disk is no news.
    void noteWritten(const QStringList &paths);
    /// Looks at the files now, as the end of a burst of events does.
    void checkNow();
    /// Keeps the list's view at the row it shows across a reload: called
    /// before the texts are replaced, it returns what puts the view back
    /// once the list has laid itself out again (the group at the top may
    /// stand at another index then).
    using PlaceKeeper = std::function<std::function<void()>()>;
    void setPlaceKeeper(PlaceKeeper keeper) { m_placeKeeper = std::move(keeper); }
    /// What the load read of a file, when it read it: a file that changed
    /// between that read and the start of its watch is news all the same.
    using ReadStamps = std::function<std::optional<FileStamp>(const QString &path)>;
    void setReadStamps(ReadStamps stamps) { m_readStamps = std::move(stamps); }
    /// How often files that the system's watch cannot follow (a name that
    /// is not UTF-8, which it cannot spell) are looked at, in ms.
    static constexpr int pollInterval = 1000;

signals:
    /// The watch has looked at the files and done what it found (read
    /// again, asked, reported, or nothing).
    void checked();
    /// The texts of `paths` were replaced by what the files hold now, in
    /// place; whatever shows them lays itself out again.
    void reloaded(const QStringList &paths);

private:
    struct Watched
    {
        DiskStamp stamp;
        bool missing = false;
    };
    /// One file read again: its stamp before the read, and the outcome.
    struct Read;
    using Reads = std::vector<Read>;
    /// Files that changed on disk while the set holds unsaved changes to
    /// them, read and waiting for the user's answer.
    struct Question
    {
        QStringList paths;
        std::vector<boost::json::object> contents;
        quint64 generation = 0;
        quint64 offer = 0;
        QString text;
    };

    /// The open set's files changed (or a load began or ended): watches
    /// them, each stamped as it is now.
    void follow();
    void arm(const QString &path, bool replaced);
    void eventSeen();
    void look();
    void takeReads(Reads &reads);
    /// Replaces the contents of `paths` (open files) with `contents`, after
    /// the checks a load makes; false with the reason where they fail.
    bool reload(const QStringList &paths, std::vector<boost::json::object> &&contents, QString *why);
    /// The set counts as unsaved once a file is newly gone, and no longer
    /// once every file is back.
    void updateMissing(bool newlyGone);
    QString nameOf(const QString &path) const;

    LanguageSet *m_document;
    GroupView *m_groups;
    EditActions *m_edits;
    FileSession *m_session;
    TransientMessage *m_message;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_settle;

    /// The files watched, in the set's order, and what each was when seen last.
    QStringList m_paths;
    QHash<QString, Watched> m_watched;
    quint64 m_generation = 0;
    /// A read of changed files is under way; another look waits for it.
    bool m_reading = false;
    bool m_lookAgain = false;
    std::shared_ptr<LoadControl> m_readControl;
    std::optional<Question> m_question;
    PlaceKeeper m_placeKeeper;
    ReadStamps m_readStamps;
    /// Files the system's watch cannot follow, looked at every pollInterval.
    QStringList m_polled;
    QTimer m_poll;
};

} // namespace tallywick
