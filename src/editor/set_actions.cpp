// SPDX-License-Identifier: MIT
#include "editor/set_actions.h"

#include "dialog/file_dialog_service.h"
#include "editor/desktop_recent.h"
#include "editor/group_view.h"
#include "editor/load_set.h"
#include "editor/session.h"
#include "editor/sheet_editors.h"
#include "editor/text_editor.h"
#include "editor/transient_message.h"
#include "files/native_path.h"
#include "json/text.h"
#include "save/save_all.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QCoreApplication>

#include <utility>

#include <sys/stat.h>

namespace tallywick {

namespace {

/// The reference's group keys at their positions, each holding null: all
/// that the group check and its message look at, without copying a set.
// The top-level keys of `content`, each holding what stands for its kind: an
// empty object for a group, a text for anything else. All the group check
// looks at, without a copy of the groups.
boost::json::object groupKeysOf(const boost::json::object &content)
{
    boost::json::object keys;
    keys.reserve(content.size());
    for (const auto &entry : content) {
        if (isGroupValue(entry.value()))
            keys.emplace(entry.key(), boost::json::object());
        else
            keys.emplace(entry.key(), "value");
    }
    return keys;
}

} // namespace

SetActions::SetActions(LanguageSet *document, SheetEditors *sheetEditors, GroupView *groups, EditActions *edits,
                       FileSession *session, TransientMessage *message, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_sheetEditors(sheetEditors)
    , m_groups(groups)
    , m_edits(edits)
    , m_session(session)
    , m_message(message)
{
    edits->setSetSteps(this);
    connect(m_message, &TransientMessage::actionTriggered, this, [this](quint64 offer) {
        if (offer == m_openAnywayOffer)
            openAnyway();
        if (offer == m_overwriteOffer && !m_overwrite.isEmpty())
            startSave(std::exchange(m_overwrite, {}));
    });
}

bool SetActions::openEnabled() const
{
    return !m_document->isOpen();
}

// ---- Opening a set: the dialog, paths, dropped files, and what a load hands over

void SetActions::openFiles()
{
    if (!openEnabled() || m_session->isLoading() || m_session->isPicking())
        return;
    pickThen([this](const QStringList &paths) { openPaths(paths); });
}

void SetActions::pickThen(std::function<void(const QStringList &)> then, const FileDialogOptions &options)
{
    // The session, a child of the state, drops a pick that comes after it.
    const bool raised = m_session->pick(std::move(then), options);
    if (!raised)
        emit messageRequested(QStringLiteral("Cannot open files: the file dialog is not available"));
}

void SetActions::openPaths(const QStringList &paths)
{
    if (!openEnabled() || m_session->isLoading() || m_session->isPicking())
        return;
    if (paths.size() == 1 && pathInfo(paths.front()).isFolder) {
        openFolderPath(paths.front());
        return;
    }
    forgetFolder();
    // `files` holds the pick from the moment the dialog closes.
    m_document->pick(paths);
    emit filesChanged();
    loadData();
}

void SetActions::openPathsAnyway(const QStringList &paths)
{
    if (!openEnabled() || m_session->isLoading() || m_session->isPicking())
        return;
    m_openAnywayNext = true;
    openPaths(paths);
}

void SetActions::openAnyway()
{
    if (m_session->isLoading())
        return; // another set is on its way
    openRejectedSet();
}

void SetActions::openRejectedSet()
{
    if (m_document->isOpen() || !m_document->hasNames() || m_rejectedFiles.isEmpty()
        || m_document->generation() != m_rejectedGeneration)
        return;
    LoadedSet set = m_document->close();
    set.files = std::exchange(m_rejectedFiles, {});
    commitLoadedSet(std::move(set));
    noteRecent();
}

void SetActions::noteRecent()
{
    m_openingRecent.reset();
    if (!m_document->isOpen() || !m_document->files())
        return;
    RecentSets::Set set{*m_document->files(), {}, {}, setName()};
    if (m_folder) {
        set.folder = m_folder->folder;
        set.space = m_namespace;
    }
    noteRecentDocuments(set.files);
    m_recent.note(std::move(set));
}

void SetActions::forgetGoneRecent()
{
    // A set whose file or folder is gone leaves the list; one that failed
    // for a reason the user can mend (a broken file) stays.
    const std::optional<RecentSets::Set> recent = std::exchange(m_openingRecent, std::nullopt);
    if (!recent)
        return;
    const QStringList paths = recent->folder.isEmpty() ? recent->files : QStringList{recent->folder};
    if (std::any_of(paths.begin(), paths.end(), [](const QString &path) { return !pathInfo(path).exists; }))
        m_recent.forget(*recent);
}

void SetActions::openRecent(int index)
{
    const RecentSets::Set *recent = m_recent.at(index);
    if (!recent || !openEnabled() || m_session->isLoading() || m_session->isPicking())
        return;
    // Taken whole before it opens: opening changes the list.
    m_openingRecent = *recent;
    if (!m_openingRecent->folder.isEmpty())
        openFolderPath(m_openingRecent->folder, m_openingRecent->space);
    else
        openPaths(m_openingRecent->files);
}

// ---- Opening a folder: the set it holds, and its namespaces

void SetActions::openFolder()
{
    if (!openEnabled() || m_session->isLoading() || m_session->isPicking())
        return;
    // A cancelled pick opens nothing and says nothing.
    pickThen([this](const QStringList &paths) {
        if (!paths.isEmpty())
            openFolderPath(paths.front());
    }, FileDialogOptions{.folder = true});
}

void SetActions::openFolderPath(const QString &folder)
{
    openFolderPath(folder, QString());
}

void SetActions::openFolderPath(const QString &folder, const QString &chosen)
{
    if (!openEnabled() || m_session->isLoading() || m_session->isPicking())
        return;
    FolderSet found = findFolderSet(folder);
    if (!found.ok()) {
        emit messageRequested(found.error);
        forgetGoneRecent();
        return;
    }
    m_folder = std::move(found);
    m_namespace.clear();
    if (!m_folder->languageFolders) {
        emit folderChanged();
        openFolderPick(pickFromFolder(*m_folder));
    } else if (m_folder->namespaces.size() == 1) {
        openNamespace(m_folder->namespaces.front());
    } else if (m_folder->namespaces.contains(chosen)) {
        openNamespace(chosen);
    } else {
        emit folderChanged();
        emit namespaceChoiceRequested();
    }
}

QStringList SetActions::folderNamespaces() const
{
    return m_folder && m_folder->namespaces.size() > 1 ? m_folder->namespaces : QStringList();
}

void SetActions::openNamespace(const QString &name)
{
    if (!m_folder || !m_folder->namespaces.contains(name) || m_session->isLoading() || m_session->isPicking())
        return;
    if (!leaveSavedSet(QStringLiteral("another namespace")))
        return;
    m_namespace = name;
    emit folderChanged();
    openFolderPick(pickFromFolder(*m_folder, name));
}

void SetActions::openFolderPick(const FolderPick &pick)
{
    // What was left out of the set before is no news for this one.
    if (m_message->shown() && !m_shownLeftOutText.isEmpty() && m_message->text() == m_shownLeftOutText)
        m_message->dismiss();
    m_shownLeftOutText.clear();
    m_leftOutText = pick.leftOutText();
    m_document->pick(pick.paths);
    emit filesChanged();
    loadData();
}

void SetActions::forgetFolder()
{
    m_leftOutText.clear();
    if (!m_folder && m_namespace.isEmpty())
        return;
    m_folder.reset();
    m_namespace.clear();
    emit folderChanged();
}

bool SetActions::leaveSavedSet(const QString &what)
{
    // What the open set holds is on disk, unless it has unsaved changes.
    if (!m_document->isOpen())
        return true;
    if (m_edits->hasUnsavedChanges()) {
        emit messageRequested(QStringLiteral("Save or reset the open set before opening %1").arg(what));
        return false;
    }
    dropSet();
    return true;
}

void SetActions::openDropped(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    if (m_session->isLoading() || m_session->isPicking()) {
        emit messageRequested(QStringLiteral("Wait until the files being opened are open"));
        return;
    }
    // One folder dropped alone opens the set it holds.
    if (urls.size() == 1 && urls.front().isLocalFile() && pathInfo(localPath(urls.front())).isFolder) {
        const QString folder = absolutePath(localPath(urls.front()));
        if (leaveSavedSet(QStringLiteral("other files")))
            openFolderPath(folder);
        return;
    }
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            emit messageRequested(QStringLiteral("Cannot open %1: only files on this computer open")
                                      .arg(json::escapedForMessage(url.toDisplayString())));
            return;
        }
        const QString path = localPath(url);
        const QFileInfo info(path);
        const QString name = json::escapedForMessage(info.fileName().isEmpty() ? path : info.fileName());
        if (pathInfo(path).isFolder) {
            emit messageRequested(QStringLiteral("%1 is a folder: drop one folder alone, or JSON language files").arg(name));
            return;
        }
        if (!path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
            emit messageRequested(QStringLiteral("%1 is not a JSON file: drop language files ending in .json").arg(name));
            return;
        }
        paths << absolutePath(path);
    }
    if (leaveSavedSet(QStringLiteral("other files")))
        openPaths(paths);
}

