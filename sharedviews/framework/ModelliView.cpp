#include "ModelliView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CModelliView, wxView);

bool CModelliView::OnCreate(wxDocument* doc, long flags)
{
    return wxView::OnCreate(doc, flags);
}

void CModelliView::OnDraw(wxDC*) {}
