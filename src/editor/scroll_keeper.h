// SPDX-License-Identifier: MIT
#pragma once

#include "editor/group_list_model.h"

#include <QObject>
#include <QPointer>

namespace tallywick {

/// Where the group list is scrolled to: the exact offset of the row at the
/// top of the view, every row at its own height, which the model can compute
/// and a ListView, which estimates the rows it has not built, cannot.
///
/// It follows the model's standard row signals alone: rows put in above the
/// top push it down with them, rows taken out above it pull it up, and a
/// reset of the model keeps the row that was at the top (the model finds it
/// again by its group and place). It stays within the list's range while a
/// view with a height shows the list; with no view it waits.
///
/// A view places itself at the offset after it has seen a change of the rows
/// itself, and whenever the offset is set; it reports where it stands after
/// any other move (the user's) through viewMoved. Until the event loop comes
/// round again after the keeper moved the offset, such reports are the
/// list's own reaction to the change (a reset list starts again at its top,
/// placing takes a step or two) and are not taken; offsetChanged for a move
/// that followed the rows comes then too, once every view has seen them.
class ScrollKeeper : public QObject
{
    Q_OBJECT

    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY offsetChanged)
    /// Height of the view that shows the list; the offset is kept within
    /// the model's contentHeight less this.
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)

public:
    explicit ScrollKeeper(GroupListModel *model, QObject *parent = nullptr);

    qreal offset() const { return m_offset; }
    /// Moves the offset; a view follows at once.
    void setOffset(qreal offset);
    /// A view shows `offset` at its top after the user moved it.
    Q_INVOKABLE void viewMoved(qreal offset);
    qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);

signals:
    void offsetChanged();
    void viewportHeightChanged();

private:
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void modelAboutToBeReset();
    void modelReset();
    qreal inRange(qreal offset) const;
    /// Takes `offset` after the rows moved it: announced, and views heard
    /// again, when the event loop comes round.
    void follow(qreal offset);
    void holdViewReports();
    void settle();

    QPointer<GroupListModel> m_model;
    qreal m_offset = 0;
    qreal m_viewportHeight = 0;
    bool m_settling = false;
    bool m_announce = false;
    /// Between the two signals of a change: the span of the rows going out,
    /// and the place of the top row before a reset.
    qreal m_removedFrom = 0;
    qreal m_removedTo = 0;
    GroupListModel::Anchor m_top;
};

} // namespace tallywick
