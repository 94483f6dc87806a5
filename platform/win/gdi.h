// The pen, brush and logical-font descriptions that drawing objects keep and dialogs edit, in
// the layout the page-template files store them (little-endian 32-bit fields; the font is the
// 92-byte wide logical font), and their drawing objects on a wx device context.
//
// A font height follows the class library's rule: negative, the character height in pixels
// (-MulDiv(points, pixels per inch, 72)); positive, the cell height; 0, the default size.
#pragma once

#include "win/types.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/string.h>

class CArchive;

// ---- special colours ------------------------------------------------------------------
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;    // no colour
constexpr COLORREF CLR_DEFAULT = 0xFF000000u; // the default colour of whoever shows it

// ---- pens ------------------------------------------------------------------------------
enum : UINT {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth; // only x counts for drawing; y is kept as stored
    COLORREF lopnColor = 0;
};

// ---- brushes ---------------------------------------------------------------------------
enum : UINT {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HOLLOW = BS_NULL,
    BS_HATCHED = 2,
};

enum : UINT {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    DWORD lbHatch = 0; // 32 bits as the files keep it
};

// ---- fonts -----------------------------------------------------------------------------
enum : LONG {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900,
};

enum : BYTE {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    OUT_DEFAULT_PRECIS = 0,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    DEFAULT_PITCH = 0,
    FF_DONTCARE = 0,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
    FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
};

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    char16_t lfFaceName[LF_FACESIZE] = {}; // UTF-16; NUL-terminated unless all 32 are used
};
static_assert(sizeof(LOGFONTW) == 92, "the files keep the wide logical font in 92 bytes");
using LOGFONT = LOGFONTW;

// a × b / c rounded half away from zero, as the class library computes sizes; -1 for c = 0.
int MulDiv(int a, int b, int c);

// The face name of the description, and setting it (cut to 31 characters).
wxString GetFaceName(const LOGFONTW& lf);
void SetFaceName(LOGFONTW& lf, const wxString& face);

// Pixels per inch of the screen along y, as fonts are sized with it.
int ScreenLogPixelsY();

// The point size a height describes on a device of that resolution (0 for height 0).
double LogFontPointSize(const LOGFONTW& lf, int logPixelsY = ScreenLogPixelsY());
// The height that describes a point size (negative: character height).
LONG LogFontHeight(double points, int logPixelsY = ScreenLogPixelsY());

// The description of a wx font (face, size, weight, slant, underline, strike-out) and back.
// A description without a face name or size takes the system's GUI font for it. An invalid
// font comes back when the description cannot make one (a height beyond any font).
LOGFONTW LogFontFromFont(const wxFont& font, int logPixelsY = ScreenLogPixelsY());
wxFont CreateFontIndirect(const LOGFONTW& lf, int logPixelsY = ScreenLogPixelsY());

// Drawing objects of the descriptions: a pen of style PS_NULL, or a brush of style BS_NULL,
// draws nothing (wxTRANSPARENT_PEN / wxTRANSPARENT_BRUSH). Widths below 1 draw one pixel.
wxPen CreatePenIndirect(const LOGPEN& pen);
wxBrush CreateBrushIndirect(const LOGBRUSH& brush);

// The descriptions in the files: LOGPEN as four 32-bit values (style, width x, width y,
// colour), LOGBRUSH as three (style, colour, hatch), the font as its 92 bytes.
void WriteLogPen(CArchive& ar, const LOGPEN& pen);
LOGPEN ReadLogPen(CArchive& ar);
void WriteLogBrush(CArchive& ar, const LOGBRUSH& brush);
LOGBRUSH ReadLogBrush(CArchive& ar);
void WriteLogFont(CArchive& ar, const LOGFONTW& lf);
LOGFONTW ReadLogFont(CArchive& ar);
