/*
 * Shows a photo enlarged by a whole factor in a frame as large as the first screen, with a canvas
 * that scrolls when the photo is larger than the window. Create must succeed before anything else
 * is used: it stores the image and zoom, builds the canvas and sets the scroll ranges. Scroll bars
 * and wheel both end in ScrollTo, which alters m_nPos and repaints; Draw then asks Layout which
 * part of the photo goes where. Positions and ranges are in screen pixels, with index 0 for
 * horizontal and 1 for vertical.
 */
#include "FotoView.h"

#include "MemDCEx.h"
#include "res/FotoIcon.xpm"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/icon.h>

#include <algorithm>

namespace {

constexpr int kPage = 100; // the page step; also the margin beyond the zoomed photo's end
constexpr int kLine = 10;

int Axis(int orient) { return orient == wxHORIZONTAL ? 0 : 1; }

} // namespace

bool CFotoView::Create(const wxImage& image, int zoom)
{
    // The zoom is a divisor in Layout and OnMouseWheel, so zero must not get past this test.
    if (!image.IsOk() || zoom < 1)
        return false;
    const wxRect screen = wxDisplay(0u).GetGeometry();
    if (screen.IsEmpty())
        return false;
    // A deep copy, so the window has pixels of its own and does not depend on the image it was
    // given. The bitmap is made once here, which spares a conversion at each paint.
    m_image = image.Copy();
    m_bitmap = wxBitmap(m_image);
    m_nZoom = zoom;
    if (!wxFrame::Create(nullptr, wxID_ANY, "Visualizzazione Immagine", screen.GetTopLeft(), screen.GetSize(),
                         wxSTAY_ON_TOP | wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX))
        return false;
    SetIcon(wxIcon(FotoIcon_xpm));
    m_canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE);
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT); // the paint covers everything: no erase
    m_canvas->SetBackgroundColour(*wxWHITE);
    m_canvas->Bind(wxEVT_PAINT, &CFotoView::OnPaint, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_TOP, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_BOTTOM, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_LINEUP, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_LINEDOWN, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_PAGEUP, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CFotoView::OnScroll, this);
    m_canvas->Bind(wxEVT_MOUSEWHEEL, &CFotoView::OnMouseWheel, this);
    Bind(wxEVT_SIZE, &CFotoView::OnSize, this);
    SetupScrollBars();
    return true;
}

void CFotoView::SetupScrollBars()
{
    // Decided on the screen's size, which the window covers: the client area may not have its
    // final size until the window shows.
    const wxSize client = GetClientSize();
    const wxSize zoomed(m_image.GetWidth() * m_nZoom, m_image.GetHeight() * m_nZoom);
    m_bHScroll = client.x < zoomed.x;
    m_bVScroll = client.y < zoomed.y;
    m_nRange[0] = m_bHScroll ? zoomed.x - client.x + kPage : 0;
    // Example for one axis: 300 photo pixels at zoom 8 are 2400 wide, and with a client width of
    // 1920 the range is 2400 - 1920 + 100 = 580. The bar gets 680 with a thumb of 100, because its
    // last position is range minus thumb, again 580.
    m_nRange[1] = m_bVScroll ? zoomed.y - client.y + kPage : 0;
    for (int orient : {wxHORIZONTAL, wxVERTICAL}) {
        const int a = Axis(orient);
        const bool shown = a == 0 ? m_bHScroll : m_bVScroll;
        // After a resize the old position may lie beyond the new range; an axis without a bar goes
        // back to 0.
        m_nPos[a] = std::clamp(m_nPos[a], 0, m_nRange[a]);
        // An empty range hides the bar.
        if (shown)
            m_canvas->SetScrollbar(orient, m_nPos[a], kPage, m_nRange[a] + kPage);
        else
            m_canvas->SetScrollbar(orient, 0, 0, 0);
    }
}

void CFotoView::OnSize(wxSizeEvent& event)
{
    // The frame's own size handler must still run: it fits the canvas to the client area.
    event.Skip();
    if (m_canvas)
        SetupScrollBars();
}

