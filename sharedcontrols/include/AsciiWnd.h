// A scrollable grid of character codes, 8 columns by 16 rows of 30-pixel cells, each with the
// character and its code; two pages: codes 1–128 and 129–256. A click selects a cell; a double
// click sends the selected code to the parent (WM_SETASCII, lParam the code, 0 with nothing
// selected).
#pragma once

#include "win/message.h"

#include <wx/window.h>

constexpr UINT WM_SETASCII = WM_USER + 530;

class CAsciiWnd : public wxWindow {
    wxDECLARE_DYNAMIC_CLASS(CAsciiWnd);

public:
    enum { CELL = 30, COLUMNS = 8, ROWS = 16, CELLS = COLUMNS * ROWS, WIDTH = CELL * COLUMNS, HEIGHT = CELL * ROWS };

    CAsciiWnd();
    ~CAsciiWnd() override;

    // A child with both scroll bars.
    bool Create(wxWindow* pParent, wxWindowID id, const wxRect& rect);

    // Prepares the scroll bars for a window of this size, both at 0; does not move the window.
    void SetupRect(const wxRect& rect);
    // Shows codes 1–128 (true) or 129–256, with nothing selected.
    void SetView(bool bFirstPage);

    bool IsFirstPage() const { return m_bFirstPage; }
    int GetSelection() const { return m_nSelection; }
    int GetScrollX() const { return m_nScrollX; }
    int GetScrollY() const { return m_nScrollY; }

    // The cell (1–128) under a content point, 0 outside the grid.
    static int CellAt(int x, int y);
    // The code of a cell on a page; 0 for no cell.
    static int CodeOf(int nCell, bool bFirstPage);

    // Paints the grid as scrolled into a client area of this size.
    void Draw(wxDC& dc, const wxSize& client) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBkgnd(wxEraseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnLButtonDblClk(wxMouseEvent& event);
    void Repaint();

    bool m_bFirstPage = true;
    int m_nSelection = 0;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nPageX = 0;
    int m_nPageY = 0;

    wxDECLARE_EVENT_TABLE();
};
