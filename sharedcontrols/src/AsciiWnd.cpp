/*
 * Shows a scrollable grid of characters with their codes, marks the cell the user clicks and sends
 * its code to the parent on a double click. Cells are numbered from 1, row by row, and 0 means no
 * cell. Two pages share the same grid, and CodeOf turns a cell into a code for the page shown.
 * Drawing subtracts the scroll position and clicks add it back, so both must use the same offsets.
 * Changes of page, selection or scroll position repaint at once.
 */
#include "AsciiWnd.h"

#include "MemDCEx.h"
#include "ScrollSteps.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

wxIMPLEMENT_DYNAMIC_CLASS(CAsciiWnd, wxWindow);

wxBEGIN_EVENT_TABLE(CAsciiWnd, wxWindow)
    EVT_PAINT(CAsciiWnd::OnPaint)
    EVT_ERASE_BACKGROUND(CAsciiWnd::OnEraseBkgnd)
    EVT_SCROLLWIN(CAsciiWnd::OnScroll)
    EVT_LEFT_DOWN(CAsciiWnd::OnLButtonDown)
    EVT_LEFT_DCLICK(CAsciiWnd::OnLButtonDblClk)
wxEND_EVENT_TABLE()

namespace {

// A width of 0 lets the system choose the one that suits the height in pixels.
wxFont GuiFont(int nHeight, wxFontWeight weight)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, nHeight));
    font.SetWeight(weight);
    return font;
}

} // namespace

CAsciiWnd::CAsciiWnd() = default;

CAsciiWnd::~CAsciiWnd() = default;

bool CAsciiWnd::Create(wxWindow* pParent, wxWindowID id, const wxRect& rect)
{
    if (!wxWindow::Create(pParent, id, rect.GetPosition(), rect.GetSize(), wxHSCROLL | wxVSCROLL | wxWANTS_CHARS))
        return false;
    // Tells the toolkit that OnPaint also draws the background, which goes with the empty erase
    // handler below.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

// Sets the visible size used for page steps and scroll limits, and returns to the top left. Before
// Create only the values are kept, so the scroll bars need another call once the window exists.
void CAsciiWnd::SetupRect(const wxRect& rect)
{
    m_nPageX = rect.GetWidth();
    m_nPageY = rect.GetHeight();
    m_nScrollX = 0;
    m_nScrollY = 0;
    if (GetHandle()) {
        SetScrollbar(wxHORIZONTAL, 0, m_nPageX, WIDTH);
        SetScrollbar(wxVERTICAL, 0, m_nPageY, HEIGHT);
    }
}

// The selection is dropped because the same cell stands for another code on the other page.
void CAsciiWnd::SetView(bool bFirstPage)
{
    m_bFirstPage = bFirstPage;
    m_nSelection = 0;
    Repaint();
}

// Takes grid coordinates, with the scroll position already added. A point at x = CELL, y = CELL
// gives 1 + COLUMNS + 1, the second cell of the second row.
int CAsciiWnd::CellAt(int x, int y)
{
    // Right of or below the grid is no cell, not one of a following row.
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT)
        return 0;
    return x / CELL + COLUMNS * (y / CELL) + 1;
}

int CAsciiWnd::CodeOf(int nCell, bool bFirstPage)
{
    if (nCell < 1 || nCell > CELLS)
        return 0;
    // The second page continues where the first ends: its cell 1 has the code CELLS + 1.
    return bFirstPage ? nCell : nCell + CELLS;
}

void CAsciiWnd::Draw(wxDC& dc, const wxSize& client) const
{
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(-m_nScrollX, -m_nScrollY, WIDTH, HEIGHT);

    // Grid lines only past the scroll position, so none lies on the window's edge; no closing line.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1));
    for (int y = 0; y < HEIGHT; y += CELL)
        if (y > m_nScrollY)
            dc.DrawLine(0, y - m_nScrollY, client.GetWidth(), y - m_nScrollY);
    for (int x = 0; x < WIDTH; x += CELL)
        if (x > m_nScrollX)
            dc.DrawLine(x - m_nScrollX, 0, x - m_nScrollX, client.GetHeight());

    const wxFont codeFont = GuiFont(8, wxFONTWEIGHT_NORMAL);
    const wxFont charFont = GuiFont(12, wxFONTWEIGHT_BOLD);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (int n = 1; n <= CELLS; ++n) {
        // The reverse of CellAt: n - 1 makes the number zero-based, then the remainder gives the
        // column and the quotient the row.
        const wxRect cell(((n - 1) % COLUMNS) * CELL - m_nScrollX, ((n - 1) / COLUMNS) * CELL - m_nScrollY, CELL, CELL);
        if (!cell.Intersects(wxRect(client)))
            continue;
        if (n == m_nSelection) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            // One pixel smaller on each side, so the highlight does not cover the grid lines.
            dc.DrawRectangle(cell.x + 1, cell.y + 1, CELL - 2, CELL - 2);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        } else {
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        }
        const int nCode = CodeOf(n, m_bFirstPage);
        const wxRect upper(cell.x, cell.y, CELL, CELL / 2);
        const wxRect lower(cell.x, cell.y + CELL / 2, CELL, CELL / 2);
        dc.SetFont(codeFont);
        dc.DrawLabel(wxString::Format("%d", nCode), lower, wxALIGN_CENTER);
        dc.SetFont(charFont);
        // The cast makes wxUniChar take the number as a Unicode code point; a plain char would be
        // converted through the current character set.
        dc.DrawLabel(wxString(wxUniChar(static_cast<unsigned>(nCode))), upper, wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM);
    }
}

void CAsciiWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    // Declared after the paint DC, so it is destroyed first, while the DC it points to still
    // exists.
    CMemDCEx dc(&paint);
    Draw(*dc, GetClientSize());
}

void CAsciiWnd::OnEraseBkgnd(wxEraseEvent&)
{
    // The paint covers everything; erasing first would only flicker.
}

void CAsciiWnd::OnScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() == wxHORIZONTAL) {
        // A line step moves by one cell, and the position stays between 0 and WIDTH - m_nPageX, or
        // at 0 when the whole width fits.
        m_nScrollX = ScrolledPosition(event, m_nScrollX, CELL, m_nPageX, WIDTH);
        SetScrollPos(wxHORIZONTAL, m_nScrollX);
    } else {
        m_nScrollY = ScrolledPosition(event, m_nScrollY, CELL, m_nPageY, HEIGHT);
        SetScrollPos(wxVERTICAL, m_nScrollY);
    }
    Repaint();
}

void CAsciiWnd::OnLButtonDown(wxMouseEvent& event)
{
    // A click outside the grid gives 0 and so clears the selection.
    m_nSelection = CellAt(event.GetX() + m_nScrollX, event.GetY() + m_nScrollY);
    Repaint();
    event.Skip(); // focus and the double click still come
}

// The first press of the double click has already selected the cell. Outside the grid the parent
// receives code 0.
void CAsciiWnd::OnLButtonDblClk(wxMouseEvent&)
{
    if (GetParent())
        SendMessage(GetParent(), WM_SETASCII, 0, CodeOf(m_nSelection, m_bFirstPage));
}

// Does nothing before the window exists, so SetView may be called before Create. Update paints
// immediately instead of waiting for the next paint event.
void CAsciiWnd::Repaint()
{
    if (!GetHandle())
        return;
    Refresh(false);
    Update();
}