void SetActions::loadData()
{
    if (m_session->isLoading())
        return; // one load at a time; "open" is disabled until it ends
    if (!m_document->files() || m_document->files()->isEmpty()) {
        emit messageRequested(emptyPickMessage);
        setFilesAbsent();
        m_session->loadNothing();
        return;
    }
    // An edited mark on its way belongs to the set before.
    m_edits->stopEditedMark();
    // A set that reset closed as it was saved can be opened again from its
    // files: it goes now rather than with the history once the new set is
    // in, so that two sets are never held at once. One with unsaved edits
    // stays for undo until then, whatever the load costs.
    m_edits->dropSavedReset();
    m_session->load(*m_document->files(), [this](LoadResult &result) { takeLoadResult(result); });
}

void SetActions::takeLoadResult(LoadResult &result)
{
    const bool anyway = std::exchange(m_openAnywayNext, false);
    m_rejectedFiles.clear();
    noteFacts(result);
    switch (result.outcome) {
    case LoadOutcome::Matched:
        commitLoadedSet(std::move(result.set));
        noteRecent();
        if (!m_leftOutText.isEmpty()) {
            m_shownLeftOutText = std::exchange(m_leftOutText, QString());
            emit messageRequested(m_shownLeftOutText);
        }
        break;
    case LoadOutcome::Mismatch: {
        // The set shows rejected, as ever, and the message offers to open it
        // all the same.
        const QString text = m_leftOutText.isEmpty() ? mismatchText(result.set)
                                                     : mismatchText(result.set) + QLatin1Char('\n') + m_leftOutText;
        m_leftOutText.clear();
        emit messageRequested(text);
        QStringList files = result.set.files;
        commitRejectedSet(std::move(result.set));
        m_rejectedFiles = std::move(files);
        m_rejectedGeneration = m_document->generation();
        if (anyway)
            openRejectedSet();
        else
            m_openAnywayOffer = m_message->offer(text, QStringLiteral("Open anyway"));
        break;
    }
    case LoadOutcome::Failed:
        // Back to the state before "open": nothing of the pick stays.
        setFilesAbsent();
        emit messageRequested(result.error.text());
        forgetGoneRecent();
        break;
    case LoadOutcome::EmptyPick:
    case LoadOutcome::Cancelled:
        setFilesAbsent();
        break;
    }
}

