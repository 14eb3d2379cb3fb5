// SPDX-License-Identifier: MIT
#include "editor/sheet_editors.h"

namespace tallywick {

// Owns the text editors as QObject children and keeps the value editors in an optional vector,
// which tells "no set" (absent) from a set with zero editors. Creating the vector comes first:
// appending, moving and truncating do nothing while it is absent.
SheetEditors::SheetEditors(QObject *parent)
    : QObject(parent)
{
}

TextEditor *SheetEditors::valueText(int i) const
{
    if (!m_valueTexts || i < 0 || i >= int(m_valueTexts->size()))
        return nullptr;
    return (*m_valueTexts)[i];
}

QString SheetEditors::valueTextAt(std::size_t i) const
{
    return m_valueTexts && i < m_valueTexts->size() ? (*m_valueTexts)[i]->text() : QString();
}

void SheetEditors::setAddPath(const QStringList &keyPath)
{
    if (m_addPath == keyPath)
        return;
    m_addPath = keyPath;
    emit addPathChanged();
}

void SheetEditors::clearEditTexts()
{
    // The group key is not touched, so a caller that wants it empty clears it as well.
    m_stringKeyText->clear();
    if (m_valueTexts) {
        for (TextEditor *editor : *m_valueTexts)
            editor->clear();
    }
}

void SheetEditors::makeValueTexts(std::size_t count)
{
    // The old editors are deleted at once, and the vector holds dangling pointers until it is
    // replaced below.
    if (m_valueTexts)
        qDeleteAll(*m_valueTexts);
    std::vector<TextEditor *> editors;
    editors.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        editors.push_back(new TextEditor(this));
    m_valueTexts = std::move(editors);
}

void SheetEditors::dropValueTexts()
{
    if (!m_valueTexts)
        return;
    qDeleteAll(*m_valueTexts);
    m_valueTexts.reset();
}

void SheetEditors::appendValueText()
{
    if (m_valueTexts)
        m_valueTexts->push_back(new TextEditor(this));
}

void SheetEditors::moveValueText(int from, int to)
{
    if (!m_valueTexts || from < 0 || to < 0 || from >= int(m_valueTexts->size()) || to >= int(m_valueTexts->size()))
        return;
    // `to` is the position after the removal: moving 0 to 2 in a, b, c leaves b, c, then inserts a
    // at 2, giving b, c, a.
    TextEditor *editor = (*m_valueTexts)[std::size_t(from)];
    m_valueTexts->erase(m_valueTexts->begin() + from);
    m_valueTexts->insert(m_valueTexts->begin() + to, editor);
}

void SheetEditors::truncateValueTexts(std::size_t count)
{
    if (!m_valueTexts || count >= m_valueTexts->size())
        return;
    for (std::size_t i = count; i < m_valueTexts->size(); ++i)
        (*m_valueTexts)[i]->deleteLater();
    m_valueTexts->resize(count);
}

} // namespace tallywick
