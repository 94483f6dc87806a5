#include "agenda/CalAppBar.h"

#include "res/resource.h"

#include <wx/calctrl.h>

int CCalAppBar::OnCreate(const wxSize& size)
{
    auto* calendar = new wxCalendarCtrl;
    if (!calendar->Create(this, IDC_MONTHCAL, wxDefaultDateTime, wxPoint(0, 0), size,
                          wxCAL_MONDAY_FIRST | wxCAL_SHOW_HOLIDAYS)) {
        delete calendar;
        return -1;
    }
    m_pMonthCal = calendar;
    SetHostedControl(calendar);
    return 0;
}
