// SPDX-License-Identifier: MIT
#include "editor/text_editor.h"

namespace tallywick {

// Stores the text and signals only a real change, so writing the same text back stops here.
void TextEditor::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

} // namespace tallywick
