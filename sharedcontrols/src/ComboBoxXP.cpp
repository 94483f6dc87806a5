#include "ComboBoxXP.h"

#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/PenDC.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

COLORREF Sys(wxSystemColour which)
{
    return ToColorRef(wxSystemSettings::GetColour(which));
}

// The drop button's width: the width of a scroll bar's thumb.
int ThumbWidth(const wxWindow* window)
{
    int width = wxSystemSettings::GetMetric(wxSYS_HTHUMB_X, window);
    if (width <= 0)
        width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window);
    return width > 0 ? width : 16;
}

} // namespace

wxBEGIN_EVENT_TABLE(CComboEditXP, wxEvtHandler)
    EVT_MOTION(CComboEditXP::OnMouseMove)
    EVT_LEAVE_WINDOW(CComboEditXP::OnMouseOut)
    EVT_SET_FOCUS(CComboEditXP::OnSetFocus)
    EVT_KILL_FOCUS(CComboEditXP::OnKillFocus)
wxEND_EVENT_TABLE()

void CComboEditXP::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
    m_pBox->m_mouse.OnMouseMove(m_pBox->GetTextCtrl());
}

void CComboEditXP::OnMouseOut(wxMouseEvent& event)
{
    event.Skip();
    m_pBox->m_mouse.OnMouseOut(m_pBox->GetTextCtrl());
}

// The focus goes straight to the edit part here, so the box's border follows it from there.
void CComboEditXP::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    m_pBox->RefreshIfActive();
}

void CComboEditXP::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    m_pBox->RefreshIfActive();
}

wxBEGIN_EVENT_TABLE(CComboBoxXP, wxOwnerDrawnComboBox)
    EVT_CHAR_HOOK(CComboBoxXP::OnCharHook)
    EVT_COMBOBOX_CLOSEUP(wxID_ANY, CComboBoxXP::OnCloseUp)
    EVT_PAINT(CComboBoxXP::OnPaint)
    EVT_SIZE(CComboBoxXP::OnSize)
    EVT_SET_FOCUS(CComboBoxXP::OnSetFocus)
    EVT_KILL_FOCUS(CComboBoxXP::OnKillFocus)
wxEND_EVENT_TABLE()

CComboBoxXP::CComboBoxXP() = default;

CComboBoxXP::~CComboBoxXP()
{
    if (m_pEdit) {
        if (wxTextCtrl* edit = GetTextCtrl())
            edit->RemoveEventHandler(m_pEdit);
        delete m_pEdit;
    }
    UnhookList();
}

bool CComboBoxXP::Create(wxWindow* pParent, wxWindowID nId, const wxPoint& pos, const wxSize& size, long style)
{
    // The edit part takes Enter itself, so that a dialog does not press its default button.
    if (!wxOwnerDrawnComboBox::Create(pParent, nId, wxString(), pos, size, 0, nullptr, style | wxTE_PROCESS_ENTER))
        return false;
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetButtonPosition(ThumbWidth(this), -1, wxRIGHT, 0);
    m_mouse.Init(this);
    m_listKeys.Bind(wxEVT_KEY_DOWN, &CComboBoxXP::OnListKeyDown, this);
    if (wxTextCtrl* edit = GetTextCtrl()) {
        m_pEdit = new CComboEditXP(this);
        edit->PushEventHandler(m_pEdit);
    }
    SetPopupMaxHeight(GetListHeight());
    return true;
}

int CComboBoxXP::GetListHeight() const
{
    int entry = OnMeasureItem(0);
    if (entry <= 0)
        entry = GetCharHeight();
    const int border = std::max(1, wxSystemSettings::GetMetric(wxSYS_BORDER_Y, this));
    return m_nVisibleEntries * border + m_nVisibleEntries * entry;
}

void CComboBoxXP::ShowPopup()
{
    // Whatever the box's height, the list is as tall as its seven entries.
    SetPopupMaxHeight(GetListHeight());
    wxOwnerDrawnComboBox::ShowPopup();
    // The dropped list has the keyboard: the box's keys are watched from a handler above the
    // list's own ones, which would take Enter first. (Escape the pop-up takes itself; the list
    // closing brings the keyboard back, see OnCloseUp.)
    UnhookList();
    wxWindow* list = GetPopupControl() ? GetPopupControl()->GetControl() : nullptr;
    if (list && IsPopupShown()) {
        list->PushEventHandler(&m_listKeys);
        m_pHookedList = list;
    }
}

void CComboBoxXP::HidePopup(bool generateEvent)
{
    wxOwnerDrawnComboBox::HidePopup(generateEvent);
    UnhookList();
}

void CComboBoxXP::UnhookList()
{
    if (m_pHookedList) {
        m_pHookedList->RemoveEventHandler(&m_listKeys);
        m_pHookedList = nullptr;
    }
}

