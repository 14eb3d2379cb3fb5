// SPDX-License-Identifier: MIT
#pragma once

#include "document/language_set.h"
#include "editor/add_language_sheet_backend.h"
#include "editor/add_sheet_backend.h"
#include "editor/column_widths.h"
#include "editor/completeness.h"
#include "editor/console_lines.h"
#include "editor/current_row.h"
#include "editor/edit_actions.h"
#include "editor/edit_sheet_backend.h"
#include "editor/file_watch.h"
#include "editor/group_view.h"
#include "editor/key_sheet_backend.h"
#include "editor/list_keys.h"
#include "editor/look.h"
#include "editor/missing_rows.h"
#include "editor/nested_rows.h"
#include "editor/recovery.h"
#include "editor/row_actions.h"
#include "editor/set_actions.h"
#include "editor/scroll_keeper.h"
#include "editor/search.h"
#include "editor/search_hits.h"
#include "editor/session.h"
#include "editor/sheet_editors.h"
#include "editor/text_editor.h"
#include "editor/transient_message.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include <boost/json/object.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace tallywick {

class GroupListModel;

/// The one editor state that the screen is given. It makes the document,
/// the controllers that change it (EditActions, SetActions), the group view
/// and the views that follow them, and wires them together; it does no work
/// of its own. Everything the screen shows is described from it, and the
/// names the screen calls are forwards to the object that does the work,
/// which makes its change and then announces it ("change, then rebuild").
///
/// A list field is either absent or present (possibly empty); the `has...`
/// properties tell which.
class MyHomePageState : public QObject
{
    Q_OBJECT

    /// The palette, the dark look and the colour roles. The state hands it
    /// the edited mark; the colour properties below are the look's.
    Q_PROPERTY(tallywick::Look *look READ look CONSTANT)

    // The palette of the two looks (the look's).
    Q_PROPERTY(QColor primaryLight READ primaryLight CONSTANT)
    Q_PROPERTY(QColor primaryDark READ primaryDark CONSTANT)
    Q_PROPERTY(QColor buttonLight READ buttonLight CONSTANT)
    Q_PROPERTY(QColor sheetLight READ sheetLight CONSTANT)
    Q_PROPERTY(QColor sheetDark READ sheetDark CONSTANT)
    Q_PROPERTY(QColor editedDark READ editedDark CONSTANT)

    /// What the edit sheet shows and does: the text it edits, "Save changes".
    Q_PROPERTY(tallywick::EditSheetBackend *editSheet READ editSheet CONSTANT)
    /// What the add sheet shows and does: its mode, where it adds, its key
    /// fields, "Add".
    Q_PROPERTY(tallywick::AddSheetBackend *addSheet READ addSheet CONSTANT)
    /// What the sheet that adds a language does: its name field, "Create",
    /// "Add files".
    Q_PROPERTY(tallywick::AddLanguageSheetBackend *addLanguageSheet READ addLanguageSheet CONSTANT)
    /// The sheet that renames, moves or duplicates a key.
    Q_PROPERTY(tallywick::KeySheetBackend *keySheet READ keySheet CONSTANT)

    /// The text editors behind the sheets' fields, and where the add sheet
    /// adds a key. The editor properties below are the sheet editors'.
    Q_PROPERTY(tallywick::SheetEditors *sheetEditors READ sheetEditors CONSTANT)

    // Text editors behind the text fields; they live as long as the state.
    /// The "Group key:" field of the add sheet (the sheet editors').
    Q_PROPERTY(tallywick::TextEditor *groupKeyText READ groupKeyText CONSTANT)
    /// The file name typed for a new language.
    Q_PROPERTY(tallywick::TextEditor *languageNameText READ languageNameText CONSTANT)
    /// The "String key:" field of the add sheet.
    Q_PROPERTY(tallywick::TextEditor *stringKeyText READ stringKeyText CONSTANT)
    /// The search field of the action bar.
    Q_PROPERTY(tallywick::TextEditor *searchFieldText READ searchFieldText CONSTANT)

    /// Scroll offset of the group list, kept across rebuilds (the scroll
    /// keeper's).
    Q_PROPERTY(qreal groupListScroll READ groupListScroll WRITE setGroupListScroll NOTIFY groupListScrollChanged)

