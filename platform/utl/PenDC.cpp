/*
 * Saves the context's pen before selecting a coloured one, and reselects it on destruction.
 */
#include "utl/PenDC.h"

#include "utl/Color.h"

CPenDC::CPenDC(wxDC& dc, COLORREF color) : m_dc(dc), m_oldPen(dc.GetPen())
{
    Color(color);
}

CPenDC::~CPenDC()
{
    m_dc.SetPen(m_oldPen);
}

void CPenDC::Color(COLORREF color)
{
    m_dc.SetPen(wxPen(ToWxColour(color), 1, wxPENSTYLE_SOLID));
}
