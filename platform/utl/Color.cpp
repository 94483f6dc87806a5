/*
 * Converts a COLORREF to hue, saturation and lightness, changes one or two of them, and converts
 * back; blending alone works on the raw channels. Greys are recognised by their equal bytes and
 * handled apart, because their hue of 0 would otherwise act as red once they gained saturation.
 */
#include "utl/Color.h"

#include <algorithm>
#include <cmath>

namespace {

struct Hsl {
    double h = 0.0; // degrees, 0..360
    double s = 0.0; // 0..1
    double l = 0.0; // 0..1
};

bool IsGrey(COLORREF c)
{
    return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
}

Hsl ToHsl(COLORREF c)
{
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsl out;
    out.l = (hi + lo) / 2.0;
    const double d = hi - lo;
    // For a grey, hue and saturation stay 0, which also avoids dividing by zero below.
    if (d <= 0.0)
        return out;
    out.s = out.l > 0.5 ? d / (2.0 - hi - lo) : d / (hi + lo);
    // Adding 6 keeps the hue positive: RGB(255, 0, 255) gives (0 - 1) / 1 + 6 = 5, so 300 degrees.
    if (hi == r)
        out.h = 60.0 * std::fmod((g - b) / d + 6.0, 6.0);
    else if (hi == g)
        out.h = 60.0 * ((b - r) / d + 2.0);
    else
        out.h = 60.0 * ((r - g) / d + 4.0);
    return out;
}

double HueChannel(double p, double q, double t)
{
    // t arrives between -1/3 and 4/3; adding 1 first lets fmod wrap the negative ones too.
    t = std::fmod(t + 1.0, 1.0);
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

unsigned ToByte(double v)
{
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

COLORREF FromHsl(const Hsl& c)
{
    if (c.s <= 0.0)
        return RGB(ToByte(c.l), ToByte(c.l), ToByte(c.l));
    const double q = c.l < 0.5 ? c.l * (1.0 + c.s) : c.l + c.s - c.l * c.s;
    const double p = 2.0 * c.l - q;
    const double h = c.h / 360.0;
    return RGB(ToByte(HueChannel(p, q, h + 1.0 / 3.0)), ToByte(HueChannel(p, q, h)),
               ToByte(HueChannel(p, q, h - 1.0 / 3.0)));
}

// Moves v (0..1) the given share of the way towards 1 (positive) or 0 (negative).
double Shift(double v, int percent)
{
    // A v of 0.4 becomes 0.7 at 50 percent and 0.2 at -50.
    const double f = std::clamp(percent, -100, 100) / 100.0;
    return f >= 0.0 ? v + (1.0 - v) * f : v * (1.0 + f);
}

// A grey has no hue to turn; the accents give it a warm one so that it can still stand out.
constexpr double kGreyAccentHue = 30.0;
constexpr double kGreyAccentSaturation = 0.5;

COLORREF TurnHue(COLORREF color, double degrees)
{
    Hsl c = ToHsl(color);
    // The lightness is kept, so black and white come out unchanged.
    if (IsGrey(color)) {
        c.h = kGreyAccentHue;
        c.s = kGreyAccentSaturation;
    } else {
        // Adding 360 keeps a backward turn in range: a hue of 10 turned by -30 gives 340.
        c.h = std::fmod(c.h + degrees + 360.0, 360.0);
    }
    return FromHsl(c);
}

} // namespace

COLORREF AdjustColor(COLORREF color, int percent, int percent2)
{
    Hsl c = ToHsl(color);
    c.l = Shift(c.l, percent);
    if (!IsGrey(color))
        c.s = Shift(c.s, percent2);
    return FromHsl(c);
}

COLORREF GetAccentColor(COLORREF color)
{
    return TurnHue(color, 180.0);
}

COLORREF GetAccentColorEx(COLORREF color)
{
    return TurnHue(color, -30.0);
}

COLORREF BlendColor(COLORREF first, COLORREF second, int percent)
{
    auto mix = [percent](int a, int b) {
        // Integer division drops the fraction: 255 and 0 at 50 percent give 127. The clamp matters
        // for a percent outside 0..100.
        return static_cast<unsigned>(std::clamp((percent * a + (100 - percent) * b) / 100, 0, 255));
    };
    return RGB(mix(GetRValue(first), GetRValue(second)), mix(GetGValue(first), GetGValue(second)),
               mix(GetBValue(first), GetBValue(second)));
}
