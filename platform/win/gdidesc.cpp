/*
 * Turns pen, brush and font descriptions into wx objects, reads a wx font back into a description,
 * and stores the descriptions in an archive. The archive operators come in pairs that must keep
 * the same fields in the same order and widths, since nothing in the stream marks where a field
 * begins. Pixel sizes are passed in by the caller, so the functions that make pens and fonts do no
 * scaling of their own.
 */
#include "win/gdidesc.h"

#include <wx/colour.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

wxString GetFaceName(const LOGFONTW& lf)
{
    wxString face;
    // The loop is bounded by the array as well as by the NUL, because a name read from an archive
    // may fill the array without one.
    for (char16_t c : lf.lfFaceName) {
        if (c == 0)
            break;
        face += wxUniChar(static_cast<unsigned>(c));
    }
    return face;
}

void SetFaceName(LOGFONTW& lf, const wxString& face)
{
    // Clearing the whole array supplies the terminator and keeps the tail of an earlier, longer
    // name out of the archive, which stores the full array.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    // UTF-16 code units, at most 31 so that the name stays terminated; a character that
    // needs two units is not split.
    size_t n = 0;
    for (wxUniChar c : face) {
        const unsigned cp = c.GetValue();
        const size_t need = cp > 0xFFFF ? 2 : 1;
        // With 30 units filled, a character needing two would make 32, so the name ends there;
        // later, shorter characters are not tried.
        if (n + need > LF_FACESIZE - 1)
            break;
        if (need == 2) {
            // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            const unsigned v = cp - 0x10000;
            lf.lfFaceName[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
            lf.lfFaceName[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            lf.lfFaceName[n++] = static_cast<char16_t>(cp);
        }
    }
}

CArchive& operator<<(CArchive& ar, const LOGPEN& pen)
{
    ar.WriteDWord(pen.lopnStyle);
    ar.WriteLong(pen.lopnWidth.x);
    ar.WriteLong(pen.lopnWidth.y);
    ar.WriteDWord(pen.lopnColor);
    return ar;
}

CArchive& operator>>(CArchive& ar, LOGPEN& pen)
{
    pen.lopnStyle = ar.ReadDWord();
    pen.lopnWidth.x = ar.ReadLong();
    pen.lopnWidth.y = ar.ReadLong();
    pen.lopnColor = ar.ReadDWord();
    return ar;
}

CArchive& operator<<(CArchive& ar, const LOGBRUSH& brush)
{
    ar.WriteDWord(brush.lbStyle);
    ar.WriteDWord(brush.lbColor);
    ar.WriteDWord(brush.lbHatch);
    return ar;
}

CArchive& operator>>(CArchive& ar, LOGBRUSH& brush)
{
    brush.lbStyle = ar.ReadDWord();
    brush.lbColor = ar.ReadDWord();
    brush.lbHatch = ar.ReadDWord();
    return ar;
}

CArchive& operator<<(CArchive& ar, const LOGFONTW& lf)
{
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
        ar.WriteLong(v);
    for (BYTE v : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                   lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
        ar.WriteByte(v);
    // Units after the name are written too, so the record has the same length whatever the name.
    for (char16_t c : lf.lfFaceName)
        ar.WriteWord(static_cast<WORD>(c));
    return ar;
}

CArchive& operator>>(CArchive& ar, LOGFONTW& lf)
{
    // The list holds pointers because its elements are copies; plain values would leave the
    // description unfilled.
    for (LONG* v : {&lf.lfHeight, &lf.lfWidth, &lf.lfEscapement, &lf.lfOrientation, &lf.lfWeight})
        *v = ar.ReadLong();
    for (BYTE* v : {&lf.lfItalic, &lf.lfUnderline, &lf.lfStrikeOut, &lf.lfCharSet, &lf.lfOutPrecision,
                    &lf.lfClipPrecision, &lf.lfQuality, &lf.lfPitchAndFamily})
        *v = ar.ReadByte();
    for (char16_t& c : lf.lfFaceName)
        c = static_cast<char16_t>(ar.ReadWord());
    return ar;
}

wxFont MakeFont(const LOGFONTW& lf, int pixelHeight)
{
    // The toolkit's size would wrap long before the limits of an int.
    if (pixelHeight < -kMaxFontPixelHeight || pixelHeight > kMaxFontPixelHeight)
        return wxFont();
    // The sign is dropped, so cell and character heights give the same size here, unlike in
    // LogFontPointSize. A height of 0 becomes 1 pixel, and the range check has already turned away
    // values std::abs cannot negate.
    wxFontInfo info(wxSize(0, std::max(1, std::abs(pixelHeight))));
    const wxString face = GetFaceName(lf);
    if (face.empty())
        info.FaceName(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
    else
        info.FaceName(face);
    // Only FW_DONTCARE means normal here: a negative weight is clamped to 1, while
    // CreateFontIndirect makes it normal.
    info.Weight(lf.lfWeight == FW_DONTCARE ? wxFONTWEIGHT_NORMAL : static_cast<int>(std::clamp<LONG>(lf.lfWeight, 1, 1000)))
        .Italic(lf.lfItalic != 0)
        .Underlined(lf.lfUnderline != 0)
        .Strikethrough(lf.lfStrikeOut != 0);
    return wxFont(info);
}

LOGFONTW DescribeFont(const wxFont& font, LONG height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = font.GetNumericWeight();
    // A slanted font counts as italic too, so it comes back as italic from MakeFont.
    lf.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    lf.lfUnderline = font.GetUnderlined() ? 1 : 0;
    lf.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
    SetFaceName(lf, font.GetFaceName());
    return lf;
}

namespace {
wxColour ColourOf(COLORREF c)
{
    // The top byte is ignored, so a special value such as CLR_DEFAULT would come out as plain
    // black.
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}
} // namespace

wxPen MakePen(const LOGPEN& pen, int pixelWidth)
{
    if (pen.lopnStyle == PS_NULL)
        return *wxTRANSPARENT_PEN;
    wxPenStyle style = wxPENSTYLE_SOLID;
    switch (pen.lopnStyle) {
    case PS_DASH: style = wxPENSTYLE_LONG_DASH; break;
    case PS_DOT: style = wxPENSTYLE_DOT; break;
    case PS_DASHDOT:
    // wx has no dash-dot-dot style, so both patterns are drawn as dash-dot.
    case PS_DASHDOTDOT: style = wxPENSTYLE_DOT_DASH; break;
    default: break;
    }
    // A width scaled down to 0 is still drawn, one pixel wide. The width stored in the description
    // is not consulted.
    return wxPen(ColourOf(pen.lopnColor), std::max(1, pixelWidth), style);
}

wxBrush MakeBrush(const LOGBRUSH& brush)
{
    if (brush.lbStyle == BS_NULL)
        return *wxTRANSPARENT_BRUSH;
    // Any style other than null and hatched is painted solid in the stored colour.
    if (brush.lbStyle != BS_HATCHED)
        return wxBrush(ColourOf(brush.lbColor), wxBRUSHSTYLE_SOLID);
    wxBrushStyle style = wxBRUSHSTYLE_HORIZONTAL_HATCH;
    // A hatch value without a case, like the horizontal one, keeps the horizontal style set above.
    switch (static_cast<LONG>(brush.lbHatch)) {
    case HS_VERTICAL: style = wxBRUSHSTYLE_VERTICAL_HATCH; break;
    case HS_FDIAGONAL: style = wxBRUSHSTYLE_FDIAGONAL_HATCH; break;
    case HS_BDIAGONAL: style = wxBRUSHSTYLE_BDIAGONAL_HATCH; break;
    case HS_CROSS: style = wxBRUSHSTYLE_CROSS_HATCH; break;
    case HS_DIAGCROSS: style = wxBRUSHSTYLE_CROSSDIAG_HATCH; break;
    default: break;
    }
    return wxBrush(ColourOf(brush.lbColor), style);
}
