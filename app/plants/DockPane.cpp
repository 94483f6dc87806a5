/*
 * Hosts one control made by the derived class and keeps it one pixel inside the pane, where
 * OnPaint draws the frame. Create makes the window, binds the handlers and then calls OnCreate,
 * which must hand its control to SetHostedControl or Create fails. Until then the handlers do
 * nothing with it.
 */
#include "plants/DockPane.h"

#include "win/profile.h"

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>

bool CDockPane::Create(wxWindow* parent, wxWindowID id, const wxSize& size)
{
    if (!wxPanel::Create(parent, id, wxPoint(0, 0), size, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE))
        return false;
    Bind(wxEVT_SIZE, &CDockPane::OnSize, this);
    Bind(wxEVT_PAINT, &CDockPane::OnPaint, this);
    Bind(wxEVT_SET_FOCUS, &CDockPane::OnSetFocus, this);
    // The hosted control is tested second because OnCreate is what sets it.
    return OnCreate(size) != -1 && m_pHosted;
}

void CDockPane::OnPressCloseButton()
{
    GetAppProfile().WriteProfileInt("Settings", GetVisibleKey(), 0);
}

void CDockPane::SetHostedControl(wxWindow* control)
{
    m_pHosted = control;
    if (control)
        control->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

void CDockPane::InsertListColumns(wxListCtrl* list, const ListColumn* columns, int count)
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < count; ++i) {
        const ListColumn& c = columns[i];
        // With a minimum of 20, a stored width of 5 becomes 20.
        const int width = std::max(profile.GetProfileInt(c.section, c.entry, c.defaultWidth), c.minWidth);
        list->InsertColumn(i, wxString::FromUTF8(c.title), wxLIST_FORMAT_LEFT, width);
    }
}

void CDockPane::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (!m_pHosted)
        return;
    const wxSize client = GetClientSize();
    // A client area of 200 x 100 gives 198 x 98 at (1, 1); a collapsed pane gives 0 instead of a
    // negative size.
    m_pHosted->SetSize(1, 1, std::max(client.x - 2, 0), std::max(client.y - 2, 0));
    Refresh();
}

void CDockPane::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!m_pHosted)
        return;
    wxRect frame = m_pHosted->GetRect();
    frame.Inflate(1);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(frame);
}

void CDockPane::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    if (m_pHosted)
        m_pHosted->SetFocus();
}
