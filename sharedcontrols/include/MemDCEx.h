// Off-screen painting: a paint handler draws into a CMemDCEx made on its device context, and
// the finished picture reaches the target in one copy when the object goes, so nothing
// flickers. The area is the given rectangle or the target's clipping box, in the target's
// logical coordinates (a scrolled view's scrolled coordinates, a mapping mode's units): the
// drawing lands exactly where it was drawn.
//
//   void CMyView::OnPaint(wxPaintEvent&)
//   {
//       wxPaintDC paint(this);
//       DoPrepareDC(paint);
//       CMemDCEx dc(&paint);
//       dc->DrawRectangle(...);     // or Draw(*dc)
//   }
//
// Only a window or memory target is buffered; any other (printer, PostScript, PDF) is drawn on
// directly. In both cases the area starts filled with the target's background colour.
#pragma once

// The colour blend of the utility layer, which the lists and combos of the library use; it
// comes with this header for the library's users.
#include "utl/Color.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

#include <optional>

class CMemDCEx {
public:
    explicit CMemDCEx(wxDC* pDC, const wxRect* pRect = nullptr);
    ~CMemDCEx();

    CMemDCEx(const CMemDCEx&) = delete;
    CMemDCEx& operator=(const CMemDCEx&) = delete;

    // The context to draw on: the off-screen one, or the target itself when printing.
    wxDC* operator->() { return &GetDC(); }
    wxDC& operator*() { return GetDC(); }
    operator wxDC*() { return &GetDC(); }
    operator wxDC&() { return GetDC(); }
    wxDC& GetDC() { return m_memDC ? static_cast<wxDC&>(*m_memDC) : *m_pDC; }

    bool IsBuffered() const { return m_memDC.has_value(); }
    // The area drawn, in the target's logical coordinates.
    const wxRect& GetRect() const { return m_rect; }

private:
    wxDC* m_pDC;
    wxRect m_rect;
    wxRect m_deviceRect;
    wxBitmap m_bitmap;
    std::optional<wxMemoryDC> m_memDC;
};
