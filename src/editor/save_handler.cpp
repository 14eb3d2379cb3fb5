// SPDX-License-Identifier: MIT
// The save handler.
#include "editor/my_home_page_state.h"

#include "json/text.h"
#include "save/save_all.h"

namespace tallywick {

void MyHomePageState::save()
{
    // Nothing to save without changes since the last save or open, and one
    // save at a time.
    if (!m_hasUnsavedChanges || !m_document->files() || !m_document->contents() || isSaving()
        || m_document->files()->size() != qsizetype(m_document->contents()->size()))
        return;

    // An edit made while the files are written may be missing from them;
    // the edited mark then stays.
    const quint64 revision = m_document->revision();
    const quint64 generation = m_session->generation();
    const quint64 position = m_history.position();
    const auto ended = [this, revision, generation, position](const SaveOutcome &outcome) {
        if (outcome.status == SaveOutcome::Status::Failed)
            emit messageRequested(outcome.error.text());
        if (outcome.status != SaveOutcome::Status::Saved)
            return;
        const bool sameSet = m_session->generation() == generation;
        if (sameSet && m_document->revision() == revision) {
            m_savedPoint = position;
            updateUnsavedChanges();
        }
        if (sameSet && m_document->files() && !m_document->files()->isEmpty()) {
            const QString first = json::escapedForMessage(savePathFor(m_document->files()->front()));
            m_message->show(outcome.written == 1
                                ? QStringLiteral("Saved 1 file: %1").arg(first)
                                : QStringLiteral("Saved %1 files: %2 and %3 more").arg(outcome.written).arg(first).arg(outcome.written - 1));
        }
    };
    m_session->save(*m_document->files(), *m_document->contents(), [this] { return m_document->revision(); }, ended);
}

} // namespace tallywick
