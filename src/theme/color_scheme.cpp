// SPDX-License-Identifier: MIT
#include "theme/color_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tallywick::theme {

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue)
    , m_chroma(chroma)
{
}

Argb TonalPalette::tone(double tone) const
{
    return solveHct(m_hue, m_chroma, tone);
}

namespace {

// Indices into kRoles below; the order is ColorScheme's.
enum Role : int {
    Primary, OnPrimary, PrimaryContainer, OnPrimaryContainer,
    Secondary, OnSecondary, SecondaryContainer, OnSecondaryContainer,
    Tertiary, OnTertiary, TertiaryContainer, OnTertiaryContainer,
    Error, OnError, ErrorContainer, OnErrorContainer,
    Background, OnBackground,
    Surface, OnSurface, SurfaceVariant, OnSurfaceVariant,
    SurfaceDim, SurfaceBright,
    SurfaceContainerLowest, SurfaceContainerLow, SurfaceContainer,
    SurfaceContainerHigh, SurfaceContainerHighest,
    Outline, OutlineVariant,
    InverseSurface, InverseOnSurface, InversePrimary,
    Shadow, Scrim, SurfaceTint,
    RoleCount,
    // Not a role: whichever surface is furthest from the text drawn on the
    // others (surfaceDim in light schemes, surfaceBright in dark ones), so
    // that contrast holding against it holds on every surface.
    HighestSurface,
    NoRole,
};

#define TALLYWICK_ROLE(name) ColorRole{#name, &ColorScheme::name}
constexpr std::array<ColorRole, RoleCount> kRoles = {
    TALLYWICK_ROLE(primary), TALLYWICK_ROLE(onPrimary),
    TALLYWICK_ROLE(primaryContainer), TALLYWICK_ROLE(onPrimaryContainer),
    TALLYWICK_ROLE(secondary), TALLYWICK_ROLE(onSecondary),
    TALLYWICK_ROLE(secondaryContainer), TALLYWICK_ROLE(onSecondaryContainer),
    TALLYWICK_ROLE(tertiary), TALLYWICK_ROLE(onTertiary),
    TALLYWICK_ROLE(tertiaryContainer), TALLYWICK_ROLE(onTertiaryContainer),
    TALLYWICK_ROLE(error), TALLYWICK_ROLE(onError),
    TALLYWICK_ROLE(errorContainer), TALLYWICK_ROLE(onErrorContainer),
    TALLYWICK_ROLE(background), TALLYWICK_ROLE(onBackground),
    TALLYWICK_ROLE(surface), TALLYWICK_ROLE(onSurface),
    TALLYWICK_ROLE(surfaceVariant), TALLYWICK_ROLE(onSurfaceVariant),
    TALLYWICK_ROLE(surfaceDim), TALLYWICK_ROLE(surfaceBright),
    TALLYWICK_ROLE(surfaceContainerLowest), TALLYWICK_ROLE(surfaceContainerLow),
    TALLYWICK_ROLE(surfaceContainer), TALLYWICK_ROLE(surfaceContainerHigh),
    TALLYWICK_ROLE(surfaceContainerHighest),
    TALLYWICK_ROLE(outline), TALLYWICK_ROLE(outlineVariant),
    TALLYWICK_ROLE(inverseSurface), TALLYWICK_ROLE(inverseOnSurface),
    TALLYWICK_ROLE(inversePrimary),
    TALLYWICK_ROLE(shadow), TALLYWICK_ROLE(scrim), TALLYWICK_ROLE(surfaceTint),
};
#undef TALLYWICK_ROLE

enum class Palette { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

// A value that follows the contrast level: `low` at -1, `normal` at 0,
// `medium` at 0.5, `high` at 1, straight lines between.
struct Curve
{
    double low, normal, medium, high;

    constexpr Curve(double low, double normal, double medium, double high)
        : low(low), normal(normal), medium(medium), high(high)
    {
    }
    constexpr Curve(double constant = 0.0)
        : Curve(constant, constant, constant, constant)
    {
    }

