// Pen, brush and logical-font descriptions as the class library keeps them: dialogs edit
// them, drawing objects hold them, and template files store them field by field in this
// order (32-bit values; the font is the 92-byte record with a UTF-16 face name).
#pragma once

#include "win/archive.h"
#include "win/types.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <cstdint>

// Pen styles (the values stored files carry).
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;

// Brush styles and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr LONG HS_HORIZONTAL = 0;
constexpr LONG HS_VERTICAL = 1;
constexpr LONG HS_FDIAGONAL = 2;
constexpr LONG HS_BDIAGONAL = 3;
constexpr LONG HS_CROSS = 4;
constexpr LONG HS_DIAGCROSS = 5;

// Font weights, character sets and the other one-byte fields of the logical font.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;
constexpr int LF_FACESIZE = 32;

struct POINT {
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

// A rectangle as drawings keep it: exactly as produced, so left may exceed right and top
// bottom; code that needs an ordered one orders a copy.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth;    // only x counts; y is kept equal to it
    COLORREF lopnColor = 0;
    friend bool operator==(const LOGPEN&, const LOGPEN&) = default;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uint32_t lbHatch = 0; // stored as 32 bits
    friend bool operator==(const LOGBRUSH&, const LOGBRUSH&) = default;
};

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
    char16_t lfFaceName[LF_FACESIZE] = {}; // UTF-16, nul-terminated when shorter
    friend bool operator==(const LOGFONTW&, const LOGFONTW&) = default;
};
using LOGFONT = LOGFONTW;

// The size of the font record in files and on the clipboard.
constexpr size_t LOGFONT_STORED_SIZE = 92;

// The face name as text, and set from text (cut to 31 characters).
wxString GetFaceName(const LOGFONTW& lf);
void SetFaceName(LOGFONTW& lf, const wxString& face);

// Field by field, little-endian, in the order above: exactly 16 bytes for a pen, 12 for a
// brush, 92 for a font.
CArchive& operator<<(CArchive& ar, const LOGPEN& pen);
CArchive& operator>>(CArchive& ar, LOGPEN& pen);
CArchive& operator<<(CArchive& ar, const LOGBRUSH& brush);
CArchive& operator>>(CArchive& ar, LOGBRUSH& brush);
CArchive& operator<<(CArchive& ar, const LOGFONTW& lf);
CArchive& operator>>(CArchive& ar, LOGFONTW& lf);

// The logical font as a wx font of the given character height in pixels (callers turn the
// stored height into pixels for their device); a face the system lacks falls back through
// fontconfig, an empty face gives the default GUI face. Beyond kMaxFontPixelHeight (2000
// points on a 2400-dpi device) no font is made: the result is invalid.
constexpr int kMaxFontPixelHeight = 66667;
wxFont MakeFont(const LOGFONTW& lf, int pixelHeight);

// The description of a wx font, with the height the caller gives (in its own units).
LOGFONTW DescribeFont(const wxFont& font, LONG height);

// The pen of the description, its width already turned into pixels by the caller; a null
// style gives a transparent pen. The inside-frame style draws as solid: the caller insets the
// shape by half the width.
wxPen MakePen(const LOGPEN& pen, int pixelWidth);
// The brush of the description: solid, hatched (the six hatches) or transparent.
wxBrush MakeBrush(const LOGBRUSH& brush);
