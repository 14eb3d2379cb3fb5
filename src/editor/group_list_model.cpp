#include "editor/group_list_model.h"

#include "editor/my_home_page_state.h"

namespace tallywick {

GroupListModel::GroupListModel(MyHomePageState *state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
}

int GroupListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return 0;
}

QVariant GroupListModel::data(const QModelIndex &, int) const
{
    return {};
}

} // namespace tallywick
