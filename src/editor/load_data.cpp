// SPDX-License-Identifier: MIT
// Opening a set: the open handler, loadData, and what a load hands over.
#include "editor/my_home_page_state.h"

#include "editor/load_set.h"

namespace tallywick {

void MyHomePageState::openFiles()
{
    if (!openEnabled() || isLoading() || m_session->isPicking())
        return;
    pickThen(&MyHomePageState::openPaths);
}

void MyHomePageState::pickThen(void (MyHomePageState::*then)(const QStringList &))
{
    // The session, a child of this state, drops a pick that comes after it.
    const bool raised = m_session->pick([this, then](const QStringList &paths) { (this->*then)(paths); });
    if (!raised)
        emit messageRequested(QStringLiteral("Cannot open files: the file dialog is not available"));
}

void MyHomePageState::openPaths(const QStringList &paths)
{
    if (!openEnabled() || isLoading() || m_session->isPicking())
        return;
    // `files` holds the pick from the moment the dialog closes.
    m_files = paths;
    emit filesChanged();
    loadData();
}

void MyHomePageState::loadData()
{
    if (isLoading())
        return; // one load at a time; "open" is disabled until it ends
    if (!m_files || m_files->isEmpty()) {
        emit messageRequested(emptyPickMessage);
        setFilesAbsent();
        m_session->loadNothing();
        return;
    }
    // An edited mark on its way belongs to the set before.
    m_editedMarkTimer.stop();
    m_session->load(*m_files, [this](LoadResult &result) { takeLoadResult(result); });
}

void MyHomePageState::takeLoadResult(LoadResult &result)
{
    switch (result.outcome) {
    case LoadOutcome::Matched:
        commitLoadedSet(std::move(result.set));
        break;
    case LoadOutcome::Mismatch:
        emit messageRequested(mismatchText(result.set));
        commitRejectedSet(std::move(result.set));
        break;
    case LoadOutcome::Failed:
        // Back to the state before "open": nothing of the pick stays.
        setFilesAbsent();
        emit messageRequested(result.error.text());
        break;
    case LoadOutcome::EmptyPick:
    case LoadOutcome::Cancelled:
        setFilesAbsent();
        break;
    }
}

} // namespace tallywick
