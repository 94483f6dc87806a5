// Around the pen, brush and font descriptions (gdidesc.h): the special colour values, the
// class library's rounding of sizes, and fonts from a description in points on the screen.
//
// A font height follows the class library's rule: negative, the character height in pixels
// (-MulDiv(points, pixels per inch, 72)); positive, the cell height; 0, the default size.
#pragma once

#include "win/gdidesc.h"

// ---- special colours ------------------------------------------------------------------
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;    // no colour
constexpr COLORREF CLR_DEFAULT = 0xFF000000u; // the default colour of whoever shows it

// a × b / c rounded half away from zero, as the class library computes sizes; -1 for c = 0.
int MulDiv(int a, int b, int c);

// The largest size a font is made at: no face a screen or page shows comes near it, so a
// larger height is a damaged value and makes no font.
constexpr double kMaxFontPoints = 2000.0;

// Pixels per inch of the screen along y, as screen fonts are sized with it.
int ScreenLogPixelsY();

// The point size a height describes on a device of that resolution (0 for height 0).
double LogFontPointSize(const LOGFONTW& lf, int logPixelsY = ScreenLogPixelsY());
// The height that describes a point size (negative: character height).
LONG LogFontHeight(double points, int logPixelsY = ScreenLogPixelsY());

// The description of a wx font on the screen (face, size, weight, slant, underline,
// strike-out) and the screen font of a description. A description without a face name or
// size takes the system's GUI font for it; an invalid font comes back when the description
// can make none (a height beyond any font).
LOGFONTW LogFontFromFont(const wxFont& font, int logPixelsY = ScreenLogPixelsY());
wxFont CreateFontIndirect(const LOGFONTW& lf, int logPixelsY = ScreenLogPixelsY());
