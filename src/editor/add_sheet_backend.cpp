// SPDX-License-Identifier: MIT
#include "editor/add_sheet_backend.h"

#include "document/language_set.h"
#include "editor/edit_actions.h"
#include "editor/nested_rows.h"

namespace tallywick {

// Connects the add sheet to the document, the shared field editors and the edits. It passes their
// change signals on and reads their values afresh on each call; the mode is the one thing it keeps
// itself. raise has to set that mode before save, which hands it to addGroupOrString.
AddSheetBackend::AddSheetBackend(LanguageSet *document, SheetEditors *editors, EditActions *edits, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_editors(editors)
    , m_edits(edits)
{
    connect(editors, &SheetEditors::addPathChanged, this, &AddSheetBackend::addPathChanged);
    connect(document, &LanguageSet::filesChanged, this, &AddSheetBackend::fileNamesChanged);
    connect(document, &LanguageSet::setReplaced, this, &AddSheetBackend::fileNamesChanged);
}

QStringList AddSheetBackend::fileNames() const
{
    // Without names from the document the sheet gets an empty list.
    return m_document->fileNames() ? *m_document->fileNames() : QStringList();
}

QString AddSheetBackend::pathTitle(const QString &groupKey, const QStringList &keyPath) const
{
    return nested::pathTitle(groupKey, keyPath);
}

void AddSheetBackend::raise(bool groupMode)
{
    if (m_groupMode == groupMode)
        return;
    m_groupMode = groupMode;
    emit groupModeChanged();
}

QString AddSheetBackend::save()
{
    return m_edits->addGroupOrString(m_groupMode);
}

} // namespace tallywick
