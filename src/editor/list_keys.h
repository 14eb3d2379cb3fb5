// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tallywick {

class CurrentRow;
class EditActions;
class GroupListModel;
class GroupView;
class LanguageSet;
class ScrollKeeper;

/// The keys of the group list while it has the focus. Up and Down move the
/// current row (CurrentRow) over the header bars and key rows, the first
/// press from no row taking the first one, and bring it into view; PageUp,
/// PageDown, Home and End scroll; Left and Right close and open the group or
/// object of the current row (Left on a row inside goes up to the row that
/// holds it, Right on an open one down to its first row); Enter opens or
/// closes a header bar or an object and raises the edit sheet of a text;
/// Delete asks before it deletes the key (deleteAsked), and confirmDelete()
/// deletes it as the row's delete button does; F2 asks to rename the key,
/// the menu key for the row's menu.
class ListKeys : public QObject
{
    Q_OBJECT

public:
    /// Moves over `list`, scrolled by `keeper`; opens and closes through
    /// `groups`, edits and deletes through `edits`.
    ListKeys(LanguageSet *document, GroupListModel *list, ScrollKeeper *keeper, CurrentRow *currentRow,
             GroupView *groups, EditActions *edits, QObject *parent = nullptr);

    /// A key pressed on the list (a Qt::Key with its Qt::KeyboardModifiers);
    /// false for a key the list leaves to others, those with Ctrl or Alt
    /// among them.
    Q_INVOKABLE bool press(int key, int modifiers);
    /// The answer to deleteAsked: the key goes.
    Q_INVOKABLE void confirmDelete();

signals:
    /// Delete on the row of key `name`: the screen asks before it goes.
    void deleteAsked(const QString &name);
    /// Enter raised the edit sheet of the current row: its first field
    /// takes the cursor.
    void editRaised();
    /// F2 on the current row (a header bar, a text or an object): its key
    /// is to be renamed.
    void renameAsked(const QString &groupKey, const QStringList &keyPath);
    /// The menu key on the current row: its menu is to be shown.
    void menuAsked(const QString &groupKey, const QStringList &keyPath);

private:
    void move(int step);
    void moveTo(int row);
    void scrollBy(qreal delta);
    /// Left (open false) or Right (open true).
    void openOrClose(bool open);
    void activate();
    void askDelete();
    /// Tells `asked` about the current row's key, when a row is current.
    void askAbout(void (ListKeys::*asked)(const QString &, const QStringList &));
    /// The list row of the current row, -1 when it is not shown.
    int currentListRow() const;

    LanguageSet *m_document;
    GroupListModel *m_list;
    ScrollKeeper *m_keeper;
    CurrentRow *m_currentRow;
    GroupView *m_groups;
    EditActions *m_edits;
    QString m_deleteGroup;
    QStringList m_deletePath;
    bool m_deleteAsked = false; ///< the path may be empty: a text at the top
};

} // namespace tallywick
