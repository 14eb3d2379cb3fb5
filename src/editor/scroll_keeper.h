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
/// Three kinds of move write it. The view reports where it stands after it
/// moved (the user's scrolling, its own placing). A reveal asks for a row to
/// be in view and moves as little as it takes. And the model's standard row
/// signals move it with the rows: rows put in above the top push it down,
/// rows taken out above it pull it up (a removed top row brings the row
/// after the gap up), and a reset keeps the row that was at the top, found
/// again by its group and place (a reset for another set keeps the offset).
///
/// The offset read is always within the list's range while a view with a
/// height shows it. The keeper keeps the offset as the rows moved it and
/// brings it within range as it is read, so that a change made of a removal
/// and an insertion (a group that opens loses its strip, then gets its
/// keys) ends where the whole change puts it, not where the list was short
/// for a moment. The view, placed at the offset read, writes that back.
///
/// The keeper never moves a view. A view settles with the keeper once the
/// model is done changing (the model's data is whole only after the last
/// signal of a change, which no standard signal tells), before it draws its
/// next frame: when the view moved last, where it stands is the offset (a
/// view that reports while it moves has not always built the rows at its
/// top yet, and reports an estimate); otherwise the view places itself at
/// the offset. A move made right after a change therefore wins over the
/// change's own.
class ScrollKeeper : public QObject
{
    Q_OBJECT

    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY offsetChanged)
    /// Height of the view that shows the list; the offset is kept within the
    /// model's contentHeight less this. With no view (0) the offset waits.
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)
    /// How much of the view's lower end something above it covers (the
    /// floating "+"): a reveal puts its row above it, and the list scrolls
    /// that far past its last row, so that the last row can stand above it.
    Q_PROPERTY(qreal bottomMargin READ bottomMargin WRITE setBottomMargin NOTIFY bottomMarginChanged)

public:
    explicit ScrollKeeper(GroupListModel *model, QObject *parent = nullptr);

    qreal offset() const { return inRange(m_offset); }
    void setOffset(qreal offset);
    /// The view moved and shows `offset` at its top.
    Q_INVOKABLE void viewMoved(qreal offset);
    /// The view, whose top shows `shown` now, asks where it belongs: there,
    /// when it moved last, which the offset takes; else the offset.
    Q_INVOKABLE qreal settle(qreal shown);
    qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);
    qreal bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(qreal margin);

    /// Moves the offset as little as it takes for `row` to be whole in view
    /// above the bottom margin (at the top of the view when it is taller
    /// than the room there). Nothing for -1, or while no view shows the
    /// list.
    Q_INVOKABLE void reveal(int row);

signals:
    void offsetChanged();
    void viewportHeightChanged();
    void bottomMarginChanged();

private:
    /// Keeps `offset`; announced when the offset read is not `shown` now.
    void keep(qreal offset, qreal shown);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void modelAboutToBeReset();
    qreal inRange(qreal offset) const;

    QPointer<GroupListModel> m_model;
    qreal m_offset = 0; ///< as the moves left it, possibly out of range
    qreal m_viewportHeight = 0;
    qreal m_bottomMargin = 0;
    bool m_viewMovedLast = false;
    /// Between the two signals of an insertion or a removal: the offset read
    /// before it, and the span of the rows going out.
    qreal m_shown = 0;
    qreal m_removedFrom = 0;
    qreal m_removedTo = 0;
};

} // namespace tallywick
