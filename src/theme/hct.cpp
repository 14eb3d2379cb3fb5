// SPDX-License-Identifier: MIT
#include "theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tallywick::theme {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// Linear sRGB (0..100) to XYZ (D65, Y 0..100).
constexpr Mat3 kSrgbToXyz = {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

// XYZ to the CAM16 cone space (CAT16).
constexpr Mat3 kXyzToCam16Rgb = {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

// The rows of kSrgbToXyz sum to these numbers divided by 100, so linear white (100, 100, 100)
// lands here: 0.41233895 + 0.35762064 + 0.18051042 gives X = 95.047. The two constants must be
// changed together.
constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};

Vec3 multiply(const Mat3 &m, const Vec3 &v)
{
    return {
        m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
        m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2],
    };
}

// The product applies b first and a second when it multiplies a vector, so chains of matrices read
// from right to left.
Mat3 multiply(const Mat3 &a, const Mat3 &b)
{
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// Inverts by cofactors: c00, c01 and c02 belong to the first row, and the determinant is expanded
// along that row. The matrix must be invertible, as every entry is divided by the determinant.
Mat3 inverse(const Mat3 &m)
{
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    return {{
        {c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
        {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
        {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det},
    }};
}

double signum(double x)
{
    return x < 0 ? -1.0 : (x == 0 ? 0.0 : 1.0);
}

double lerp(double start, double stop, double amount)
{
    return (1.0 - amount) * start + amount * stop;
}

// fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// The four added turns make the sum positive before fmod. Callers pass differences of two atan2
// angles, which never go below -2 pi, so the result is from 0 to under a full turn.
double sanitizeRadians(double angle)
{
    return std::fmod(angle + kPi * 8, kPi * 2);
}

// CIE L*a*b* companding.
double labF(double t)
{
    // The cube root and the straight line meet at e: kappa * e is 8, so the line gives (8 + 16) /
    // 116 = 0.2069, which is also the cube root of e. Changing one constant alone would open a
    // step there.
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16) / 116;
}

// Undoes labF. The branch is chosen by the cube, which is t itself on the curved part: a lightness
// of 8 arrives as 24 / 116, falls on the straight part and gives 8 / kappa, which is e.
double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116 * ft - 16) / kappa;
}

// An 8-bit sRGB channel (fractional values allowed) to linear 0..100.
double linearized(double component)
{
    const double normalized = component / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// Linear 0..100 to an unrounded 8-bit sRGB channel.
double trueDelinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double v = normalized <= 0.0031308 ? normalized * 12.92
                                             : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return v * 255.0;
}

// The clamp takes in the small overshoot past 100 that findResultByJ lets through, and negative
// values from tones below 0.
int delinearized(double linear)
{
    // floor(x + 0.5): halves round up, the same on every platform.
    const double rounded = std::floor(trueDelinearized(linear) + 0.5);
    return static_cast<int>(std::clamp(rounded, 0.0, 255.0));
}

// Alpha is always full, so no colour built here equals 0. findResultByJ relies on that to use 0
// for "no answer".
Argb argbFromRgb(int r, int g, int b)
{
    return 0xFF000000u | (Argb(r & 0xFF) << 16) | (Argb(g & 0xFF) << 8) | Argb(b & 0xFF);
}

