// SPDX-License-Identifier: MIT
#pragma once

#include "editor/sheet_editors.h"

#include <QObject>
#include <QStringList>

namespace tallywick {

class EditActions;
class LanguageSet;

/// What the add sheet shows and does: whether it adds a group or a string
/// key, where it adds it (the group, or the object at `addPath` below it),
/// its key fields, the files' names above the value editors, and "Add".
/// The edits fill the fields and raise the sheet; `raise` takes the mode
/// they raised it in.
class AddSheetBackend : public QObject
{
    Q_OBJECT

    /// The sheet adds a group (true) or a string key of a group (false).
    Q_PROPERTY(bool groupMode READ groupMode NOTIFY groupModeChanged)
    /// Where string mode adds the key: the keys from the group down to the
    /// object that takes it; empty for a key of the group itself.
    Q_PROPERTY(QStringList addPath READ addPath NOTIFY addPathChanged)
    /// The "Group key:" field.
    Q_PROPERTY(tallywick::TextEditor *groupKeyText READ groupKeyText CONSTANT)
    /// The "String key:" field.
    Q_PROPERTY(tallywick::TextEditor *stringKeyText READ stringKeyText CONSTANT)
    /// Display names of the language files, one value editor each.
    Q_PROPERTY(QStringList fileNames READ fileNames NOTIFY fileNamesChanged)
    /// The value editors.
    Q_PROPERTY(tallywick::SheetEditors *editors READ editors CONSTANT)

public:
    AddSheetBackend(LanguageSet *document, SheetEditors *editors, EditActions *edits, QObject *parent = nullptr);

    bool groupMode() const { return m_groupMode; }
    QStringList addPath() const { return m_editors->addPath(); }
    TextEditor *groupKeyText() const { return m_editors->groupKeyText(); }
    TextEditor *stringKeyText() const { return m_editors->stringKeyText(); }
    QStringList fileNames() const;
    SheetEditors *editors() const { return m_editors; }

    /// "GROUP › KEY › KEY": the group typed and the path below it that
    /// string mode adds inside.
    Q_INVOKABLE QString pathTitle(const QString &groupKey, const QStringList &keyPath) const;

    /// The sheet is raised in group mode (`groupMode` true) or string mode.
    void raise(bool groupMode);
    /// "Add": adds what the fields hold in the sheet's mode. Returns the
    /// empty text, or why nothing was added.
    Q_INVOKABLE QString save();

signals:
    void groupModeChanged();
    void addPathChanged();
    void fileNamesChanged();

private:
    LanguageSet *m_document;
    SheetEditors *m_editors;
    EditActions *m_edits;
    bool m_groupMode = true;
};

} // namespace tallywick
