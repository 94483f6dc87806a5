#include "ModelliView.h"

#include <wx/window.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(CModelliView, wxView);

bool CModelliView::OnCreate(wxDocument* doc, long flags)
{
    return wxView::OnCreate(doc, flags);
}

void CModelliView::OnDraw(wxDC*) {}

bool CModelliView::IsSelected(const CDrawObj* pObj) const
{
    return std::find(m_selection.begin(), m_selection.end(), pObj) != m_selection.end();
}

void CModelliView::Select(CDrawObj* pObj, bool bAdd)
{
    if (!bAdd)
        m_selection.clear();
    if (pObj && !IsSelected(pObj))
        m_selection.push_back(pObj);
}

void CModelliView::Remove(CDrawObj* pObj)
{
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), pObj), m_selection.end());
}

void CModelliView::InvalObj(CDrawObj*)
{
    if (wxWindow* frame = GetFrame())
        frame->Refresh(true);
}

void CModelliView::SetPageSize(const SIZE& size)
{
    m_pageSize = size;
    if (wxWindow* frame = GetFrame())
        frame->Refresh(true);
}
