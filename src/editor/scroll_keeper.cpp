// SPDX-License-Identifier: MIT
#include "editor/scroll_keeper.h"

#include <algorithm>
#include <utility>

namespace tallywick {

ScrollKeeper::ScrollKeeper(GroupListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { rowsAboutToBeRemoved(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { rowsRemoved(); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { modelAboutToBeReset(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { modelReset(); });
}

void ScrollKeeper::setOffset(qreal offset)
{
    if (qFuzzyCompare(m_offset + 1, offset + 1))
        return;
    m_offset = offset;
    m_announce = false;
    holdViewReports();
    emit offsetChanged();
}

void ScrollKeeper::setViewportHeight(qreal height)
{
    if (qFuzzyCompare(m_viewportHeight + 1, height + 1))
        return;
    m_viewportHeight = height;
    emit viewportHeightChanged();
    setOffset(inRange(m_offset));
}

void ScrollKeeper::viewMoved(qreal offset)
{
    if (m_settling || qFuzzyCompare(m_offset + 1, offset + 1))
        return;
    m_offset = offset;
    emit offsetChanged();
}

void ScrollKeeper::follow(qreal offset)
{
    holdViewReports();
    if (qFuzzyCompare(m_offset + 1, offset + 1))
        return;
    m_offset = offset;
    m_announce = true;
}

void ScrollKeeper::holdViewReports()
{
    if (std::exchange(m_settling, true))
        return;
    QMetaObject::invokeMethod(this, &ScrollKeeper::settle, Qt::QueuedConnection);
}

void ScrollKeeper::settle()
{
    m_settling = false;
    if (std::exchange(m_announce, false))
        emit offsetChanged();
}

void ScrollKeeper::rowsInserted(int first, int last)
{
    // Rows put in above the top of the view push it down with them, so that
    // the view goes on showing what it showed.
    const qreal at = m_model->rowTop(first);
    follow(m_offset > at ? m_offset + m_model->rowTop(last + 1) - at : m_offset);
}

void ScrollKeeper::rowsAboutToBeRemoved(int first, int last)
{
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
    follow(inRange(offset));
}

void ScrollKeeper::modelAboutToBeReset()
{
    m_top = m_model->anchorAt(m_offset);
}

void ScrollKeeper::modelReset()
{
    // The row that was at the top, found again in the new rows; a new set
    // keeps the offset as it was.
    follow(inRange(m_model->offsetOf(m_top).value_or(m_offset)));
}

qreal ScrollKeeper::inRange(qreal offset) const
{
    // Only a list that is shown has a range; with no view the offset waits.
    if (m_viewportHeight <= 0)
        return offset;
    return std::clamp<qreal>(offset, 0, std::max<qreal>(0, m_model->contentHeight() - m_viewportHeight));
}

} // namespace tallywick
