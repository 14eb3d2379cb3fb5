// SPDX-License-Identifier: MIT
// The open files on disk: changes by other programs read again in place,
// asked about over unsaved changes, files gone reported.
#include "editor/file_watch.h"

#include "files/native_path.h"

#include "document/language_set.h"
#include "editor/edit_actions.h"
#include "editor/group_view.h"
#include "editor/load_set.h"
#include "editor/session.h"
#include "editor/transient_message.h"
#include "json/text.h"
#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <boost/json/value.hpp>

#include <algorithm>
#include <unordered_map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tallywick {

struct FileWatch::Read
{
    QString path;
    DiskStamp stamp;
    LoadResult result;
};

namespace {

namespace bj = boost::json;

/// The same values in the same order, at every depth: a file whose keys were
/// only reordered is a change (the key order is what gets saved).
bool sameInOrder(const bj::value &a, const bj::value &b);

bool sameInOrder(const bj::object &a, const bj::object &b)
{
    if (a.size() != b.size())
        return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->key() != y->key() || !sameInOrder(x->value(), y->value()))
            return false;
    }
    return true;
}

bool sameInOrder(const bj::value &a, const bj::value &b)
{
    if (a.is_object() && b.is_object())
        return sameInOrder(a.get_object(), b.get_object());
    if (a.is_array() && b.is_array()) {
        const bj::array &x = a.get_array();
        const bj::array &y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameInOrder(x[i], y[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

/// "en.json", "en.json and de.json", "en.json and 2 more files".
QString namesText(const QStringList &names)
{
    if (names.size() == 1)
        return names.front();
    if (names.size() == 2)
        return QStringLiteral("%1 and %2").arg(names[0], names[1]);
    return QStringLiteral("%1 and %2 more files").arg(names.front()).arg(names.size() - 1);
}

} // namespace

DiskStamp DiskStamp::of(const QString &path)
{
    DiskStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(nativePath(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

FileWatch::FileWatch(LanguageSet *document, GroupView *groups, EditActions *edits, FileSession *session,
                     TransientMessage *message, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_groups(groups)
    , m_edits(edits)
    , m_session(session)
    , m_message(message)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleDelay);
    connect(&m_settle, &QTimer::timeout, this, &FileWatch::look);
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        for (const QString &path : std::as_const(m_polled)) {
            if (DiskStamp::of(path) != m_watched.value(path).stamp) {
                eventSeen();
                return;
            }
        }
    });

    connect(m_document, &LanguageSet::filesChanged, this, &FileWatch::follow);
    connect(m_session, &FileSession::isLoadingChanged, this, &FileWatch::follow);
    // A look put off while a load or a save ran comes once it has ended.
    for (auto signal : {&FileSession::isLoadingChanged, &FileSession::isSavingChanged}) {
        connect(m_session, signal, this, [this] {
            if (m_lookAgain && !m_session->isLoading() && !m_session->isSaving())
                m_settle.start();
        });
    }
    // The question lasts as long as its message: closing it, or any text
    // that takes its place, keeps the texts here. What was read goes once
    // the message's own signals are over (its action is told after it ends).
    connect(m_message, &TransientMessage::changed, this, [this] {
        if (m_question && !isAsking())
            QMetaObject::invokeMethod(this, [this] {
                if (m_question && !isAsking())
                    m_question.reset();
            }, Qt::QueuedConnection);
    });
    connect(m_message, &TransientMessage::actionTriggered, this, [this](quint64 offer) {
        if (m_question && offer == m_question->offer)
            takeTheirs();
    });
}

FileWatch::~FileWatch()
{
    if (m_readControl)
        m_readControl->cancelled = true;
}

bool FileWatch::isAsking() const
{
    return m_question && m_message->shown() && m_message->kind() == TransientMessage::Kind::Offer
        && m_message->text() == m_question->text;
}

QStringList FileWatch::missingFiles() const
{
    QStringList missing;
    for (const QString &path : m_paths) {
        if (m_watched.value(path).missing)
            missing << path;
    }
    return missing;
}

QString FileWatch::nameOf(const QString &path) const
{
    const QStringList *files = m_document->files();
    const QStringList *names = m_document->fileNames();
    const qsizetype index = files ? files->indexOf(path) : -1;
    const QString name = names && index >= 0 ? names->value(index) : displayName(path);
    return json::escapedForMessage(name);
}

void FileWatch::follow()
{
    const QStringList *files = m_document->files();
    const auto *contents = m_document->contents();
    const bool open = m_document->isOpen() && files && contents && files->size() == qsizetype(contents->size());
    const QStringList paths = open ? *files : QStringList();
    // A load under way picks or adds files: they are followed once it has
    // ended (a look meanwhile waits for it too).
    if (m_session->isLoading())
        return;
    const bool newSet = m_document->generation() != m_generation;
    if (paths == m_paths && !newSet)
        return;

    // Another set, or none: what was seen of the files before, and a
    // question or a read about them, belong to the set before.
    if (newSet) {
        m_generation = m_document->generation();
        m_watched.clear();
        m_question.reset();
        if (m_readControl)
            m_readControl->cancelled = true;
    }
    m_paths = paths;
    const QSet<QString> kept(paths.begin(), paths.end());
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = m_watched.erase(it);
    }
    // Files that join are taken as the load read them: one that changed
    // since is looked at at once. A file without such a stamp (a language
    // made here) is taken as it is now.
    bool changedSinceRead = false;
    for (const QString &path : paths) {
        if (m_watched.contains(path))
            continue;
        const FileStamp read = m_readStamps ? m_readStamps(path).value_or(FileStamp()) : FileStamp();
        DiskStamp stamp = DiskStamp::of(path);
        if (read.valid()) {
            const DiskStamp wasRead{true, read.device, read.inode, read.size, read.modifiedNs};
            changedSinceRead = changedSinceRead || wasRead != stamp;
            stamp = wasRead;
        }
        m_watched.insert(path, {stamp, false});
    }

    if (!m_watcher && paths.isEmpty())
        return;
    if (!m_watcher) {
        // Made with the first set: the start of the editor pays nothing for it.
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::eventSeen);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::eventSeen);
    }
    const QStringList watchedFiles = m_watcher->files();
    const QStringList watchedFolders = m_watcher->directories();
    if (!watchedFiles.isEmpty())
        m_watcher->removePaths(watchedFiles);
    if (!watchedFolders.isEmpty())
        m_watcher->removePaths(watchedFolders);
    // The folders too: a file replaced by a rename, or deleted and made
    // again, is a new file that the file's own watch does not follow.
    // Through a symbolic link, the folder of the file it leads to is where
    // the file is replaced.
    // A path that Qt cannot spell (bytes that are not UTF-8) cannot be
    // watched: such files are looked at every pollInterval instead.
    QStringList folders;
    m_polled.clear();
    for (const QString &path : paths) {
        if (!qtNamesPath(path)) {
            m_polled << path;
            continue;
        }
        arm(path, false);
        const QFileInfo info(path);
        const QString target = info.canonicalFilePath();
        for (const QString &folder : {info.absolutePath(), target.isEmpty() ? QString() : QFileInfo(target).absolutePath()}) {
            if (!folder.isEmpty() && !folders.contains(folder) && QFileInfo(folder).isDir())
                folders << folder;
        }
    }
    if (!folders.isEmpty())
        m_watcher->addPaths(folders);
    if (m_polled.isEmpty())
        m_poll.stop();
    else
        m_poll.start();
    if (paths.isEmpty())
        m_settle.stop();
    updateMissing(false);
    if (changedSinceRead)
        eventSeen();
}

