#include "win/gdi.h"

#include "win/archive.h"

#include <wx/gdicmn.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long num = static_cast<long long>(a) * b;
    long long q = std::llabs(num) / std::llabs(static_cast<long long>(c));
    if ((std::llabs(num) % std::llabs(static_cast<long long>(c))) * 2 >= std::llabs(static_cast<long long>(c)))
        ++q;
    return static_cast<int>(((num < 0) != (c < 0)) ? -q : q);
}

wxString GetFaceName(const LOGFONTW& lf)
{
    wxString face;
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) {
        const char16_t c = lf.lfFaceName[i];
        // Faces are plain names; a surrogate half alone is not a character of one.
        if (c < 0xD800 || c > 0xDFFF)
            face += wxUniChar(static_cast<unsigned>(c));
    }
    return face;
}

void SetFaceName(LOGFONTW& lf, const wxString& face)
{
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    int i = 0;
    for (wxUniChar c : face) {
        if (i >= LF_FACESIZE - 1)
            break;
        const unsigned v = c.GetValue();
        if (v > 0xFFFF)
            continue;
        lf.lfFaceName[i++] = static_cast<char16_t>(v);
    }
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
    return pixels * 72.0 / logPixelsY;
}

LONG LogFontHeight(double points, int logPixelsY)
{
    return -static_cast<LONG>(std::lround(points * logPixelsY / 72.0));
}

LOGFONTW LogFontFromFont(const wxFont& font, int logPixelsY)
{
    LOGFONTW lf;
    if (!font.IsOk())
        return lf;
    lf.lfHeight = LogFontHeight(font.GetFractionalPointSize(), logPixelsY);
    lf.lfWeight = font.GetNumericWeight();
    lf.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    lf.lfUnderline = font.GetUnderlined() ? 1 : 0;
    lf.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
    switch (font.GetFamily()) {
    case wxFONTFAMILY_ROMAN:
        lf.lfPitchAndFamily = FF_ROMAN;
        break;
    case wxFONTFAMILY_SWISS:
        lf.lfPitchAndFamily = FF_SWISS;
        break;
    case wxFONTFAMILY_MODERN:
    case wxFONTFAMILY_TELETYPE:
        lf.lfPitchAndFamily = FF_MODERN;
        break;
    case wxFONTFAMILY_SCRIPT:
        lf.lfPitchAndFamily = FF_SCRIPT;
        break;
    case wxFONTFAMILY_DECORATIVE:
        lf.lfPitchAndFamily = FF_DECORATIVE;
        break;
    default:
        break;
    }
    SetFaceName(lf, font.GetFaceName());
    return lf;
}

wxFont CreateFontIndirect(const LOGFONTW& lf, int logPixelsY)
{
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    double points = LogFontPointSize(lf, logPixelsY);
    if (points <= 0.0)
        points = gui.GetFractionalPointSize();
    // No face a screen or page shows comes near this; such a height is a damaged value.
    if (points > 2000.0)
        return wxFont();

    wxFontInfo info(points);
    const wxString face = GetFaceName(lf);
    info.FaceName(face.empty() ? gui.GetFaceName() : face);
    switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN:
        info.Family(wxFONTFAMILY_ROMAN);
        break;
    case FF_SWISS:
        info.Family(wxFONTFAMILY_SWISS);
        break;
    case FF_MODERN:
        info.Family(wxFONTFAMILY_MODERN);
        break;
    case FF_SCRIPT:
        info.Family(wxFONTFAMILY_SCRIPT);
        break;
    case FF_DECORATIVE:
        info.Family(wxFONTFAMILY_DECORATIVE);
        break;
    default:
        break;
    }
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
    info.Weight(weight);
    info.Italic(lf.lfItalic != 0);
    info.Underlined(lf.lfUnderline != 0);
    info.Strikethrough(lf.lfStrikeOut != 0);
    wxFont font(info);
    return font.IsOk() ? font : wxFont();
}