void SetActions::setFilesAbsent()
{
    if (!m_document->files())
        return;
    m_document->dropFiles();
    emit filesChanged();
}

void SetActions::replaceSet(LoadedSet &&set, bool keepFiles)
{
    m_sheetEditors->makeValueTexts(set.contents.size());
    // One collapsed flag per group of the reference, made with a set that
    // opens; a rejected set shows no groups and gets none.
    m_groups->startSet(keepFiles && !set.contents.empty() ? set.contents.front().size() : 0);
    m_document->install(std::move(set), keepFiles);
    if (keepFiles)
        recallSaveInPlace();

    emit filesChanged();
    emit setChanged();
    m_groups->announce();
}

void SetActions::commitLoadedSet(LoadedSet set)
{
    replaceSet(std::move(set), true);
    m_edits->startHistory();
    emit setLoaded();
}

void SetActions::commitRejectedSet(LoadedSet set)
{
    replaceSet(std::move(set), false);
    m_edits->startHistory();
}

// ---- Closing a set: reset, and its undo

void SetActions::dropSet()
{
    // A load still under way belongs to the set that reset drops, and so
    // does an edited mark on its way.
    m_session->leaveSet();
    m_edits->stopEditedMark();

    m_sheetEditors->dropValueTexts();
    m_edits->setEdited(false);
    m_document->close();
    m_groups->forgetSet();
    emit filesChanged();
    emit setChanged();
    m_groups->announce();
}

