// SPDX-License-Identifier: MIT
#pragma once

#include "editor/sheet_editors.h"

#include <QObject>

namespace tallywick {

class SetActions;

/// What the sheet that adds a language does: "Add files" (languages that
/// exist, picked in the file dialog) and "Create" (a new file named in its
/// field).
class AddLanguageSheetBackend : public QObject
{
    Q_OBJECT

    /// The "File name:" field of a new language.
    Q_PROPERTY(tallywick::TextEditor *nameText READ nameText CONSTANT)

public:
    AddLanguageSheetBackend(SheetEditors *editors, SetActions *sets, QObject *parent = nullptr);

    TextEditor *nameText() const { return m_editors->languageNameText(); }

    /// "Create": a new language file named as the field says. Returns the
    /// empty text, or why nothing was added.
    Q_INVOKABLE QString save();
    /// "Add files": the files picked in the dialog join the set when they fit it.
    Q_INVOKABLE void addFiles();

private:
    SheetEditors *m_editors;
    SetActions *m_sets;
};

} // namespace tallywick