    /// The contents differ from what was last saved or opened, from the
    /// moment of the change: what "save", the title and the question before
    /// closing go by.
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    /// The edited mark that the header shows (its red, "(*)"): the unsaved
    /// changes, except that after "Save changes" it comes 500 ms later.
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY isEditedChanged)
    /// Search mode is on.
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    /// The dark look is in use (the look's).
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)
    /// The current search text; "---**" stands for an empty search field.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)

    /// `files` is present: a set is open.
    Q_PROPERTY(bool hasFiles READ hasFiles NOTIFY filesChanged)
    /// Full paths of the picked files, in pick order (empty while absent).
    Q_PROPERTY(QStringList files READ files NOTIFY filesChanged)
    /// `fileNames` is present: a set is on screen (also a rejected one).
    Q_PROPERTY(bool hasFileNames READ hasFileNames NOTIFY setChanged)
    /// Display names of the language files (empty while absent).
    Q_PROPERTY(QStringList fileNames READ fileNames NOTIFY setChanged)
    /// Per file, the groups only it holds, which the list does not show
    /// (LanguageSet::groupsOnlyInFiles), as lists of texts.
    Q_PROPERTY(QVariantList groupsOnlyInFiles READ groupsOnlyInFiles NOTIFY groupsOnlyInFilesChanged)
    /// Number of language files whose texts the screen shows: the entries of
    /// `files`, zero while it is absent.
    Q_PROPERTY(int languageCount READ languageCount NOTIFY filesChanged)

    // Enabling of the frame's controls, from the state alone.
    /// "open" is enabled.
    Q_PROPERTY(bool openEnabled READ openEnabled NOTIFY filesChanged)
    /// "save" is enabled.
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY hasUnsavedChangesChanged)
    /// "save" replaces the opened files, each in its own layout, instead of
    /// writing ".1.json" files beside them (the switch beside "save").
    Q_PROPERTY(bool saveInPlace READ saveInPlace WRITE setSaveInPlace NOTIFY saveInPlaceChanged)
    /// "reset" is enabled.
    Q_PROPERTY(bool resetEnabled READ resetEnabled NOTIFY filesChanged)
    /// "search" is enabled.
    Q_PROPERTY(bool searchEnabled READ searchEnabled NOTIFY filesChanged)
    /// The floating "+" is shown.
    Q_PROPERTY(bool plusShown READ plusShown NOTIFY setChanged)
    /// The floating "+" is enabled.
    Q_PROPERTY(bool plusEnabled READ plusEnabled NOTIFY filesChanged)
    /// The namespaces of the folder opened last, to choose among; empty
    /// where there is no choice.
    Q_PROPERTY(QStringList folderNamespaces READ folderNamespaces NOTIFY folderChanged)
    /// The folder's namespace that is open; empty for none.
    Q_PROPERTY(QString folderNamespace READ folderNamespace NOTIFY folderChanged)

    // Colour roles of the present look (the look's).
    Q_PROPERTY(QColor accent READ accent NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor buttonFill READ buttonFill NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor sheetFill READ sheetFill NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor separatorColor READ separatorColor NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor headerFill READ headerFill NOTIFY headerFillChanged)
    Q_PROPERTY(QColor screenBackground READ screenBackground NOTIFY isDarkModeChanged)

    /// The group list, one flat row per group header bar, strip or string row.
    Q_PROPERTY(tallywick::GroupListModel *groupList READ groupList CONSTANT)
    /// What a row of the group list can ask for.
    Q_PROPERTY(tallywick::RowActions *rowActions READ rowActions CONSTANT)
    /// Where the group list is scrolled to, kept across the list's changes.
    Q_PROPERTY(tallywick::ScrollKeeper *scrollKeeper READ scrollKeeper CONSTANT)
    /// Search: its flag, text and field, and the count of hits.
    Q_PROPERTY(tallywick::Search *search READ search CONSTANT)
    /// The count of the rows that the search text hits, and the step through them.
    Q_PROPERTY(tallywick::SearchHits *searchHits READ searchHits CONSTANT)
    /// The "missing" filter: on or off, the rows it shows, and the step through them.
    Q_PROPERTY(tallywick::MissingRows *missingRows READ missingRows CONSTANT)
    /// The text of the transient message bar, and its time.
    Q_PROPERTY(tallywick::TransientMessage *message READ message CONSTANT)
    /// The journal of unsaved changes, and the offer of those an earlier run left.
    Q_PROPERTY(tallywick::Recovery *recovery READ recovery CONSTANT)
    /// How far each language holds the reference's texts.
    Q_PROPERTY(tallywick::Completeness *completeness READ completeness CONSTANT)
    /// How wide the key column and the value columns are; the key column's
    /// width as the user set it, kept across runs.
    Q_PROPERTY(tallywick::ColumnWidths *columnWidths READ columnWidths CONSTANT)
    /// The last ten sets opened, which "open" offers again (openRecent).
    Q_PROPERTY(tallywick::RecentSets *recentSets READ recentSets CONSTANT)
    /// How far the value columns are scrolled sideways, when they are wider
    /// than the body; the key column stays.
    Q_PROPERTY(qreal columnScroll READ columnScroll WRITE setColumnScroll NOTIFY columnScrollChanged)
    /// Width of one value column, as the view lays them out (0: no view).
    Q_PROPERTY(qreal columnWidth READ columnWidth WRITE setColumnWidth NOTIFY columnViewChanged)
    /// Width the view gives the value columns beside the key column.
    Q_PROPERTY(qreal columnsShownWidth READ columnsShownWidth WRITE setColumnsShownWidth NOTIFY columnViewChanged)
    /// Which groups and objects are open, the value columns' sideways
    /// scroll and the reveals (the three column properties above are its).
    Q_PROPERTY(tallywick::GroupView *groupView READ groupView CONSTANT)
    /// The row a step or the keyboard is on, and the cell the step was about.
    Q_PROPERTY(tallywick::CurrentRow *currentRow READ currentRow CONSTANT)
    /// The keys of the group list while it has the focus.
    Q_PROPERTY(tallywick::ListKeys *listKeys READ listKeys CONSTANT)

    /// The load and save session: whether a load or save runs, and the
    /// load's progress. The three properties below are the session's.
    Q_PROPERTY(tallywick::FileSession *session READ session CONSTANT)
    /// A load is under way (between the dialog closing and the set shown).
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// Share of the bytes of the set that the running load has read, 0 to 1.
    Q_PROPERTY(qreal loadProgress READ loadProgress NOTIFY loadProgressChanged)
    /// A save is under way.
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)

    /// The window's title: the open set (the reference's display name,
    /// "+ N more", "*" in front while edited) before "tallywick".
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowTitleChanged)

    /// There is a change to undo (Ctrl+Z).
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
    /// There is an undone change to redo (Ctrl+Shift+Z).
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)
    /// Where the add sheet adds a key: the keys from the group down to the
    /// object that takes it; empty for a key of the group itself.
    Q_PROPERTY(QStringList addPath READ addPath NOTIFY addPathChanged)