void SetActions::reset()
{
    // An open set goes into the history, so that undo brings it back.
    if (m_document->isOpen() && m_document->contents() && !m_session->isLoading()
        && m_document->files()->size() == qsizetype(m_document->contents()->size())) {
        EditStep step{.label = QStringLiteral("reset"), .closesSet = true};
        closeSet(step);
        m_edits->commit(std::move(step), {.offer = QStringLiteral("The set is closed")});
        return;
    }
    dropSet();
}

void SetActions::closeSet(EditStep &step)
{
    ClosedSet closed;
    closed.set = m_document->close();
    closed.layout = m_groups->takeLayout();
    step.closed = std::move(closed);
    dropSet();
}

void SetActions::reopenSet(EditStep &step)
{
    ClosedSet closed = std::move(*step.closed);
    step.closed.reset();
    replaceSet(std::move(closed.set), true);
    const std::size_t groups = m_document->contents()->empty() ? 0 : m_document->contents()->front().size();
    m_groups->restoreLayout(std::move(closed.layout), groups);
    m_groups->announce();
}

// ---- Saving

void SetActions::save()
{
    startSave({});
}

void SetActions::startSave(const QStringList &overwrite)
{
    // Nothing to save without changes since the last save or open, and one
    // save at a time.
    if (!m_edits->hasUnsavedChanges() || !m_document->files() || !m_document->contents() || m_session->isSaving()
        || m_document->files()->size() != qsizetype(m_document->contents()->size()))
        return;

    // A language added to a set of one folder per language has no folder
    // yet: it is made now, one level only (a folder that went away while
    // the set was open stays gone, and its save fails).
    if (m_folder && m_folder->languageFolders) {
        for (const QString &path : *m_document->files()) {
            const QString folder = folderOf(path);
            if (!pathInfo(folder).exists && folderOf(folder) == m_folder->folder)
                ::mkdir(nativePath(folder).constData(), 0777);
        }
    }

    SaveWay way;
    way.inPlace = m_saveInPlace;
    if (way.inPlace) {
        for (const QString &path : *m_document->files())
            way.facts.push_back(m_facts.value(path));
        way.overwrite = overwrite;
    }
    // An offer to overwrite made before this save is void.
    m_overwrite.clear();
    m_overwriteOffer = 0;

    // An edit made while the files are written may be missing from them;
    // the edited mark then stays.
    const quint64 revision = m_document->revision();
    const quint64 generation = m_session->generation();
    const QStringList files = *m_document->files();
    const bool inPlace = way.inPlace;
    const auto ended = [this, revision, generation, files, inPlace](const SaveOutcome &outcome) {
        const bool sameSet = m_session->generation() == generation;
        if (inPlace && sameSet)
            savedInPlace(outcome, files);
        if (outcome.status == SaveOutcome::Status::Failed)
            emit messageRequested(outcome.error.text());
        if (outcome.status == SaveOutcome::Status::Conflict && sameSet) {
            // Never written over silently: the user decides, and "Overwrite"
            // saves again, over that file as it now stands.
            const QString name = json::escapedForMessage(outcome.error.path);
            const QString text = QStringLiteral("Not saved over %1: %2. %3 file%4 before it saved.")
                                     .arg(name, json::escapedForMessage(outcome.error.reason))
                                     .arg(outcome.written)
                                     .arg(outcome.written == 1 ? QString() : QStringLiteral("s"));
            m_overwrite = QStringList{outcome.error.path};
            emit messageRequested(text);
            m_overwriteOffer = m_message->offer(text, QStringLiteral("Overwrite"));
        }
        if (outcome.status != SaveOutcome::Status::Saved)
            return;
        if (sameSet && m_document->revision() == revision)
            m_edits->markSaved();
        if (sameSet && m_document->files() && !m_document->files()->isEmpty()) {
            const QString first = json::escapedForMessage(inPlace ? m_document->files()->front() : savePathFor(m_document->files()->front()));
            const QString how = inPlace ? QStringLiteral(" over the originals") : QString();
            m_message->show(outcome.written == 1
                                ? QStringLiteral("Saved 1 file%1: %2").arg(how, first)
                                : QStringLiteral("Saved %1 files%2: %3 and %4 more").arg(outcome.written).arg(how, first).arg(outcome.written - 1));
        }
    };
    m_session->save(*m_document->files(), *m_document->contents(), [this] { return m_document->revision(); }, ended,
                    std::move(way));
}

