#include "ItalyWnd.h"

#include "MemDCEx.h"
#include "ScrollSteps.h"
#include "utl/Color.h"
#include "win/settings.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <algorithm>

wxIMPLEMENT_CLASS(CItalyWnd, wxWindow);

wxBEGIN_EVENT_TABLE(CItalyWnd, wxWindow)
    EVT_WINDOW_DESTROY(CItalyWnd::OnDestroy)
    EVT_PAINT(CItalyWnd::OnPaint)
    EVT_SIZE(CItalyWnd::OnSize)
    EVT_ERASE_BACKGROUND(CItalyWnd::OnEraseBkgnd)
    EVT_SCROLLWIN(CItalyWnd::OnScroll)
    EVT_MOTION(CItalyWnd::OnMouseMove)
wxEND_EVENT_TABLE()

namespace {

constexpr const char* kMapName = "Italia.jpg";

// The square of a marker centred on its point.
wxRect MarkerRect(const wxPoint& pt)
{
    return wxRect(pt.x - CItalyWnd::MARKER / 2, pt.y - CItalyWnd::MARKER / 2, CItalyWnd::MARKER, CItalyWnd::MARKER);
}

// The default GUI font at the height it has always had on the map (8 points at 96 dots an inch),
// so that the numbers fit their discs whatever the desktop's font size.
wxFont MarkerFont()
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, 11));
    return font;
}

} // namespace

CItalyWnd::CItalyWnd() = default;

CItalyWnd::~CItalyWnd() = default;

wxString CItalyWnd::MapFile()
{
    const wxString directory = GetSettingsDirectory();
    if (directory.empty())
        return wxString();
    return wxFileName(directory, kMapName).GetFullPath();
}

bool CItalyWnd::LoadMap()
{
    const wxString file = MapFile();
    if (file.empty() || !wxFileName::FileExists(file))
        return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    // A damaged picture only makes the creation fail; the owner reports it.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(file, wxBITMAP_TYPE_JPEG) || !image.IsOk())
        return false;
    m_imgMap = image;
    m_bmpMap = wxBitmap(m_imgMap);
    return m_bmpMap.IsOk();
}

bool CItalyWnd::Create(wxWindow* pParent, wxWindowID id, const wxRect& rect)
{
    // The picture first, so that a failure leaves no window behind.
    if (!LoadMap()) {
        m_imgMap.Destroy();
        m_bmpMap = wxBitmap();
        return false;
    }
    if (!wxWindow::Create(pParent, id, rect.GetPosition(), rect.GetSize(), wxHSCROLL | wxVSCROLL)) {
        m_imgMap.Destroy();
        m_bmpMap = wxBitmap();
        return false;
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The scroll bars from the size asked for; the toolkit's own size event may come later.
    ShowTopLeft();
    return true;
}

size_t CItalyWnd::GetMarkerCount() const
{
    return std::min({m_aMarkerPos.size(), m_aMarkerNum.size(), m_aMarkerColor.size()});
}

int CItalyWnd::MarkerAt(const wxPoint& ptMap) const
{
    const size_t count = GetMarkerCount();
    for (size_t i = 0; i < count; ++i)
        if (MarkerRect(m_aMarkerPos[i]).Contains(ptMap))
            return static_cast<int>(i);
    return -1;
}

void CItalyWnd::Draw(wxDC& dc, const wxSize& client) const
{
    if (!m_bmpMap.IsOk())
        return;

    // The part of the picture at the scroll positions, one to one.
    const int w = std::min(client.GetWidth(), m_bmpMap.GetWidth() - m_nScrollX);
    const int h = std::min(client.GetHeight(), m_bmpMap.GetHeight() - m_nScrollY);
    if (w > 0 && h > 0) {
        wxMemoryDC source;
        source.SelectObjectAsSource(m_bmpMap);
        dc.Blit(0, 0, w, h, &source, m_nScrollX, m_nScrollY);
    }

    // Only markers whose centre is in view; the rest of a disc near the edge is clipped.
    const wxRect visible(m_nScrollX, m_nScrollY, client.GetWidth(), client.GetHeight());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(MarkerFont());
    dc.SetTextForeground(*wxBLACK);
    const size_t count = GetMarkerCount();
    for (size_t i = 0; i < count; ++i) {
        if (!visible.Contains(m_aMarkerPos[i]))
            continue;
        const wxColour colour = ToWxColour(m_aMarkerColor[i]);
        const wxRect square = MarkerRect(m_aMarkerPos[i] - wxPoint(m_nScrollX, m_nScrollY));
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour, 1));
        dc.DrawEllipse(square);
        dc.DrawLabel(wxString::Format("%d", m_aMarkerNum[i]), square, wxALIGN_CENTER);
    }
    dc.SetFont(wxNullFont);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void CItalyWnd::OnDestroy(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == this) {
        m_bmpMap = wxBitmap();
        m_imgMap.Destroy();
    }
    event.Skip();
}

void CItalyWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CMemDCEx dc(&paint);
    Draw(*dc, GetClientSize());
}

void CItalyWnd::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The toolkit also reports the size the window was created with, once it gets to it:
    // only a new size is a resize.
    const wxSize client = GetClientSize();
    if (client.GetWidth() == m_nPageX && client.GetHeight() == m_nPageY)
        return;
    ShowTopLeft();
}

void CItalyWnd::ShowTopLeft()
{
    const wxSize client = GetClientSize();
    if (client.GetWidth() <= 0 || client.GetHeight() <= 0 || !m_bmpMap.IsOk())
        return;
    // Every resize shows the map's top-left corner again.
    m_nPageX = client.GetWidth();
    m_nPageY = client.GetHeight();
    m_nScrollX = 0;
    m_nScrollY = 0;
    SetScrollbar(wxHORIZONTAL, 0, m_nPageX, m_bmpMap.GetWidth());
    SetScrollbar(wxVERTICAL, 0, m_nPageY, m_bmpMap.GetHeight());
    // Showing or hiding a scroll bar changes the client area without a size event of its own.
    CallAfter(&CItalyWnd::FitPages);
    Refresh(false);
}

void CItalyWnd::FitPages()
{
    const wxSize client = GetClientSize();
    if (client.GetWidth() <= 0 || client.GetHeight() <= 0 || !m_bmpMap.IsOk())
        return;
    if (client.GetWidth() == m_nPageX && client.GetHeight() == m_nPageY)
        return;
    m_nPageX = client.GetWidth();
    m_nPageY = client.GetHeight();
    m_nScrollX = std::min(m_nScrollX, MaxScrollPosition(m_nPageX, m_bmpMap.GetWidth()));
    m_nScrollY = std::min(m_nScrollY, MaxScrollPosition(m_nPageY, m_bmpMap.GetHeight()));
    SetScrollbar(wxHORIZONTAL, m_nScrollX, m_nPageX, m_bmpMap.GetWidth());
    SetScrollbar(wxVERTICAL, m_nScrollY, m_nPageY, m_bmpMap.GetHeight());
    Refresh(false);
}

void CItalyWnd::OnEraseBkgnd(wxEraseEvent&)
{
    // The paint covers the whole client area; erasing first would only flicker.
}

void CItalyWnd::OnScroll(wxScrollWinEvent& event)
{
    if (!m_bmpMap.IsOk())
        return;
    FitPages();
    if (event.GetOrientation() == wxHORIZONTAL) {
        m_nScrollX = ScrolledPosition(event, m_nScrollX, LINE_X, m_nPageX, m_bmpMap.GetWidth());
        SetScrollPos(wxHORIZONTAL, m_nScrollX);
    } else {
        m_nScrollY = ScrolledPosition(event, m_nScrollY, LINE_Y, m_nPageY, m_bmpMap.GetHeight());
        SetScrollPos(wxVERTICAL, m_nScrollY);
    }
    Repaint();
}

void CItalyWnd::OnMouseMove(wxMouseEvent& event)
{
    const int nMarker = MarkerAt(event.GetPosition() + wxPoint(m_nScrollX, m_nScrollY));
    if (GetParent()) {
        if (nMarker >= 0)
            SendMessage(GetParent(), WM_UPDATEPOS, 0, nMarker);
        else
            SendMessage(GetParent(), WM_UPDATEPOS, 1, 0);
    }
    event.Skip();
}

void CItalyWnd::Repaint()
{
    if (!GetHandle())
        return;
    Refresh(false);
    Update();
}
