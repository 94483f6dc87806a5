#include "plants/ImpiantiView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CImpiantiView, CListView);

void CImpiantiView::AttachFrame(CMainFrame*) {}

void CImpiantiView::UpdatePanes(bool) {}