void CFotoView::Layout(const wxSize& photo, int zoom, const wxSize& client, const wxPoint& pos, wxRect& source,
                       wxRect& target)
{
    auto axis = [zoom](int size, int clientSize, int scroll, int& srcPos, int& srcLen, int& dstPos, int& dstLen) {
        // A photo that fits is drawn whole and centred: 100 pixels at zoom 2 in a client width of
        // 500 take 200, starting at 150.
        if (size * zoom <= clientSize) {
            srcPos = 0;
            srcLen = size;
            dstLen = size * zoom;
            dstPos = (clientSize - dstLen) / 2;
        } else {
            // Whole photo pixels from the scroll position on, enough to fill the client area;
            // at the end of the range (which reaches past the photo) the rest stays blank
            // rather than the last pixels being stretched over it.
            srcPos = std::min(scroll / zoom, size - 1);
            // Rounded up so that a partly visible pixel at the edge is drawn too. With 300 pixels
            // at zoom 8, a client width of 1920 and position 580, drawing starts at pixel 72; 240
            // would fit but 228 are left, so 1824 are covered and 96 stay blank.
            srcLen = std::max(1, std::min((clientSize + zoom - 1) / zoom, size - srcPos));
            dstPos = 0;
            dstLen = srcLen * zoom;
        }
    };
    axis(photo.x, client.x, pos.x, source.x, source.width, target.x, target.width);
    axis(photo.y, client.y, pos.y, source.y, source.height, target.y, target.height);
}

void CFotoView::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(m_canvas);
    const wxSize client = m_canvas->GetClientSize();
    const wxRect all(client);
    // Declared after the paint DC, so it is destroyed first, while its target still exists.
    CMemDCEx dc(&paint, &all);
    Draw(*dc, client);
}

void CFotoView::Draw(wxDC& dc, const wxSize& client)
{
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!m_bitmap.IsOk() || client.x <= 0 || client.y <= 0)
        return;
    wxRect source, target;
    Layout(m_image.GetSize(), m_nZoom, client, wxPoint(m_nPos[0], m_nPos[1]), source, target);
    wxMemoryDC photo(m_bitmap);
    dc.StretchBlit(target.x, target.y, target.width, target.height, &photo, source.x, source.y, source.width,
                   source.height);
}

void CFotoView::ScrollTo(int orient, int pos)
{
    const int a = Axis(orient);
    pos = std::clamp(pos, 0, m_nRange[a]);
    // Stops here when the position is unchanged, for instance at either end, to avoid a needless
    // repaint.
    if (pos == m_nPos[a])
        return;
    m_nPos[a] = pos;
    m_canvas->SetScrollPos(orient, pos);
    m_canvas->Refresh(false);
    // Paints at once, so the photo keeps up with a thumb being dragged.
    m_canvas->Update();
}

void CFotoView::OnScroll(wxScrollWinEvent& event)
{
    const int orient = event.GetOrientation();
    const int a = Axis(orient);
    const wxEventType type = event.GetEventType();
    int pos = m_nPos[a];
    if (type == wxEVT_SCROLLWIN_LINEUP)
        pos -= kLine;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        pos += kLine;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        pos -= kPage;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        pos += kPage;
    else if (type == wxEVT_SCROLLWIN_TOP)
        pos = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        pos = m_nRange[a];
    else
        pos = event.GetPosition();
    // Steps past either end need no check above, since ScrollTo clamps them.
    ScrollTo(orient, pos);
}

void CFotoView::OnMouseWheel(wxMouseEvent& event)
{
    if (!m_bVScroll)
        return;
    // Turning the wheel forward gives a positive rotation and moves towards the top. A rotation of
    // 120 moves 15 screen pixels at zoom 8 and 120 at zoom 1.
    const int delta = event.GetWheelRotation() / m_nZoom;
    ScrollTo(wxVERTICAL, m_nPos[1] - delta);
}
