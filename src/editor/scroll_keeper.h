// SPDX-License-Identifier: MIT
#pragma once

#include "editor/group_list_model.h"

#include <QObject>
#include <QPointer>

namespace tallywick {

/// Where the group list is scrolled to: the one offset that every move of
/// the list goes through, as the exact offset of the row at the top of the
/// view with every row at its own height, which the model can compute and a
/// ListView, which estimates the rows it has not built, cannot.
///
/// Three kinds of move write it. The view writes where it stands after it
/// moved (the user's scrolling, its own placing). A reveal asks for a row to
/// be in view and moves as little as it takes. And the model's standard row
/// signals move it with the rows: rows put in above the top push it down,
/// rows taken out above it pull it up (a removed top row brings the row
/// after the gap up, and the offset comes back within range when the list
/// got shorter), and a reset keeps the row that was at the top, found again
/// by its group and place (a reset for another set keeps the offset).
///
/// The keeper never moves a view. A view places itself at the offset once
/// the model is done changing: the model's data is whole only after the last
/// signal of a change, which no standard signal tells, so the view places
/// itself before it draws its next frame, with whatever offset is the latest
/// by then. A move made right after a change therefore wins over the
/// change's own.
class ScrollKeeper : public QObject
{
    Q_OBJECT

    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY offsetChanged)
    /// Height of the view that shows the list; the offset is kept within the
    /// model's contentHeight less this. With no view (0) the offset waits.
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)

public:
    explicit ScrollKeeper(GroupListModel *model, QObject *parent = nullptr);

    qreal offset() const { return m_offset; }
    void setOffset(qreal offset);
    qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);

    /// Moves the offset as little as it takes for `row` to be whole in view
    /// (its top in view when it is taller than the view). Nothing for -1, or
    /// while no view shows the list.
    Q_INVOKABLE void reveal(int row);

signals:
    void offsetChanged();
    void viewportHeightChanged();

private:
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void modelAboutToBeReset();
    qreal inRange(qreal offset) const;

    QPointer<GroupListModel> m_model;
    qreal m_offset = 0;
    qreal m_viewportHeight = 0;
    /// Between the two signals of a removal: the span of the rows going out.
    qreal m_removedFrom = 0;
    qreal m_removedTo = 0;
};

} // namespace tallywick
