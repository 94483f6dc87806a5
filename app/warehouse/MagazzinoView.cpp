#include "warehouse/MagazzinoView.h"

#include "plants/MainMessages.h"
#include "utl/ListObject.h"

#include <wx/frame.h>

wxIMPLEMENT_DYNAMIC_CLASS(CMagazzinoView, CListView);

CMagazzinoView::CMagazzinoView()
{
    BindMessage(this, WM_UPDATETITLE, &CMagazzinoView::OnUpdateTitle);
    BindMessage(this, WM_STORECOLUMNS, &CMagazzinoView::OnStoreColumns);
    BindMessage(this, WM_UPDATEGIACENZE, &CMagazzinoView::OnUpdateGiacenze);
}

LRESULT CMagazzinoView::OnUpdateTitle(WPARAM, LPARAM)
{
    if (auto* frame = wxDynamicCast(GetFrame(), wxFrame))
        frame->SetTitle("Brivolta");
    return 0;
}

LRESULT CMagazzinoView::OnStoreColumns(WPARAM, LPARAM)
{
    if (!m_pLayout || !HasListCtrl())
        return 1;
    // The shown descriptors, in array order, are the list's columns.
    const CListCtrl& list = GetListCtrl();
    const std::vector<int> order = list.GetColumnOrderArray();
    int column = 0;
    for (INT_PTR i = 0; i < m_pLayout->GetSize() && column < list.GetColumnCount(); ++i) {
        auto* descriptor = dynamic_cast<CListObject*>(m_pLayout->GetAt(i));
        if (!descriptor || !descriptor->m_bVisible)
            continue;
        descriptor->m_nWidth = static_cast<UINT>(list.GetColumnWidth(column));
        for (size_t position = 0; position < order.size(); ++position)
            if (order[position] == column)
                descriptor->m_nOrder = static_cast<UINT>(position);
        ++column;
    }
    return 1;
}

LRESULT CMagazzinoView::OnUpdateGiacenze(WPARAM wParam, LPARAM)
{
    // No articles are listed yet: nothing to recompute; a refill reports the count.
    if (wParam == 1)
        ReportCount();
    return 0;
}

void CMagazzinoView::ReportCount()
{
    if (wxWindow* frame = GetFrame())
        SendMessage(frame, WM_SETSTATUSCOUNT, 2, HasListCtrl() ? GetListCtrl().GetItemCount() : 0);
}
