// The agenda: one day with its appointments, view 3 of the main window.
#pragma once

#include <wx/docview.h>

class wxCalendarCtrl;

class CAppuntamentiView : public wxView {
public:
    CAppuntamentiView() = default;

    // The month calendar of the calendar pane, which the day follows.
    void SetMonthCal(wxCalendarCtrl* calendar) { m_pMonthCal = calendar; }

    void OnDraw(wxDC*) override {}

private:
    wxCalendarCtrl* m_pMonthCal = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CAppuntamentiView);
};
