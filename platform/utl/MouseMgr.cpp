/*
 * Turns a window's enter, motion and leave events into one hover flag and repaints the window when
 * the flag flips. Event handlers and direct calls both end in SetOver, which ignores repeats.
 */
#include "utl/MouseMgr.h"

#include <wx/utils.h>

CMouseMgr::~CMouseMgr()
{
    Unbind();
}

void CMouseMgr::Init(wxWindow* owner)
{
    Unbind();
    m_owner = owner;
    m_over = false;
    if (!owner)
        return;
    owner->Bind(wxEVT_ENTER_WINDOW, &CMouseMgr::OnEnterOrMotion, this);
    owner->Bind(wxEVT_MOTION, &CMouseMgr::OnEnterOrMotion, this);
    owner->Bind(wxEVT_LEAVE_WINDOW, &CMouseMgr::OnLeave, this);
}

void CMouseMgr::Unbind()
{
    if (!m_owner)
        return;
    m_owner->Unbind(wxEVT_ENTER_WINDOW, &CMouseMgr::OnEnterOrMotion, this);
    m_owner->Unbind(wxEVT_MOTION, &CMouseMgr::OnEnterOrMotion, this);
    m_owner->Unbind(wxEVT_LEAVE_WINDOW, &CMouseMgr::OnLeave, this);
    m_owner = nullptr;
}

void CMouseMgr::OnEnterOrMotion(wxMouseEvent& e)
{
    OnMouseMove();
    // Skip lets the window's other handlers still see the event.
    e.Skip();
}

void CMouseMgr::OnLeave(wxMouseEvent& e)
{
    OnMouseOut();
    e.Skip();
}

void CMouseMgr::OnMouseMove(wxWindow*)
{
    SetOver(true);
}

void CMouseMgr::OnMouseOut(wxWindow*)
{
    if (!m_owner) {
        m_over = false;
        return;
    }
    // A leave is checked against the real pointer position, since moving onto a child also raises
    // one.
    SetOver(m_owner->IsShownOnScreen() && m_owner->GetScreenRect().Contains(wxGetMousePosition()));
}

void CMouseMgr::SetOver(bool over)
{
    if (over == m_over)
        return;
    m_over = over;
    if (m_owner)
        m_owner->Refresh();
}
