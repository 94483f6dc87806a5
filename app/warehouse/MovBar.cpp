#include "warehouse/MovBar.h"

#include "res/resource.h"
#include "warehouse/ListMov.h"

int CMovBar::OnCreate(const wxSize& size)
{
    auto* list = new CListMov;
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
    return 0;
}