void SetActions::savedInPlace(const SaveOutcome &outcome, const QStringList &files)
{
    // The files written are the ones read from now on, in the same layout.
    QStringList written;
    for (std::size_t i = 0; i < outcome.stamps.size() && qsizetype(i) < files.size(); ++i) {
        const QString &path = files[qsizetype(i)];
        if (!outcome.stamps[i].valid()) {
            m_facts.remove(path);
            continue;
        }
        FileFacts facts = m_facts.value(path);
        if (!facts.stamp.valid()) {
            // A new language: written in the layout of the set's first
            // file that was read.
            SaveWay way;
            way.inPlace = true;
            for (const QString &other : files)
                way.facts.push_back(m_facts.value(other));
            facts.layout = way.layoutFor(int(i));
        }
        facts.stamp = outcome.stamps[i];
        m_facts.insert(path, facts);
        written << path;
    }
    if (!written.isEmpty())
        emit wroteInPlace(written);
}

void SetActions::noteReadAgain(const QStringList &paths)
{
    // A file read again from disk is what a save in place compares with
    // from now on: its new bytes are no change of someone else's.
    for (const QString &path : paths) {
        const auto known = m_facts.find(path);
        if (known == m_facts.end())
            continue;
        if (const std::optional<FileStamp> stamp = stampOfFile(path))
            known->stamp = *stamp;
    }
}

void SetActions::noteFacts(const LoadResult &result)
{
    for (qsizetype i = 0; i < result.set.files.size() && std::size_t(i) < result.facts.size(); ++i)
        m_facts.insert(result.set.files[i], result.facts[std::size_t(i)]);
}

std::optional<FileFacts> SetActions::factsOf(const QString &path) const
{
    const auto found = m_facts.constFind(path);
    if (found == m_facts.constEnd())
        return std::nullopt;
    return *found;
}

namespace {

// The reference files of the sets saved in place, in the application's
// settings where it keeps them (the tests name no organisation and keep
// nothing).
const QString inPlaceKey = QStringLiteral("save/inPlaceSets");

bool inPlaceSetsKept()
{
    return !QCoreApplication::organizationName().isEmpty();
}

} // namespace

QStringList SetActions::inPlaceSets() const
{
    return inPlaceSetsKept() ? QSettings().value(inPlaceKey).toStringList() : m_inPlaceSets;
}

void SetActions::recallSaveInPlace()
{
    const QStringList *files = m_document->files();
    const bool on = files && !files->isEmpty() && inPlaceSets().contains(files->front());
    m_overwrite.clear();
    if (on == m_saveInPlace)
        return;
    m_saveInPlace = on;
    emit saveInPlaceChanged();
}

void SetActions::setSaveInPlace(bool on)
{
    if (on == m_saveInPlace)
        return;
    m_saveInPlace = on;
    m_overwrite.clear();
    const QStringList *files = m_document->files();
    if (files && !files->isEmpty()) {
        QStringList sets = inPlaceSets();
        sets.removeAll(files->front());
        if (on)
            sets.prepend(files->front());
        // The sets switched on last are kept, not every set ever opened.
        sets = sets.mid(0, 200);
        if (!inPlaceSetsKept())
            m_inPlaceSets = sets;
        else if (sets.isEmpty())
            QSettings().remove(inPlaceKey);
        else
            QSettings().setValue(inPlaceKey, sets);
    }
    emit saveInPlaceChanged();
}

// ---- The window's title and the question before closing

QString SetActions::setName() const
{
    if (!m_document->files() || !m_document->fileNames() || m_document->fileNames()->isEmpty())
        return QString();
    const qsizetype more = m_document->fileNames()->size() - 1;
    const QString reference = json::escapedForMessage(m_document->fileNames()->front());
    return more > 0 ? QStringLiteral("%1 + %2 more").arg(reference).arg(more) : reference;
}

QString SetActions::windowTitle() const
{
    const QString name = setName();
    if (name.isEmpty())
        return QStringLiteral("tallywick");
    const QString way = m_saveInPlace ? QStringLiteral(" (saves over the originals)") : QString();
    return QStringLiteral("%1%2%3 \u2014 tallywick").arg(m_edits->hasUnsavedChanges() ? QStringLiteral("*") : QString(), name, way);
}

