#pragma once

#include <QAbstractListModel>

namespace tallywick {

class MyHomePageState;

/// The group list as one flat list: group header bars, "tap to expand ..."
/// strips and string rows.
class GroupListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit GroupListModel(MyHomePageState *state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    MyHomePageState *m_state;
};

} // namespace tallywick