public:
    static inline const QString &noSearchText = Search::noSearchText; ///< "---**"
    /// How many steps undo keeps; the oldest go first.
    static constexpr std::size_t undoLimit = EditActions::undoLimit;

    /// Makes the document, its controllers and the views and wires them.
    explicit MyHomePageState(QObject *parent = nullptr);
    ~MyHomePageState() override;

    /// The open set: its files, their contents and every change to them.
    LanguageSet *document() const { return m_document; }
    /// The edits of the contents, their undo history and the edited mark.
    EditActions *edits() const { return m_edits; }
    /// Opening, loading, saving and closing the set; adding languages.
    SetActions *sets() const { return m_sets; }
    /// Which groups and objects are open, the columns' scroll, the reveals.
    GroupView *groupView() const { return m_groupView; }
    /// The edit sheet's backend.
    EditSheetBackend *editSheet() const { return m_editSheet; }
    /// The add sheet's backend.
    AddSheetBackend *addSheet() const { return m_addSheet; }
    /// The backend of the sheet that adds a language.
    AddLanguageSheetBackend *addLanguageSheet() const { return m_addLanguageSheet; }
    KeySheetBackend *keySheet() const { return m_keySheet; }

    Look *look() const { return m_look; }
    SheetEditors *sheetEditors() const { return m_sheetEditors; }
    GroupListModel *groupList() const { return m_groupList; }
    ScrollKeeper *scrollKeeper() const { return m_scrollKeeper; }
    Search *search() const { return m_search; }
    SearchHits *searchHits() const { return m_search->hits(); }
    MissingRows *missingRows() const { return m_missingRows; }
    RowActions *rowActions() const { return m_rowActions; }
    CurrentRow *currentRow() const { return m_currentRow; }
    ListKeys *listKeys() const { return m_listKeys; }
    ColumnWidths *columnWidths() const { return m_columnWidths; }
    RecentSets *recentSets() const { return m_sets->recentSets(); }
    TransientMessage *message() const { return m_message; }
    Recovery *recovery() const { return m_recovery; }
    Completeness *completeness() const { return m_completeness; }
    FileSession *session() const { return m_session; }
    /// The open files on disk: changes by other programs, files gone.
    FileWatch *fileWatch() const { return m_fileWatch; }

    // ---- Forwards: the names the screen and the tests use, each handed to
    // the object that does the work. Nothing below does any work itself.

    // The look's.
    QColor primaryLight() const { return m_look->primaryLight(); }
    QColor primaryDark() const { return m_look->primaryDark(); }
    QColor buttonLight() const { return m_look->buttonLight(); }
    QColor sheetLight() const { return m_look->sheetLight(); }
    QColor sheetDark() const { return m_look->sheetDark(); }
    QColor editedDark() const { return m_look->editedDark(); }
    QColor accent() const { return m_look->accent(); }
    QColor buttonFill() const { return m_look->buttonFill(); }
    QColor sheetFill() const { return m_look->sheetFill(); }
    QColor separatorColor() const { return m_look->separatorColor(); }
    QColor headerFill() const { return m_look->headerFill(); }
    QColor screenBackground() const { return m_look->screenBackground(); }
    bool isDarkMode() const { return m_look->isDarkMode(); }
    /// The colour of the language header: the accent, or red while edited.
    Q_INVOKABLE QColor _getEditedColor() const { return m_look->headerFill(); }
    /// Switches between the dark and the light look.
    Q_INVOKABLE void toggleDarkMode() { m_look->toggleDarkMode(); }
    /// Fill colour of a string row: red for a search hit, grey otherwise.
    Q_INVOKABLE QColor _getRowColor(const QString &stringKey, const QStringList &texts) const { return m_look->rowFill(isSearchHit(stringKey, texts)); }

    // The sheet editors'.
    TextEditor *groupKeyText() const { return m_sheetEditors->groupKeyText(); }
    TextEditor *languageNameText() const { return m_sheetEditors->languageNameText(); }
    TextEditor *stringKeyText() const { return m_sheetEditors->stringKeyText(); }
    /// The value editors, one per language file; null while absent.
    const std::vector<TextEditor *> *valueTexts() const { return m_sheetEditors->valueTexts(); }
    /// Value editor `i`, or null when there is none.
    Q_INVOKABLE tallywick::TextEditor *valueText(int i) const { return m_sheetEditors->valueText(i); }
    QStringList addPath() const { return m_sheetEditors->addPath(); }
    void _clearEditTexts() { m_sheetEditors->clearEditTexts(); }
    void setAddPath(const QStringList &keyPath) { m_sheetEditors->setAddPath(keyPath); }

    // Search's.
    TextEditor *searchFieldText() const { return m_search->fieldText(); }
    bool isSearching() const { return m_search->isSearching(); }
    QString searchText() const { return m_search->searchText(); }
    /// The search field reports an edit by the user.
    Q_INVOKABLE void searchFieldChanged(const QString &text) { m_search->fieldChanged(text); }
    /// The search hit test: search is on and `stringKey` or one of `texts`,
    /// in upper case, contains the search text in upper case.
    bool isSearchHit(const QString &stringKey, const QStringList &texts) const { return m_search->isHit(stringKey, texts); }

    // The scroll keeper's.
    qreal groupListScroll() const { return m_scrollKeeper->offset(); }
    void setGroupListScroll(qreal offset) { m_scrollKeeper->setOffset(offset); }

    // The session's.
    bool isLoading() const { return m_session->isLoading(); }
    qreal loadProgress() const { return m_session->loadProgress(); }
    bool isSaving() const { return m_session->isSaving(); }
    /// Turns the event loop until the save under way, if any, has ended: the
    /// window calls it after its loop has ended, so that closing it during a
    /// save still writes every file.
    void waitForSave() { m_session->waitForSave(); }
    /// Where this state writes the plain lines of its loads and saves (the
    /// marker lines around the group check, an error line), in the order
    /// they happen; the standard streams unless given another.
    void setLinePrinter(console::Printer printer) { m_session->setLinePrinter(std::move(printer)); }

    // The document's.
    bool hasFiles() const { return m_document->isOpen(); }
    QStringList files() const { return m_document->files() ? *m_document->files() : QStringList(); }
    bool hasFileNames() const { return m_document->hasNames(); }
    QStringList fileNames() const { return m_document->fileNames() ? *m_document->fileNames() : QStringList(); }
    int languageCount() const { return m_document->languageCount(); }
    /// The parsed contents, one per language file; null while absent.
    const std::vector<boost::json::object> *jsonContents() const { return m_document->contents(); }
    /// How many changes the contents have had; a save compares it before and
    /// after its writes to know whether what it wrote is still all there is.
    quint64 contentsRevision() const { return m_document->revision(); }
    /// Counts the sets installed (and their closing): what was made for one
    /// set is never taken for another's.
    quint64 setGeneration() const { return m_document->generation(); }
    bool resetEnabled() const { return hasFiles(); }
    bool searchEnabled() const { return hasFiles(); }
    bool plusShown() const { return hasFileNames(); }
    bool plusEnabled() const { return hasFiles(); }
    /// "GROUP › KEY › KEY", the edit sheet's title for a nested text.
    Q_INVOKABLE QString pathTitle(const QString &groupKey, const QStringList &keyPath) const { return nested::pathTitle(groupKey, keyPath); }
    /// For the edit sheet, one entry per file: empty where the file's field
    /// edits a text (or a missing key), else the JSON of the value of another
    /// kind that the file holds under the key, which the sheet shows
    /// read-only and "Save changes" never overwrites.
    Q_INVOKABLE QStringList lockedValues(const QString &groupKey, const QString &stringKey) const { return lockedValuesAt(groupKey, {stringKey}); }
    /// The same at `keyPath`; a file that holds a value of another kind on
    /// the way there shows that value, which is never overwritten either.
    Q_INVOKABLE QStringList lockedValuesAt(const QString &groupKey, const QStringList &keyPath) const { return m_document->lockedValuesAt({groupKey, keyPath}); }

    // The group view's.
    qreal columnScroll() const { return m_groupView->columnScroll(); }
    void setColumnScroll(qreal offset) { m_groupView->setColumnScroll(offset); }
    qreal columnWidth() const { return m_groupView->columnWidth(); }
    void setColumnWidth(qreal width) { m_groupView->setColumnWidth(width); }
    qreal columnsShownWidth() const { return m_groupView->columnsShownWidth(); }
    void setColumnsShownWidth(qreal width) { m_groupView->setColumnsShownWidth(width); }
    /// Scrolls the value columns as little as it takes for the column of
    /// language `file` to be whole in view (its start, when it is wider).
    void revealColumn(int file) { m_groupView->revealColumn(file); }
    /// Expansion flag of each group of the reference file; null while absent.
    const std::vector<bool> *groupExpanded() const { return m_groupView->groupExpanded(); }
    /// Which objects below the groups show their keys.
    const NestedExpansion &nestedExpansion() const { return m_groupView->nestedExpansion(); }
    /// Inverts the expansion flag of group `groupIndex`.
    Q_INVOKABLE void toggleGroup(int groupIndex) { m_groupView->toggleGroup(groupIndex); }
    /// Opens or closes the object at `keyPath` below group `groupIndex`.
    Q_INVOKABLE void toggleNested(int groupIndex, const QStringList &keyPath) { m_groupView->toggleNested(groupIndex, keyPath); }
    /// The object at `keyPath` below group `groupIndex` shows its keys.
    Q_INVOKABLE bool isNestedOpen(int groupIndex, const QStringList &keyPath) const { return m_groupView->isNestedOpen(groupIndex, keyPath); }
    /// Brings the expansion flags up to one per group of the reference file.
    void ensureGroupFlags() { m_groupView->ensureGroupFlags(); }
    /// Sets every present expansion flag to `expanded`, at every level.
    void setAllGroupsExpanded(bool expanded) { m_groupView->setAllGroupsExpanded(expanded); }
    /// The reference's group `groupIndex` when `keyPath` names an object in
    /// it; null otherwise.
    const boost::json::key_value_pair *groupHoldingObject(int groupIndex, const QStringList &keyPath) const { return m_groupView->groupHoldingObject(groupIndex, keyPath); }
    /// The "search" button: switches search mode on (every group opens) or
    /// off (the field empties, every group closes unless "missing" is on).
    Q_INVOKABLE void searchSwitch() { m_groupView->searchSwitch(); }
    /// Expands group `groupIndex` and asks the group list to bring it into
    /// view, and its row `stringKey` when that is not empty.
    Q_INVOKABLE void revealItem(int groupIndex, const QString &stringKey) { revealPath(groupIndex, stringKey.isEmpty() ? QStringList() : QStringList{stringKey}); }
    /// The same for the key at `keyPath` below the group, opening every
    /// object above it.
    Q_INVOKABLE void revealPath(int groupIndex, const QStringList &keyPath) { m_groupView->revealPath(groupIndex, keyPath); }
    /// revealPath for the row at `place`.
    void revealPlace(RowPlace place) { m_groupView->revealPlace(place); }
    /// Where a search or "missing" step starts from.
    RowPlace stepStart() const { return m_groupView->stepStart(); }
    /// The first language whose value at `place` is `marked`; noCell for none.
    int cellOf(RowPlace place, const std::function<bool(const boost::json::value *)> &marked) const { return m_groupView->cellOf(place, marked); }
    /// Enter (Shift+Enter) in the search field: reveals the next (previous)
    /// row that the search text hits, from the top of the list's view.
    Q_INVOKABLE void revealSearchHit(bool backwards) { m_groupView->revealSearchHit(backwards); }
    /// The "missing" button: switches the filter on (every group and object
    /// open, so that the rows it keeps show) or off (everything stays open
    /// as it is, and the rows it hid come back in their places).
    Q_INVOKABLE void missingFilterSwitch() { m_groupView->missingFilterSwitch(); }
    /// Enter (Shift+Enter) while the filter is on: reveals the next
    /// (previous) row that misses a text, from the top of the list's view.
    Q_INVOKABLE void revealMissing(bool backwards) { m_groupView->revealMissing(backwards); }
    /// Every change of the texts or keys held in the contents goes through
    /// here: a group added gets its flag, then the change is told.
    void noteContentsChanged() { m_groupView->noteContentsChanged(); }

    // The edits'.
    bool isEdited() const { return m_edits->isEdited(); }
    bool hasUnsavedChanges() const { return m_edits->hasUnsavedChanges(); }
    bool saveEnabled() const { return m_edits->hasUnsavedChanges(); }
    /// Sets or clears the edited mark in one step (the header's look only;
    /// what there is to save follows the contents).
    void setEdited(bool edited) { m_edits->setEdited(edited); }
    /// Counts the open set as differing from its files, as a change does, so
    /// that "save" writes it as it stands.
    void markUnsaved() { m_edits->markUnsaved(); }
    /// The one-shot timer (500 ms) through which "Save changes" sets the
    /// edited mark; any other change, reset and every new load stop it. It
    /// holds back the mark alone: the unsaved changes count at once.
    const QTimer *editedMarkTimer() const { return m_edits->editedMarkTimer(); }
    /// An edited mark is on its way: the timer above runs.
    Q_INVOKABLE bool editedMarkPending() const { return m_edits->editedMarkTimer()->isActive(); }
    bool canUndo() const { return m_edits->canUndo(); }
    bool canRedo() const { return m_edits->canRedo(); }
    /// Takes back the last change to the contents ("Save changes", a
    /// delete, an add, or a reset, whose undo brings the set back with its
    /// unsaved edits). The edited mark follows: back at the state last
    /// saved or opened, it is cleared.
    Q_INVOKABLE void undo() { m_edits->undo(); }
    /// Does the last undone change again.
    Q_INVOKABLE void redo() { m_edits->redo(); }
    /// Removes `stringKey` from group `groupKey` in every language file and
    /// marks the set as edited.
    Q_INVOKABLE void deleteItem(const QString &groupKey, const QString &stringKey) { deleteItemAt(groupKey, {stringKey}); }
    void _deleteItem(const QString &groupKey, const QString &stringKey) { _deleteItemAt(groupKey, {stringKey}); }
    /// The same for the key at `keyPath` below the group (an object goes
    /// with everything in it).
    Q_INVOKABLE void deleteItemAt(const QString &groupKey, const QStringList &keyPath) { m_edits->deleteItemAt(groupKey, keyPath); }
    void _deleteItemAt(const QString &groupKey, const QStringList &keyPath) { m_edits->_deleteItemAt(groupKey, keyPath); }
    /// A tap on the string row `stringKey` of group `groupIndex`: fills the
    /// value editors from that group in every file and raises the edit sheet.
    Q_INVOKABLE void editItemPressed(int groupIndex, const QString &stringKey) { editItemAt(groupIndex, {stringKey}); }
    /// Fills value editor i with the text that file i holds under `stringKey`
    /// in group `groupKey` (empty where it holds none) and raises the edit
    /// sheet.
    void _editItemDialog(const QString &groupKey, const QString &stringKey) { editItemDialogAt(groupKey, {stringKey}); }
    /// The same for the text at `keyPath` below the group.
    Q_INVOKABLE void editItemAt(int groupIndex, const QStringList &keyPath) { m_edits->editItemAt(groupIndex, keyPath); }
    void editItemDialogAt(const QString &groupKey, const QStringList &keyPath) { m_edits->editItemDialogAt(groupKey, keyPath); }
    /// "Save changes" of the edit sheet: writes value editor i under
    /// `stringKey` in group `groupKey` of file i, in place, and marks the set
    /// as edited 500 ms later. A file that lacks the key gets it only when its
    /// editor holds a text, at the place the reference file's order gives.
    Q_INVOKABLE void saveItemChanges(const QString &groupKey, const QString &stringKey) { saveItemChangesAt(groupKey, {stringKey}); }
    /// The same at `keyPath`; a file that lacks objects along the path gets
    /// them, each where the reference file's order places it.
    Q_INVOKABLE void saveItemChangesAt(const QString &groupKey, const QStringList &keyPath) { m_edits->saveItemChangesAt(groupKey, keyPath); }
    /// The floating "+": empties the group key and raises the add sheet in
    /// group mode.
    Q_INVOKABLE void addGroupPressed() { m_edits->addGroupPressed(); }
    /// "+ String" of group `groupIndex`: puts the group key in and raises the
    /// add sheet in string mode.
    Q_INVOKABLE void addStringPressed(int groupIndex) { m_edits->addStringPressed(groupIndex); }
    /// The "+" of an object row: raises the add sheet in string mode, to add
    /// a key inside the object at `keyPath` below group `groupIndex`.
    Q_INVOKABLE void addStringInPressed(int groupIndex, const QStringList &keyPath) { m_edits->addStringInPressed(groupIndex, keyPath); }
    /// Empties the string key and every value editor, then raises the add
    /// sheet in group mode (no index) or string mode.
    void _rowAddNewGroupOrString(std::optional<int> groupIndex) { m_edits->_rowAddNewGroupOrString(groupIndex); }
    /// "Add" of the add sheet: adds the group of `groupKeyText` (group mode)
    /// or the string key of `stringKeyText` to that group (string mode) in
    /// every file, with the text of each file's value editor, marks the set
    /// as edited, expands the group and asks for it to be shown. Returns the
    /// empty text, or why nothing was added (an empty or existing key).
    Q_INVOKABLE QString addGroupOrString(bool groupMode) { return m_edits->addGroupOrString(groupMode); }
    /// The version link: raises the download sheet.
    Q_INVOKABLE void _downloadDialog() { emit downloadSheetRequested(); }

    // The set's.
    bool openEnabled() const { return m_sets->openEnabled(); }
    QString windowTitle() const { return m_sets->windowTitle(); }
    /// The open set as the title and the close question name it:
    /// "en.json + 2 more".
    QString setName() const { return m_sets->setName(); }
    /// The window is about to close: true when it may close now. With
    /// unsaved changes it asks first (Save, Discard or Cancel) and returns
    /// false; closeApproved follows once the answer lets the window close
    /// (after a save that wrote every file, for Save).
    Q_INVOKABLE bool closeRequested() { return m_sets->closeRequested(); }
    /// The open handler: raises the file-open dialog, loads the pick, then
    /// shows the set, the message of an empty pick or mismatch, or the error
    /// that stopped the load. Returns at once.
    Q_INVOKABLE void openFiles() { m_sets->openFiles(); }
    /// Opens `paths` as if they were picked in the dialog (the start-up's
    /// command line). Does nothing while "open" is off.
    Q_INVOKABLE void openPaths(const QStringList &paths) { m_sets->openPaths(paths); }
    /// Opens `paths`, also where their groups differ (`--open-anyway`).
    Q_INVOKABLE void openPathsAnyway(const QStringList &paths) { m_sets->openPathsAnyway(paths); }
    /// The message's "Open anyway": the rejected set on screen opens.
    Q_INVOKABLE void openAnyway() { m_sets->openAnyway(); }
    QVariantList groupsOnlyInFiles() const
    {
        QVariantList files;
        for (const QStringList &groups : m_groupsOnlyInFiles)
            files << groups;
        return files;
    }
    /// Files dropped on the window: JSON files open as a set, in the order
    /// given, as if picked in the dialog, also over an open set that has no
    /// unsaved changes. Anything else (a folder, a file that is not JSON, a
    /// set with unsaved changes to close) opens nothing and says why.
    Q_INVOKABLE void openDropped(const QList<QUrl> &urls) { m_sets->openDropped(urls); }
    /// "open folder": raises the dialog in its folder mode and opens the set
    /// the folder holds, or offers its namespaces. Returns at once.
    Q_INVOKABLE void openFolder() { m_sets->openFolder(); }
    QStringList folderNamespaces() const { return m_sets->folderNamespaces(); }
    QString folderNamespace() const { return m_sets->folderNamespace(); }
    /// Opens namespace `name` of the folder, in place of an open set that
    /// has no unsaved changes.
    Q_INVOKABLE void openNamespace(const QString &name) { m_sets->openNamespace(name); }
    /// Opens recent set `index` again, from its files or its folder.
    Q_INVOKABLE void openRecent(int index) { m_sets->openRecent(index); }
    /// Makes language `index` the reference: a step of the history that
    /// leaves the unsaved changes as they were.
    Q_INVOKABLE void makeReference(int index) { m_sets->makeReference(index); }
    /// Reads and checks the files in `files`, then installs the set in one
    /// step. Emits loadFinished when it has ended, whatever the outcome.
    void loadData() { m_sets->loadData(); }
    /// The save handler: writes every content to its ".1.json" path and
    /// clears the edited mark when the last write has ended. Returns at once.
    Q_INVOKABLE void save() { m_sets->save(); }
    bool saveInPlace() const { return m_sets->saveInPlace(); }
    void setSaveInPlace(bool on) { m_sets->setSaveInPlace(on); }
    /// Back to no set open; keeps the look. An open set goes into the
    /// history, so that undo brings it back with its unsaved edits, and the
    /// message bar offers "Undo".
    Q_INVOKABLE void reset() { m_sets->reset(); }
    /// Installs a set that loaded and matched, in one step: new lists, one
    /// empty value editor per file, no expansion flags yet.
    void commitLoadedSet(LoadedSet set) { m_sets->commitLoadedSet(std::move(set)); }
    /// Installs a set whose groups did not match: the lists hold it, `files`
    /// is absent.
    void commitRejectedSet(LoadedSet set) { m_sets->commitRejectedSet(std::move(set)); }
    /// "+ lang": raises the sheet that adds a language to the open set.
    Q_INVOKABLE void addLanguagePressed() { m_sets->addLanguagePressed(); }
    /// "Add files" of that sheet: the files picked in the dialog join the set
    /// when they load and hold the reference file's groups in its order;
    /// otherwise the user is told why and the set stays as it was.
    Q_INVOKABLE void addLanguageFiles() { m_sets->addLanguageFiles(); }
    void addLanguagePaths(const QStringList &paths) { m_sets->addLanguagePaths(paths); }
    /// "Create" of that sheet: a new language file named `fileName` beside
    /// the reference file, holding the reference's groups, each an empty
    /// object. Returns the empty text, or why nothing was added.
    Q_INVOKABLE QString addNewLanguage(const QString &fileName) { return m_sets->addNewLanguage(fileName); }

    // ---- End of the forwards.

