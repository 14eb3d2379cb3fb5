// SPDX-License-Identifier: MIT
// Undo and redo: the history of the changes to the contents, the edited
// mark that follows it, and the reset that closes a set into it.
#include "editor/my_home_page_state.h"

#include "editor/nested_rows.h"
#include "json/text.h"

#include <algorithm>

namespace tallywick {

void MyHomePageState::startHistory()
{
    m_history.clear();
    m_savedPoint = m_history.position();
    m_undoOffer.reset();
    m_message->withdrawOffer();
    emit historyChanged();
}

bool MyHomePageState::canUndo() const
{
    return m_history.canUndo() && !isLoading();
}

bool MyHomePageState::canRedo() const
{
    return m_history.canRedo() && !isLoading();
}

bool MyHomePageState::differsFromSaved() const
{
    return !m_savedPoint || *m_savedPoint != m_history.position();
}

void MyHomePageState::pushStep(EditStep step, Mark mark)
{
    if (!step.closesSet && step.places.empty() && step.addsLanguages == 0)
        return; // the change changed nothing
    // Undone steps that held the saved state are gone with this one.
    if (m_savedPoint && *m_savedPoint > m_history.position())
        m_savedPoint.reset();
    m_history.push(std::move(step));
    // An "Undo" on the bar speaks of the step before this one.
    m_undoOffer.reset();
    m_message->withdrawOffer();
    // "Save changes" shows its mark half a second later, once for edits in
    // quick succession; any other change shows it at once.
    if (mark == Mark::AtOnce)
        m_editedMarkTimer.stop();
    else if (!m_editedMarkTimer.isActive())
        m_editedMarkTimer.start();
    emit historyChanged();
}

void MyHomePageState::offerUndo(const QString &text)
{
    m_undoOffer = m_history.position();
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
        pushStep(std::move(step));
        offerUndo(QStringLiteral("The set is closed"));
        return;
    }
    dropSet();
}

void MyHomePageState::undo()
{
    // A reset is taken back while no set is open, any other step while its
    // set is.
    if (!canUndo() || m_history.top()->closesSet == hasFiles())
        return;
    EditStep &step = m_history.undo();
    m_editedMarkTimer.stop();
    m_undoOffer.reset();
    if (step.closesSet)
        reopenSet(step);
    else if (step.addsLanguages > 0)
        step.languages = takeLanguages(step.addsLanguages);
    else
        applyPlaces(step, false);
    emit historyChanged();
    m_message->show(QStringLiteral("Undone: %1").arg(step.label));
}

void MyHomePageState::redo()
{
    // Every step, a reset too, is done again on an open set.
    if (!canRedo() || !hasFiles())
        return;
    EditStep &step = m_history.redo();
    m_editedMarkTimer.stop();
    m_undoOffer.reset();
    if (step.closesSet) {
        closeSet(step);
    } else if (step.addsLanguages > 0 && step.languages) {
        appendLanguages(std::move(*step.languages));
        step.languages.reset();
    } else {
        applyPlaces(step, true);
    }
    emit historyChanged();
    m_message->show(QStringLiteral("Redone: %1").arg(step.label));
}

} // namespace tallywick
