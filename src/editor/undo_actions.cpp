// SPDX-License-Identifier: MIT
// Undo and redo: the history of the changes to the contents, the edited
// mark that follows it, and the reset that closes a set into it.
#include "editor/my_home_page_state.h"

#include "editor/nested_rows.h"
#include "json/text.h"

#include <algorithm>

namespace tallywick {

/// One step on the undo stack: an edit of the contents (texts written,
/// keys added or deleted), a reset that closed the set, or languages added.
/// The step is done before it is pushed, so the stack's first redo passes.
class StepCommand : public QUndoCommand
{
public:
    StepCommand(MyHomePageState *state, MyHomePageState::EditStep step)
        : QUndoCommand(step.label)
        , m_state(state)
        , m_step(std::move(step))
    {
    }
    void undo() override { m_state->undoStep(m_step); }
    void redo() override
    {
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        m_state->redoStep(m_step);
    }
    const MyHomePageState::EditStep &step() const { return m_step; }

private:
    MyHomePageState *m_state;
    MyHomePageState::EditStep m_step;
    bool m_pushed = true;
};

void MyHomePageState::startHistory()
{
    m_undoStack->clear(); // the contents as they are now count as saved
    m_undoOffer = nullptr;
    m_message->withdrawOffer();
    emit historyChanged();
}

bool MyHomePageState::canUndo() const
{
    return m_undoStack->canUndo() && !isLoading();
}

bool MyHomePageState::canRedo() const
{
    return m_undoStack->canRedo() && !isLoading();
}

bool MyHomePageState::differsFromSaved() const
{
    return !m_undoStack->isClean();
}

const MyHomePageState::EditStep *MyHomePageState::topStep() const
{
    const int index = m_undoStack->index();
    const auto *command = index > 0 ? static_cast<const StepCommand *>(m_undoStack->command(index - 1)) : nullptr;
    return command ? &command->step() : nullptr;
}

void MyHomePageState::commit(EditStep step, const Commit &how)
{
    if (!pushStep(std::move(step), how.mark))
        return;
    if (how.reveal)
        revealPath(m_document->groupIndex(how.reveal->group), how.reveal->keys);
    if (!how.offer.isEmpty())
        offerUndo(how.offer);
}

void MyHomePageState::commit(EditStep step)
{
    commit(std::move(step), Commit());
}

bool MyHomePageState::pushStep(EditStep step, Mark mark)
{
    if (!step.closesSet && step.places.empty() && step.addsLanguages == 0)
        return false; // the change changed nothing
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

void MyHomePageState::offerUndo(const QString &text)
{
    const int index = m_undoStack->index();
    m_undoOffer = index > 0 ? m_undoStack->command(index - 1) : nullptr;
    m_message->offer(text, QStringLiteral("Undo"));
}

void MyHomePageState::applyPlaces(const EditStep &step, bool after)
{
    if (!m_document->contents())
        return;
    m_document->restore(step.places, after);

    // A group that is gone takes its expansion flag along.
    const std::size_t groups = m_document->contents()->empty() ? 0 : m_document->contents()->front().size();
    if (m_groupExpanded && m_groupExpanded->size() > groups) {
        m_groupExpanded->resize(groups);
        emit groupExpandedChanged();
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
    revealPath(int(group - reference.begin()), keyShown ? keys : QStringList());
}

void MyHomePageState::closeSet(EditStep &step)
{
    ClosedSet closed;
    closed.set = m_document->close();
    if (m_groupExpanded)
        closed.groupExpanded = std::move(*m_groupExpanded);
    closed.nested = m_nested;
    step.closed = std::move(closed);
    dropSet();
}

void MyHomePageState::reopenSet(EditStep &step)
{
    ClosedSet closed = std::move(*step.closed);
    step.closed.reset();
    replaceSet(std::move(closed.set), true);
    const std::size_t groups = m_document->contents()->empty() ? 0 : m_document->contents()->front().size();
    closed.groupExpanded.resize(groups, false);
    m_groupExpanded = std::move(closed.groupExpanded);
    m_nested = std::move(closed.nested);
    emit groupExpandedChanged();
}

void MyHomePageState::reset()
{
    // An open set goes into the history, so that undo brings it back.
    if (hasFiles() && m_document->contents() && !isLoading() && m_document->files()->size() == qsizetype(m_document->contents()->size())) {
        EditStep step{.label = QStringLiteral("reset"), .closesSet = true};
        closeSet(step);
        commit(std::move(step), {.offer = QStringLiteral("The set is closed")});
        return;
    }
    dropSet();
}

void MyHomePageState::undoStep(EditStep &step)
{
    if (step.closesSet)
        reopenSet(step);
    else if (step.addsLanguages > 0)
        step.languages = takeLanguages(step.addsLanguages);
    else
        applyPlaces(step, false);
}

void MyHomePageState::redoStep(EditStep &step)
{
    if (step.closesSet) {
        closeSet(step);
    } else if (step.addsLanguages > 0 && step.languages) {
        appendLanguages(std::move(*step.languages));
        step.languages.reset();
    } else {
        applyPlaces(step, true);
    }
}

void MyHomePageState::undo()
{
    // A reset is taken back while no set is open, any other step while its
    // set is.
    if (!canUndo() || topStep()->closesSet == hasFiles())
        return;
    m_editedMarkTimer.stop();
    m_undoOffer = nullptr;
    const QString label = m_undoStack->undoText();
    m_undoStack->undo();
    emit historyChanged();
    m_message->show(QStringLiteral("Undone: %1").arg(label));
}

void MyHomePageState::redo()
{
    // Every step, a reset too, is done again on an open set.
    if (!canRedo() || !hasFiles())
        return;
    m_editedMarkTimer.stop();
    m_undoOffer = nullptr;
    const QString label = m_undoStack->redoText();
    m_undoStack->redo();
    emit historyChanged();
    m_message->show(QStringLiteral("Redone: %1").arg(label));
}

} // namespace tallywick