signals:
    void groupListScrollChanged();
    void groupsOnlyInFilesChanged();
    /// A delete is about to remove the key at `keyPath` from group
    /// `groupKey`, and has removed it: the group list takes its rows out
    /// between the two, so that a view keeps its place.
    void keyAboutToBeRemoved(const QString &groupKey, const QStringList &keyPath);
    void keyRemoved();
    void columnScrollChanged();
    void columnViewChanged();
    void isEditedChanged();
    void hasUnsavedChangesChanged();
    void isSearchingChanged();
    /// The look's signals, passed on.
    void isDarkModeChanged();
    void headerFillChanged();
    void searchTextChanged();
    void filesChanged();
    void setChanged();
    void groupExpandedChanged();
    /// The texts or keys held in the contents changed (an edit, a delete, an
    /// add); the group list describes itself anew.
    void contentsChanged();
    /// The session's signals, passed on (also loadFinished and saveFinished).
    void isLoadingChanged();
    void loadProgressChanged();
    void isSavingChanged();
    void historyChanged();
    void windowTitleChanged();
    /// The window may close now: the user answered the question before
    /// closing, and what was to be saved is.
    void closeApproved();

    /// A load ended (set open, rejected, empty pick or failed).
    void loadFinished();
    /// A save ended; `ok` is false when a write failed.
    void saveFinished(bool ok);

    /// Shows `text` in the transient message bar.
    void messageRequested(const QString &text);
    /// Raises the edit sheet for `stringKey` of group `groupKey`, the last of
    /// the keys `keyPath` that lead to it.
    void editSheetRequested(const QString &groupKey, const QString &stringKey, const QStringList &keyPath);
    /// Asks the group list to bring group `groupIndex` into view, and its row
    /// at `keyPath` (whose last key is `stringKey`) when that is not empty.
    void revealRequested(int groupIndex, const QString &stringKey, const QStringList &keyPath);
    /// The sheet editors' signal, passed on.
    void addPathChanged();
    /// Raises the add sheet; `groupMode` is false in string mode.
    void addSheetRequested(bool groupMode);
    /// Raises the download sheet.
    void downloadSheetRequested();
    /// Raises the sheet that adds a language.
    void addLanguageSheetRequested();
    /// The key sheet was filled for a key: the screen shows it.
    void keySheetRequested();
    /// A folder with several namespaces is being opened: the page offers them.
    void namespaceChoiceRequested();
    void folderChanged();
    void saveInPlaceChanged();

