/*
 * Paints one key of the keypad from the record it points to, which it reads afresh at every paint.
 * A change to the record therefore shows only at the next repaint, and the record has to outlive
 * the key's use of it. Here only a real change of the checked state asks for a repaint.
 */
#include "devices/TastoButton.h"

#include "utl/Color.h"

#include <wx/settings.h>

namespace {

COLORREF SystemColour(wxSystemColour colour)
{
    return ToColorRef(wxSystemSettings::GetColour(colour));
}

} // namespace

CTastoButton::CTastoButton(wxWindow* pParent, wxWindowID id, const wxSize& size)
    : CCustDrawButton(pParent, id, wxString(), wxDefaultPosition, size), m_size(size)
{
}

void CTastoButton::SetChecked(bool bChecked)
{
    if (m_bChecked == bChecked)
        return;
    m_bChecked = bChecked;
    Refresh();
}

// Later cases win over earlier ones: hot replaces the key's own face colour, and checked replaces
// whatever frame was chosen before. A checked key held down thus has the checked frame, not the
// white one.
CTastoButton::Colours CTastoButton::ColoursFor(COLORREF crFace, bool bPressed, bool bHot, bool bChecked)
{
    const COLORREF shadow = SystemColour(wxSYS_COLOUR_BTNSHADOW);
    const COLORREF highlight = SystemColour(wxSYS_COLOUR_HIGHLIGHT);
    Colours c{crFace, bPressed ? RGB(255, 255, 255) : shadow};
    if (bHot) {
        c.face = AdjustColor(GetAccentColor(highlight), 40, 70);
        if (!bPressed)
            c.frame = AdjustColor(highlight, -40, 50);
    }
    if (bChecked)
        c.frame = AdjustColor(shadow, 40, 0);
    return c;
}

void CTastoButton::Draw(wxDC& dc)
{
    ++m_nPaints;
    const wxRect rect = GetClientRect();
    const COLORREF face = m_pTasto ? m_pTasto->crRiempimento : SystemColour(wxSYS_COLOUR_BTNFACE);
    const Colours c = ColoursFor(face, IsPushed(), IsHot(), m_bChecked);
    dc.SetPen(wxPen(ToWxColour(c.frame)));
    dc.SetBrush(wxBrush(ToWxColour(c.face)));
    dc.DrawRectangle(rect);
    if (!m_pTasto)
        return;
    wxString label = m_pTasto->GetNome();
    if (label.empty())
        return;
    // The font is set before measuring, since both the cut and the centring depend on it.
    dc.SetFont(GetFont());
    dc.SetTextForeground(ToWxColour(m_pTasto->crTesto));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect inner = rect.Deflate(3, 1);
    // One line, cut with an ellipsis; an ampersand is a character like any other.
    label.Replace("\r", " ");
    label.Replace("\n", " ");
    const wxString shown = wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, inner.GetWidth(), wxELLIPSIZE_FLAGS_NONE);
    const wxSize extent = dc.GetTextExtent(shown);
    dc.DrawText(shown, inner.x + (inner.width - extent.x) / 2, inner.y + (inner.height - extent.y) / 2);
}