// However the list closed (a key, a click, Escape taken by the pop-up itself), the keyboard
// comes back to the box from the list, as if the list had never had it; a click elsewhere
// then takes it as usual.
void CComboBoxXP::OnCloseUp(wxCommandEvent& event)
{
    event.Skip();
    UnhookList();
    // After the pop-up's own focus changes.
    CallAfter([this] {
        wxWindow* focus = FindFocus();
        if (!focus || wxGetTopLevelParent(focus) != wxGetTopLevelParent(this))
            FocusBox();
    });
}

void CComboBoxXP::OnSize(wxSizeEvent& event)
{
    SetPopupMaxHeight(GetListHeight());
    event.Skip();
    wxTextCtrl* edit = GetTextCtrl();
    if (edit && FindFocus() != edit)
        edit->SelectNone();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool CComboBoxXP::HandleKey(int nKey, bool bFromList)
{
    // The dropped list is a window of its own with the focus; it still is the box's.
    if (!bFromList && !IsWndActive(this))
        return false;
    if (nKey == WXK_RETURN || nKey == WXK_NUMPAD_ENTER) {
        if (wxWindow* parent = GetParent()) {
            wxCommandEvent command(wxEVT_MENU, GetId());
            command.SetEventObject(this);
            parent->GetEventHandler()->ProcessEvent(command);
        }
        return false; // the key still does what it does by default
    }
    if (nKey == WXK_ESCAPE) {
        if (IsPopupShown()) {
            HidePopup(true);
            FocusBox();
        } else if (wxWindow* top = wxGetTopLevelParent(this)) {
            top->SetFocus();
        }
        return true;
    }
    return false;
}

void CComboBoxXP::OnCharHook(wxKeyEvent& event)
{
    if (!HandleKey(event.GetKeyCode(), false))
        event.Skip();
}

void CComboBoxXP::OnListKeyDown(wxKeyEvent& event)
{
    if (!HandleKey(event.GetKeyCode(), true))
        event.Skip();
}

void CComboBoxXP::FocusBox()
{
    if (wxTextCtrl* edit = GetTextCtrl())
        edit->SetFocus();
    else
        SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Painting

bool CComboBoxXP::IsFocusInside() const
{
    const wxWindow* focus = FindFocus();
    return focus && (focus == this || focus == GetTextCtrl());
}

void CComboBoxXP::RefreshIfActive()
{
    if (IsWndActive(this))
        Refresh();
}

void CComboBoxXP::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    RefreshIfActive();
}

void CComboBoxXP::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    RefreshIfActive();
}

wxRect CComboBoxXP::GetButtonRect() const
{
    const wxSize client = GetClientSize();
    const int width = std::min(ThumbWidth(this), client.x);
    return wxRect(client.x - width, 0, width, client.y);
}

DWORD CComboBoxXP::GetButtonStyle() const
{
    CComboBoxXP* self = const_cast<CComboBoxXP*>(this);
    const bool active = IsWndActive(self);
    const bool focus = IsFocusInside();
    const bool hot = m_mouse.MouseOver();
    DWORD style = IsEnabled() ? 0x0802 : 0x0902;
    if (!active)
        style |= DBS_INACTIVE;
    if ((focus && active) || hot)
        style |= DBS_HOT;
    if (IsPopupShown())
        style |= DBS_HOT | DBS_PRESSED;
    return style;
}

COLORREF CComboBoxXP::GetBorderColor() const
{
    CComboBoxXP* self = const_cast<CComboBoxXP*>(this);
    const bool active = IsWndActive(self);
    if (m_mouse.MouseOver() || (IsFocusInside() && active) || IsPopupShown())
        return Sys(wxSYS_COLOUR_HIGHLIGHT);
    if (!active)
        return Sys(wxSYS_COLOUR_BTNSHADOW);
    return Sys(wxSYS_COLOUR_WINDOW); // an idle box shows no border
}

COLORREF CComboBoxXP::GetInnerColor() const
{
    return Sys(IsEnabled() ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE);
}

void CComboBoxXP::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintBox(dc);
}

void CComboBoxXP::PaintBox(wxDC& dc)
{
    const wxRect client = GetClientRect();
    const wxRect button = GetButtonRect();
    const COLORREF inner = GetInnerColor();

    // The field: the edit part draws itself over it; a drop-down list draws its current entry.
    {
        CPenDC pen(dc, inner);
        dc.SetBrush(wxBrush(ToWxColour(inner)));
        dc.DrawRectangle(client);
    }
    if (!GetTextCtrl() && GetPopupControl()) {
        const wxRect field = GetTextRect();
        dc.SetFont(GetFont());
        dc.SetClippingRegion(field);
        GetPopupControl()->PaintComboControl(dc, field);
        dc.DestroyClippingRegion();
    }

    CDrawButton(GetButtonStyle(), button).Draw(dc, kDrawButtonDefault);

    CPenDC pen(dc, GetBorderColor());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(client);

    // Over the edges of the field: the inner frame in the field's colour and the line that
    // parts the field from the button.
    pen.Color(inner);
    const wxRect field(1, 1, std::max(0, button.x - 1), std::max(0, client.height - 2));
    dc.DrawRectangle(field);
    dc.DrawLine(button.x, field.y, button.x, field.y + field.height);
}
