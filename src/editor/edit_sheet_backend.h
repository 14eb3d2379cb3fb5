// SPDX-License-Identifier: MIT
#pragma once

#include "editor/sheet_editors.h"

#include <QObject>
#include <QStringList>

namespace tallywick {

class EditActions;
class LanguageSet;

/// What the edit sheet shows and does: the text being edited (its group and
/// the keys down to it), the values the sheet shows read-only, the files'
/// names above the value editors, and "Save changes". The edits fill the
/// value editors and raise the sheet; `showKey` takes the text they raised
/// it for.
class EditSheetBackend : public QObject
{
    Q_OBJECT

    /// The group of the text being edited.
    Q_PROPERTY(QString groupKey READ groupKey NOTIFY keyChanged)
    /// The text's own key: the last of `keyPath`.
    Q_PROPERTY(QString stringKey READ stringKey NOTIFY keyChanged)
    /// The keys from the group down to the text.
    Q_PROPERTY(QStringList keyPath READ keyPath NOTIFY keyChanged)
    /// "GROUP › KEY › KEY" for a text below the group's own keys, else "EDIT STRING".
    Q_PROPERTY(QString title READ title NOTIFY keyChanged)
    /// Per file, the JSON of a value of another kind that the sheet shows
    /// read-only and "Save changes" never overwrites ("" where it edits).
    Q_PROPERTY(QStringList lockedValues READ lockedValues NOTIFY keyChanged)
    /// Display names of the language files, one value editor each.
    Q_PROPERTY(QStringList fileNames READ fileNames NOTIFY fileNamesChanged)
    /// The value editors.
    Q_PROPERTY(tallywick::SheetEditors *editors READ editors CONSTANT)

public:
    EditSheetBackend(LanguageSet *document, SheetEditors *editors, EditActions *edits, QObject *parent = nullptr);

    QString groupKey() const { return m_groupKey; }
    /// The key edited: the last of the path, or the key of a text at the top.
    QString stringKey() const { return m_keyPath.isEmpty() ? m_groupKey : m_keyPath.last(); }
    QStringList keyPath() const { return m_keyPath; }
    QString title() const;
    QStringList lockedValues() const { return m_lockedValues; }
    QStringList fileNames() const;
    SheetEditors *editors() const { return m_editors; }

    /// The sheet is raised for the text at `keyPath` below `groupKey`
    /// (`stringKey` is its last key).
    void showKey(const QString &groupKey, const QString &stringKey, const QStringList &keyPath);
    /// "Save changes": writes the value editors at the text shown.
    Q_INVOKABLE void save();

signals:
    void keyChanged();
    void fileNamesChanged();

private:
    LanguageSet *m_document;
    SheetEditors *m_editors;
    EditActions *m_edits;
    QString m_groupKey;
    QStringList m_keyPath;
    QStringList m_lockedValues;
};

} // namespace tallywick
