#include "interventions/ListOut.h"

#include "plants/MainMessages.h"
#include "utl/Color.h"
#include "win/profile.h"

#include <wx/settings.h>

CListOut::~CListOut()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 4 && i < GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", wxString::Format("Col%d", i + 1), GetColumnWidth(i));
}

bool CListOut::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxListCtrl::Create(parent, id, pos, size, style))
        return false;
    const COLORREF face = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const COLORREF shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    SetBackgroundColour(ToWxColour(AdjustColor(face, 80, 0)));
    SetTextColour(ToWxColour(AdjustColor(shadow, -40, 0)));
    BindMessage(this, WM_SELECTRECORD, &CListOut::OnSelectRecord);
    return true;
}

void CListOut::FillList()
{
    DeleteAllItems();
}

LRESULT CListOut::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    DeleteAllItems();
    m_nIDImpianto = 0;
    if (wParam != 0) {
        m_nIDImpianto = static_cast<int>(lParam);
        FillList();
    }
    return 0;
}
