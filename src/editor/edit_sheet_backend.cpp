// SPDX-License-Identifier: MIT
#include "editor/edit_sheet_backend.h"

#include "document/language_set.h"
#include "editor/edit_actions.h"
#include "editor/nested_rows.h"

namespace tallywick {

EditSheetBackend::EditSheetBackend(LanguageSet *document, SheetEditors *editors, EditActions *edits, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_editors(editors)
    , m_edits(edits)
{
    connect(document, &LanguageSet::filesChanged, this, &EditSheetBackend::fileNamesChanged);
    connect(document, &LanguageSet::setReplaced, this, &EditSheetBackend::fileNamesChanged);
}

QString EditSheetBackend::title() const
{
    // A path of one key, or none for a text at the top, gets the plain title; two or more keys
    // spell out the path.
    return m_keyPath.size() > 1 ? nested::pathTitle(m_groupKey, m_keyPath) : QStringLiteral("EDIT STRING");
}

QStringList EditSheetBackend::fileNames() const
{
    return m_document->fileNames() ? *m_document->fileNames() : QStringList();
}

void EditSheetBackend::showKey(const QString &groupKey, const QString &stringKey, const QStringList &keyPath)
{
    m_groupKey = groupKey;
    // No keys: a text or value at the top, which its own key names; else a
    // key of the group.
    const bool topLevel = keyPath.isEmpty() && stringKey == groupKey && m_document->isTopLevelValue(groupKey);
    // Group "menu" with string "open" and no keys becomes the path {"open"}. For a value at the
    // top the path stays empty, and stringKey() then answers with the group key.
    m_keyPath = keyPath.isEmpty() && !topLevel ? QStringList{stringKey} : keyPath;
    // Looked up with the path settled above and before the signal, since every property of the
    // text is read again on keyChanged.
    m_lockedValues = m_document->lockedValuesAt({m_groupKey, m_keyPath});
    emit keyChanged();
}

void EditSheetBackend::save()
{
    m_edits->saveItemChangesAt(m_groupKey, m_keyPath);
}

} // namespace tallywick
