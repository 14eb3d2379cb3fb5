// SPDX-License-Identifier: MIT
// The save handler.
#include "editor/my_home_page_state.h"

#include "editor/load_set.h"
#include "json/text.h"
#include "logging.h"
#include "save/save_all.h"

#include <QElapsedTimer>
#include <QEventLoop>

namespace tallywick {

void MyHomePageState::save()
{
    // Nothing to save without an open set (an edited mark can still arrive
    // after a reset), and one save at a time.
    if (!m_isEdited || !m_files || !m_jsonContents || m_isSaving
        || m_files->size() != qsizetype(m_jsonContents->size()))
        return;

    // An edit made while the files are written may be missing from them;
    // the edited mark then stays.
    const quint64 revision = m_contentsRevision;
    const quint64 generation = m_loadGeneration;
    const quint64 position = m_history.position();
    m_isSaving = true;
    emit isSavingChanged();
    qCDebug(lcSave) << "save of" << m_files->size() << "files started";
    QElapsedTimer clock;
    clock.start();

    SaveRun *run = saveData(*m_files, *m_jsonContents, this, [this, revision, generation, position, clock](const SaveOutcome &outcome) {
        qCDebug(lcSave).nospace() << "save ended: status " << int(outcome.status) << ", " << outcome.written
                                  << " files written after " << clock.elapsed() << " ms";
        m_isSaving = false;
        emit isSavingChanged();
        switch (outcome.status) {
        case SaveOutcome::Status::Saved:
            if (m_loadGeneration == generation && m_contentsRevision == revision) {
                m_savedPoint = position;
                setEdited(false);
            }
            if (m_loadGeneration == generation && m_files && !m_files->isEmpty()) {
                const QString first = json::escapedForMessage(savePathFor(m_files->front()));
                m_message->show(outcome.written == 1
                                    ? QStringLiteral("Saved 1 file: %1").arg(first)
                                    : QStringLiteral("Saved %1 files: %2 and %3 more").arg(outcome.written).arg(first).arg(outcome.written - 1));
            }
            emit saveFinished(true);
            break;
        case SaveOutcome::Status::Failed:
            m_printLine(console::Stream::Err, outcome.error.text());
            emit messageRequested(outcome.error.text());
            emit saveFinished(false);
            break;
        case SaveOutcome::Status::Cancelled:
            emit saveFinished(false);
            break;
        }
    }, [this] { return m_contentsRevision; });
    // Reset drops the contents being written: the save stops before it
    // reads them again.
    connect(this, &MyHomePageState::filesChanged, run, [this, run, generation] {
        if (m_loadGeneration != generation)
            run->cancel();
    });
}

void MyHomePageState::setLinePrinter(console::Printer printer)
{
    m_printLine = printer ? std::move(printer) : console::Printer(console::print);
}

void MyHomePageState::waitForSave()
{
    if (!m_isSaving)
        return;
    QEventLoop loop;
    connect(this, &MyHomePageState::isSavingChanged, &loop, [this, &loop] {
        if (!m_isSaving)
            loop.quit();
    });
    loop.exec();
}

} // namespace tallywick
