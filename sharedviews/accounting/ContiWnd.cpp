/*
 * Scrolls and paints the account rows and hands mouse, keys and width changes to the view, which
 * owns the tree, the row height and the column being resized. Painting walks the visible items
 * from the first scrolled row until the client area is full, then blanks the rest. On a press the
 * view decides first, and its resize column then tells this window whether to capture the mouse
 * and which cursor to show.
 */
#include "accounting/ContiWnd.h"

#include "accounting/ContiView.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

CContiWnd::CContiWnd(wxWindow* parent, CContiView& view)
    : wxVScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxWANTS_CHARS)
    , m_view(view)
{
    // Every pixel is painted by the rows or the empty area below them.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CContiWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CContiWnd::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &CContiWnd::OnKey, this);
    Bind(wxEVT_LEFT_DOWN, &CContiWnd::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CContiWnd::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CContiWnd::OnMouse, this);
    Bind(wxEVT_MOTION, &CContiWnd::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { m_view.OnNMRclick(event.GetPosition()); });
}

wxCoord CContiWnd::OnGetRowHeight(size_t) const
{
    return m_view.GetRowHeight();
}

void CContiWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    const wxSize client = GetClientSize();
    const int height = m_view.GetRowHeight();
    const size_t first = GetVisibleRowsBegin();
    int y = 0;
    // A row that fits only in part is painted too: with rows of 20 pixels and a height of 110, the
    // sixth starts at 100 and is cut off.
    for (size_t row = first; y < client.y; ++row, y += height) {
        CContiView::Item* item = m_view.GetTree().GetVisibleItem(static_cast<int>(row));
        if (!item)
            break;
        m_view.PaintRow(dc, item, wxRect(0, y, client.x, height), row == first);
    }
    if (y < client.y) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(0, y, client.x, client.y - y);
    }
}

void CContiWnd::OnSize(wxSizeEvent& event)
{
    // Skipped so that the scrolled window's own size handling still runs.
    event.Skip();
    m_view.OnClientSize(GetClientSize().x);
}

void CContiWnd::OnKey(wxKeyEvent& event)
{
    m_view.OnKeyDown(event.GetKeyCode());
}

void CContiWnd::OnMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    if (event.LeftDown()) {
        SetFocus();
        m_view.OnLButtonDown(point);
        // The capture keeps the drag alive when the pointer leaves the window; it is taken only
        // after the view has found a border under the press.
        if (m_view.GetResizeColumn() >= 0 && !HasCapture())
            CaptureMouse();
    } else if (event.LeftUp()) {
        if (HasCapture())
            ReleaseMouse();
        m_view.OnLButtonUp();
    } else if (event.LeftDClick()) {
        m_view.OnLButtonDblClk(point);
    } else if (event.Moving() || event.Dragging()) {
        m_view.OnMouseMove(point);
        // While a column is being dragged the sizing cursor stays, even when the pointer is off
        // the border.
        const bool over = m_view.GetResizeColumn() >= 0 ||
                          (point.x >= 0 && point.x < GetClientSize().x && m_view.IsOverBorder(point));
        SetCursor(over ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    }
}

void CContiWnd::ScrollWindow(int, int, const wxRect*)
{
    // No blit of the old rows: the header is painted in whatever row comes first now.
    Refresh(false);
}
