// The "Calendario" pane of the agenda: a month calendar that shows in bold the days holding an
// appointment or a maintenance falling due, and whose chosen day the agenda view shows.
#pragma once

#include "plants/DockPane.h"

#include <cstdint>

// The generic control, for its per-day attributes: the native one cannot make a day bold.
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>

class CAppuntamentiView;

class CCalAppBar : public CDockPane {
public:
    CCalAppBar() = default;

    const char* GetVisibleKey() const override { return "CalVisible"; }
    wxGenericCalendarCtrl* GetMonthCal() const { return m_pMonthCal; }

    // The view that shows the days chosen here; set once, after both exist.
    void SetAppuntamentiView(CAppuntamentiView* view) { m_pView = view; }
    CAppuntamentiView* GetAppuntamentiView() const { return m_pView; }

    // Reads the marked days of the months the calendar shows and bolds those of its month.
    void UpdateDayStates();

protected:
    int OnCreate(const wxSize& size) override;

private:
    void OnMcnSelchange(wxCalendarEvent& event);
    void OnMcnGetdaystate(wxCalendarEvent& event);
    void OnCalendarPaint(wxPaintEvent& event);
    // Day d is bold when bit d - 1 of the mask is set; the other days lose their mark.
    void ApplyDayStates(std::uint32_t mask);

    wxGenericCalendarCtrl* m_pMonthCal = nullptr;
    CAppuntamentiView* m_pView = nullptr;
    bool m_bDayStatesPending = false; // the marks have not been read yet
};