Argb argbFromLinrgb(const Vec3 &linrgb)
{
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 linrgbFromArgb(Argb argb)
{
    return {linearized((argb >> 16) & 0xFF), linearized((argb >> 8) & 0xFF), linearized(argb & 0xFF)};
}

// The CAM16 constants for one fixed viewing situation, shared by the forward conversion and the
// solver. Both must use the same set, or a solved colour would not measure back to the hue and
// chroma asked for.
struct ViewingConditions
{
    double n = 0, aw = 0, nbb = 0, ncb = 0, c = 0, nc = 0, fl = 0, flRoot = 0, z = 0;
    Vec3 rgbD{};
    // Linear sRGB straight to the discounted, luminance-scaled cone responses
    // that go into the CAM16 compression, and back; the solver works in these.
    Mat3 scaledDiscountFromLinrgb{};
    Mat3 linrgbFromScaledDiscount{};
};

// The steps build on each other: the white's cone response gives rgbD, then fl and nbb are needed
// for aw, and the matrices need rgbD and fl.
ViewingConditions makeDefaultViewingConditions()
{
    // Lightness 50 has Y = 18.42, so this comes to about 11.73.
    const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    ViewingConditions vc;
    const Vec3 rgbW = multiply(kXyzToCam16Rgb, kWhitePointD65);
    // With a surround of 2.0, f is 1.0, which makes c 0.69 and nc 1.0.
    const double f = 0.8 + surround / 10.0;
    vc.c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    // The degree of adaptation to the white point, here about 0.845. At 1 rgbD would map the white
    // fully to 100 in each cone channel, at 0 it would leave the colours as they are.
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    vc.nc = f;
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.flRoot = std::pow(vc.fl, 0.25);
    vc.n = yFromLstar(backgroundLstar) / kWhitePointD65[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;

    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    // The weights 2, 1 and 1/20 are those of p2 in cam16FromArgb, so white divides by itself there
    // and gets J = 100.
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;

    Mat3 scale{};
    for (int i = 0; i < 3; ++i)
        scale[i][i] = vc.rgbD[i] * vc.fl / 100.0;
    // Read from the right: linear sRGB to XYZ, to cone responses, then scaled per channel. Folding
    // it into one matrix lets hueOf and the Newton loop do a single multiplication.
    vc.scaledDiscountFromLinrgb = multiply(scale, multiply(kXyzToCam16Rgb, kSrgbToXyz));
    vc.linrgbFromScaledDiscount = inverse(vc.scaledDiscountFromLinrgb);
    return vc;
}

// Built on first use and then shared. The language guarantees that a local static is initialised
// once even when several threads arrive together.
const ViewingConditions &viewingConditions()
{
    static const ViewingConditions vc = makeDefaultViewingConditions();
    return vc;
}

// The linear channel values at which an 8-bit channel rounds to the next
// integer: 100 * linear((i + 0.5) / 255) for i = 0..254. The boundary search
// stops on these, since nothing between two of them changes the result.
const std::array<double, 255> &criticalPlanes()
{
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> p{};
        for (int i = 0; i < 255; ++i)
            p[i] = linearized(i + 0.5);
        return p;
    }();
    return planes;
}

// ---------------------------------------------------------------------------
// Solving HCT to sRGB.
//
// With tone fixed, Y is fixed, so the candidates lie on one plane of the
// linear RGB cube. First try Newton's method on CAM16 J (Y is close to
// monotonic in J for a given hue and chroma); if the answer falls outside the
// cube, the chroma is not reachable and the result is the point on the
// plane's boundary with the requested hue, found by bisection.

double chromaticAdaptation(double component)
{
    // The power is taken of the absolute value and the sign put back, since pow of a negative
    // number with a fractional exponent is NaN. The result stays within -400..400. No fl appears
    // here because the input is already scaled by it.
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted)
{
    const double adaptedAbs = std::abs(adapted);
    // Solves adapted = 400 * af / (af + 27.13) for af: an adapted value of 200 gives 27.13. Past
    // 400 no cone response exists and the quotient turns negative, so it is held at 0.
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue angle (radians) of a linear sRGB colour.
double hueOf(const Vec3 &linrgb)
{
    // The same opponent formulas as in cam16FromArgb, without lightness and chroma. The angle is
    // in -pi..pi and is left so, because areInCyclicOrder wraps the differences.
    const Vec3 scaled = multiply(viewingConditions().scaledDiscountFromLinrgb, linrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

// True when, turning upwards from a, b comes before c. For 350, 10 and 20 degrees the distances
// are 20 and 30, so it holds across the zero point. When a equals c the right side is 0 and the
// answer is false for every b.
bool areInCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 lerpPoint(const Vec3 &source, double t, const Vec3 &target)
{
    return {
        source[0] + (target[0] - source[0]) * t,
        source[1] + (target[1] - source[1]) * t,
        source[2] + (target[2] - source[2]) * t,
    };
}

// The point on segment source-target whose coordinate on `axis` is
// `coordinate`.
Vec3 setCoordinate(const Vec3 &source, double coordinate, const Vec3 &target, int axis)
{
    // Source and target must differ on this axis; bisectToLimit skips the axes where they don't.
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return lerpPoint(source, t, target);
}

bool isBounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

// The same as the Y row of kSrgbToXyz. They must agree, or the solver would aim at another
// luminance than lstarFromArgb measures.
constexpr Vec3 kYFromLinrgb = {0.2126, 0.7152, 0.0722};
// isBounded admits nothing below 0, so a negative first coordinate is enough to recognise a miss.
constexpr Vec3 kNoVertex = {-1.0, -1.0, -1.0};

// Where the plane of luminance y cuts the n-th of the 12 edges of the RGB
// cube, or kNoVertex when it misses that edge.
Vec3 nthVertex(double y, int n)
{
    const double kR = kYFromLinrgb[0];
    const double kG = kYFromLinrgb[1];
    const double kB = kYFromLinrgb[2];
    // The two fixed coordinates run through the four corners (0, 0), (0, 100), (100, 0), (100,
    // 100) as n counts. Edges 0..3 run along red, 4..7 along green and 8..11 along blue. For y =
    // 50 and n = 5, blue is 0 and red 100, so green is (50 - 21.26) / 0.7152 = 40.2 and the edge
    // is hit.
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double g = coordA, b = coordB;
        const double r = (y - g * kG - b * kB) / kR;
        return isBounded(r) ? Vec3{r, g, b} : kNoVertex;
    }
    if (n < 8) {
        const double b = coordA, r = coordB;
        const double g = (y - r * kR - b * kB) / kG;
        return isBounded(g) ? Vec3{r, g, b} : kNoVertex;
    }
    const double r = coordA, g = coordB;
    const double b = (y - r * kR - g * kG) / kB;
    return isBounded(b) ? Vec3{r, g, b} : kNoVertex;
}

// The two vertices of the plane's boundary polygon between which the
// target hue lies.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue)
{
    Vec3 left = kNoVertex;
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0)
            continue;
        const double midHue = hueOf(mid);
        if (!initialized) {
            // A single vertex is both ends of the arc, which then stands for the whole circle.
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // With both ends equal areInCyclicOrder is false for everything, so the second vertex must
        // be let in by `uncut`. Later vertices count only if they lie inside the arc still held,
        // and each one cuts it down to the part with the target hue.
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

Vec3 bisectToLimit(double y, double targetHue)
{
    const auto &planes = criticalPlanes();
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        // The ends already agree on this axis, so there is nothing to halve and setCoordinate
        // would divide by zero.
        if (left[axis] == right[axis])
            continue;
        int lPlane = -1;
        int rPlane = 255;
        // Plane i lies at channel value i + 0.5, hence the - 0.5. Rounding goes outwards so that
        // the planes enclose the segment: channels 10.2 and 20.7 give planes 9 and 21. The ends of
        // the scale give -1 and 255, which are no valid indices, but mPlane lies strictly between
        // the two and so stays in 0..254.
        if (left[axis] < right[axis]) {
            lPlane = int(std::floor(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::ceil(trueDelinearized(right[axis]) - 0.5));
        } else {
            lPlane = int(std::ceil(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::floor(trueDelinearized(right[axis]) - 0.5));
        }
        // The planes are at most 256 apart, which eight halvings bring down to 1.
        for (int i = 0; i < 8; ++i) {
            if (std::abs(rPlane - lPlane) <= 1)
                break;
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = setCoordinate(left, planes[mPlane], right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                // leftHue must move along with left, as every later test measures from it, on the
                // following axes too.
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    // The midpoint of two points on the luminance plane is still on it, and it stays off the
    // rounding boundaries where the ends may lie.
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Newton's method on J; 0 when the answer is outside the sRGB gamut (0 is
// never a valid result, being fully transparent).
Argb findResultByJ(double hueRadians, double chroma, double y)
{
    const ViewingConditions &vc = viewingConditions();
    // A first guess from Y growing roughly with the square of J; the Newton step below uses the
    // same relation for its slope.
    double j = std::sqrt(y) * 11.0;
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // Undoes the chroma formula of cam16FromArgb. Zero chroma or zero J is taken apart to
        // avoid dividing by zero.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        // The hue fixes the direction of (a, b), and gamma is the length along it that yields the
        // wanted chroma. The next lines turn p2, a and b back into cone responses.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled = {inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                             inverseChromaticAdaptation(bA)};
        const Vec3 linrgb = multiply(vc.linrgbFromScaledDiscount, scaled);
        // A negative channel lies outside the cube, and the search gives up at once rather than
        // hoping that a later round comes back in.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return 0;
        const double fnj = kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1]
                           + kYFromLinrgb[2] * linrgb[2];
        if (fnj <= 0)
            return 0;
        // The fifth round is accepted whatever its remaining error, so the loop always ends in a
        // return. The upper limit is tested only on the final answer, since early rounds may
        // overshoot.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return 0;
            return argbFromLinrgb(linrgb);
        }
        // 2 * f(j) / j stands in for f'(j).
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return 0;
}

} // namespace

// Tone 0 gives Y 0, 50 gives 18.42 and 100 gives 100. Tone and luminance determine each other,
// which lets the solver search at a fixed Y.
double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(Argb argb)
{
    const Vec3 xyz = multiply(kSrgbToXyz, linrgbFromArgb(argb));
    return lstarFromY(xyz[1]);
}

// The luminance weights add up to 1, so a grey's Y is its linear channel value and no solving is
// needed. Tone 50 gives channel 119, or 0xFF777777.
Argb argbFromLstar(double lstar)
{
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

// Goes from sRGB to hue in degrees, chroma and J. Black comes out with chroma and J of 0; the
// 0.305 added to u keeps the division defined there.
Cam16 cam16FromArgb(Argb argb)
{
    const ViewingConditions &vc = viewingConditions();
    const Vec3 xyz = multiply(kSrgbToXyz, linrgbFromArgb(argb));
    const Vec3 cone = multiply(kXyzToCam16Rgb, xyz);

    Vec3 adapted{};
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        const double af = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        adapted[i] = signum(discounted) * 400.0 * af / (af + 27.13);
    }
    const double rA = adapted[0], gA = adapted[1], bA = adapted[2];

    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0; // redness-greenness
    const double b = (rA + gA - 2.0 * bA) / 9.0;           // yellowness-blueness
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double atanDegrees = std::atan2(b, a) * 180.0 / kPi;
    const double hue = atanDegrees < 0 ? atanDegrees + 360.0
                       : atanDegrees >= 360 ? atanDegrees - 360.0
                                            : atanDegrees;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);

    const double eHue = 0.25 * (std::cos(hue * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = (50000.0 / 13.0) * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    return {hue, chroma, j};
}

Argb solveHct(double hue, double chroma, double tone)
{
    // Without chroma, or at black and white, the hue has no effect and the grey is the answer.
    // Tones outside 0..100 also end here and are clamped to black or white.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) / 180 * kPi;
    const double y = yFromLstar(tone);
    if (const Argb exact = findResultByJ(hueRadians, chroma, y); exact != 0)
        return exact;
    // The chroma asked for does not fit in sRGB at this tone. Hue and tone are kept and the chroma
    // gives way.
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

// The three values are measured from the colour itself. After from() they can therefore differ
// from those requested, through rounding to 8 bits or a chroma that was out of reach.
Hct::Hct(Argb argb)
    : m_argb(argb | 0xFF000000u)
{
    const Cam16 cam = cam16FromArgb(m_argb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    m_tone = lstarFromArgb(m_argb);
}

Hct Hct::fromArgb(Argb argb)
{
    return Hct(argb);
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return Hct(solveHct(hue, chroma, tone));
}

// The order of the arguments does not matter. The ratio runs from 1 for equal tones to 105 / 5 =
// 21 for black on white.
double contrastRatioOfTones(double toneA, double toneB)
{
    const double yA = yFromLstar(std::clamp(toneA, 0.0, 100.0));
    const double yB = yFromLstar(std::clamp(toneB, 0.0, 100.0));
    return (std::max(yA, yB) + 5.0) / (std::min(yA, yB) + 5.0);
}

// Keeps the colour if it has the contrast, otherwise moves only its tone, by as little as will do.
// Chroma may still drop where the new tone cannot hold it. The alpha of both colours is ignored.
Argb readableOn(Argb color, Argb background, double ratio)
{
    const double back = lstarFromArgb(background);
    const Hct hct = Hct::fromArgb(color);
    const double tone = hct.tone();
    if (contrastRatioOfTones(tone, back) >= ratio)
        return color | 0xFF000000u;

    // The contrast grows with the distance from the background's tone, on
    // either side of it: the nearest tone that has it is found by halving.
    const auto nearest = [&](double from, double to) {
        // `far` always has the ratio and `near` does not, so returning `far` is right however
        // close they come. Thirty halvings narrow 100 tones to about a ten-millionth.
        double near = from, far = to;
        for (int i = 0; i < 30; ++i) {
            const double mid = (near + far) / 2;
            (contrastRatioOfTones(mid, back) >= ratio ? far : near) = mid;
        }
        return far;
    };
    const bool lighter = contrastRatioOfTones(100, back) >= ratio;
    const bool darker = contrastRatioOfTones(0, back) >= ratio;
    double target;
    // Each search starts at the background's tone when the colour is on its other side, as
    // contrast grows in one direction only from there. For tone 55 on 50 at ratio 3, the
    // candidates are about 84.6 and 19.3; the first is nearer and wins. A tie goes to the lighter
    // one.
    if (lighter && darker) {
        const double up = nearest(std::max(tone, back), 100);
        const double down = nearest(std::min(tone, back), 0);
        target = up - tone <= tone - down ? up : down;
    } else if (lighter) {
        target = nearest(std::max(tone, back), 100);
    } else if (darker) {
        target = nearest(std::min(tone, back), 0);
    } else {
        // Neither end reaches the ratio, so the better end is taken and the result falls short. At
        // 7 on tone 50, white has 4.48 and black 4.68, so it is black.
        target = contrastRatioOfTones(100, back) >= contrastRatioOfTones(0, back) ? 100 : 0;
    }
    // The colour's own tone comes out of 8-bit channels; step on until it
    // has the contrast too.
    const double step = target >= back ? 0.25 : -0.25;
    Argb out = Hct::from(hct.hue(), hct.chroma(), target).argb();
    // The clamp brings target exactly to 0 or 100 in the end, which stops the loop even if the
    // ratio is never met.
    while (contrastRatioOfTones(lstarFromArgb(out), back) < ratio && target > 0 && target < 100) {
        target = std::clamp(target + step, 0.0, 100.0);
        out = Hct::from(hct.hue(), hct.chroma(), target).argb();
    }
    return out;
}

} // namespace tallywick::theme