bool SetActions::closeRequested()
{
    if (m_closeApproved || (!m_edits->hasUnsavedChanges() && !m_closePending))
        return true;
    if (m_closePending)
        return false; // the question is up already
    FileDialogService *service = fileDialogService();
    if (!service)
        return true; // nobody to ask, as without a window
    m_closePending = true;
    QPointer<SetActions> self(this);
    service->askBeforeClose(setName(), [self](CloseAnswer answer) {
        if (!self)
            return;
        const auto approve = [self] {
            self->m_closePending = false;
            self->m_closeApproved = true;
            emit self->closeApproved();
        };
        switch (answer) {
        case CloseAnswer::Cancel:
            self->m_closePending = false;
            break;
        case CloseAnswer::Discard:
            approve();
            break;
        case CloseAnswer::Save: {
            // Closes once a save has written every file; a failed write
            // leaves the window open with its message.
            const auto saved = [self, approve](bool ok) {
                self->m_closePending = false;
                if (ok && !self->m_edits->hasUnsavedChanges())
                    approve();
            };
            if (!self->m_session->isSaving())
                self->save();
            if (!self->m_session->isSaving()) { // nothing was left to write
                saved(true);
                break;
            }
            auto *context = new QObject(self);
            connect(self->m_session, &FileSession::saveFinished, context, [context, saved](bool ok) {
                delete context;
                saved(ok);
            });
            break;
        }
        }
    });
    return false;
}

// ---- "+ lang": languages added from files or as a new file, and taken off for undo

void SetActions::addLanguagePressed()
{
    if (!m_document->isOpen() || m_session->isLoading())
        return;
    m_sheetEditors->languageNameText()->clear();
    emit addLanguageSheetRequested();
}

void SetActions::addLanguageFiles()
{
    if (!m_document->isOpen() || m_session->isLoading() || m_session->isPicking())
        return;
    pickThen([this](const QStringList &paths) { addLanguagePaths(paths); });
}

void SetActions::addLanguagePaths(const QStringList &paths)
{
    if (!m_document->isOpen() || !m_document->contents() || m_document->contents()->empty() || m_session->isLoading()
        || paths.isEmpty())
        return;
    for (const QString &path : paths) {
        if (m_document->files()->contains(path) || paths.count(path) > 1) {
            emit messageRequested(QStringLiteral("%1 is open already").arg(json::escapedForMessage(displayName(path))));
            return;
        }
    }

    // The files are read off the user-interface thread, as "open" reads a
    // set; the set changes only once they are all read and checked, and not
    // at all when the set moved on meanwhile.
    const quint64 generation = m_document->generation();
    m_session->readLanguages(paths, [this, generation](LoadResult &result) { joinReadLanguages(result, generation); });
    m_edits->tellHistory();
}

void SetActions::joinReadLanguages(LoadResult &result, quint64 generation)
{
    // Undo waited for the read.
    m_edits->tellHistory();
    if (generation != m_document->generation() || !m_document->isOpen() || !m_document->contents() || m_document->contents()->empty())
        return;
    if (result.outcome == LoadOutcome::Failed) {
        emit messageRequested(result.error.text());
        return;
    }
    if (result.outcome != LoadOutcome::Matched && result.outcome != LoadOutcome::Mismatch)
        return;

    // Each new file against the reference, as "open" checks a set.
    LoadedSet check;
    check.files << m_document->files()->first() << result.set.files;
    // Named as they will be in the set they join, where files of one name
    // in folders of their own are told apart.
    const QStringList joined = displayNames(*m_document->files() + result.set.files);
    check.fileNames << joined.first() << joined.mid(m_document->files()->size());
    check.contents.push_back(groupKeysOf(m_document->contents()->front()));
    for (qsizetype i = 0; i < result.set.files.size(); ++i) {
        // Where the set's reference holds a group, a new file must hold one.
        QString reason;
        if (groupValueFault(m_document->contents()->front(), result.set.contents[std::size_t(i)], &reason)) {
            emit messageRequested(LoadError{result.set.files[i], reason}.text());
            return;
        }
        check.contents.push_back(groupKeysOf(result.set.contents[std::size_t(i)]));
    }
    if (!groupsMatch(check.contents)) {
        emit messageRequested(mismatchText(check));
        return;
    }
    const int added = int(result.set.files.size());
    noteFacts(result);
    appendLanguages(std::move(result.set));
    const QString first = m_document->fileNames()->value(m_document->fileNames()->size() - added);
    m_edits->commit({.label = added == 1 ? QStringLiteral("add language \"%1\"").arg(json::escapedForMessage(first))
                                         : QStringLiteral("add %1 languages").arg(added),
                     .addsLanguages = added});
}

