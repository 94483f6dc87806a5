#include "MemDCEx.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Screens are buffered; printers, PostScript and PDF (a graphics context over a cairo
// surface) take the drawing as it comes.
bool IsScreenTarget(const wxDC& dc)
{
    // IsKindOf, not wxDynamicCast: the latter converts the pointer before it checks.
    return dc.IsKindOf(wxCLASSINFO(wxWindowDC)) || dc.IsKindOf(wxCLASSINFO(wxMemoryDC));
}

wxBrush BackgroundOf(const wxDC& dc)
{
    const wxBrush& brush = dc.GetBackground();
    return brush.IsOk() ? brush : *wxWHITE_BRUSH;
}

// The target's mapping, saved so that the final copy can be made in device pixels.
struct Mapping {
    explicit Mapping(wxDC& dc) : dc(dc)
    {
        mode = dc.GetMapMode();
        dc.GetUserScale(&userX, &userY);
        dc.GetLogicalScale(&logicalX, &logicalY);
        logicalOrigin = dc.GetLogicalOrigin();
        deviceOrigin = dc.GetDeviceOrigin();
    }
    void Identity()
    {
        dc.SetMapMode(wxMM_TEXT);
        dc.SetUserScale(1, 1);
        dc.SetLogicalScale(1, 1);
        dc.SetLogicalOrigin(0, 0);
        dc.SetDeviceOrigin(0, 0);
    }
    void Restore()
    {
        dc.SetMapMode(mode);
        dc.SetUserScale(userX, userY);
        dc.SetLogicalScale(logicalX, logicalY);
        dc.SetLogicalOrigin(logicalOrigin.x, logicalOrigin.y);
        dc.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
    }

    wxDC& dc;
    wxMappingMode mode;
    double userX, userY, logicalX, logicalY;
    wxPoint logicalOrigin, deviceOrigin;
};

} // namespace

CMemDCEx::CMemDCEx(wxDC* pDC, const wxRect* pRect) : m_pDC(pDC)
{
    if (pRect) {
        m_rect = *pRect;
    } else {
        wxCoord x = 0, y = 0, w = 0, h = 0;
        pDC->GetClippingBox(&x, &y, &w, &h);
        m_rect = wxRect(x, y, w, h);
    }

    if (!IsScreenTarget(*pDC)) {
        pDC->SetBrush(BackgroundOf(*pDC));
        pDC->SetPen(*wxTRANSPARENT_PEN);
        pDC->DrawRectangle(m_rect);
        return;
    }

    // The area in device pixels: the bitmap's size and the place of the final copy.
    const int left = pDC->LogicalToDeviceX(m_rect.x), top = pDC->LogicalToDeviceY(m_rect.y);
    const int right = pDC->LogicalToDeviceX(m_rect.x + m_rect.width);
    const int bottom = pDC->LogicalToDeviceY(m_rect.y + m_rect.height);
    m_deviceRect = wxRect(wxPoint(std::min(left, right), std::min(top, bottom)),
                          wxSize(std::abs(right - left), std::abs(bottom - top)));
    if (m_deviceRect.IsEmpty())
        return; // nothing to paint: draw on the target, where nothing shows

    m_bitmap.Create(m_deviceRect.width, m_deviceRect.height);
    m_memDC.emplace(m_bitmap);
    wxMemoryDC& mem = *m_memDC;

    // The target's mapping, with the area's corner at the bitmap's origin.
    Mapping target(*pDC);
    mem.SetMapMode(target.mode);
    mem.SetUserScale(target.userX, target.userY);
    mem.SetLogicalScale(target.logicalX, target.logicalY);
    m_rect.x = pDC->DeviceToLogicalX(m_deviceRect.x);
    m_rect.y = pDC->DeviceToLogicalY(m_deviceRect.y);
    mem.SetLogicalOrigin(m_rect.x, m_rect.y);

    mem.SetFont(pDC->GetFont());
    mem.SetTextForeground(pDC->GetTextForeground());
    mem.SetTextBackground(pDC->GetTextBackground());
    mem.SetBackground(BackgroundOf(*pDC));
    mem.Clear();
}

CMemDCEx::~CMemDCEx()
{
    if (!m_memDC)
        return;
    m_memDC->SelectObject(wxNullBitmap);
    m_memDC.reset();
    // One copy, pixel for pixel, to where the area lies on the target.
    Mapping target(*m_pDC);
    target.Identity();
    m_pDC->DrawBitmap(m_bitmap, m_deviceRect.x, m_deviceRect.y);
    target.Restore();
}
