// SPDX-License-Identifier: MIT
// Opening a set: the open handler, loadData, and what a load hands over.
#include "editor/my_home_page_state.h"

#include "editor/load_set.h"
#include "json/text.h"

#include <QFileInfo>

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
    m_document->pick(paths);
    emit filesChanged();
    loadData();
}

void MyHomePageState::openDropped(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    if (isLoading() || m_session->isPicking()) {
        emit messageRequested(QStringLiteral("Wait until the files being opened are open"));
        return;
    }
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            emit messageRequested(QStringLiteral("Cannot open %1: only files on this computer open")
                                      .arg(json::escapedForMessage(url.toDisplayString())));
            return;
        }
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        const QString name = json::escapedForMessage(info.fileName().isEmpty() ? path : info.fileName());
        if (info.isDir()) {
            emit messageRequested(QStringLiteral("%1 is a folder: drop the JSON language files in it").arg(name));
            return;
        }
        if (!path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
            emit messageRequested(QStringLiteral("%1 is not a JSON file: drop language files ending in .json").arg(name));
            return;
        }
        paths << info.absoluteFilePath();
    }
    // What the open set holds is on disk, unless it has unsaved changes.
    if (hasFiles()) {
        if (m_hasUnsavedChanges) {
            emit messageRequested(QStringLiteral("Save or reset the open set before opening other files"));
            return;
        }
        dropSet();
    }
    openPaths(paths);
}

void MyHomePageState::loadData()
{
    if (isLoading())
        return; // one load at a time; "open" is disabled until it ends
    if (!m_document->files() || m_document->files()->isEmpty()) {
        emit messageRequested(emptyPickMessage);
        setFilesAbsent();
        m_session->loadNothing();
        return;
    }
    // An edited mark on its way belongs to the set before.
    m_editedMarkTimer.stop();
    m_session->load(*m_document->files(), [this](LoadResult &result) { takeLoadResult(result); });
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
