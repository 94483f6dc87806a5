/*
 * Converts between font heights in pixels and sizes in points, and builds on that to turn a wx
 * font into a description and back. Both directions must use the same resolution for a size to
 * survive the round trip, apart from rounding to whole pixels.
 */
#include "win/gdi.h"

#include <wx/gdicmn.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is taken in 64 bits, and rounding works on magnitudes with the sign put back
    // last: -5 × 1 / 2 gives 2 remainder 1, rounded up to 3, so -3.
    const long long num = static_cast<long long>(a) * b;
    const long long den = std::llabs(static_cast<long long>(c));
    long long q = std::llabs(num) / den;
    if ((std::llabs(num) % den) * 2 >= den)
        ++q;
    return static_cast<int>(((num < 0) != (c < 0)) ? -q : q);
}

int ScreenLogPixelsY()
{
    const int ppi = wxGetDisplayPPI().y;
    return ppi > 0 ? ppi : 96;
}

double LogFontPointSize(const LOGFONTW& lf, int logPixelsY)
{
    if (lf.lfHeight == 0 || logPixelsY <= 0)
        return 0.0;
    // A positive height is the cell height, which holds the internal leading as well; the
    // usual leading of a text face is about a fifth of the character height.
    const double pixels = lf.lfHeight < 0 ? -static_cast<double>(lf.lfHeight) : lf.lfHeight / 1.2;
    // At 96 pixels per inch a height of -16 gives 12 points, while +16 counts as 13.33 pixels and
    // gives 10.
    return pixels * 72.0 / logPixelsY;
}

LONG LogFontHeight(double points, int logPixelsY)
{
    return -static_cast<LONG>(std::lround(points * logPixelsY / 72.0));
}

LOGFONTW LogFontFromFont(const wxFont& font, int logPixelsY)
{
    if (!font.IsOk())
        return LOGFONTW();
    return DescribeFont(font, LogFontHeight(font.GetFractionalPointSize(), logPixelsY));
}

wxFont CreateFontIndirect(const LOGFONTW& lf, int logPixelsY)
{
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    double points = LogFontPointSize(lf, logPixelsY);
    // Height 0 and an unusable resolution both arrive here as 0.
    if (points <= 0.0)
        points = gui.GetFractionalPointSize();
    if (points > kMaxFontPoints)
        return wxFont();

    wxFontInfo info(points);
    const wxString face = GetFaceName(lf);
    info.FaceName(face.empty() ? gui.GetFaceName() : face);
    info.Weight(lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000));
    info.Italic(lf.lfItalic != 0);
    info.Underlined(lf.lfUnderline != 0);
    info.Strikethrough(lf.lfStrikeOut != 0);
    wxFont font(info);
    return font.IsOk() ? font : wxFont();
}
