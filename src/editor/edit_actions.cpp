// SPDX-License-Identifier: MIT
#include "editor/edit_actions.h"

#include "editor/nested_rows.h"
#include "editor/session.h"
#include "editor/sheet_editors.h"
#include "editor/text_editor.h"
#include "editor/transient_message.h"
#include "json/text.h"

#include <QUndoStack>

#include <algorithm>

namespace tallywick {

/// One step on the undo stack: an edit of the contents (texts written,
/// keys added or deleted), a reset that closed the set, or languages added.
/// The step is done before it is pushed, so the stack's first redo passes.
class StepCommand : public QUndoCommand
{
public:
    StepCommand(EditActions *edits, EditStep step)
        : QUndoCommand(step.label)
        , m_edits(edits)
        , m_step(std::move(step))
    {
    }
    void undo() override { m_edits->undoStep(m_step); }
    void redo() override
    {
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        m_edits->redoStep(m_step);
    }
    const EditStep &step() const { return m_step; }

private:
    EditActions *m_edits;
    EditStep m_step;
    bool m_pushed = true;
};

EditActions::EditActions(LanguageSet *document, SheetEditors *sheetEditors, GroupView *groups, TransientMessage *message,
                         FileSession *session, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_sheetEditors(sheetEditors)
    , m_groups(groups)
    , m_message(message)
    , m_session(session)
    , m_undoStack(new QUndoStack(this))
{
    m_undoStack->setUndoLimit(int(undoLimit));
    // The message's "Undo" takes back the step it speaks of, and only that.
    connect(m_message, &TransientMessage::actionTriggered, this, [this](quint64 offer) {
        if (offer != m_undoOfferNumber)
            return; // another's offer
        const int index = m_undoStack->index();
        if (m_undoOffer && index > 0 && m_undoStack->command(index - 1) == m_undoOffer)
            undo();
    });
    // Whether there is anything to save follows the history at once.
    connect(this, &EditActions::historyChanged, this, &EditActions::updateUnsavedChanges);

    // "Save changes" shows the edited mark half a second later; reset and a
    // new load stop the timer. When it ends, the mark shows what there is to
    // save then, which a save or an undo meanwhile may have made nothing.
    m_editedMarkTimer.setSingleShot(true);
    m_editedMarkTimer.setInterval(500);
    connect(&m_editedMarkTimer, &QTimer::timeout, this, [this] { setEdited(m_hasUnsavedChanges); });
}

EditActions::~EditActions() = default;

void EditActions::setEdited(bool edited)
{
    if (m_isEdited == edited)
        return;
    m_isEdited = edited;
    emit isEditedChanged();
}

void EditActions::updateUnsavedChanges()
{
    const bool unsaved = m_document->isOpen() && m_document->contents() && !m_session->isLoading()
        && (differsFromSaved() || m_filesMissing);
    if (unsaved != m_hasUnsavedChanges) {
        m_hasUnsavedChanges = unsaved;
        emit hasUnsavedChangesChanged();
    }
    // Only a mark that is to come waits for its timer; one to go goes now.
    if (!unsaved || !m_editedMarkTimer.isActive())
        setEdited(unsaved);
}

bool EditActions::differsFromSaved(std::optional<int> at) const
{
    const int index = at.value_or(m_undoStack->index());
    const int clean = m_undoStack->cleanIndex();
    if (clean == index)
        return false;
    if (clean < 0)
        return true;
    // Steps that only change which file is the reference leave the files
    // as they were saved.
    for (int i = std::min(clean, index); i < std::max(clean, index); ++i) {
        if (static_cast<const StepCommand *>(m_undoStack->command(i))->step().makesReference == 0)
            return true;
    }
    return false;
}

bool EditActions::hasUnsavedChangesTo(int file) const
{
    if (!differsFromSaved())
        return false;
    const int index = m_undoStack->index();
    const int clean = m_undoStack->cleanIndex();
    if (clean < 0)
        return true;
    for (int i = std::min(clean, index); i < std::max(clean, index); ++i) {
        const EditStep &step = static_cast<const StepCommand *>(m_undoStack->command(i))->step();
        if (step.closesSet || step.addsLanguages > 0 || step.makesReference > 0)
            return true;
        if (std::any_of(step.places.begin(), step.places.end(), [file](const PlaceChange &p) { return p.file == std::size_t(file); }))
            return true;
    }
    return false;
}

bool EditActions::historyTouches(int file) const
{
    for (int i = 0; i < m_undoStack->count(); ++i) {
        const EditStep &step = static_cast<const StepCommand *>(m_undoStack->command(i))->step();
        if (step.makesReference > 0)
            return true;
        if (std::any_of(step.places.begin(), step.places.end(), [file](const PlaceChange &p) { return p.file == std::size_t(file); }))
            return true;
    }
    return false;
}

void EditActions::setFilesMissing(bool missing)
{
    if (m_filesMissing == missing)
        return;
    m_filesMissing = missing;
    updateUnsavedChanges();
}

void EditActions::markUnsaved()
{
    m_undoStack->resetClean();
    updateUnsavedChanges();
}

void EditActions::markSaved()
{
    // What was saved holds the texts of files gone from disk too.
    m_filesMissing = false;
    m_undoStack->setClean();
    updateUnsavedChanges();
    emit markedSaved();
}

void EditActions::startHistory()
{
    m_undoStack->clear(); // the contents as they are now count as saved
    m_undoOffer = nullptr;
    m_message->withdrawOffer();
    emit historyChanged();
}

void EditActions::dropSavedReset()
{
    // Only a set with unsaved edits stays for undo while another loads, so
    // that two sets are held at once only when undo needs the first.
    if (const EditStep *top = topStep(); top && top->closesSet && !differsFromSaved(m_undoStack->index() - 1))
        startHistory();
}

bool EditActions::canUndo() const
{
    return m_undoStack->canUndo() && !m_session->isLoading();
}

bool EditActions::canRedo() const
{
    return m_undoStack->canRedo() && !m_session->isLoading();
}

const EditStep *EditActions::topStep() const
{
    const int index = m_undoStack->index();
    const auto *command = index > 0 ? static_cast<const StepCommand *>(m_undoStack->command(index - 1)) : nullptr;
    return command ? &command->step() : nullptr;
}

void EditActions::commit(EditStep step, const Commit &how)
{
    if (!pushStep(std::move(step), how.mark))
        return;
    if (how.reveal)
        m_groups->revealPath(m_document->groupIndex(how.reveal->group), how.reveal->keys);
    if (!how.offer.isEmpty())
        offerUndo(how.offer);
}

bool EditActions::pushStep(EditStep step, Mark mark)
{
    if (!step.closesSet && step.places.empty() && step.addsLanguages == 0 && step.makesReference == 0)
        return false; // the change changed nothing
    if (!step.places.empty())
        emit placesApplied(step.places, true);
    // Undone steps go with this one, and the saved state with them when
    // one of them held it: the stack sees to both.
    m_undoStack->push(new StepCommand(this, std::move(step)));
    // An "Undo" on the bar speaks of the step before this one.
    m_undoOffer = nullptr;
    m_message->withdrawOffer();
    // "Save changes" shows its mark half a second later, once for edits in
    // quick succession; any other change shows it at once.
    if (mark == Mark::AtOnce)
        m_editedMarkTimer.stop();
    else if (!m_editedMarkTimer.isActive())
        m_editedMarkTimer.start();
    emit historyChanged();
    return true;
}

void EditActions::offerUndo(const QString &text)
{
    const int index = m_undoStack->index();
    m_undoOffer = index > 0 ? m_undoStack->command(index - 1) : nullptr;
    m_undoOfferNumber = m_message->offer(text, QStringLiteral("Undo"));
}

void EditActions::applyPlaces(const EditStep &step, bool after)
{
    if (!m_document->contents())
        return;
    std::optional<KeyMove> move = step.moved;
    if (move && !after)
        move = move->reversed();
    m_document->restore(step.places, after, move);
    m_groups->dropGoneGroups();
    emit placesApplied(step.places, after);
    if (move) {
        m_groups->revealPath(m_document->groupIndex(move->to.group), move->to.keys);
        return;
    }

    // Show the row the step changed in the reference file, where it is
    // still there.
    const auto place = std::find_if(step.places.begin(), step.places.end(), [](const PlaceChange &p) { return p.file == 0; });
    if (place == step.places.end() || m_document->contents()->empty())
        return;
    const auto &reference = m_document->contents()->front();
    const auto group = reference.find(place->group);
    if (group == reference.end())
        return;
    QStringList keys;
    for (const std::string &key : place->keys)
        keys << json::toQString(key);
    const bool keyShown = !keys.isEmpty() && nested::valueAt(group->value().if_object(), keys);
    m_groups->revealPath(int(group - reference.begin()), keyShown ? keys : QStringList());
}

void EditActions::undoStep(EditStep &step)
{
    if (step.closesSet)
        m_setSteps->reopenSet(step);
    else if (step.addsLanguages > 0)
        step.languages = m_setSteps->takeLanguages(step.addsLanguages);
    else if (step.makesReference > 0)
        m_setSteps->moveLanguage(0, step.makesReference);
    else
        applyPlaces(step, false);
}

void EditActions::redoStep(EditStep &step)
{
    if (step.closesSet) {
        m_setSteps->closeSet(step);
    } else if (step.addsLanguages > 0 && step.languages) {
        m_setSteps->appendLanguages(std::move(*step.languages));
        step.languages.reset();
    } else if (step.makesReference > 0) {
        m_setSteps->moveLanguage(step.makesReference, 0);
    } else {
        applyPlaces(step, true);
    }
}

void EditActions::undo()
{
    // A reset is taken back while no set is open, any other step while its
    // set is.
    if (!canUndo() || topStep()->closesSet == m_document->isOpen())
        return;
    m_editedMarkTimer.stop();
    m_undoOffer = nullptr;
    const QString label = m_undoStack->undoText();
    m_undoStack->undo();
    emit historyChanged();
    m_message->show(QStringLiteral("Undone: %1").arg(label));
}

void EditActions::redo()
{
    // Every step, a reset too, is done again on an open set.
    if (!canRedo() || !m_document->isOpen())
        return;
    m_editedMarkTimer.stop();
    m_undoOffer = nullptr;
    const QString label = m_undoStack->redoText();
    m_undoStack->redo();
    emit historyChanged();
    m_message->show(QStringLiteral("Redone: %1").arg(label));
}

void EditActions::editItemAt(int groupIndex, const QStringList &keyPath)
{
    if (!m_document->contents() || m_document->contents()->empty())
        return;
    const auto &reference = m_document->contents()->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return;
    editItemDialogAt(json::toQString((reference.begin() + groupIndex)->key()), keyPath);
}

void EditActions::editItemDialogAt(const QString &groupKey, const QStringList &keyPath)
{
    const std::vector<TextEditor *> *editors = m_sheetEditors->valueTexts();
    // A place of no keys is a text or value at the top, named by its key.
    if (!m_document->contents() || !editors || (keyPath.isEmpty() && !m_document->isTopLevelValue(groupKey)))
        return;
    const QStringList texts = m_document->textsAt({groupKey, keyPath});
    for (std::size_t i = 0; i < editors->size(); ++i)
        (*editors)[i]->setText(texts.value(qsizetype(i)));
    emit editSheetRequested(groupKey, keyPath.isEmpty() ? groupKey : keyPath.last(), keyPath);
}

void EditActions::saveItemChangesAt(const QString &groupKey, const QStringList &keyPath)
{
    const std::vector<TextEditor *> *editors = m_sheetEditors->valueTexts();
    if (!m_document->isOpen() || !editors || (keyPath.isEmpty() && !m_document->isTopLevelText(groupKey)))
        return;
    QStringList texts;
    for (const TextEditor *editor : *editors)
        texts << editor->text();
    EditResult result = m_document->writeTexts({groupKey, keyPath}, texts);
    if (!result.changed())
        return;
    const QString name = keyPath.isEmpty() ? groupKey : keyPath.last();
    commit({.label = QStringLiteral("edit \"%1\"").arg(json::escapedForMessage(name)), .places = std::move(result.places)},
           {.mark = Mark::HalfASecondLater});
}

void EditActions::deleteItemAt(const QString &groupKey, const QStringList &keyPath)
{
    if (keyPath.isEmpty() && !m_document->isTopLevelText(groupKey))
        return;
    EditResult result = m_document->removeKey({groupKey, keyPath});
    if (!result.changed())
        return;
    const QString shown = json::escapedForMessage(keyPath.isEmpty() ? groupKey : keyPath.last());
    // The offer names the whole path: the same key may stand in several
    // groups and objects.
    commit({.label = QStringLiteral("delete \"%1\"").arg(shown), .places = std::move(result.places)},
           {.offer = QStringLiteral("Deleted \"%1\"").arg(json::escapedForMessage(nested::pathTitle(groupKey, keyPath)))});
}

void EditActions::_deleteItemAt(const QString &groupKey, const QStringList &keyPath)
{
    if (!keyPath.isEmpty() || m_document->isTopLevelText(groupKey))
        m_document->removeKey({groupKey, keyPath});
}

QString EditActions::moveKey(const KeyRef &from, const KeyRef &to, bool copy)
{
    EditResult result = m_document->moveKey(from, to, copy);
    if (!result.refusal.isEmpty())
        return result.refusal;
    if (!result.changed())
        return QString();
    m_groups->dropGoneGroups();
    // A rename stays in its object: two keys at the top, or two below the
    // same object.
    const bool rename = !copy
        && (from.keys.isEmpty() ? to.keys.isEmpty() : !to.keys.isEmpty() && from.parent() == to.parent());
    const QString name = json::escapedForMessage(from.name());
    const QString fromTitle = json::escapedForMessage(nested::pathTitle(from.group, from.keys));
    const QString toTitle = json::escapedForMessage(nested::pathTitle(to.group, to.keys));
    EditStep step{.label = (copy ? QStringLiteral("duplicate \"%1\"") : rename ? QStringLiteral("rename \"%1\"") : QStringLiteral("move \"%1\""))
                               .arg(name),
                  .places = std::move(result.places)};
    if (!copy)
        step.moved = KeyMove{from, to};
    const QString offer = (copy ? QStringLiteral("Duplicated \"%1\" as \"%2\"")
                                : rename ? QStringLiteral("Renamed \"%1\" to \"%2\"") : QStringLiteral("Moved \"%1\" to \"%2\""))
                              .arg(fromTitle, toTitle);
    commit(std::move(step), {.offer = offer, .reveal = to});
    return QString();
}

void EditActions::addGroupPressed()
{
    if (!m_document->isOpen())
        return;
    m_sheetEditors->groupKeyText()->clear();
    m_sheetEditors->setAddPath({});
    _rowAddNewGroupOrString(std::nullopt);
}

void EditActions::addStringPressed(int groupIndex)
{
    if (!m_document->isOpen() || !m_document->contents() || m_document->contents()->empty())
        return;
    const auto &reference = m_document->contents()->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return;
    m_sheetEditors->groupKeyText()->setText(json::toQString((reference.begin() + groupIndex)->key()));
    m_sheetEditors->setAddPath({});
    _rowAddNewGroupOrString(groupIndex);
}

void EditActions::addStringInPressed(int groupIndex, const QStringList &keyPath)
{
    const auto *group = m_document->isOpen() ? m_groups->groupHoldingObject(groupIndex, keyPath) : nullptr;
    if (!group)
        return;
    m_sheetEditors->groupKeyText()->setText(json::toQString(group->key()));
    m_sheetEditors->setAddPath(keyPath);
    _rowAddNewGroupOrString(groupIndex);
}

void EditActions::_rowAddNewGroupOrString(std::optional<int> groupIndex)
{
    m_sheetEditors->clearEditTexts();
    emit addSheetRequested(!groupIndex.has_value());
}

QString EditActions::addGroupOrString(bool groupMode)
{
    if (!m_document->isOpen() || !m_document->reference() || !m_sheetEditors->valueTexts())
        return QStringLiteral("No set is open");
    const QString groupKey = m_sheetEditors->groupKeyText()->text();
    const QString stringKey = m_sheetEditors->stringKeyText()->text();
    QStringList texts;
    for (std::size_t i = 0; i < m_document->contents()->size(); ++i)
        texts << m_sheetEditors->valueTextAt(i);

    // A key without a string key but with the reference's text is a text at
    // the top, beside the groups (as a flat file holds them all).
    const bool topLevelText = groupMode && stringKey.isEmpty() && !texts.value(0).isEmpty();
    const KeyRef place = topLevelText ? KeyRef{groupKey, {}} : KeyRef{groupKey, QStringList(m_sheetEditors->addPath()) << stringKey};
    EditResult result = topLevelText ? m_document->addKey(place, texts)
        : groupMode                  ? m_document->addGroup(groupKey, stringKey, texts)
                                     : m_document->addKey(place, texts);
    if (!result.refusal.isEmpty())
        return result.refusal;
    // A new group shows with the key it was given; a key shows where it went.
    const KeyRef shown = !groupMode || topLevelText ? place : stringKey.isEmpty() ? KeyRef{groupKey, {}} : KeyRef{groupKey, {stringKey}};
    commit({.label = groupMode && !topLevelText ? QStringLiteral("add group \"%1\"").arg(json::escapedForMessage(groupKey))
                                                : QStringLiteral("add \"%1\"").arg(json::escapedForMessage(topLevelText ? groupKey : stringKey)),
            .places = std::move(result.places)},
           {.reveal = shown});
    return QString();
}

} // namespace tallywick
