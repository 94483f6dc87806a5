// Hover tracking for a control that paints itself differently while the mouse is over it.
// The tracker follows the window's own enter, motion and leave events; a composite control
// also reports the moves and leaves of its child windows (the edit part of a combo box), so
// that hovering over a child counts as hovering over the control.
#pragma once

#include <wx/weakref.h>
#include <wx/window.h>

class CMouseMgr {
public:
    CMouseMgr() = default;
    ~CMouseMgr();

    CMouseMgr(const CMouseMgr&) = delete;
    CMouseMgr& operator=(const CMouseMgr&) = delete;

    // Binds the tracker to the window it repaints when the hover state changes.
    void Init(wxWindow* owner);

    // The mouse moved over the owner, or over the given child of it.
    void OnMouseMove(wxWindow* from = nullptr);
    // The mouse left the owner or the given child; it still counts as over the control while
    // the pointer is inside the owner's rectangle (it went from the owner onto a child).
    void OnMouseOut(wxWindow* from = nullptr);

    bool MouseOver() const { return m_over; }

private:
    void OnEnterOrMotion(wxMouseEvent& e);
    void OnLeave(wxMouseEvent& e);
    void SetOver(bool over);
    void Unbind();

    wxWeakRef<wxWindow> m_owner;
    bool m_over = false;
};
