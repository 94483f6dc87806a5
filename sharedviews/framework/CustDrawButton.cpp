/*
 * Draws a flat button itself and turns mouse and key input into a click or, for a toggle, a check
 * event. The input handlers change the hot, pushed and checked states and ask for a repaint; Draw
 * picks colours, frame and text offset from these states. Mouse and keyboard both end in Click,
 * which sends the event to the window's handlers.
 */
#include "CustDrawButton.h"

#include "MemDCEx.h"
#include "utl/Color.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

COLORREF Sys(wxSystemColour c)
{
    return ToColorRef(wxSystemSettings::GetColour(c));
}

} // namespace

BtnCustDrawColours OnBtnCustDraw(bool hot, bool pushed, bool disabled)
{
    const COLORREF highlight = Sys(wxSYS_COLOUR_HIGHLIGHT);
    const COLORREF shadow = Sys(wxSYS_COLOUR_BTNSHADOW);
    // Hot is tested before disabled, so a caller must not report a disabled button as hot; Draw
    // masks it with IsEnabled.
    if (hot)
        return {AdjustColor(GetAccentColor(highlight), 40, 70),
                pushed ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : AdjustColor(highlight, -40, 50)};
    if (disabled)
        return {AdjustColor(shadow, 60, -50), AdjustColor(shadow, 40, 0)};
    return {AdjustColor(AdjustColor(highlight, 50, -70), 40, 0), shadow};
}

CCustDrawButton::CCustDrawButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                 const wxSize& size)
{
    // With this style the system erases no background, so Draw has to cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
    SetLabel(label);
    SetInitialSize(size);
    Bind(wxEVT_PAINT, &CCustDrawButton::OnPaint, this);
    for (auto type : {wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
        Bind(type, &CCustDrawButton::OnMouse, this);
    // The release may not arrive once the capture is lost, so the press ends here without a click.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_bPushed = false;
        Refresh();
    });
    Bind(wxEVT_KEY_DOWN, &CCustDrawButton::OnKey, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { e.Skip(); Refresh(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { e.Skip(); Refresh(); });
}

wxSize CCustDrawButton::DoGetBestSize() const
{
    wxClientDC dc(const_cast<CCustDrawButton*>(this));
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(wxStripMenuCodes(GetLabel()));
    // A label measuring 40 by 16 gives 75 by 28 at normal scaling, since 40 + 20 is below the
    // minimum width.
    return wxSize(std::max(text.x + 20, FromDIP(75)), text.y + 12);
}

void CCustDrawButton::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW) {
        m_bHot = true;
    } else if (type == wxEVT_LEAVE_WINDOW) {
        m_bHot = false;
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        // The second press of a quick pair comes as a double click and counts as a press like the
        // first.
        if (!IsEnabled())
            return;
        SetFocus();
        m_bHot = true;
        m_bPushed = true;
        if (!HasCapture())
            CaptureMouse();
    } else if (type == wxEVT_LEFT_UP) {
        const bool wasPushed = m_bPushed;
        m_bPushed = false;
        if (HasCapture())
            ReleaseMouse();
        m_bHot = GetClientRect().Contains(event.GetPosition());
        // A press that began here and is released outside is dropped. The repaint is requested
        // before Click, so no member is used after the handler has run.
        if (wasPushed && m_bHot) {
            Refresh();
            Click();
            return;
        }
    }
    Refresh();
}

void CCustDrawButton::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN)
        Click();
    else
        event.Skip();
}

void CCustDrawButton::SetValue(bool checked)
{
    if (m_bChecked == checked)
        return;
    m_bChecked = checked;
    Refresh();
}

void CCustDrawButton::Click()
{
    // The state changes before the event goes out, so a handler reads the new value; SetValue
    // called from elsewhere sends no event.
    if (m_bToggle) {
        SetValue(!m_bChecked);
        wxCommandEvent check(wxEVT_CHECKBOX, GetId());
        check.SetEventObject(this);
        check.SetInt(m_bChecked ? 1 : 0);
        ProcessWindowEvent(check);
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

void CCustDrawButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CMemDCEx dc(&paint);
    Draw(*dc);
}

void CCustDrawButton::Draw(wxDC& dc)
{
    const wxRect rect = GetClientRect();
    // A checked toggle keeps the look of a button held down.
    const bool down = m_bPushed || m_bChecked;
    const BtnCustDrawColours colours = OnBtnCustDraw(m_bHot && IsEnabled(), down, !IsEnabled());
    dc.SetPen(wxPen(ToWxColour(colours.border)));
    dc.SetBrush(wxBrush(ToWxColour(colours.fill)));
    dc.DrawRectangle(rect);
    if (m_bChecked) { // pressed in: a second frame inside the first
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(rect).Deflate(1));
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxRect text = rect;
    if (down)
        text.Offset(1, 1);
    wxString shown; // the label without its "&", the mnemonic underlined
    const int accel = wxControl::FindAccelIndex(GetLabel(), &shown);
    dc.DrawLabel(shown, text, wxALIGN_CENTER, accel);
    if (HasFocus())
        wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(rect).Deflate(3));
}
