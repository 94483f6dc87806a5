// The agenda: one day with its appointments and the maintenance that falls due, view 3 of the
// main window. A vertically scrolled picture of the day: a fixed header (title with the date,
// weekday line with Easter, the all-day band), the hour column and the half-hour grid.
#pragma once

#include "agenda/AgendaDay.h"
#include "agenda/AgendaGeometry.h"

#include "db/Session.h"
#include "win/message.h"

// wxCalendarCtrl names the GTK class through a macro: it cannot be declared ahead.
#include <wx/calctrl.h>
#include <wx/docview.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include <functional>

class CAppuntamentiView : public wxView {
public:
    using Window = wxScrolled<wxWindow>;

    CAppuntamentiView();
    ~CAppuntamentiView() override;

    // Makes the view's window, scrolled vertically in pixels, as a child of parent.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
    Window* GetWindow() const { return m_pWindow; }

    // The month calendar of the calendar pane, which the day follows; null is ignored.
    void SetMonthCal(wxCalendarCtrl* calendar)
    {
        if (calendar)
            m_pMonthCal = calendar;
    }
    wxCalendarCtrl* GetMonthCal() const { return m_pMonthCal; }

    // The session the day is read from; without one, the program's.
    void SetSession(const db::CSession& session) { m_session = session; }

    // The first update, once: fonts, scroll sizes, the icon, and today loaded.
    void OnInitialUpdate();
    bool IsInitialised() const { return m_bInitialised; }

    // Makes `date` the shown day and rebuilds it from the database.
    void LoadDay(DATE date, bool bRedraw);
    void AddAppuntamento(CAppuntamento item, bool bRedraw);
    void SetWorkingHours(DATE start, DATE end, DATE pauseStart, DATE pauseEnd, bool bRedraw);
    static DATE ComputeEaster(int year) { return agenda::ComputeEaster(year); }
    DATE GetDate() const { return m_day.m_date.m_dt; }

    const agenda::CAgendaDay& GetDay() const { return m_day; }
    int GetItemCount() const { return static_cast<int>(m_day.m_items.size()); }
    LONG GetSelectedID() const { return m_day.m_nSelectedID; }

    // The item's place on the shown day in document pixels, and whether it is in the all-day band.
    agenda::Box GetAppuntamentoRect(LONG id, DATE start, DATE end, bool& bAllDay) const;

    void OnDraw(wxDC* pDC) override;
    // The whole picture, at the window's scroll position, on a prepared device context.
    void DrawView(wxDC& dc);
    void DrawAppuntamenti(wxDC& dc);
    bool OnClose(bool deleteWindow) override;

    LRESULT OnUpdateTitle(WPARAM wParam, LPARAM lParam);
    LRESULT OnStoreColumns(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateGiacenze(WPARAM wParam, LPARAM lParam);

    // Title and header texts of a day.
    static wxString TitleText(const COleDateTime& date);
    static wxString WeekdayText(const COleDateTime& date);
    static wxString EasterText(int year, const COleDateTime& easter);

    // The clock the view reads "now" from; tests set their own, null restores the system's.
    static void SetClock(std::function<DATE()> clock);
    static COleDateTime Now();

protected:
    // Rows selected in the grid, -1 for none (anchor and end of a drag).
    int m_nAnchorRow = -1;
    int m_nEndRow = -1;
    bool m_bAllDaySelected = false;

private:
    void OnPaint(wxPaintEvent& event);
    void OnWindowDestroy(wxWindowDestroyEvent& event);
    void Repaint();
    bool IsToday() const;
    int ScrollY() const;
    const db::CSession& Session() const;
    // The program's one session (AppuntamentiViewSession.cpp).
    static const db::CSession& ProgramSession();
    wxFont MakeFont(int height, bool bold) const;

    void DrawHeader(wxDC& dc, int width, int height, int s);
    void DrawHourColumn(wxDC& dc, int width, int height, int s);
    void DrawDayArea(wxDC& dc, int width, int height, int s);
    void DrawItem(wxDC& dc, const CAppuntamento& item, int width, int s);

    Window* m_pWindow = nullptr;
    wxCalendarCtrl* m_pMonthCal = nullptr;
    db::CSession m_session;
    agenda::CAgendaDay m_day;
    wxFont m_baseFont;  // the system's GUI font, taken at the first update
    wxBitmap m_icon;    // the calendar icon of the title band
    bool m_bInitialised = false;
    bool m_bFirstPaint = false;
    bool m_bPainting = false; // inside the paint handler: a repaint is only asked for

    wxDECLARE_DYNAMIC_CLASS(CAppuntamentiView);
};
