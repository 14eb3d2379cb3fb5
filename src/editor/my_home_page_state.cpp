// SPDX-License-Identifier: MIT
#include "editor/my_home_page_state.h"

#include "editor/group_list_model.h"
#include "dialog/file_dialog_service.h"
#include "json/text.h"

#include <QPointer>

#include <algorithm>

namespace tallywick {

MyHomePageState::MyHomePageState(QObject *parent)
    : QObject(parent)
    , m_groupList(new GroupListModel(this, this))
    , m_scrollKeeper(new ScrollKeeper(m_groupList, this))
{
    // Whatever changes the contents, the state's followers hear of it after
    // the document's own.
    connect(m_document, &LanguageSet::contentsChanged, this, &MyHomePageState::noteContentsChanged);
    connect(m_document, &LanguageSet::keyAboutToBeRemoved, this,
            [this](const KeyRef &place) { emit keyAboutToBeRemoved(place.group, place.keys); });
    connect(m_document, &LanguageSet::keyRemoved, this, [this] { emit keyRemoved(); });
    m_undoStack->setUndoLimit(int(undoLimit));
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
    // The message's "Undo" takes back the step it speaks of, and only that.
    connect(m_message, &TransientMessage::actionTriggered, this, [this] {
        const int index = m_undoStack->index();
        if (m_undoOffer && index > 0 && m_undoStack->command(index - 1) == m_undoOffer)
            undo();
    });
    connect(this, &MyHomePageState::hasUnsavedChangesChanged, this, &MyHomePageState::windowTitleChanged);
    // Whether there is anything to save follows the history, the open set
    // and the load at once; so do "save", the title and the question before
    // closing.
    connect(this, &MyHomePageState::historyChanged, this, &MyHomePageState::updateUnsavedChanges);
    connect(this, &MyHomePageState::filesChanged, this, &MyHomePageState::updateUnsavedChanges);
    connect(this, &MyHomePageState::isLoadingChanged, this, &MyHomePageState::updateUnsavedChanges);
    connect(this, &MyHomePageState::filesChanged, this, &MyHomePageState::windowTitleChanged);
    connect(this, &MyHomePageState::setChanged, this, &MyHomePageState::windowTitleChanged);
    // The value columns are the open set's languages.
    connect(this, &MyHomePageState::filesChanged, m_columnWidths,
            [this] { m_columnWidths->setLanguageCount(languageCount()); });
    // Undo waits for a running load.
    connect(this, &MyHomePageState::isLoadingChanged, this, &MyHomePageState::historyChanged);

    // "Save changes" shows the edited mark half a second later; reset and a
    // new load stop the timer. When it ends, the mark shows what there is to
    // save then, which a save or an undo meanwhile may have made nothing.
    m_editedMarkTimer.setSingleShot(true);
    m_editedMarkTimer.setInterval(500);
    connect(&m_editedMarkTimer, &QTimer::timeout, this, [this] { setEdited(m_hasUnsavedChanges); });
}

MyHomePageState::~MyHomePageState() = default;

void MyHomePageState::setEdited(bool edited)
{
    if (m_isEdited == edited)
        return;
    m_isEdited = edited;
    m_look->setEdited(edited);
    emit isEditedChanged();
}

void MyHomePageState::updateUnsavedChanges()
{
    const bool unsaved = hasFiles() && m_document->contents() && !isLoading() && differsFromSaved();
    if (unsaved != m_hasUnsavedChanges) {
        m_hasUnsavedChanges = unsaved;
        emit hasUnsavedChangesChanged();
    }
    // Only a mark that is to come waits for its timer; one to go goes now.
    if (!unsaved || !m_editedMarkTimer.isActive())
        setEdited(unsaved);
}

void MyHomePageState::markUnsaved()
{
    m_undoStack->resetClean();
    updateUnsavedChanges();
}

void MyHomePageState::setColumnScroll(qreal offset)
{
    offset = std::max<qreal>(0, offset);
    if (qFuzzyCompare(m_columnScroll + 1, offset + 1))
        return;
    m_columnScroll = offset;
    emit columnScrollChanged();
}

void MyHomePageState::setColumnWidth(qreal width)
{
    if (qFuzzyCompare(m_columnWidth + 1, width + 1))
        return;
    m_columnWidth = width;
    emit columnViewChanged();
}

void MyHomePageState::setColumnsShownWidth(qreal width)
{
    if (qFuzzyCompare(m_columnsShownWidth + 1, width + 1))
        return;
    m_columnsShownWidth = width;
    emit columnViewChanged();
}

void MyHomePageState::revealColumn(int file)
{
    if (file < 0 || file >= languageCount() || m_columnWidth <= 0)
        return;
    // As the view reads the offset: within the columns' range.
    const qreal most = std::max<qreal>(0, m_columnWidth * languageCount() - m_columnsShownWidth);
    const qreal shown = std::min(m_columnScroll, most);
    const qreal left = m_columnWidth * file;
    const qreal right = left + m_columnWidth;
    if (left < shown || m_columnWidth > m_columnsShownWidth)
        setColumnScroll(std::min(left, most));
    else if (right > shown + m_columnsShownWidth)
        setColumnScroll(std::min(right - m_columnsShownWidth, most));
}

void MyHomePageState::noteContentsChanged()
{
    // A group added comes with its flag, collapsed, before anyone hears of it.
    if (hasFiles() && m_groupExpanded && m_document->contents() && !m_document->contents()->empty()
        && m_groupExpanded->size() < m_document->contents()->front().size())
        m_groupExpanded->resize(m_document->contents()->front().size(), false);
    emit contentsChanged();
}

void MyHomePageState::dropSet()
{
    // A load still under way belongs to the set that reset drops, and so
    // does an edited mark on its way.
    m_session->leaveSet();
    m_editedMarkTimer.stop();

    m_sheetEditors->dropValueTexts();
    setEdited(false);
    m_document->close();
    m_groupExpanded.reset();
    m_nested.setAll(false);

    // The filter belongs to the set too; it goes off before the set's
    // signals, so that the list is laid out once, for no set.
    m_missingRows->setActive(false);
    m_search->setSearching(false);
    emit filesChanged();
    emit setChanged();
    emit groupExpandedChanged();
}

QString MyHomePageState::setName() const
{
    if (!m_document->files() || !m_document->fileNames() || m_document->fileNames()->isEmpty())
        return QString();
    const qsizetype more = m_document->fileNames()->size() - 1;
    const QString reference = json::escapedForMessage(m_document->fileNames()->front());
    return more > 0 ? QStringLiteral("%1 + %2 more").arg(reference).arg(more) : reference;
}

QString MyHomePageState::windowTitle() const
{
    const QString name = setName();
    if (name.isEmpty())
        return QStringLiteral("tallywick");
    return QStringLiteral("%1%2 \u2014 tallywick").arg(m_hasUnsavedChanges ? QStringLiteral("*") : QString(), name);
}

bool MyHomePageState::closeRequested()
{
    if (m_closeApproved || (!m_hasUnsavedChanges && !m_closePending))
        return true;
    if (m_closePending)
        return false; // the question is up already
    FileDialogService *service = fileDialogService();
    if (!service)
        return true; // nobody to ask, as without a window
    m_closePending = true;
    QPointer<MyHomePageState> self(this);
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
                if (ok && !self->m_hasUnsavedChanges)
                    approve();
            };
            if (!self->isSaving())
                self->save();
            if (!self->isSaving()) { // nothing was left to write
                saved(true);
                break;
            }
            auto *context = new QObject(self);
            connect(self, &MyHomePageState::saveFinished, context, [context, saved](bool ok) {
                delete context;
                saved(ok);
            });
            break;
        }
        }
    });
    return false;
}

void MyHomePageState::setFilesAbsent()
{
    if (!m_document->files())
        return;
    m_document->dropFiles();
    emit filesChanged();
}

void MyHomePageState::replaceSet(LoadedSet &&set, bool keepFiles)
{
    m_sheetEditors->makeValueTexts(set.contents.size());
    // One collapsed flag per group of the reference, made with a set that
    // opens; a rejected set shows no groups and gets none.
    const std::size_t groups = keepFiles && !set.contents.empty() ? set.contents.front().size() : 0;
    m_groupExpanded = std::vector<bool>(groups, false);
    m_nested.setAll(false);
    m_document->install(std::move(set), keepFiles);

    emit filesChanged();
    emit setChanged();
    emit groupExpandedChanged();
}

void MyHomePageState::commitLoadedSet(LoadedSet set)
{
    replaceSet(std::move(set), true);
    startHistory();
}

void MyHomePageState::commitRejectedSet(LoadedSet set)
{
    replaceSet(std::move(set), false);
    startHistory();
}

void MyHomePageState::_downloadDialog()
{
    emit downloadSheetRequested();
}

} // namespace tallywick
