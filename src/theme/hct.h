// SPDX-License-Identifier: MIT
#pragma once

// HCT: hue and chroma from CAM16, tone from CIE L*. The colour space the
// Material 3 schemes are built in: tone alone decides contrast between two
// colours, while hue and chroma stay perceptually steady as tone changes.
//
// Colours are plain ARGB words (0xAARRGGBB). Alpha is ignored on the way in
// and always 0xFF on the way out.

#include <cstdint>

namespace tallywick::theme {

using Argb = std::uint32_t;

// CIE L* (0..100) <-> relative luminance Y (0..100).
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);

// The grey with the given L*.
Argb argbFromLstar(double lstar);

// CAM16 hue (degrees, [0, 360)) and chroma of an sRGB colour under the
// default viewing conditions (D65, 200/pi * Y(L*=50)/100 cd/m^2 adapting
// luminance, L*=50 background, average surround).
struct Cam16
{
    double hue = 0.0;
    double chroma = 0.0;
    double j = 0.0; // lightness
};
Cam16 cam16FromArgb(Argb argb);

// The sRGB colour with the given hue and tone whose chroma is as close to the
// requested one as the gamut allows. Tone is kept; when the chroma cannot be
// reached, the most chromatic in-gamut colour of that hue and tone is taken.
Argb solveHct(double hue, double chroma, double tone);

class Hct
{
public:
    static Hct fromArgb(Argb argb);
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    Argb argb() const { return m_argb; }

private:
    explicit Hct(Argb argb);

    Argb m_argb = 0xFF000000;
    double m_hue = 0.0;
    double m_chroma = 0.0;
    double m_tone = 0.0;
};

// WCAG contrast ratio (1..21) of two tones.
double contrastRatioOfTones(double toneA, double toneB);

// `color` where it has at least `ratio` contrast with `background`;
// otherwise the colour of its hue and chroma (as far as the gamut allows) at
// the tone nearest its own that has it, or, where no tone has it, at the
// tone with the most contrast.
Argb readableOn(Argb color, Argb background, double ratio);

} // namespace tallywick::theme
