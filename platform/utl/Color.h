// Derived colours for the flat look of lists, toolbars and buttons: shades, accents and
// mixes of a base colour (usually a system colour), all in COLORREF as the callers keep them.
//
// AdjustColor works in hue/saturation/lightness:
//   percent  > 0 moves the lightness that share of the way towards white, < 0 towards black
//            (95 gives the pale stripe of a list row, -50 a dark text colour);
//   percent2 > 0 moves the saturation that share of the way towards full colour, < 0 towards
//            grey (-70 gives the quiet band of a caption, 70 a vivid hover fill).
// Both are clamped to -100..100; a grey has no hue, so its saturation never changes.
#pragma once

#include "win/types.h"

#include <wx/colour.h>

COLORREF AdjustColor(COLORREF color, int percent, int percent2 = 0);

// A contrasting colour for highlighted buttons: the opposite hue, same saturation and
// lightness. A grey (no hue of its own) gets a warm orange tint of its lightness, so that a
// later AdjustColor with a positive percent2 still brings out a colour.
COLORREF GetAccentColor(COLORREF color);

// A quieter second accent: the hue turned by 30 degrees (towards green for blue, towards red
// for yellow), same saturation and lightness; a grey gets the same warm tint as above.
COLORREF GetAccentColorEx(COLORREF color);

// Each channel = (percent × first + (100 − percent) × second) / 100, clamped to 0..255.
COLORREF BlendColor(COLORREF first, COLORREF second, int percent);

inline wxColour ToWxColour(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline COLORREF ToColorRef(const wxColour& c)
{
    return RGB(c.Red(), c.Green(), c.Blue());
}
