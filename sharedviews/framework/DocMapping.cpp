/*
 * Converts between document units of 1/100 inch, whose Y axis points up, and device pixels, whose
 * Y axis points down. DocToDevice adds the origin and subtracts the scroll offset, and DeviceToDoc
 * undoes this in reverse; both scale through the Width and Height helpers. MulDiv rounds to the
 * nearest whole number, so a round trip can be off by a fraction of a pixel.
 */
#include "DocMapping.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

CDocMapping CDocMapping::ForPage(const SIZE& page, int nDpiX, int nDpiY, wxPoint ptCorner)
{
    CDocMapping m(nDpiX, nDpiY, ptCorner);
    // Half the page in pixels, which puts the document's origin at the page's centre: 850 units at
    // 96 dpi give 408.
    m.m_ptOrigin.x += MulDiv(page.cx, nDpiX, 200);
    m.m_ptOrigin.y += MulDiv(page.cy, nDpiY, 200);
    return m;
}

void CDocMapping::SetResolution(int nDpiX, int nDpiY)
{
    // At least 1, since WidthToDoc and HeightToDoc divide by it.
    m_nDpiX = std::max(1, nDpiX);
    m_nDpiY = std::max(1, nDpiY);
}

wxPoint CDocMapping::DocToDevice(LONG x, LONG y) const
{
    return wxPoint(m_ptOrigin.x - m_ptScroll.x + WidthToDevice(x), m_ptOrigin.y - m_ptScroll.y - HeightToDevice(y));
}

wxRect CDocMapping::DocToDevice(const RECT& rc) const
{
    const wxPoint a = DocToDevice(rc.left, rc.top);
    const wxPoint b = DocToDevice(rc.right, rc.bottom);
    return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)), wxSize(std::abs(b.x - a.x), std::abs(b.y - a.y)));
}

POINT CDocMapping::DeviceToDoc(wxPoint pt) const
{
    POINT d;
    d.x = WidthToDoc(pt.x + m_ptScroll.x - m_ptOrigin.x);
    d.y = -HeightToDoc(pt.y + m_ptScroll.y - m_ptOrigin.y);
    return d;
}

RECT CDocMapping::DeviceToDoc(const wxRect& rc) const
{
    const POINT a = DeviceToDoc(rc.GetTopLeft());
    const POINT b = DeviceToDoc(wxPoint(rc.x + rc.width, rc.y + rc.height));
    return RECT{a.x, a.y, b.x, b.y};
}

int CDocMapping::WidthToDevice(LONG dx) const
{
    return MulDiv(dx, m_nDpiX, 100);
}

int CDocMapping::HeightToDevice(LONG dy) const
{
    return MulDiv(dy, m_nDpiY, 100);
}

LONG CDocMapping::WidthToDoc(int dx) const
{
    return MulDiv(dx, 100, m_nDpiX);
}

LONG CDocMapping::HeightToDoc(int dy) const
{
    return MulDiv(dy, 100, m_nDpiY);
}

int CDocMapping::FontPixelHeight(LONG lfHeight) const
{
    // As HeightToDevice rounds, but in 64 bits: a damaged height must not wrap to a small or
    // negative size.
    const long long pixels = (std::llabs(static_cast<long long>(lfHeight) * m_nDpiY) + 50) / 100;
    return static_cast<int>(std::clamp<long long>(pixels, 1, INT32_MAX));
}
