/*
 * Paints a flat drop-down button: a filled, possibly framed rectangle with a small triangle in the
 * middle. FaceFor turns the style bits into colours, and Draw applies them and then chooses the
 * arrow's colour and place.
 */
#include "utl/DrawButton.h"

#include "utl/Color.h"
#include "utl/PenDC.h"

#include <wx/brush.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

COLORREF Sys(wxSystemColour which)
{
    return ToColorRef(wxSystemSettings::GetColour(which));
}

// The default style has nearly every bit set, so it must be excluded before testing or it would
// read as disabled, pressed and hot at once.
bool Has(DWORD style, DWORD bit)
{
    return style != kDrawButtonDefault && (style & bit) == bit;
}

struct Face {
    COLORREF fill;
    COLORREF frame;
    bool framed;
};

// Same shades as the flat toolbar buttons: pale highlight when hot, stronger when pressed.
Face FaceFor(DWORD style)
{
    // The order ranks the states: disabled beats everything, and pressed keeps its highlight even
    // in an inactive window, where hot loses it.
    const COLORREF face = Sys(wxSYS_COLOUR_BTNFACE);
    if (Has(style, DBS_DISABLED))
        return {face, face, false};
    if (Has(style, DBS_PRESSED))
        return {AdjustColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 30, 0), Sys(wxSYS_COLOUR_HIGHLIGHT), true};
    if (Has(style, DBS_HOT) && !Has(style, DBS_INACTIVE))
        return {AdjustColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 70, 0), Sys(wxSYS_COLOUR_HIGHLIGHT), true};
    return {face, face, false};
}

} // namespace

void CDrawButton::Draw(wxDC& dc, DWORD value) const
{
    if (m_rect.IsEmpty())
        return;
    const Face face = FaceFor(m_dwStyle);
    const wxBrush oldBrush = dc.GetBrush();
    {
        // An unframed face draws its outline in the fill colour, so no border shows.
        CPenDC pen(dc, face.framed ? face.frame : face.fill);
        dc.SetBrush(wxBrush(ToWxColour(face.fill)));
        dc.DrawRectangle(m_rect);

        COLORREF arrow = value;
        if (value == kDrawButtonDefault)
            arrow = Has(m_dwStyle, DBS_DISABLED) ? Sys(wxSYS_COLOUR_GRAYTEXT) : Sys(wxSYS_COLOUR_BTNTEXT);
        // A small downward triangle in the middle, 7 pixels wide and 4 high at most.
        const int w = std::min(7, std::max(3, m_rect.width - 4)) | 1;
        // The odd width gives the tip a middle pixel. In a 17 by 17 rectangle w is 7 and h is 4,
        // so the corners lie at offsets (5,6) and (11,6) and the tip at (8,9).
        const int h = (w + 1) / 2;
        const int left = m_rect.x + (m_rect.width - w) / 2;
        const int top = m_rect.y + (m_rect.height - h) / 2 + (Has(m_dwStyle, DBS_PRESSED) ? 1 : 0);
        const wxPoint tri[3] = {{left, top}, {left + w - 1, top}, {left + w / 2, top + h - 1}};
        pen.Color(arrow);
        dc.SetBrush(wxBrush(ToWxColour(arrow)));
        dc.DrawPolygon(3, tri);
    }
    dc.SetBrush(oldBrush);
}
