// SPDX-License-Identifier: MIT
#include "editor/look.h"

#include "editor/palette.h"

namespace tallywick {

// Derives colours from two flags, the dark look and the edited mark, each time a getter is called;
// no colour is stored. The setters therefore only change a flag and emit the notify signals that
// make bound properties read again. The header strip depends on both flags and so has a signal of
// its own.
Look::Look(QObject *parent)
    : QObject(parent)
{
}

QColor Look::primaryLight() const { return QColor::fromRgba(palette::blue600); }
QColor Look::primaryDark() const { return QColor::fromRgba(palette::blue900); }
QColor Look::buttonLight() const { return QColor::fromRgba(palette::grey100); }
QColor Look::sheetLight() const { return QColor::fromRgba(palette::grey100); }
QColor Look::sheetDark() const { return QColor::fromRgba(palette::grey500); }
QColor Look::editedDark() const { return QColor::fromRgba(palette::red900); }

void Look::toggleDarkMode()
{
    m_isDarkMode = !m_isDarkMode;
    emit isDarkModeChanged();
    // `headerFill` does not notify through `isDarkModeChanged`, so without this a bound header
    // would keep the colour of the look before.
    emit headerFillChanged();
}

void Look::setEdited(bool edited)
{
    if (m_edited == edited)
        return;
    m_edited = edited;
    emit headerFillChanged();
}

QColor Look::accent() const
{
    return m_isDarkMode ? primaryDark() : primaryLight();
}

QColor Look::buttonFill() const
{
    return m_isDarkMode ? QColor::fromRgba(palette::black) : buttonLight();
}

QColor Look::disabledLabel() const
{
    return QColor::fromRgba(palette::grey600);
}

QColor Look::sheetFill() const
{
    return m_isDarkMode ? sheetDark() : sheetLight();
}

QColor Look::separatorColor() const
{
    return QColor::fromRgba(m_isDarkMode ? palette::black : palette::white);
}

// The edited mark outranks the accent: edited gives red 900 in the dark look and red 500 in the
// light one.
QColor Look::headerFill() const
{
    if (!m_edited)
        return accent();
    return m_isDarkMode ? editedDark() : QColor::fromRgba(palette::red500);
}

QColor Look::screenBackground() const
{
    return QColor::fromRgba(m_isDarkMode ? palette::black87 : palette::white);
}

// A hit has the same red in both looks.
QColor Look::rowFill(bool searchHit) const
{
    if (searchHit)
        return QColor::fromRgba(palette::red500);
    return QColor::fromRgba(m_isDarkMode ? palette::grey500 : palette::grey400);
}

} // namespace tallywick
