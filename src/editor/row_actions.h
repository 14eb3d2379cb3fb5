// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace tallywick {

class EditActions;
class GroupView;
class KeySheetBackend;

/// What a row of the group list can ask of the editor: open or close its
/// group or object, raise the edit or add sheet for its key, delete its key,
/// rename, move, duplicate it or copy its path from its menu, and the title
/// of its path.
/// The rows get this and the look instead of the whole state, so that a row
/// reaches nothing but its own actions; each call goes to the group view or
/// the edits, as the state's handler of the same action does.
class RowActions : public QObject
{
    Q_OBJECT

public:
    RowActions(GroupView *groups, EditActions *edits, KeySheetBackend *keySheet, QObject *parent = nullptr);

    /// A tap on a group's header bar or strip.
    Q_INVOKABLE void toggleGroup(int groupIndex);
    /// A tap on an object row.
    Q_INVOKABLE void toggleNested(int groupIndex, const QStringList &keyPath);
    /// A tap on a text row: the edit sheet for the key at `keyPath`.
    Q_INVOKABLE void edit(int groupIndex, const QStringList &keyPath);
    /// The row's delete button.
    Q_INVOKABLE void remove(const QString &groupKey, const QStringList &keyPath);
    /// "+ String" of a group's header bar.
    Q_INVOKABLE void addString(int groupIndex);
    /// The "+" of an object row: a key inside the object.
    Q_INVOKABLE void addStringIn(int groupIndex, const QStringList &keyPath);
    /// The key's whole path, "GROUP › KEY › KEY", as its key cell's tooltip
    /// tells it; asked for only while the pointer is on the cell.
    Q_INVOKABLE QString pathTitle(const QString &groupKey, const QStringList &keyPath) const;

    /// A right click on the row, or its menu button: the row's menu at
    /// `at` (in the window's coordinates; at the list's middle when null).
    Q_INVOKABLE void askMenu(const QString &groupKey, const QStringList &keyPath, const QPointF &at = QPointF());
    /// "Rename…", "Move to…" or "Duplicate…" of the menu (`mode` "rename",
    /// "move" or "duplicate"): the key sheet for the row's key.
    Q_INVOKABLE void changeKey(const QString &mode, const QString &groupKey, const QStringList &keyPath);
    /// "Copy key path": the keys from the top joined by ".", as code names
    /// a text, on the clipboard.
    Q_INVOKABLE void copyKeyPath(const QString &groupKey, const QStringList &keyPath);

signals:
    void menuAsked(const QString &groupKey, const QStringList &keyPath, const QPointF &at);

private:
    GroupView *m_groups;
    EditActions *m_edits;
    KeySheetBackend *m_keySheet;
};

} // namespace tallywick
