// SPDX-License-Identifier: MIT
#include "editor/row_actions.h"

#include "editor/my_home_page_state.h"

namespace tallywick {

RowActions::RowActions(MyHomePageState *state)
    : QObject(state)
    , m_state(state)
{
}

void RowActions::toggleGroup(int groupIndex)
{
    m_state->toggleGroup(groupIndex);
}

void RowActions::toggleNested(int groupIndex, const QStringList &keyPath)
{
    m_state->toggleNested(groupIndex, keyPath);
}

void RowActions::edit(int groupIndex, const QStringList &keyPath)
{
    m_state->editItemAt(groupIndex, keyPath);
}

void RowActions::remove(const QString &groupKey, const QStringList &keyPath)
{
    m_state->deleteItemAt(groupKey, keyPath);
}

void RowActions::addString(int groupIndex)
{
    m_state->addStringPressed(groupIndex);
}

void RowActions::addStringIn(int groupIndex, const QStringList &keyPath)
{
    m_state->addStringInPressed(groupIndex, keyPath);
}

QString RowActions::pathTitle(const QString &groupKey, const QStringList &keyPath) const
{
    return m_state->pathTitle(groupKey, keyPath);
}

} // namespace tallywick
