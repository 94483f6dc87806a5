// The "Calendario" pane of the agenda: a month calendar whose chosen day the agenda view shows.
#pragma once

#include "plants/DockPane.h"

// wxCalendarCtrl is a macro naming the GTK class: a forward declaration would name another.
#include <wx/calctrl.h>

class CAppuntamentiView;

class CCalAppBar : public CDockPane {
public:
    CCalAppBar() = default;

    const char* GetVisibleKey() const override { return "CalVisible"; }
    wxCalendarCtrl* GetMonthCal() const { return m_pMonthCal; }

    // The view that shows the days chosen here; set once, after both exist.
    void SetAppuntamentiView(CAppuntamentiView* view) { m_pView = view; }
    CAppuntamentiView* GetAppuntamentiView() const { return m_pView; }

protected:
    int OnCreate(const wxSize& size) override;

private:
    wxCalendarCtrl* m_pMonthCal = nullptr;
    CAppuntamentiView* m_pView = nullptr;
};
