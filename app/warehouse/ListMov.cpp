#include "warehouse/ListMov.h"

#include "plants/MainMessages.h"
#include "win/profile.h"

CListMov::~CListMov()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 2 && i < GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", wxString::Format("ColMov%d", i + 1), GetColumnWidth(i));
}

bool CListMov::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxListCtrl::Create(parent, id, pos, size, style))
        return false;
    BindMessage(this, WM_SELECTRECORD, &CListMov::OnSelectRecord);
    return true;
}

void CListMov::FillMovimenti()
{
    DeleteAllItems();
}

LRESULT CListMov::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    DeleteAllItems();
    m_nIDArticolo = 0;
    if (wParam != 0) {
        m_nIDArticolo = static_cast<long>(lParam);
        FillMovimenti();
    }
    return 0;
}