    double at(double level) const
    {
        const auto lerp = [](double start, double stop, double amount) {
            return (1.0 - amount) * start + amount * stop;
        };
        if (level <= -1.0)
            return low;
        if (level < 0.0)
            return lerp(low, normal, level + 1.0);
        if (level < 0.5)
            return lerp(normal, medium, level / 0.5);
        if (level < 1.0)
            return lerp(medium, high, (level - 0.5) / 0.5);
        return high;
    }
};

// How one role gets its tone. `contrast` is the minimum WCAG ratio against
// `background`. Accent/container pairs (`nearer` is the container, `farther`
// the accent) must also stay 10 tones apart, so that the accent reads
// against its own container as well as against the surface.
struct Rule
{
    Palette palette;
    Curve lightTone;
    Curve darkTone;
    Role background = NoRole;
    Curve contrast = 1.0;
    Role nearer = NoRole;
    Role farther = NoRole;
};

constexpr double kPairDelta = 10.0;

// The accent group shared by primary, secondary, tertiary and error.
constexpr void accentRules(std::array<Rule, RoleCount> &rules, Role accent, Palette palette)
{
    const Role onAccent = Role(accent + 1);
    const Role container = Role(accent + 2);
    const Role onContainer = Role(accent + 3);
    rules[accent] = {palette, 40, 80, HighestSurface, {3, 4.5, 7, 7}, container, accent};
    rules[onAccent] = {palette, 100, 20, accent, {4.5, 7, 11, 21}};
    rules[container] = {palette, 90, 30, HighestSurface, {1, 1, 3, 4.5}, container, accent};
    rules[onContainer] = {palette, 30, 90, container, {3, 4.5, 7, 11}};
}

constexpr std::array<Rule, RoleCount> makeRules()
{
    using P = Palette;
    std::array<Rule, RoleCount> r{};
    accentRules(r, Primary, P::Primary);
    accentRules(r, Secondary, P::Secondary);
    accentRules(r, Tertiary, P::Tertiary);
    accentRules(r, Error, P::Error);
    r[Background] = {P::Neutral, 98, 6};
    r[OnBackground] = {P::Neutral, 10, 90, Background, {3, 3, 4.5, 7}};
    r[Surface] = {P::Neutral, 98, 6};
    r[OnSurface] = {P::Neutral, 10, 90, HighestSurface, {4.5, 7, 11, 21}};
    r[SurfaceVariant] = {P::NeutralVariant, 90, 30};
    r[OnSurfaceVariant] = {P::NeutralVariant, 30, 80, HighestSurface, {3, 4.5, 7, 11}};
    // Containers spread further from the surface as contrast rises.
    r[SurfaceDim] = {P::Neutral, {87, 87, 80, 75}, 6};
    r[SurfaceBright] = {P::Neutral, 98, {24, 24, 29, 34}};
    r[SurfaceContainerLowest] = {P::Neutral, 100, {4, 4, 2, 0}};
    r[SurfaceContainerLow] = {P::Neutral, {96, 96, 96, 95}, {10, 10, 11, 12}};
    r[SurfaceContainer] = {P::Neutral, {94, 94, 92, 90}, {12, 12, 16, 20}};
    r[SurfaceContainerHigh] = {P::Neutral, {92, 92, 88, 85}, {17, 17, 21, 25}};
    r[SurfaceContainerHighest] = {P::Neutral, {90, 90, 84, 80}, {22, 22, 26, 30}};
    r[Outline] = {P::NeutralVariant, 50, 60, HighestSurface, {1.5, 3, 4.5, 7}};
    r[OutlineVariant] = {P::NeutralVariant, 80, 30, HighestSurface, {1, 1, 3, 4.5}};
    r[InverseSurface] = {P::Neutral, 20, 90};
    r[InverseOnSurface] = {P::Neutral, 95, 20, InverseSurface, {4.5, 7, 11, 21}};
    r[InversePrimary] = {P::Primary, 80, 40, InverseSurface, {3, 4.5, 7, 7}};
    r[Shadow] = {P::Neutral, 0, 0};
    r[Scrim] = {P::Neutral, 0, 0};
    r[SurfaceTint] = {P::Primary, 40, 80};
    return r;
}

constexpr std::array<Rule, RoleCount> kRules = makeRules();

// --- Contrast by tone ------------------------------------------------------

// The darkest tone lighter than `tone` that reaches `ratio` against it, or
// -1 when even white does not. The 0.4 margin keeps the ratio once the
// palette has rounded the colour to 8-bit sRGB.
double lighterTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double result = lstarFromY(lightY) + 0.4;
    return result < 0 || result > 100 ? -1.0 : result;
}

// The same towards black.
double darkerTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double result = lstarFromY(darkY) - 0.4;
    return result < 0 || result > 100 ? -1.0 : result;
}

double roundHalfUp(double x)
{
    return std::floor(x + 0.5);
}

// Tones below 60 look better with light text on them.
bool tonePrefersLightForeground(double tone)
{
    return roundHalfUp(tone) < 60.0;
}

