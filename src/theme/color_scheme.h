// SPDX-License-Identifier: MIT
#pragma once

// Material 3 colour schemes from one seed colour, "tonal spot" variant: the
// scheme Android and the Material theme builder make by default. The seed's HCT hue drives five tonal palettes (primary 36
// chroma, secondary 16, tertiary 24 at hue + 60, neutral 6, neutral variant
// 8) plus a fixed red error palette; each role picks a tone from one of them,
// and roles drawn on another are nudged until they reach their minimum
// contrast against it.

#include "theme/hct.h"

#include <optional>
#include <span>
#include <string_view>

namespace tallywick::theme {

// All tones of one hue and chroma (clamped to what sRGB can show).
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    // The colour of tone 0 (black) .. 100 (white).
    Argb tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};

struct ColorScheme
{
    Argb primary = 0;
    Argb onPrimary = 0;
    Argb primaryContainer = 0;
    Argb onPrimaryContainer = 0;
    Argb secondary = 0;
    Argb onSecondary = 0;
    Argb secondaryContainer = 0;
    Argb onSecondaryContainer = 0;
    Argb tertiary = 0;
    Argb onTertiary = 0;
    Argb tertiaryContainer = 0;
    Argb onTertiaryContainer = 0;
    Argb error = 0;
    Argb onError = 0;
    Argb errorContainer = 0;
    Argb onErrorContainer = 0;
    Argb background = 0;
    Argb onBackground = 0;
    Argb surface = 0;
    Argb onSurface = 0;
    Argb surfaceVariant = 0;
    Argb onSurfaceVariant = 0;
    Argb surfaceDim = 0;
    Argb surfaceBright = 0;
    Argb surfaceContainerLowest = 0;
    Argb surfaceContainerLow = 0;
    Argb surfaceContainer = 0;
    Argb surfaceContainerHigh = 0;
    Argb surfaceContainerHighest = 0;
    Argb outline = 0;
    Argb outlineVariant = 0;
    Argb inverseSurface = 0;
    Argb inverseOnSurface = 0;
    Argb inversePrimary = 0;
    Argb shadow = 0;
    Argb scrim = 0;
    Argb surfaceTint = 0;

    bool operator==(const ColorScheme &) const = default;
};

// The seed's alpha is ignored; every role comes out opaque.
//
// contrastLevel: 0 is standard contrast, 0.5 medium, 1 high, -1 reduced;
// values between blend, values beyond the ends are taken as the ends.
ColorScheme schemeFromSeed(Argb seed, bool dark, double contrastLevel = 0.0);
ColorScheme lightSchemeFromSeed(Argb seed, double contrastLevel = 0.0);
ColorScheme darkSchemeFromSeed(Argb seed, double contrastLevel = 0.0);

// Roles by name, as spelled in ColorScheme ("primary", "onSurfaceVariant",
// ...), in declaration order.
struct ColorRole
{
    std::string_view name;
    Argb ColorScheme::*member;
};
std::span<const ColorRole> colorRoles();

// The colour of the named role, or nothing for an unknown name.
std::optional<Argb> roleColor(const ColorScheme &scheme, std::string_view name);

} // namespace tallywick::theme
