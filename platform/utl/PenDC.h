// Keeps a one-pixel solid pen of a colour selected on a device context while it lives, and
// puts the pen that was there back when it goes, so that painting code can change colours
// freely without leaking its pen into the caller's drawing.
#pragma once

#include "win/types.h"

#include <wx/dc.h>
#include <wx/pen.h>

class CPenDC {
public:
    CPenDC(wxDC& dc, COLORREF color);
    ~CPenDC();

    CPenDC(const CPenDC&) = delete;
    CPenDC& operator=(const CPenDC&) = delete;

    // Swaps the selected pen for one of another colour; the old pen restored at the end is
    // still the one from before construction.
    void Color(COLORREF color);

private:
    wxDC& m_dc;
    wxPen m_oldPen;
};
