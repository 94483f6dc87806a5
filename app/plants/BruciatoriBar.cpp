/*
 * Hosts a three-column report list and passes its row events to m_pTarget as messages. OnCreate
 * builds the list and binds the handlers, and the destructor stores the column widths under the
 * same profile keys the columns name.
 */
#include "plants/BruciatoriBar.h"

#include "plants/MainMessages.h"
#include "res/resource.h"
#include "win/profile.h"

#include <wx/listctrl.h>

#include <algorithm>

CBruciatoriBar::~CBruciatoriBar()
{
    if (!m_bSaveWidths || !m_pList)
        return;
    CProfile& profile = GetAppProfile();
    // Keys count from 1 while columns count from 0. A column dragged to width 0 is stored as 20,
    // so it stays visible.
    for (int i = 0; i < 3 && i < m_pList->GetColumnCount(); ++i)
        profile.WriteProfileInt("Lists", wxString::Format("Bruciatori%d", i + 1),
                                std::max(m_pList->GetColumnWidth(i), 20));
}

int CBruciatoriBar::OnCreate(const wxSize& size)
{
    auto* list = new wxListCtrl;
    if (!list->Create(this, IDC_LIST_BRUCIATORI, wxPoint(0, 0), size,
                      wxLC_REPORT | wxLC_NO_SORT_HEADER | wxLC_HRULES | wxLC_VRULES)) {
        // m_pList is assigned only after a successful Create, so the destructor's null test covers
        // this path.
        delete list;
        return -1;
    }
    m_pList = list;
    SetHostedControl(list);
    static const ListColumn columns[] = {
        {"Matricola", "Lists", "Bruciatori1", 100, 0},
        {"Costruttore", "Lists", "Bruciatori2", 100, 0},
        {"Modello", "Lists", "Bruciatori3", 100, 0},
    };
    InsertListColumns(list, columns, 3);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CBruciatoriBar::OnDblClk, this);
    list->Bind(wxEVT_LIST_ITEM_SELECTED, &CBruciatoriBar::OnItemChanged, this);
    return 0;
}

void CBruciatoriBar::OnDblClk(wxListEvent& event)
{
    // Sends the row's item data, not its index, so whatever fills the list must set that data.
    if (m_pTarget && event.GetIndex() >= 0)
        SendMessage(m_pTarget, WM_UPDATEGIACENZE, 2, static_cast<LPARAM>(m_pList->GetItemData(event.GetIndex())));
}

void CBruciatoriBar::OnItemChanged(wxListEvent& event)
{
    if (m_pTarget && event.GetIndex() >= 0)
        SendMessage(m_pTarget, WM_SELECTRECORD, 2, static_cast<LPARAM>(m_pList->GetItemData(event.GetIndex())));
}
