// SPDX-License-Identifier: MIT
#include "editor/scroll_keeper.h"

#include <algorithm>
#include <utility>

namespace tallywick {

ScrollKeeper::ScrollKeeper(GroupListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { m_shown = offset(); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { rowsAboutToBeRemoved(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { rowsRemoved(); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { modelAboutToBeReset(); });
}

void ScrollKeeper::setOffset(qreal offset)
{
    m_viewMovedLast = false;
    if (qFuzzyCompare(m_offset + 1, offset + 1))
        return;
    keep(offset, this->offset());
}

void ScrollKeeper::viewMoved(qreal offset)
{
    setOffset(offset);
    m_viewMovedLast = true;
}

qreal ScrollKeeper::settle(qreal shown)
{
    if (std::exchange(m_viewMovedLast, false))
        setOffset(shown);
    return offset();
}

void ScrollKeeper::keep(qreal offset, qreal shown)
{
    if (!qFuzzyCompare(m_offset + 1, offset + 1))
        m_viewMovedLast = false;
    m_offset = offset;
    if (!qFuzzyCompare(shown + 1, this->offset() + 1))
        emit offsetChanged();
}

void ScrollKeeper::setViewportHeight(qreal height)
{
    if (qFuzzyCompare(m_viewportHeight + 1, height + 1))
        return;
    const qreal shown = offset();
    m_viewportHeight = height;
    emit viewportHeightChanged();
    keep(m_offset, shown);
}

void ScrollKeeper::setBottomMargin(qreal margin)
{
    margin = std::max<qreal>(0, margin);
    if (qFuzzyCompare(m_bottomMargin + 1, margin + 1))
        return;
    const qreal shown = offset();
    m_bottomMargin = margin;
    emit bottomMarginChanged();
    keep(m_offset, shown);
}

void ScrollKeeper::reveal(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || m_viewportHeight <= 0)
        return;
    const qreal top = m_model->rowTop(row);
    const qreal bottom = m_model->rowTop(row + 1);
    qreal offset = this->offset();
    // Above what covers the lower end of the view; a row taller than the
    // room above it stands at the top.
    const qreal room = std::max(m_viewportHeight - m_bottomMargin, bottom - top);
    if (bottom > offset + room)
        offset = bottom - room;
    if (top < offset)
        offset = top;
    setOffset(inRange(offset));
}

void ScrollKeeper::rowsInserted(int first, int last)
{
    // Rows put in above the top of the view push it down with them, so that
    // the view goes on showing what it showed.
    const qreal at = m_model->rowTop(first);
    keep(m_offset > at ? m_offset + m_model->rowTop(last + 1) - at : m_offset, m_shown);
}

void ScrollKeeper::rowsAboutToBeRemoved(int first, int last)
{
    m_shown = offset();
    m_removedFrom = m_model->rowTop(first);
    m_removedTo = m_model->rowTop(last + 1);
}

void ScrollKeeper::rowsRemoved()
{
    // Rows taken out above the top pull it up; when the top row itself went,
    // the row after the gap comes to the top.
    qreal offset = m_offset;
    if (offset >= m_removedTo)
        offset -= m_removedTo - m_removedFrom;
    else if (offset > m_removedFrom)
        offset = m_removedFrom;
    keep(offset, m_shown);
}

void ScrollKeeper::modelAboutToBeReset()
{
    // A view that takes a reset goes back to its start and reports that as
    // where it stands. The row at the top now is put back at the top once
    // every slot connected before this reset began has run, the views'
    // among them; the model finds it again in the new rows.
    const qreal before = offset();
    const GroupListModel::Anchor top = m_model->anchorAt(before);
    connect(
        m_model, &QAbstractItemModel::modelReset, this,
        [this, top, before] { setOffset(m_model->offsetOf(top).value_or(before)); }, Qt::SingleShotConnection);
}

qreal ScrollKeeper::inRange(qreal offset) const
{
    // Only a list that is shown has a range; with no view the offset waits.
    if (m_viewportHeight <= 0)
        return offset;
    return std::clamp<qreal>(offset, 0, std::max<qreal>(0, m_model->contentHeight() + m_bottomMargin - m_viewportHeight));
}

} // namespace tallywick