wxPen CreatePenIndirect(const LOGPEN& pen)
{
    if (pen.lopnStyle == PS_NULL)
        return *wxTRANSPARENT_PEN;
    wxPenStyle style = wxPENSTYLE_SOLID;
    switch (pen.lopnStyle) {
    case PS_DASH:
        style = wxPENSTYLE_SHORT_DASH;
        break;
    case PS_DOT:
        style = wxPENSTYLE_DOT;
        break;
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
        style = wxPENSTYLE_DOT_DASH;
        break;
    default:
        break;
    }
    wxPen out(wxColour(GetRValue(pen.lopnColor), GetGValue(pen.lopnColor), GetBValue(pen.lopnColor)),
              std::max<LONG>(1, pen.lopnWidth.x), style);
    return out;
}

wxBrush CreateBrushIndirect(const LOGBRUSH& brush)
{
    if (brush.lbStyle == BS_NULL)
        return *wxTRANSPARENT_BRUSH;
    const wxColour colour(GetRValue(brush.lbColor), GetGValue(brush.lbColor), GetBValue(brush.lbColor));
    if (brush.lbStyle != BS_HATCHED)
        return wxBrush(colour);
    wxBrushStyle style = wxBRUSHSTYLE_HORIZONTAL_HATCH;
    switch (brush.lbHatch) {
    case HS_VERTICAL:
        style = wxBRUSHSTYLE_VERTICAL_HATCH;
        break;
    case HS_FDIAGONAL:
        style = wxBRUSHSTYLE_FDIAGONAL_HATCH;
        break;
    case HS_BDIAGONAL:
        style = wxBRUSHSTYLE_BDIAGONAL_HATCH;
        break;
    case HS_CROSS:
        style = wxBRUSHSTYLE_CROSS_HATCH;
        break;
    case HS_DIAGCROSS:
        style = wxBRUSHSTYLE_CROSSDIAG_HATCH;
        break;
    default:
        break;
    }
    return wxBrush(colour, style);
}

void WriteLogPen(CArchive& ar, const LOGPEN& pen)
{
    ar.WriteDWord(pen.lopnStyle);
    ar.WriteLong(pen.lopnWidth.x);
    ar.WriteLong(pen.lopnWidth.y);
    ar.WriteDWord(pen.lopnColor);
}

LOGPEN ReadLogPen(CArchive& ar)
{
    LOGPEN pen;
    pen.lopnStyle = ar.ReadDWord();
    pen.lopnWidth.x = ar.ReadLong();
    pen.lopnWidth.y = ar.ReadLong();
    pen.lopnColor = ar.ReadDWord();
    return pen;
}

void WriteLogBrush(CArchive& ar, const LOGBRUSH& brush)
{
    ar.WriteDWord(brush.lbStyle);
    ar.WriteDWord(brush.lbColor);
    ar.WriteDWord(brush.lbHatch);
}

LOGBRUSH ReadLogBrush(CArchive& ar)
{
    LOGBRUSH brush;
    brush.lbStyle = ar.ReadDWord();
    brush.lbColor = ar.ReadDWord();
    brush.lbHatch = ar.ReadDWord();
    return brush;
}

void WriteLogFont(CArchive& ar, const LOGFONTW& lf)
{
    ar.WriteLong(lf.lfHeight);
    ar.WriteLong(lf.lfWidth);
    ar.WriteLong(lf.lfEscapement);
    ar.WriteLong(lf.lfOrientation);
    ar.WriteLong(lf.lfWeight);
    for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                   lf.lfQuality, lf.lfPitchAndFamily})
        ar.WriteByte(b);
    for (char16_t c : lf.lfFaceName)
        ar.WriteWord(static_cast<WORD>(c));
}

LOGFONTW ReadLogFont(CArchive& ar)
{
    LOGFONTW lf;
    lf.lfHeight = ar.ReadLong();
    lf.lfWidth = ar.ReadLong();
    lf.lfEscapement = ar.ReadLong();
    lf.lfOrientation = ar.ReadLong();
    lf.lfWeight = ar.ReadLong();
    lf.lfItalic = ar.ReadByte();
    lf.lfUnderline = ar.ReadByte();
    lf.lfStrikeOut = ar.ReadByte();
    lf.lfCharSet = ar.ReadByte();
    lf.lfOutPrecision = ar.ReadByte();
    lf.lfClipPrecision = ar.ReadByte();
    lf.lfQuality = ar.ReadByte();
    lf.lfPitchAndFamily = ar.ReadByte();
    for (char16_t& c : lf.lfFaceName)
        c = static_cast<char16_t>(ar.ReadWord());
    return lf;
}
