// SPDX-License-Identifier: MIT
#include "editor/column_widths.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>

namespace tallywick {

namespace {

// Works out the column widths from the body's width, the language count and the key width the user
// set, where 0 means shared. The shown widths are computed on each read, so a setter that changes
// an input also emits widthsChanged. keep starts the write timer, and the destructor writes a
// width still waiting.
const QString settingsKey = QStringLiteral("columns/keyWidth");

bool settingsKept()
{
    return !QCoreApplication::organizationName().isEmpty();
}

} // namespace

ColumnWidths::ColumnWidths(QObject *parent)
    : QObject(parent)
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(500);
    connect(&m_writeTimer, &QTimer::timeout, this, &ColumnWidths::writeSettings);
    if (!settingsKept())
        return;
    bool ok = false;
    const qreal kept = QSettings().value(settingsKey).toReal(&ok);
    // A missing or unreadable setting leaves the width at 0, so the columns share.
    if (ok && kept > 0)
        m_keyColumnWidth = std::clamp(kept, minimumKeyWidth, maximumKeyWidth);
}

ColumnWidths::~ColumnWidths()
{
    if (m_writeTimer.isActive())
        writeSettings();
}

void ColumnWidths::setAvailableWidth(qreal width)
{
    width = std::max<qreal>(0, width);
    // qFuzzyCompare compares relatively and is of no use against 0, hence the 1 added to both
    // sides.
    if (qFuzzyCompare(m_availableWidth + 1, width + 1))
        return;
    m_availableWidth = width;
    emit availableWidthChanged();
    emit widthsChanged();
}

void ColumnWidths::setLanguageCount(int count)
{
    count = std::max(0, count);
    if (m_languageCount == count)
        return;
    m_languageCount = count;
    emit languageCountChanged();
    emit widthsChanged();
}

void ColumnWidths::setKeyColumnWidth(qreal width)
{
    keep(std::clamp(width, minimumKeyWidth, maximumKeyWidth));
}

void ColumnWidths::resetKeyColumnWidth()
{
    keep(0);
}

void ColumnWidths::keep(qreal width)
{
    if (qFuzzyCompare(m_keyColumnWidth + 1, width + 1))
        return;
    m_keyColumnWidth = width;
    // Starting a running timer begins its interval again, so a drag puts the write off until it
    // rests.
    if (settingsKept())
        m_writeTimer.start();
    emit keyColumnWidthChanged();
    emit widthsChanged();
}

void ColumnWidths::writeSettings()
{
    m_writeTimer.stop();
    QSettings settings;
    if (m_keyColumnWidth > 0)
        settings.setValue(settingsKey, m_keyColumnWidth);
    else
        settings.remove(settingsKey);
}

qreal ColumnWidths::sharedWidth() const
{
    // The key column counts as one more: 1000 with 4 languages gives 200 each, with 9 the 100 is
    // raised to 160.
    return std::max(m_availableWidth / (m_languageCount + 1), minimumCellWidth);
}

qreal ColumnWidths::keyWidth() const
{
    if (m_keyColumnWidth <= 0)
        return sharedWidth();
    // Room for one value column at least, while the body has it.
    const qreal most = std::max(minimumKeyWidth, m_availableWidth - minimumCellWidth);
    // In a body of 1000, a set width of 900 shows as 840; the 900 is kept and returns when the
    // body grows.
    return std::min(m_keyColumnWidth, most);
}

qreal ColumnWidths::cellWidth() const
{
    if (m_keyColumnWidth <= 0)
        return sharedWidth();
    if (m_languageCount == 0)
        return minimumCellWidth;
    return std::max((m_availableWidth - keyWidth()) / m_languageCount, minimumCellWidth);
}

} // namespace tallywick