QString SetActions::addNewLanguage(const QString &fileName)
{
    if (!m_document->isOpen() || !m_document->contents() || m_document->contents()->empty() || m_session->isLoading())
        return QStringLiteral("No set is open");
    const QString name = fileName.trimmed();
    // A name, not a path: it cannot lead out of the reference file's folder.
    if (name.isEmpty())
        return QStringLiteral("Type a file name");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QChar(0)))
        return QStringLiteral("Type a file name without a folder");
    if (!name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return QStringLiteral("A language file name ends in .json");
    const QString &reference = m_document->files()->first();
    QString path;
    if (m_folder && m_folder->languageFolders && !m_namespace.isEmpty()) {
        // One folder per language: "fr.json" is the language fr, whose file
        // is the reference's name in a folder fr of its own beside the
        // others (made when the set is saved).
        path = QDir(m_folder->folder).filePath(languageOfName(name) + QLatin1Char('/') + QFileInfo(reference).fileName());
    } else {
        path = QDir(QFileInfo(reference).path()).filePath(name);
    }
    // Named as the header names it beside the others ("fr/home.json").
    if (const qsizetype open = m_document->files()->indexOf(path); open >= 0)
        return QStringLiteral("%1 is open already").arg(json::escapedForMessage(m_document->fileNames()->value(open)));
    const QString shown = json::escapedForMessage(displayNames(*m_document->files() + QStringList{path}).last());
    if (pathInfo(path).exists)
        return QStringLiteral("%1 exists already: add it with \"Add files\"").arg(shown);

    // The reference's groups, each an empty object: every text shows as
    // missing until it is written. A text or value at the top is left out,
    // missing too (an object there would lock the text).
    boost::json::object content;
    content.reserve(m_document->contents()->front().size());
    for (const auto &group : m_document->contents()->front()) {
        if (isGroupValue(group.value()))
            content.emplace(group.key(), boost::json::object());
    }
    LoadedSet set;
    set.files << path;
    set.fileNames << displayName(path);
    set.contents.push_back(std::move(content));
    appendLanguages(std::move(set));
    m_edits->commit({.label = QStringLiteral("add language \"%1\"").arg(json::escapedForMessage(name)), .addsLanguages = 1});
    return QString();
}

void SetActions::appendLanguages(LoadedSet &&set)
{
    if (!m_document->isOpen() || !m_sheetEditors->valueTexts())
        return;
    for (qsizetype i = 0; i < set.files.size(); ++i)
        m_sheetEditors->appendValueText();
    m_document->appendLanguages(std::move(set));
    m_groups->noteContentsChanged();
    emit filesChanged();
    emit setChanged();
}

void SetActions::makeReference(int index)
{
    if (!m_document->isOpen() || m_session->isLoading() || index <= 0 || index >= m_document->languageCount())
        return;
    moveLanguage(index, 0);
    const QString name = json::escapedForMessage(m_document->fileNames()->value(0));
    m_edits->commit({.label = QStringLiteral("make \"%1\" the reference").arg(name), .makesReference = index},
                    {.offer = QStringLiteral("%1 is the reference").arg(name)});
}

void SetActions::moveLanguage(int from, int to)
{
    if (!m_document->isOpen() || !m_sheetEditors->valueTexts())
        return;
    m_sheetEditors->moveValueText(from, to);
    m_document->moveLanguage(from, to);
    // The groups open stay open; those the new reference lacks go, and
    // those it adds come closed.
    m_groups->dropGoneGroups();
    m_groups->noteContentsChanged();
    emit filesChanged();
    emit setChanged();
}

LoadedSet SetActions::takeLanguages(int count)
{
    if (!m_document->isOpen() || !m_sheetEditors->valueTexts())
        return {};
    LoadedSet set = m_document->takeLanguages(count);
    m_sheetEditors->truncateValueTexts(std::size_t(m_document->languageCount()));
    m_groups->noteContentsChanged();
    emit filesChanged();
    emit setChanged();
    return set;
}

} // namespace tallywick
