// The agenda: one day with its appointments and the maintenance that falls due, view 3 of the
// main window. A vertically scrolled picture of the day: a fixed header (title with the date,
// weekday line with Easter, the all-day band), the hour column and the half-hour grid.
#pragma once

#include "agenda/AgendaDay.h"
#include "agenda/AgendaGeometry.h"

#include "db/Session.h"
#include "win/message.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/docview.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include <functional>
#include <memory>

class CAppuntamentiView : public wxView {
public:
    using Window = wxScrolled<wxWindow>;

    CAppuntamentiView();
    ~CAppuntamentiView() override;

    // Makes the view's window, scrolled vertically in pixels, as a child of parent.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
    Window* GetWindow() const { return m_pWindow; }

    // The month calendar of the calendar pane, which the day follows; null is ignored.
    void SetMonthCal(wxGenericCalendarCtrl* calendar)
    {
        if (calendar)
            m_pMonthCal = calendar;
    }
    wxGenericCalendarCtrl* GetMonthCal() const { return m_pMonthCal; }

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
    // The calendar pane's day (lParam a SYSTEMTIME*): 1 when shown, 0 for an invalid date.
    LRESULT OnAgendaSetDate(WPARAM wParam, LPARAM lParam);

    // The agenda's ribbon commands and the double click (AppuntamentiViewCommands.cpp).
    void OnNewScadenza(wxCommandEvent& event);
    void OnOpenScadenza(wxCommandEvent& event);
    void OnDelScadenza(wxCommandEvent& event);
    void OnFileAggiorna(wxCommandEvent& event);
    void OnUpdateScadenzaSel(wxUpdateUIEvent& event);
    void OnLButtonDblClk(wxMouseEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnVScroll(wxScrollWinEvent& event);
    int GetAnchorRow() const { return m_nAnchorRow; }
    int GetEndRow() const { return m_nEndRow; }
    // Whether "Modifica" and "Elimina" apply: a stored item selected, no computed deadline
    // sharing its id.
    bool CanEditSelected() const;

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
    bool m_bDragging = false;

private:
    void BindCommands();
    // Opens the dialog for a new item with these times; on OK stores it and adds it to the day.
    void NewItem(DATE start, DATE end);
    // Scrolls so that the row's top (or bottom) shows below the header (or above the bottom).
    void ScrollRowTopIntoView(int row);
    void ScrollRowBottomIntoView(int row);
    // The last scroll position: the document's height less the client's.
    int ScrollLimit() const;
    void ScrollTo(int position);
    // The scroll bar's events reach the view before the window's own scrolling, which would
    // move again by its own steps; taken off before the window goes.
    void DetachScrollBar();
    // Opens the dialog for the stored item at `index` of the day; on OK writes it back.
    void EditItem(size_t index);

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
    std::unique_ptr<wxEvtHandler> m_scrollBar;
    bool m_bScrollBarPushed = false;
    wxGenericCalendarCtrl* m_pMonthCal = nullptr;
    db::CSession m_session;
    agenda::CAgendaDay m_day;
    wxFont m_baseFont;  // the system's GUI font, taken at the first update
    wxBitmap m_icon;    // the calendar icon of the title band
    bool m_bInitialised = false;
    bool m_bFirstPaint = false;
    bool m_bPainting = false; // inside the paint handler: a repaint is only asked for

    wxDECLARE_DYNAMIC_CLASS(CAppuntamentiView);
};
