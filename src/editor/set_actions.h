// SPDX-License-Identifier: MIT
#pragma once

#include "editor/edit_actions.h"
#include "dialog/file_dialog_service.h"
#include "editor/folder_set.h"
#include "editor/recent_sets.h"
#include "save/file_stamp.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tallywick {

class FileSession;
class GroupView;
class LanguageSet;
class SheetEditors;
class TransientMessage;
struct LoadResult;
struct SaveOutcome;

/// The open set as a whole: opening it (the file dialog, paths, dropped
/// files), loading and installing it, saving it, reset, adding languages,
/// and the question before the window closes. Its steps (a reset,
/// languages added) go through the edits' history, which hands them back
/// here to undo and redo.
class SetActions : public QObject, public SetSteps
{
    Q_OBJECT

public:
    SetActions(LanguageSet *document, SheetEditors *sheetEditors, GroupView *groups, EditActions *edits,
               FileSession *session, TransientMessage *message, QObject *parent = nullptr);

    /// "open" is enabled: no set is open.
    bool openEnabled() const;
    /// Raises the file-open dialog and opens its pick.
    void openFiles();
    /// Opens `paths` as if they were picked in the dialog; one folder opens
    /// the set it holds (`openFolderPath`). Does nothing while "open" is off.
    void openPaths(const QStringList &paths);
    /// Opens `paths` as openPaths does, and where their groups differ opens
    /// the set anyway, as "Open anyway" does (`tallywick --open-anyway`).
    void openPathsAnyway(const QStringList &paths);
    /// The set on screen whose groups did not match opens for editing, the
    /// reference deciding the rows: a group that a file lacks shows as
    /// missing there and is made at its place when a text is written into
    /// it; a group only a file holds, or one it holds in another order,
    /// stays as it is. Does nothing unless the last load was such a set and
    /// it is still on screen.
    void openAnyway();
    /// Files dropped on the window: JSON files open as a set, one folder
    /// the set it holds; anything else opens nothing and says why.
    void openDropped(const QList<QUrl> &urls);

    /// "open folder": raises the dialog in its folder mode and opens the
    /// set in the folder picked.
    void openFolder();
    /// Opens the set that `folder` holds (see `findFolderSet`): at once,
    /// or, where its language folders hold several namespaces, once one is
    /// chosen (`namespaceChoiceRequested`, then `openNamespace`). A folder
    /// without a set opens nothing and says why.
    void openFolderPath(const QString &folder);
    /// The same, opening namespace `chosen` at once where the folder has it.
    void openFolderPath(const QString &folder, const QString &chosen);
    /// The namespaces of the folder opened last, while its sets are the
    /// ones opened; empty where there is no choice.
    QStringList folderNamespaces() const;
    /// The namespace open, or being opened; empty for none.
    QString folderNamespace() const { return m_namespace; }
    /// Opens namespace `name` of the folder, in place of an open set that
    /// has no unsaved changes.
    void openNamespace(const QString &name);
    /// The sets opened last, which "open" offers again.
    RecentSets *recentSets() { return &m_recent; }
    /// Opens recent set `index` again as it was opened: its files, or its
    /// folder and namespace. One that no longer opens leaves the list.
    void openRecent(int index);

    /// Reads and checks the picked files, then installs the set in one step.
    void loadData();
    /// Installs a set that loaded and matched, or one whose groups did not
    /// match (`files` absent); either starts a new history.
    void commitLoadedSet(LoadedSet set);
    void commitRejectedSet(LoadedSet set);
    /// Writes every content to its ".1.json" path, or, with `saveInPlace`,
    /// over each opened file in its own layout. Returns at once.
    void save();
    /// "save" replaces the opened files, each in the layout it was read in,
    /// rather than writing a ".1.json" file beside each. Off unless the
    /// user turned it on for the set: remembered by the reference file's
    /// path (in the application's settings where it keeps them, else for
    /// as long as this object lives), and recalled when a set is installed.
    bool saveInPlace() const { return m_saveInPlace; }
    void setSaveInPlace(bool on);
    /// What was read of the file at `path` when it was opened (or last
    /// saved in place); none for a file not read.
    std::optional<FileFacts> factsOf(const QString &path) const;
    /// Files read again from disk (changed by another program): their
    /// stamps are taken again, so that a save in place sees no change.
    void noteReadAgain(const QStringList &paths);
    /// Back to no set open; an open set goes into the history.
    void reset();

