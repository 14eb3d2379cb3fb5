// SPDX-License-Identifier: MIT
#include "editor/my_home_page_state.h"

#include "editor/group_list_model.h"

namespace tallywick {

MyHomePageState::MyHomePageState(QObject *parent)
    : QObject(parent)
    , m_groupList(new GroupListModel(m_document, m_groupView, m_currentRow, m_missingRows, m_search, m_look, this))
    , m_scrollKeeper(new ScrollKeeper(m_groupList, this))
{
    // The views follow the state's signals: the current row first, then the
    // search hits, then the group list, before anyone else hears of a change.
    connect(this, &MyHomePageState::contentsChanged, m_currentRow, &CurrentRow::follow);
    connect(this, &MyHomePageState::setChanged, m_currentRow, &CurrentRow::clear);
    connect(this, &MyHomePageState::filesChanged, m_currentRow, &CurrentRow::fitLanguages);
    SearchHits *hits = m_search->hits();
    for (auto signal : {&MyHomePageState::searchTextChanged, &MyHomePageState::isSearchingChanged,
                        &MyHomePageState::filesChanged, &MyHomePageState::setChanged})
        connect(this, signal, hits, &SearchHits::restart);
    // A hit stepped to belongs to its search text: another text, or the end
    // of search, leaves no row current.
    for (auto signal : {&MyHomePageState::searchTextChanged, &MyHomePageState::isSearchingChanged})
        connect(this, signal, m_currentRow, [this] { m_currentRow->clearFrom(CurrentRow::Origin::Search); });
    for (auto signal : {&MyHomePageState::filesChanged, &MyHomePageState::setChanged,
                        &MyHomePageState::groupExpandedChanged})
        connect(this, signal, m_groupList, &GroupListModel::relayout);
    connect(this, &MyHomePageState::contentsChanged, m_groupList, &GroupListModel::followContents);
    connect(this, &MyHomePageState::keyAboutToBeRemoved, m_groupList, &GroupListModel::beginKeyRemoval);
    connect(this, &MyHomePageState::keyRemoved, m_groupList, &GroupListModel::endKeyRemoval);
    for (auto signal : {&MyHomePageState::searchTextChanged, &MyHomePageState::isSearchingChanged,
                        &MyHomePageState::isDarkModeChanged})
        connect(this, signal, m_groupList, &GroupListModel::recolour);

    // The controllers' and the group view's signals are the state's.
    connect(m_groupView, &GroupView::groupExpandedChanged, this, &MyHomePageState::groupExpandedChanged);
    connect(m_groupView, &GroupView::contentsChanged, this, &MyHomePageState::contentsChanged);
    connect(m_groupView, &GroupView::revealRequested, this, &MyHomePageState::revealRequested);
    connect(m_groupView, &GroupView::columnScrollChanged, this, &MyHomePageState::columnScrollChanged);
    connect(m_groupView, &GroupView::columnViewChanged, this, &MyHomePageState::columnViewChanged);
    // The header's red follows the edited mark, before anyone hears of it.
    connect(m_edits, &EditActions::isEditedChanged, m_look, [this] { m_look->setEdited(m_edits->isEdited()); });
    connect(m_edits, &EditActions::isEditedChanged, this, &MyHomePageState::isEditedChanged);
    connect(m_edits, &EditActions::hasUnsavedChangesChanged, this, &MyHomePageState::hasUnsavedChangesChanged);
    connect(m_edits, &EditActions::historyChanged, this, &MyHomePageState::historyChanged);
    // The edit sheet's backend takes the text before the sheet is raised.
    connect(m_edits, &EditActions::editSheetRequested, m_editSheet, &EditSheetBackend::showKey);
    connect(m_edits, &EditActions::editSheetRequested, this, &MyHomePageState::editSheetRequested);
    connect(m_edits, &EditActions::addSheetRequested, m_addSheet, &AddSheetBackend::raise);
    connect(m_edits, &EditActions::addSheetRequested, this, &MyHomePageState::addSheetRequested);
    connect(m_sets, &SetActions::filesChanged, this, &MyHomePageState::filesChanged);
    connect(m_sets, &SetActions::setChanged, this, &MyHomePageState::setChanged);
    connect(m_sets, &SetActions::messageRequested, this, &MyHomePageState::messageRequested);
    connect(m_sets, &SetActions::closeApproved, this, &MyHomePageState::closeApproved);
    connect(m_sets, &SetActions::addLanguageSheetRequested, this, &MyHomePageState::addLanguageSheetRequested);
    connect(m_sets, &SetActions::namespaceChoiceRequested, this, &MyHomePageState::namespaceChoiceRequested);
    connect(m_sets, &SetActions::folderChanged, this, &MyHomePageState::folderChanged);
    // Files read again from disk change the set's texts as a whole; the view
    // stays at the row it showed, found by its group's key.
    connect(m_fileWatch, &FileWatch::reloaded, this, &MyHomePageState::filesChanged);
    // A save over the opened files is the editor's own change, and a file
    // read again is the one a save over it compares with.
    connect(m_sets, &SetActions::wroteInPlace, m_fileWatch, &FileWatch::noteWritten);
    connect(m_fileWatch, &FileWatch::reloaded, m_sets, &SetActions::noteReadAgain);
    m_fileWatch->setReadStamps([this](const QString &path) -> std::optional<FileStamp> {
        const std::optional<FileFacts> facts = m_sets->factsOf(path);
        return facts ? std::optional<FileStamp>(facts->stamp) : std::nullopt;
    });
    m_fileWatch->setPlaceKeeper([this] {
        const GroupListModel::Anchor top = m_groupList->anchorAt(m_scrollKeeper->offset());
        return std::function<void()>([this, top] {
            if (const std::optional<qreal> offset = m_groupList->offsetOf(top))
                m_scrollKeeper->setOffset(*offset);
        });
    });
    connect(m_sets, &SetActions::saveInPlaceChanged, this, &MyHomePageState::saveInPlaceChanged);
    connect(m_sets, &SetActions::saveInPlaceChanged, this, &MyHomePageState::windowTitleChanged);
    // A search or "missing" step without a current row starts at the top of
    // the list's view.
    m_groupView->setViewTop([this] { return m_groupList->placeAtOffset(m_scrollKeeper->offset()); });

    // Whatever changes the contents, the state's followers hear of it after
    // the document's own.
    connect(m_document, &LanguageSet::aboutToChange, m_groupView, &GroupView::noteAboutToChange);
    connect(m_document, &LanguageSet::changed, m_groupView, &GroupView::noteChanged);
    connect(m_document, &LanguageSet::contentsChanged, m_groupView, &GroupView::noteContentsChanged);
    connect(m_document, &LanguageSet::keyAboutToBeRemoved, this,
            [this](const KeyRef &place) { emit keyAboutToBeRemoved(place.group, place.keys); });
    connect(m_document, &LanguageSet::keyRemoved, this, [this] { emit keyRemoved(); });
    // A key that moves takes its expansion and the current row along.
    connect(m_document, &LanguageSet::keyAboutToMove, m_groupView, &GroupView::noteKeyAboutToMove);
    connect(m_document, &LanguageSet::keyAboutToMove, m_currentRow, &CurrentRow::noteKeyAboutToMove);
    connect(m_document, &LanguageSet::keyMoved, m_groupView, &GroupView::noteKeyMoved);
    connect(m_keySheet, &KeySheetBackend::raised, this, &MyHomePageState::keySheetRequested);
    connect(m_listKeys, &ListKeys::renameAsked, m_keySheet,
            [this](const QString &groupKey, const QStringList &keyPath) { m_keySheet->raise(KeySheetBackend::Mode::Rename, groupKey, keyPath); });
    connect(m_listKeys, &ListKeys::menuAsked, m_rowActions,
            [this](const QString &groupKey, const QStringList &keyPath) { m_rowActions->askMenu(groupKey, keyPath); });
    // Only whole sets and changes at the top change which groups a file
    // alone holds, and a change at the top only whether its own key is one.
    connect(m_document, &LanguageSet::setReplaced, this, [this] {
        m_groupsOnlyInFiles = m_document->groupsOnlyInFiles();
        emit groupsOnlyInFilesChanged();
    });
    connect(m_document, &LanguageSet::changed, this, [this](const KeyRef &place) {
        if (!place.keys.isEmpty())
            return;
        for (int file = 0; file < m_document->languageCount(); ++file) {
            const bool was = file < m_groupsOnlyInFiles.size() && m_groupsOnlyInFiles[file].contains(place.group);
            if (was != m_document->isOnlyInFile(file, place.group)) {
                m_groupsOnlyInFiles = m_document->groupsOnlyInFiles();
                emit groupsOnlyInFilesChanged();
                return;
            }
        }
    });
    connect(m_scrollKeeper, &ScrollKeeper::offsetChanged, this, &MyHomePageState::groupListScrollChanged);
    connect(m_look, &Look::isDarkModeChanged, this, &MyHomePageState::isDarkModeChanged);
    connect(m_search, &Search::isSearchingChanged, this, &MyHomePageState::isSearchingChanged);
    connect(m_search, &Search::searchTextChanged, this, &MyHomePageState::searchTextChanged);
    connect(m_look, &Look::headerFillChanged, this, &MyHomePageState::headerFillChanged);
    connect(m_sheetEditors, &SheetEditors::addPathChanged, this, &MyHomePageState::addPathChanged);
    m_session->setDocument(m_document);
    connect(m_session, &FileSession::isLoadingChanged, this, &MyHomePageState::isLoadingChanged);
    connect(m_session, &FileSession::loadProgressChanged, this, &MyHomePageState::loadProgressChanged);
    connect(m_session, &FileSession::isSavingChanged, this, &MyHomePageState::isSavingChanged);
    connect(m_session, &FileSession::loadFinished, this, &MyHomePageState::loadFinished);
    connect(m_session, &FileSession::saveFinished, this, &MyHomePageState::saveFinished);

    // What goes wrong stays on the bar until the user dismisses it.
    connect(this, &MyHomePageState::messageRequested, m_message, [this](const QString &text) { m_message->showError(text); });
    connect(this, &MyHomePageState::hasUnsavedChangesChanged, this, &MyHomePageState::windowTitleChanged);
    // Whether there is anything to save follows the history (the edits see
    // to that), the open set and the load at once; so do "save", the title
    // and the question before closing.
    connect(this, &MyHomePageState::filesChanged, m_edits, &EditActions::updateUnsavedChanges);
    connect(this, &MyHomePageState::isLoadingChanged, m_edits, &EditActions::updateUnsavedChanges);
    connect(this, &MyHomePageState::filesChanged, this, &MyHomePageState::windowTitleChanged);
    connect(this, &MyHomePageState::setChanged, this, &MyHomePageState::windowTitleChanged);
    // The value columns are the open set's languages.
    connect(this, &MyHomePageState::filesChanged, m_columnWidths,
            [this] { m_columnWidths->setLanguageCount(languageCount()); });
    // The journal of unsaved changes says what it restored, and when it
    // cannot keep the changes safe.
    connect(m_recovery, &Recovery::restored, m_message, [this](int places) {
        m_message->show(places == 1 ? QStringLiteral("Restored 1 unsaved change")
                                    : QStringLiteral("Restored %1 unsaved changes").arg(places));
    });
    connect(m_recovery->journal(), &Journal::writeFailed, this, [this](const QString &text) {
        emit messageRequested(QStringLiteral("Unsaved changes are not kept safe from a crash: cannot write %1").arg(text));
    });
    // Undo waits for a running load.
    connect(this, &MyHomePageState::isLoadingChanged, m_edits, &EditActions::tellHistory);
}

MyHomePageState::~MyHomePageState()
{
    // The editor goes without a crash: nothing of the set is to be offered
    // again.
    m_recovery->close();
}

} // namespace tallywick
