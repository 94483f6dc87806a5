/*
 * Fills the pane with a report-style interventions list of four columns.
 */
#include "plants/ManBar.h"

#include "interventions/ListOut.h"
#include "res/resource.h"

int CManBar::OnCreate(const wxSize& size)
{
    auto* list = new CListOut;
    if (!list->Create(this, IDC_LIST_OUT, wxPoint(0, 0), size, wxLC_REPORT | wxLC_HRULES | wxLC_VRULES)) {
        // The list is recorded only after its window exists, so a failed creation leaves GetList()
        // null.
        delete list;
        return -1;
    }
    m_pList = list;
    SetHostedControl(list);
    static const ListColumn columns[] = {
        {"Data", "Settings", "Col1", 145, 50},
        {"P.Fumi", "Settings", "Col2", 75, 30},
        {"Pulizia", "Settings", "Col3", 50, 30},
        {"Controllo", "Settings", "Col4", 70, 30},
    };
    InsertListColumns(list, columns, 4);
    return 0;
}
