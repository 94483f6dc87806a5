/*
 * Fills the pane with a report-style list of a number and a date column and makes it the pane's
 * hosted control. The columns are inserted before the date column is measured against its longest
 * text.
 */
#include "warehouse/MovBar.h"

#include "interventions/VisitDateText.h"
#include "res/resource.h"
#include "warehouse/ListMov.h"

#include <wx/dcclient.h>

int CMovBar::OnCreate(const wxSize& size)
{
    auto* list = new CListMov;
    // On failure the list is deleted here and m_pList stays null.
    if (!list->Create(this, IDC_LIST_MOV, wxPoint(0, 0), size, wxLC_REPORT | wxLC_HRULES | wxLC_VRULES)) {
        delete list;
        return -1;
    }
    m_pList = list;
    SetHostedControl(list);
    static const ListColumn columns[] = {
        {"Numero", "Settings", "ColMov1", 145, 50},
        {"Data", "Settings", "ColMov2", 75, 30},
    };
    InsertListColumns(list, columns, 2);
    // The dates read "Mer 25 Settembre 2024" (the longest month name): the column shows them whole.
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    // Text width plus 16 pixels of margin; a column already wider is left alone.
    const int dates = dc.GetTextExtent(VisitDateText(2024, 9, 25)).x + 16;
    if (list->GetColumnWidth(1) < dates)
        list->SetColumnWidth(1, dates);
    return 0;
}
