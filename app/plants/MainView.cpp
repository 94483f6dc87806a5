#include "plants/MainView.h"

#include "core/MainApp.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMainView, CModelliView);

void CMainView::OnInitialUpdate()
{
    CModelliView::OnInitialUpdate();
    if (CMainApp* app = CMainApp::Current())
        SetSession(app->m_session);
}