void FileWatch::arm(const QString &path, bool replaced)
{
    const bool watched = m_watcher->files().contains(path);
    if (watched && !replaced)
        return;
    if (watched)
        m_watcher->removePath(path);
    if (QFileInfo::exists(path))
        m_watcher->addPath(path);
}

void FileWatch::eventSeen()
{
    if (!m_paths.isEmpty())
        m_settle.start();
}

void FileWatch::checkNow()
{
    m_settle.stop();
    look();
}

void FileWatch::look()
{
    if (m_paths.isEmpty())
        return;
    if (m_reading || m_session->isLoading() || m_session->isSaving()) {
        m_lookAgain = true;
        return;
    }
    m_lookAgain = false;

    QStringList changed;
    QStringList gone;
    for (const QString &path : m_paths) {
        Watched &seen = m_watched[path];
        const DiskStamp now = DiskStamp::of(path);
        if (!now.exists) {
            // A file that was never on disk (a language made here and not
            // saved yet) is not missing.
            if (seen.stamp.exists && !seen.missing) {
                seen.missing = true;
                gone << path;
            }
            continue;
        }
        // A file replaced by a rename is another inode: its watch follows
        // the file that the path names now.
        arm(path, now.device != seen.stamp.device || now.inode != seen.stamp.inode);
        if (now == seen.stamp)
            seen.missing = false; // back as it went, if it went
        else
            changed << path;
    }

    if (!gone.isEmpty()) {
        QStringList names;
        for (const QString &path : gone)
            names << nameOf(path);
        m_message->showError(QStringLiteral("%1 %2 gone from disk (deleted or renamed): the texts stay here until you "
                                            "save or close the set")
                                 .arg(namesText(names), gone.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
        qCDebug(lcLoad) << "files gone from disk:" << gone;
    }
    updateMissing(!gone.isEmpty());

    if (changed.isEmpty()) {
        emit checked();
        return;
    }

    // Read off the user-interface thread, as a load reads: a file of the
    // set may be large. Each stamp is taken before its read, so that a
    // write during the read shows as another change.
    qCDebug(lcLoad) << "files changed on disk:" << changed;
    m_reading = true;
    auto control = std::make_shared<LoadControl>();
    m_readControl = control;
    const quint64 generation = m_generation;
    auto *watcher = new QFutureWatcher<std::shared_ptr<Reads>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        m_reading = false;
        const std::shared_ptr<Reads> reads = watcher->result();
        if (generation == m_generation && !m_paths.isEmpty())
            takeReads(*reads);
        emit checked();
        if (m_lookAgain)
            m_settle.start();
    });
    watcher->setFuture(QtConcurrent::run([changed, control] {
        auto reads = std::make_shared<Reads>();
        for (const QString &path : changed) {
            if (control->cancelled)
                break;
            Read read;
            read.path = path;
            read.stamp = DiskStamp::of(path);
            read.result = loadLanguageSet({path}, control.get());
            reads->push_back(std::move(read));
        }
        return reads;
    }));
}

