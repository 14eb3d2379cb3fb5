// SPDX-License-Identifier: MIT
#include "editor/row_actions.h"

#include "document/key_path.h"
#include "editor/edit_actions.h"
#include "editor/key_sheet_backend.h"
#include "editor/group_view.h"
#include "editor/nested_rows.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tallywick {

// Hands each action of a row to the object that carries it out: opening and closing to the group
// view, edits, additions and deletions to the edit actions, key changes to the key sheet. The
// pointers are used without a null check, so all three must be valid whenever a row calls. Some
// calls name the group by its index and others by its key, and each form is passed on unconverted.
RowActions::RowActions(GroupView *groups, EditActions *edits, KeySheetBackend *keySheet, QObject *parent)
    : QObject(parent)
    , m_groups(groups)
    , m_edits(edits)
    , m_keySheet(keySheet)
{
}

void RowActions::askMenu(const QString &groupKey, const QStringList &keyPath, const QPointF &at)
{
    emit menuAsked(groupKey, keyPath, at);
}

void RowActions::changeKey(const QString &mode, const QString &groupKey, const QStringList &keyPath)
{
    m_keySheet->raiseFor(mode, groupKey, keyPath);
}

// The group key goes in front of the path: group "app" with the path "menu", "open" gives
// "app.menu.open".
void RowActions::copyKeyPath(const QString &groupKey, const QStringList &keyPath)
{
    // Only a program with a screen has a clipboard.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(dottedPath(QStringList(groupKey) + keyPath));
}

void RowActions::toggleGroup(int groupIndex)
{
    m_groups->toggleGroup(groupIndex);
}

void RowActions::toggleNested(int groupIndex, const QStringList &keyPath)
{
    m_groups->toggleNested(groupIndex, keyPath);
}

void RowActions::edit(int groupIndex, const QStringList &keyPath)
{
    m_edits->editItemAt(groupIndex, keyPath);
}

void RowActions::remove(const QString &groupKey, const QStringList &keyPath)
{
    m_edits->deleteItemAt(groupKey, keyPath);
}

void RowActions::addString(int groupIndex)
{
    m_edits->addStringPressed(groupIndex);
}

void RowActions::addStringIn(int groupIndex, const QStringList &keyPath)
{
    m_edits->addStringInPressed(groupIndex, keyPath);
}

QString RowActions::pathTitle(const QString &groupKey, const QStringList &keyPath) const
{
    return nested::pathTitle(groupKey, keyPath);
}

} // namespace tallywick
