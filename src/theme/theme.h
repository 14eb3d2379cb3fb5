// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>

namespace tallywick {

/// The application theme, fixed for the run: the light Material 3 scheme
/// generated from the seed colour, plus the few colours the editor fixes
/// itself. Controls for which the editor states no colour take theirs from
/// here, so they look the same in the editor's dark and light looks.
class Theme : public QObject
{
    Q_OBJECT

    /// The seed the scheme is generated from (deep purple 500).
    Q_PROPERTY(QColor seed READ seed CONSTANT)
    /// Scrollbar thumb, in every state (blue 700).
    Q_PROPERTY(QColor scrollThumb READ scrollThumb CONSTANT)

    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)

public:
    static constexpr QRgb seedColor = 0xFF673AB7;

    explicit Theme(QObject *parent = nullptr);

    QColor seed() const { return QColor::fromRgba(seedColor); }
    QColor scrollThumb() const;

    /// Any role of the scheme by its name ("primary", "surfaceContainerLow",
    /// ...); an invalid colour for an unknown name.
    Q_INVOKABLE QColor role(const QString &name) const;

    /// The least contrast of a label with what it is drawn on (WCAG AA).
    static constexpr double labelContrast = 4.5;
    /// `color` for a label drawn on `background`: as it is where it reads
    /// there (labelContrast), else the same hue at the nearest tone that
    /// does. Opaque colours; alpha is ignored.
    Q_INVOKABLE QColor readableOn(const QColor &color, const QColor &background) const;

    QColor primary() const { return role(QStringLiteral("primary")); }
    QColor onPrimary() const { return role(QStringLiteral("onPrimary")); }
    QColor primaryContainer() const { return role(QStringLiteral("primaryContainer")); }
    QColor onPrimaryContainer() const { return role(QStringLiteral("onPrimaryContainer")); }
    QColor secondaryContainer() const { return role(QStringLiteral("secondaryContainer")); }
    QColor onSecondaryContainer() const { return role(QStringLiteral("onSecondaryContainer")); }
    QColor error() const { return role(QStringLiteral("error")); }
    QColor surface() const { return role(QStringLiteral("surface")); }
    QColor onSurface() const { return role(QStringLiteral("onSurface")); }
    QColor onSurfaceVariant() const { return role(QStringLiteral("onSurfaceVariant")); }
    QColor surfaceContainerLow() const { return role(QStringLiteral("surfaceContainerLow")); }
    QColor surfaceContainer() const { return role(QStringLiteral("surfaceContainer")); }
    QColor surfaceContainerHigh() const { return role(QStringLiteral("surfaceContainerHigh")); }
    QColor surfaceContainerHighest() const { return role(QStringLiteral("surfaceContainerHighest")); }
    QColor outline() const { return role(QStringLiteral("outline")); }
    QColor outlineVariant() const { return role(QStringLiteral("outlineVariant")); }
    QColor inverseSurface() const { return role(QStringLiteral("inverseSurface")); }
    QColor inverseOnSurface() const { return role(QStringLiteral("inverseOnSurface")); }
    QColor inversePrimary() const { return role(QStringLiteral("inversePrimary")); }
    QColor shadow() const { return role(QStringLiteral("shadow")); }
    QColor scrim() const { return role(QStringLiteral("scrim")); }
};

} // namespace tallywick
