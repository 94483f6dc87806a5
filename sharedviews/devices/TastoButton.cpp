#include "devices/TastoButton.h"

#include "utl/Color.h"
#include "win/gdi.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

COLORREF SystemColour(wxSystemColour colour)
{
    return ToColorRef(wxSystemSettings::GetColour(colour));
}

} // namespace

CTastoButton::CTastoButton(wxWindow* pParent, wxWindowID id, const wxSize& size)
    : wxControl(pParent, id, wxDefaultPosition, size, wxBORDER_NONE | wxWANTS_CHARS), m_size(size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTastoButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTastoButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CTastoButton::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &CTastoButton::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CTastoButton::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_bPressed = false;
        Refresh();
    });
    Bind(wxEVT_KEY_DOWN, &CTastoButton::OnKey, this);
}

wxSize CTastoButton::DoGetBestSize() const
{
    return m_size;
}

void CTastoButton::SetChecked(bool bChecked)
{
    if (m_bChecked == bChecked)
        return;
    m_bChecked = bChecked;
    Refresh();
}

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

void CTastoButton::Draw(wxDC& dc, const wxRect& rect) const
{
    const COLORREF face = m_pTasto ? m_pTasto->crRiempimento : SystemColour(wxSYS_COLOUR_BTNFACE);
    const Colours c = ColoursFor(face, m_bPressed, m_bHot, m_bChecked);
    dc.SetPen(wxPen(ToWxColour(c.frame)));
    dc.SetBrush(wxBrush(ToWxColour(c.face)));
    dc.DrawRectangle(rect);
    if (!m_pTasto)
        return;
    const wxString label = m_pTasto->GetNome();
    if (label.empty())
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(ToWxColour(m_pTasto->crTesto));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect inner = rect.Deflate(3, 1);
    // One line, cut with an ellipsis; an ampersand is a character like any other.
    wxString line = label;
    line.Replace("\r", " ");
    line.Replace("\n", " ");
    const wxString shown = wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, inner.GetWidth(), wxELLIPSIZE_FLAGS_NONE);
    const wxSize extent = dc.GetTextExtent(shown);
    dc.DrawText(shown, inner.x + (inner.width - extent.x) / 2, inner.y + (inner.height - extent.y) / 2);
}

void CTastoButton::OnPaint(wxPaintEvent&)
{
    ++m_nPaints;
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, wxRect(GetClientSize()));
}

void CTastoButton::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW) {
        m_bHot = true;
    } else if (type == wxEVT_LEAVE_WINDOW) {
        m_bHot = false;
    } else if (type == wxEVT_LEFT_DOWN) {
        m_bPressed = true;
        SetFocus();
        if (!HasCapture())
            CaptureMouse();
    } else if (type == wxEVT_LEFT_UP) {
        const bool click = m_bPressed && wxRect(GetClientSize()).Contains(event.GetPosition());
        m_bPressed = false;
        if (HasCapture())
            ReleaseMouse();
        Refresh();
        if (click)
            Click();
        return;
    }
    Refresh();
    event.Skip();
}

void CTastoButton::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN)
        Click();
    else
        event.Skip();
}

void CTastoButton::Click()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}
