// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>

namespace tallywick {

/// The editor's look: its palette, whether the dark look is in use, and the
/// colour roles that follow from the two. The language header also follows
/// the edited mark, which the owner of the set hands in (`setEdited`); the
/// look knows nothing else of the set.
class Look : public QObject
{
    Q_OBJECT

    // The palette of the two looks.
    /// Accent of the light look (blue 600).
    Q_PROPERTY(QColor primaryLight READ primaryLight CONSTANT)
    /// Accent of the dark look (blue 900).
    Q_PROPERTY(QColor primaryDark READ primaryDark CONSTANT)
    /// Button background of the light look (grey 100).
    Q_PROPERTY(QColor buttonLight READ buttonLight CONSTANT)
    /// Sheet body of the light look (grey 100).
    Q_PROPERTY(QColor sheetLight READ sheetLight CONSTANT)
    /// Sheet body of the dark look (grey 500).
    Q_PROPERTY(QColor sheetDark READ sheetDark CONSTANT)
    /// Language header with unsaved changes in the dark look (red 900).
    Q_PROPERTY(QColor editedDark READ editedDark CONSTANT)

    /// The dark look is in use.
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)

    // Colour roles of the present look.
    /// Bars, group headers, key cells and sheet header strips.
    Q_PROPERTY(QColor accent READ accent NOTIFY isDarkModeChanged)
    /// Background of the raised buttons of the editor screen.
    Q_PROPERTY(QColor buttonFill READ buttonFill NOTIFY isDarkModeChanged)
    /// Label of a disabled button drawn on `buttonFill` (grey 600): greyed,
    /// yet seen on the black and on the grey 100 fill.
    Q_PROPERTY(QColor disabledLabel READ disabledLabel CONSTANT)
    /// Body of the sheets.
    Q_PROPERTY(QColor sheetFill READ sheetFill NOTIFY isDarkModeChanged)
    /// Thin bars left of the header names and the value cells.
    Q_PROPERTY(QColor separatorColor READ separatorColor NOTIFY isDarkModeChanged)
    /// The language header strip: the accent, or red while edited.
    Q_PROPERTY(QColor headerFill READ headerFill NOTIFY headerFillChanged)
    /// Background of the editor screen.
    Q_PROPERTY(QColor screenBackground READ screenBackground NOTIFY isDarkModeChanged)

public:
    explicit Look(QObject *parent = nullptr);

    QColor primaryLight() const;
    QColor primaryDark() const;
    QColor buttonLight() const;
    QColor sheetLight() const;
    QColor sheetDark() const;
    QColor editedDark() const;

    bool isDarkMode() const { return m_isDarkMode; }
    /// Switches between the dark and the light look.
    Q_INVOKABLE void toggleDarkMode();

    /// The set holds unsaved changes: the header turns red.
    bool edited() const { return m_edited; }
    void setEdited(bool edited);

    QColor accent() const;
    QColor buttonFill() const;
    QColor disabledLabel() const;
    QColor sheetFill() const;
    QColor separatorColor() const;
    QColor headerFill() const;
    QColor screenBackground() const;
    /// Fill of a string row: red for a search hit, grey otherwise.
    QColor rowFill(bool searchHit) const;

signals:
    void isDarkModeChanged();
    /// The dark look or the edited mark changed.
    void headerFillChanged();

private:
    bool m_isDarkMode = true;
    bool m_edited = false;
};

} // namespace tallywick
