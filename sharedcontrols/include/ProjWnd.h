// A scrollable bar chart of tasks over a calendar, 80 pixels a day: one bar per task coloured
// by its completion, arrowed connectors from sub-tasks to their parents, a time axis of day
// labels (today and marked days stand out). The task under the mouse is outlined and described
// in a tooltip box; a double click sends the parent WM_PROJDBLCLK (lParam the task's id).
//
// A host creates the window as a child, adds heap-allocated tasks to m_aTasks (the window
// deletes them unless m_bBorrowed) and dates to m_listMarked, then calls SetDays and
// InitializeRect, again after changing tasks or after the window changed size.
#pragma once

#include "win/message.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/font.h>
#include <wx/window.h>

#include <list>
#include <optional>
#include <vector>

constexpr UINT WM_PROJDBLCLK = WM_USER + 1065;

// A task of the chart.
class CProjOpe {
public:
    virtual ~CProjOpe() = default;

    int m_nId = 0;
    int m_nParentId = 0; // 0 or negative: no parent
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    wxString m_strDescription;
    float m_fCompletion = 0.0f; // 1.0 = 100 %; more is an overrun
    wxRect m_rectBar;
    wxRect m_rectProgress;
    wxRect m_rectOverrun;
};

class CProjWnd : public wxWindow {
    wxDECLARE_DYNAMIC_CLASS(CProjWnd);

public:
    CProjWnd();
    ~CProjWnd() override;

    // A child with both scroll bars.
    bool Create(wxWindow* pParent, wxWindowID id, const wxRect& rect);

    // The chart's range, widened to hold every task; content size, scroll bars and font follow.
    void SetDays(const COleDateTime& dtStart, const COleDateTime& dtEnd);
    // Places every task in its row and builds the connectors.
    void InitializeRect();

    // The date and time taken as now (tests fix it; by default the clock's).
    void SetNow(const COleDateTime& dtNow) { m_dtNow = dtNow; }

    std::vector<CProjOpe*> m_aTasks;
    std::list<double> m_listMarked; // whole days
    bool m_bBorrowed = false;
    int m_nContentWidth = 10;
    int m_nContentHeight = 5000;
    int m_nHPos = 0;
    int m_nVPos = 0;
    int m_nDays = 0;
    int m_nHot = -1;
    std::vector<wxPoint> m_aPoints; // four a task
    COLORREF m_crBarTop = RGB(160, 160, 160);
    COLORREF m_crBarBottom = RGB(96, 96, 96);
    COLORREF m_crProgressTop = RGB(126, 205, 184);
    COLORREF m_crProgressBottom = RGB(49, 123, 105);
    COLORREF m_crOverrunTop = RGB(250, 150, 145);
    COLORREF m_crOverrunBottom = RGB(180, 15, 0);
    COleDateTime m_dtWindowStart;
    COleDateTime m_dtWindowEnd;
    wxFont m_font;

    // Paints the chart as scrolled into a client area of this size.
    void Draw(wxDC& dc, const wxSize& client);
    // The tooltip text of the hot task; empty when none.
    wxString HotText() const;
    // The task whose bar holds the content point, -1 for none.
    int TaskAt(const wxPoint& content) const;

protected:
    void SetupRect(CProjOpe* pTask, int nRow);
    void FillParentLines();
    static wxString FormatSingle(float fValue, bool bPercent);
    wxRect OnlyInView(const wxRect& rect) const;
    wxPoint OnlyInView(const wxPoint& point) const;
    static void DrawGradientRect(wxDC& dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBkgnd(wxEraseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLButtonDblClk(wxMouseEvent& event);

private:
    COleDateTime Now() const;
    void DeleteTasks();
    void Repaint();
    void DrawConnector(wxDC& dc, size_t nTask) const;
    void DrawAxis(wxDC& dc, const wxSize& client) const;
    void DrawHot(wxDC& dc, const wxSize& client) const;

    std::optional<COleDateTime> m_dtNow;
    wxRect m_rectClient;   // clamping bounds while painting
    wxPoint m_ptMouse;     // client coordinates of the last move

    wxDECLARE_EVENT_TABLE();
};
