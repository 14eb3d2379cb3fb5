// SPDX-License-Identifier: MIT
#include "editor/add_language_sheet_backend.h"

#include "editor/set_actions.h"
#include "editor/text_editor.h"

namespace tallywick {

// Hands the sheet's two actions to SetActions. The file name is read from the shared editors only
// when save runs, so it is the text typed last.
AddLanguageSheetBackend::AddLanguageSheetBackend(SheetEditors *editors, SetActions *sets, QObject *parent)
    : QObject(parent)
    , m_editors(editors)
    , m_sets(sets)
{
}

QString AddLanguageSheetBackend::save()
{
    return m_sets->addNewLanguage(nameText()->text());
}

void AddLanguageSheetBackend::addFiles()
{
    m_sets->addLanguageFiles();
}

} // namespace tallywick
