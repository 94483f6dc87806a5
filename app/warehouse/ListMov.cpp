#include "warehouse/ListMov.h"

#include "core/MainApp.h"
#include "core/records/CarichiArtSet.h"
#include "plants/MainMessages.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <memory>

namespace {

// "Gio 5 Gennaio 2023": weekday, day, month and year of a load document's date. A date that
// cannot be broken down gives no weekday, no month and -1 for day and year.
wxString DateText(DATE date, DBSTATUS status)
{
    static const char* const weekdays[] = {"Dom ", "Lun ", "Mar ", "Mer ", "Gio ", "Ven ", "Sab "};
    static const char* const months[] = {" Gennaio ", " Febbraio ", " Marzo ",     " Aprile ",  " Maggio ",   " Giugno ",
                                         " Luglio ",  " Agosto ",   " Settembre ", " Ottobre ", " Novembre ", " Dicembre "};
    OleDateParts parts;
    if (status != DBSTATUS_S_OK || !OleDateToParts(date, parts))
        return "-1-1";
    return wxString(weekdays[parts.dayOfWeek - 1]) + wxString::Format("%d", parts.day) + months[parts.month - 1] +
           wxString::Format("%d", parts.year);
}

} // namespace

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
    CMainApp* app = CMainApp::Current();
    if (!app)
        return;
    auto set = std::make_unique<CCarichiArtSet>();
    set->m_IDArticoloParam = static_cast<LONG>(m_nIDArticolo);
    if (set->OpenRowset(app->m_session) != S_OK)
        return;
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
        const long item = InsertItem(GetItemCount(), set->m_NumeroStatus == DBSTATUS_S_OK ? wxString(set->m_Numero) : wxString());
        SetItem(item, 1, DateText(set->m_Data, set->m_DataStatus));
        SetItemData(item, set->m_IDCarico);
    }
    if (GetItemCount() > 0) {
        SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(0);
    }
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
