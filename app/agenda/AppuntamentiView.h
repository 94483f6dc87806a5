// The agenda: one day with its appointments, view 3 of the main window.
#pragma once

#include "win/message.h"

// wxCalendarCtrl names the GTK class through a macro: it cannot be declared ahead.
#include <wx/calctrl.h>
#include <wx/docview.h>

class wxScrolledWindow;

class CAppuntamentiView : public wxView {
public:
    CAppuntamentiView();
    ~CAppuntamentiView() override;

    // Makes the view's window, a scrolled window, as a child of parent.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
    wxScrolledWindow* GetWindow() const { return m_pWindow; }

    // The month calendar of the calendar pane, which the day follows; null is ignored.
    void SetMonthCal(wxCalendarCtrl* calendar)
    {
        if (calendar)
            m_pMonthCal = calendar;
    }
    wxCalendarCtrl* GetMonthCal() const { return m_pMonthCal; }

    // The appointments shown (none yet).
    int GetItemCount() const { return 0; }

    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    LRESULT OnUpdateTitle(WPARAM wParam, LPARAM lParam);
    LRESULT OnStoreColumns(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateGiacenze(WPARAM wParam, LPARAM lParam);

private:
    void OnWindowDestroy(wxWindowDestroyEvent& event);

    wxScrolledWindow* m_pWindow = nullptr;
    wxCalendarCtrl* m_pMonthCal = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CAppuntamentiView);
};