    /// "+ lang" and the two ways of its sheet.
    void addLanguagePressed();
    void addLanguageFiles();
    void addLanguagePaths(const QStringList &paths);
    QString addNewLanguage(const QString &fileName);

    /// The open set as the title and the close question name it.
    QString setName() const;
    QString windowTitle() const;
    /// The window is about to close: true when it may close now.
    bool closeRequested();

    void closeSet(EditStep &step) override;
    void reopenSet(EditStep &step) override;
    void appendLanguages(LoadedSet &&set) override;
    LoadedSet takeLanguages(int count) override;
    void moveLanguage(int from, int to) override;

    /// Makes language `index` the reference, as a step of the history that
    /// leaves the unsaved changes as they were.
    void makeReference(int index);

signals:
    void filesChanged();
    void setChanged();
    void messageRequested(const QString &text);
    void closeApproved();
    void addLanguageSheetRequested();
    /// A folder with several namespaces is being opened: one is to be chosen.
    void namespaceChoiceRequested();
    /// `folderNamespaces` or `folderNamespace` changed.
    void folderChanged();
    /// A set was read and installed for editing, with a new history.
    void setLoaded();
    /// `saveInPlace` changed.
    void saveInPlaceChanged();
    /// A save wrote `paths` over the opened files.
    void wroteInPlace(const QStringList &paths);

private:
    /// Raises the file dialog and hands its pick to `then`.
    void pickThen(std::function<void(const QStringList &)> then, const FileDialogOptions &options = {});
    void setFilesAbsent();
    /// Opens `pick`, a set of the folder, as "open" opens files.
    void openFolderPick(const FolderPick &pick);
    /// Forgets the folder: a set that is not one of its own is opened.
    void forgetFolder();
    /// An open set goes without a step, when it has nothing unsaved; else
    /// says why it stays (with `what` is opened) and returns false.
    bool leaveSavedSet(const QString &what);
    void takeLoadResult(LoadResult &result);
    /// The set now open goes first in the recent sets.
    void noteRecent();
    /// The recent set that failed to open leaves the list where it is gone.
    void forgetGoneRecent();
    void joinReadLanguages(LoadResult &result, quint64 generation);
    /// Back to no set open, the set forgotten.
    void dropSet();
    void replaceSet(LoadedSet &&set, bool keepFiles);
    /// The rejected set on screen, if it is still the last load's, opens.
    void openRejectedSet();
    void noteFacts(const LoadResult &result);
    /// The switch as it was left for the set whose reference is open.
    void recallSaveInPlace();
    /// The reference files of the sets saved in place.
    QStringList inPlaceSets() const;
    void savedInPlace(const SaveOutcome &outcome, const QStringList &files);
    /// Saves, over `overwrite` in place even where they changed on disk.
    void startSave(const QStringList &overwrite);

    LanguageSet *m_document;
    SheetEditors *m_sheetEditors;
    GroupView *m_groups;
    EditActions *m_edits;
    FileSession *m_session;
    TransientMessage *m_message;
    /// The files of the rejected set on screen, for "Open anyway", and the
    /// set's generation when it was installed.
    QStringList m_rejectedFiles;
    quint64 m_rejectedGeneration = 0;
    /// The message's number of the last "Open anyway" offered.
    quint64 m_openAnywayOffer = 0;
    /// The load under way opens its set even where the groups differ.
    bool m_openAnywayNext = false;
    /// The folder whose sets are opened, and the namespace chosen.
    std::optional<FolderSet> m_folder;
    QString m_namespace;
    RecentSets m_recent;
    /// The set being opened from the recent list, which leaves it when it
    /// fails to open.
    std::optional<RecentSets::Set> m_openingRecent;
    /// Told once the folder's set has loaded: the languages left out.
    QString m_leftOutText;
    /// The languages left out, as the message bar was given them.
    QString m_shownLeftOutText;
    /// The question before closing is up, or its Save is under way.
    bool m_closePending = false;
    /// The user let the window close.
    bool m_closeApproved = false;
    /// "save" writes over the opened files.
    bool m_saveInPlace = false;
    /// inPlaceSets where the application keeps no settings.
    QStringList m_inPlaceSets;
    /// What was read of each opened file, by path: its layout and stamp.
    QHash<QString, FileFacts> m_facts;
    /// Files the user chose to save over although they changed on disk,
    /// and the message's number of the last "Overwrite" offered.
    QStringList m_overwrite;
    quint64 m_overwriteOffer = 0;
};

} // namespace tallywick