// A tone for text on `bgTone` reaching `ratio`, on the side the background
// prefers; when neither side can reach it, the side that comes closer.
double foregroundTone(double bgTone, double ratio)
{
    // Out of reach on a side means the end of the scale on that side.
    const double lighterSafe = lighterTone(bgTone, ratio);
    const double lighter = lighterSafe < 0.0 ? 100.0 : lighterSafe;
    const double darkerSafe = darkerTone(bgTone, ratio);
    const double darker = darkerSafe < 0.0 ? 0.0 : darkerSafe;
    const double lighterRatio = contrastRatioOfTones(lighter, bgTone);
    const double darkerRatio = contrastRatioOfTones(darker, bgTone);
    if (tonePrefersLightForeground(bgTone)) {
        // Both sides can fall short of a high ratio; then stay light unless
        // dark is clearly better.
        const bool negligibleDifference = std::abs(lighterRatio - darkerRatio) < 0.1
                                          && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighter
                                                                                            : darker;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

// --- Resolving tones -------------------------------------------------------

class Resolver
{
public:
    Resolver(bool dark, double contrastLevel)
        : m_dark(dark)
        , m_level(contrastLevel)
    {
    }

    double tone(Role role) const
    {
        if (role == HighestSurface)
            role = m_dark ? SurfaceBright : SurfaceDim;
        const Rule &rule = kRules[role];
        if (rule.nearer != NoRole)
            return pairTone(role, rule);
        double answer = initialTone(rule);
        if (rule.background == NoRole)
            return answer;
        const double bgTone = tone(rule.background);
        const double ratio = rule.contrast.at(m_level);
        // A tone that already reaches the ratio stays, except when contrast
        // is reduced: then everything goes to the bare minimum.
        if (contrastRatioOfTones(bgTone, answer) < ratio || reducing())
            answer = foregroundTone(bgTone, ratio);
        return answer;
    }

private:
    bool reducing() const { return m_level < 0; }

    double initialTone(const Rule &rule) const
    {
        return (m_dark ? rule.darkTone : rule.lightTone).at(m_level);
    }

    // The tone a member of a pair would take on its own.
    double ownTone(const Rule &rule, double bgTone) const
    {
        const double ratio = rule.contrast.at(m_level);
        const double initial = initialTone(rule);
        if (contrastRatioOfTones(bgTone, initial) >= ratio && !reducing())
            return initial;
        return foregroundTone(bgTone, ratio);
    }

    double pairTone(Role role, const Rule &rule) const
    {
        const double bgTone = tone(rule.background);
        double nTone = ownTone(kRules[rule.nearer], bgTone);
        double fTone = ownTone(kRules[rule.farther], bgTone);
        // Away from the surface: darker on light schemes, lighter on dark.
        const double expansionDir = m_dark ? 1 : -1;

        // The accent moves out to keep the distance; should it hit the end of
        // the scale, the container moves back instead.
        if ((fTone - nTone) * expansionDir < kPairDelta) {
            fTone = std::clamp(nTone + kPairDelta * expansionDir, 0.0, 100.0);
            if ((fTone - nTone) * expansionDir < kPairDelta)
                nTone = std::clamp(fTone - kPairDelta * expansionDir, 0.0, 100.0);
        }

        // Tones 50..59 make awkward backgrounds: neither light nor dark text
        // reads well on them. A container there moves out to 49 or 60 and
        // pushes the accent along to keep the distance; an accent there just
        // moves out.
        if (50 <= nTone && nTone < 60) {
            nTone = expansionDir > 0 ? 60 : 49;
            fTone = expansionDir > 0 ? std::max(fTone, nTone + kPairDelta) : std::min(fTone, nTone - kPairDelta);
        } else if (50 <= fTone && fTone < 60) {
            fTone = expansionDir > 0 ? 60 : 49;
        }
        return role == rule.nearer ? nTone : fTone;
    }

    bool m_dark;
    double m_level;
};

} // namespace

ColorScheme schemeFromSeed(Argb seed, bool dark, double contrastLevel)
{
    const double hue = Hct::fromArgb(seed).hue();
    const double tertiaryHue = std::fmod(hue + 60.0, 360.0);
    const std::array<TonalPalette, 6> palettes = {
        TonalPalette(hue, 36.0),         // primary
        TonalPalette(hue, 16.0),         // secondary
        TonalPalette(tertiaryHue, 24.0), // tertiary
        TonalPalette(hue, 6.0),          // neutral
        TonalPalette(hue, 8.0),          // neutral variant
        TonalPalette(25.0, 84.0),        // error
    };

    const Resolver resolver(dark, contrastLevel);
    ColorScheme scheme;
    for (int role = 0; role < RoleCount; ++role) {
        const TonalPalette &palette = palettes[static_cast<std::size_t>(kRules[role].palette)];
        scheme.*kRoles[role].member = palette.tone(resolver.tone(Role(role)));
    }
    return scheme;
}

ColorScheme lightSchemeFromSeed(Argb seed, double contrastLevel)
{
    return schemeFromSeed(seed, false, contrastLevel);
}

ColorScheme darkSchemeFromSeed(Argb seed, double contrastLevel)
{
    return schemeFromSeed(seed, true, contrastLevel);
}

std::span<const ColorRole> colorRoles()
{
    return kRoles;
}

std::optional<Argb> roleColor(const ColorScheme &scheme, std::string_view name)
{
    for (const ColorRole &role : kRoles) {
        if (role.name == name)
            return scheme.*role.member;
    }
    return std::nullopt;
}

} // namespace tallywick::theme
