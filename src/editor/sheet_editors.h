// SPDX-License-Identifier: MIT
#pragma once

#include "editor/text_editor.h"

#include <QObject>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace tallywick {

/// The text editors behind the sheets' fields, and where the add sheet adds
/// a key. They live as long as the editor state that owns them; the value
/// editors, one per language file, come and go with the set. What the sheets
/// do with the texts (save an edit, add a key or a language) is the state's.
class SheetEditors : public QObject
{
    Q_OBJECT

    /// The "Group key:" field of the add sheet.
    Q_PROPERTY(tallywick::TextEditor *groupKeyText READ groupKeyText CONSTANT)
    /// The file name typed for a new language.
    Q_PROPERTY(tallywick::TextEditor *languageNameText READ languageNameText CONSTANT)
    /// The "String key:" field of the add sheet.
    Q_PROPERTY(tallywick::TextEditor *stringKeyText READ stringKeyText CONSTANT)
    /// Where the add sheet adds a key: the keys from the group down to the
    /// object that takes it; empty for a key of the group itself.
    Q_PROPERTY(QStringList addPath READ addPath NOTIFY addPathChanged)

public:
    explicit SheetEditors(QObject *parent = nullptr);

    TextEditor *groupKeyText() const { return m_groupKeyText; }
    TextEditor *languageNameText() const { return m_languageNameText; }
    TextEditor *stringKeyText() const { return m_stringKeyText; }

    /// The value editors, one per language file; null while absent.
    const std::vector<TextEditor *> *valueTexts() const { return m_valueTexts ? &*m_valueTexts : nullptr; }
    /// Value editor `i`, or null when there is none.
    Q_INVOKABLE tallywick::TextEditor *valueText(int i) const;
    /// The text of value editor `i`; empty when there is none.
    QString valueTextAt(std::size_t i) const;

    QStringList addPath() const { return m_addPath; }
    void setAddPath(const QStringList &keyPath);

    /// Empties the string key and every value editor.
    void clearEditTexts();

    /// `count` new, empty value editors in place of those there were.
    void makeValueTexts(std::size_t count);
    /// No value editors: no set is open.
    void dropValueTexts();
    /// One more empty value editor, for a language added at the end.
    void appendValueText();
    /// Keeps the first `count` value editors; those after them go once the
    /// event loop turns, since a sheet may still show them this turn.
    void truncateValueTexts(std::size_t count);
    /// Value editor `from` goes to position `to` with its language.
    void moveValueText(int from, int to);

signals:
    void addPathChanged();

private:
    TextEditor *m_groupKeyText = new TextEditor(this);
    TextEditor *m_languageNameText = new TextEditor(this);
    TextEditor *m_stringKeyText = new TextEditor(this);
    std::optional<std::vector<TextEditor *>> m_valueTexts;
    QStringList m_addPath;
};

} // namespace tallywick