void FileWatch::takeReads(Reads &reads)
{
    const QStringList *files = m_document->files();
    const auto *contents = m_document->contents();
    if (!files || !contents)
        return;

    QStringList errors;
    QStringList quiet;
    QStringList reloadPaths;
    std::vector<bj::object> reloadContents;
    QStringList askPaths;
    std::vector<bj::object> askContents;
    for (Read &read : reads) {
        const qsizetype index = files->indexOf(read.path);
        // A file gone before its read is reported by the next look.
        if (index < 0 || !m_watched.contains(read.path) || !read.stamp.exists
            || read.result.outcome == LoadOutcome::Cancelled)
            continue;
        Watched &seen = m_watched[read.path];
        // What was read is what the file is seen as now, whatever the
        // outcome: the same change is not reported twice.
        seen.stamp = read.stamp;
        seen.missing = false;
        if (read.result.outcome != LoadOutcome::Matched || read.result.set.contents.empty()) {
            errors << QStringLiteral("Cannot read %1 again: %2. Its texts here stay as they were")
                          .arg(nameOf(read.path), json::escapedForMessage(read.result.error.reason));
            continue;
        }
        bj::object &theirs = read.result.set.contents.front();
        if (sameInOrder(theirs, (*contents)[std::size_t(index)])) {
            quiet << read.path;
            continue; // touched, or written with what the set holds
        }
        if (m_edits->hasUnsavedChangesTo(int(index))) {
            askPaths << read.path;
            askContents.push_back(std::move(theirs));
        } else {
            reloadPaths << read.path;
            reloadContents.push_back(std::move(theirs));
        }
    }
    updateMissing(false);

    QStringList lines;
    if (!reloadPaths.isEmpty()) {
        QStringList names;
        for (const QString &path : reloadPaths)
            names << nameOf(path);
        QString why;
        if (reload(reloadPaths, std::move(reloadContents), &why))
            lines << QStringLiteral("%1 changed on disk and %2 read again").arg(namesText(names), reloadPaths.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
        else
            errors << why;
    }
    lines << errors;

    // A question asked before about a file that changed again is asked anew
    // with what it holds now.
    if (m_question && m_question->generation == m_generation) {
        for (qsizetype i = 0; i < m_question->paths.size(); ++i) {
            const QString &path = m_question->paths[i];
            if (!askPaths.contains(path) && !reloadPaths.contains(path) && !quiet.contains(path) && files->contains(path)) {
                askPaths << path;
                askContents.push_back(std::move(m_question->contents[std::size_t(i)]));
            }
        }
    }
    m_question.reset();
    if (!askPaths.isEmpty()) {
        QStringList names;
        for (const QString &path : askPaths)
            names << nameOf(path);
        lines << QStringLiteral("%1 changed on disk, and you have unsaved changes to %2: close this message to keep "
                                "yours, or take theirs")
                     .arg(namesText(names), askPaths.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        Question question;
        question.paths = askPaths;
        question.contents = std::move(askContents);
        question.generation = m_generation;
        question.text = lines.join(QLatin1Char('\n'));
        const quint64 offer = m_message->offer(question.text, QStringLiteral("Take theirs"));
        question.offer = offer;
        m_question = std::move(question);
    } else if (!errors.isEmpty()) {
        m_message->showError(lines.join(QLatin1Char('\n')));
    } else if (!lines.isEmpty()) {
        m_message->show(lines.join(QLatin1Char('\n')));
    }
}

void FileWatch::takeTheirs()
{
    if (!m_question)
        return;
    Question question = std::move(*m_question);
    m_question.reset();
    if (question.generation != m_generation || !m_document->isOpen())
        return;
    QStringList names;
    for (const QString &path : question.paths)
        names << nameOf(path);
    QString why;
    if (reload(question.paths, std::move(question.contents), &why))
        m_message->show(QStringLiteral("%1 read again from disk").arg(namesText(names)));
    else
        m_message->showError(why);
}

bool FileWatch::reload(const QStringList &paths, std::vector<bj::object> &&contents, QString *why)
{
    const QStringList *files = m_document->files();
    const auto *held = m_document->contents();
    if (!files || !held || held->empty() || paths.size() != qsizetype(contents.size()))
        return false;

    std::vector<std::size_t> indexes;
    std::unordered_map<std::size_t, const bj::object *> replaced;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const qsizetype index = files->indexOf(paths[i]);
        if (index < 0)
            return false;
        indexes.push_back(std::size_t(index));
        replaced[std::size_t(index)] = &contents[std::size_t(i)];
    }
    const auto contentOf = [&](std::size_t file) -> const bj::object & {
        const auto it = replaced.find(file);
        return it != replaced.end() ? *it->second : (*held)[file];
    };
    const QString reloadedNames = [&] {
        QStringList names;
        for (const QString &path : paths)
            names << nameOf(path);
        return namesText(names);
    }();
    const QString keptText = QStringLiteral(". The texts here stay as they were");

    // The checks a load makes: where the reference holds a group, every
    // file holds one; and a set whose groups matched still matches (a set
    // opened although its groups differ is not held to it).
    for (std::size_t f = 1; f < held->size(); ++f) {
        QString reason;
        if (groupValueFault(contentOf(0), contentOf(f), &reason)) {
            *why = QStringLiteral("Cannot read %1 again: %2: %3%4")
                       .arg(reloadedNames, nameOf(files->at(qsizetype(f))), json::escapedForMessage(reason), keptText);
            return false;
        }
    }
    // The group check looks at the keys alone: a copy of them, never of a set.
    const auto groupKeys = [&](bool after) {
        LoadedSet keys;
        if (m_document->fileNames())
            keys.fileNames = *m_document->fileNames();
        for (std::size_t f = 0; f < held->size(); ++f) {
            const bj::object &content = after ? contentOf(f) : (*held)[f];
            bj::object only;
            only.reserve(content.size());
            for (const auto &entry : content)
                only.emplace(entry.key(), isGroupValue(entry.value()) ? bj::value(bj::object()) : bj::value("value"));
            keys.contents.push_back(std::move(only));
        }
        return keys;
    };
    if (groupsMatch(groupKeys(false).contents)) {
        const LoadedSet after = groupKeys(true);
        if (!groupsMatch(after.contents)) {
            QString detail = mismatchText(after);
            detail = detail.mid(detail.indexOf(QLatin1Char('\n')) + 1);
            *why = QStringLiteral("Cannot read %1 again: the groups no longer match (%2)%3").arg(reloadedNames, detail, keptText);
            return false;
        }
    }

    // A step of the history that touched a file read again would put back
    // texts of another version of it: the history then starts again here,
    // the unsaved changes to the other files staying unsaved.
    bool clearHistory = false;
    bool unsavedElsewhere = false;
    for (std::size_t f = 0; f < held->size(); ++f) {
        if (std::find(indexes.begin(), indexes.end(), f) != indexes.end())
            clearHistory = clearHistory || m_edits->historyTouches(int(f));
        else
            unsavedElsewhere = unsavedElsewhere || m_edits->hasUnsavedChangesTo(int(f));
    }

    // The groups keep their expansion by key: a reference read again may
    // hold its groups at other places, or others.
    const bool referenceReloaded = replaced.contains(0);
    std::optional<GroupView::Layout> layout;
    if (referenceReloaded && m_groups->groupExpanded()) {
        QHash<QString, bool> open;
        const auto &flags = *m_groups->groupExpanded();
        std::size_t i = 0;
        for (const auto &entry : held->front()) {
            if (i < flags.size())
                open.insert(json::toQString(entry.key()), flags[i]);
            ++i;
        }
        GroupView::Layout kept;
        for (const auto &entry : contentOf(0))
            kept.groupExpanded.push_back(open.value(json::toQString(entry.key()), false));
        kept.nested = m_groups->nestedExpansion();
        layout = std::move(kept);
    }

    const std::function<void()> putViewBack = m_placeKeeper ? m_placeKeeper() : std::function<void()>();
    m_document->reloadContents(indexes, std::move(contents));
    if (layout) {
        const std::size_t groups = layout->groupExpanded.size();
        m_groups->restoreLayout(std::move(*layout), groups);
    }
    if (clearHistory) {
        m_edits->startHistory();
        if (unsavedElsewhere)
            m_edits->markUnsaved();
    }
    qCDebug(lcLoad) << "read again from disk:" << paths << (clearHistory ? "(history cleared)" : "");
    m_groups->noteContentsChanged();
    emit reloaded(paths);
    if (layout)
        m_groups->announce();
    if (putViewBack)
        putViewBack();
    return true;
}

void FileWatch::noteWritten(const QStringList &paths)
{
    for (const QString &path : paths) {
        auto it = m_watched.find(path);
        if (it == m_watched.end())
            continue;
        it->stamp = DiskStamp::of(path);
        it->missing = false;
        arm(path, true);
    }
    updateMissing(false);
}

void FileWatch::updateMissing(bool newlyGone)
{
    // Only a file newly gone makes the set unsaved: a save since has put its
    // texts on disk, which a file that stays gone does not undo.
    if (newlyGone)
        m_edits->setFilesMissing(true);
    else if (missingFiles().isEmpty())
        m_edits->setFilesMissing(false);
}

} // namespace tallywick
