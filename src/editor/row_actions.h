// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tallywick {

class EditActions;
class GroupView;

/// What a row of the group list can ask of the editor: open or close its
/// group or object, raise the edit or add sheet for its key, delete its key,
/// and the title of its path.
/// The rows get this and the look instead of the whole state, so that a row
/// reaches nothing but its own actions; each call goes to the group view or
/// the edits, as the state's handler of the same action does.
class RowActions : public QObject
{
    Q_OBJECT

public:
    RowActions(GroupView *groups, EditActions *edits, QObject *parent = nullptr);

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

private:
    GroupView *m_groups;
    EditActions *m_edits;
};

} // namespace tallywick
