// Painter of the drop-down button of a flat combo box: the box works out its state (enabled,
// window active, hot or focused, dropped) as style bits and asks the painter to draw the
// button into its rectangle.
#pragma once

#include "win/types.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

// Style bits, combined as the combo box computes them (0x0802 enabled, 0x0902 disabled, plus
// the state bits below).
enum : DWORD {
    DBS_DROPDOWN = 0x0002,  // the button of a drop-down list: a downward arrow
    DBS_FLAT = 0x0800,      // flat look: no 3-D edge
    DBS_DISABLED = 0x0100,  // grey arrow on the face colour
    DBS_INACTIVE = 0x0200,  // the box's window is not the active one: no highlight
    DBS_HOT = 0x4000,       // the mouse is over the box, or it has the focus
    DBS_PRESSED = 0x1000,   // the list is dropped (always given together with DBS_HOT)
};

// The style and the value that mean "nothing particular": the button of an enabled box, and
// the system colours for its arrow.
constexpr DWORD kDrawButtonDefault = 0xFFFFFFFE;

class CDrawButton {
public:
    explicit CDrawButton(DWORD style = kDrawButtonDefault) : m_dwStyle(style) {}
    CDrawButton(DWORD style, const wxRect& rect) : m_dwStyle(style), m_rect(rect) {}
    virtual ~CDrawButton() = default;

    CDrawButton(const CDrawButton&) = default;
    CDrawButton& operator=(const CDrawButton&) = default;

    void SetRect(const wxRect& rect) { m_rect = rect; }
    const wxRect& GetRect() const { return m_rect; }
    bool PtInRect(const wxPoint& pt) const { return m_rect.Contains(pt); }

    // Paints the button in its rectangle. value is the arrow's colour, or kDrawButtonDefault
    // for the system button-text colour (grey text when disabled).
    virtual void Draw(wxDC& dc, DWORD value = kDrawButtonDefault) const;

    DWORD m_dwStyle;

protected:
    wxRect m_rect;
};