private:
    SheetEditors *m_sheetEditors = new SheetEditors(this);
    LanguageSet *m_document = new LanguageSet(this);
    Look *m_look = new Look(this);
    // Made before the group list, which follows them; the current row before
    // the steps that move it.
    CurrentRow *m_currentRow = new CurrentRow(m_document, this);
    MissingRows *m_missingRows = new MissingRows(m_document, m_currentRow, this);
    Search *m_search = new Search(m_document, m_currentRow, m_missingRows, this);
    GroupView *m_groupView = new GroupView(m_document, m_currentRow, m_search, m_missingRows, this);
    GroupListModel *m_groupList;
    ScrollKeeper *m_scrollKeeper;
    TransientMessage *m_message = new TransientMessage(this);
    ColumnWidths *m_columnWidths = new ColumnWidths(this);
    /// LanguageSet::groupsOnlyInFiles as of the last change that could
    /// change it: a walk of every file's top-level keys, which an edit of a
    /// flat file's text would otherwise repeat.
    QList<QStringList> m_groupsOnlyInFiles;
    Completeness *m_completeness = new Completeness(m_document, this);
    FileSession *m_session = new FileSession(this);
    EditActions *m_edits = new EditActions(m_document, m_sheetEditors, m_groupView, m_message, m_session, this);
    SetActions *m_sets = new SetActions(m_document, m_sheetEditors, m_groupView, m_edits, m_session, m_message, this);
    EditSheetBackend *m_editSheet = new EditSheetBackend(m_document, m_sheetEditors, m_edits, this);
    AddSheetBackend *m_addSheet = new AddSheetBackend(m_document, m_sheetEditors, m_edits, this);
    AddLanguageSheetBackend *m_addLanguageSheet = new AddLanguageSheetBackend(m_sheetEditors, m_sets, this);
    KeySheetBackend *m_keySheet = new KeySheetBackend(m_document, m_edits, this);
    RowActions *m_rowActions = new RowActions(m_groupView, m_edits, m_keySheet, this);
    FileWatch *m_fileWatch = new FileWatch(m_document, m_groupView, m_edits, m_session, m_message, this);
    ListKeys *m_listKeys = new ListKeys(m_document, m_groupList, m_scrollKeeper, m_currentRow, m_groupView, m_edits, this);
    Recovery *m_recovery = new Recovery(m_document, m_edits, m_sets, this);
};

} // namespace tallywick
