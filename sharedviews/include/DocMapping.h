// Page-template coordinates on a device. Templates are drawn in document units (hundredths of
// an inch, origin at the centre of the page, y growing upwards); screens, printers and PDF
// files count pixels from their top-left corner with y growing downwards. This one mapping
// turns the first into the second and back for a device of given resolution, with the
// device point where the document origin lies (a printer's viewport shift included by the
// caller) and the scroll position. y is turned here, by hand: the DC keeps its own axes, so
// that text and pictures stay upright on every device.
#pragma once

#include "win/gdi.h"
#include "win/gdidesc.h"

#include <wx/gdicmn.h>

class CDocMapping {
public:
    // 100 pixels per inch (one pixel per unit), the document origin at device (0, 0).
    CDocMapping() = default;
    CDocMapping(int nDpiX, int nDpiY, wxPoint ptOrigin) : m_nDpiX(nDpiX), m_nDpiY(nDpiY), m_ptOrigin(ptOrigin) {}

    // A page of this size (document units) whose top-left corner lies at device `ptCorner`:
    // the document origin at the page's centre.
    static CDocMapping ForPage(const SIZE& page, int nDpiX, int nDpiY, wxPoint ptCorner = wxPoint());

    void SetResolution(int nDpiX, int nDpiY);
    void SetOrigin(wxPoint ptOrigin) { m_ptOrigin = ptOrigin; }
    void SetScroll(wxPoint ptScroll) { m_ptScroll = ptScroll; }
    int GetDpiX() const { return m_nDpiX; }
    int GetDpiY() const { return m_nDpiY; }
    wxPoint GetOrigin() const { return m_ptOrigin; }
    wxPoint GetScroll() const { return m_ptScroll; }

    wxPoint DocToDevice(LONG x, LONG y) const;
    wxPoint DocToDevice(const POINT& pt) const { return DocToDevice(pt.x, pt.y); }
    // The device rectangle between the two corners, ordered; as in GDI, the right and bottom
    // edges are the first pixels outside.
    wxRect DocToDevice(const RECT& rc) const;
    POINT DeviceToDoc(wxPoint pt) const;
    // The document rectangle from the device rectangle's top-left corner to the corner just
    // outside its bottom right (top above bottom).
    RECT DeviceToDoc(const wxRect& rc) const;

    // Lengths (signs kept): document units to pixels and back.
    int WidthToDevice(LONG dx) const;
    int HeightToDevice(LONG dy) const;
    LONG WidthToDoc(int dx) const;
    LONG HeightToDoc(int dy) const;

    // The pixel height of a logical font whose height is in document units (the sign only says
    // cell or character height); at least 1.
    int FontPixelHeight(LONG lfHeight) const;

private:
    int m_nDpiX = 100;
    int m_nDpiY = 100;
    wxPoint m_ptOrigin;
    wxPoint m_ptScroll;
};

