// SPDX-License-Identifier: MIT
#include "editor/row_actions.h"

#include "editor/edit_actions.h"
#include "editor/group_view.h"
#include "editor/nested_rows.h"

namespace tallywick {

RowActions::RowActions(GroupView *groups, EditActions *edits, QObject *parent)
    : QObject(parent)
    , m_groups(groups)
    , m_edits(edits)
{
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
