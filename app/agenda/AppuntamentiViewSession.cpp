// The program's session for the agenda view, apart from the view's own code so that the view
// builds without the application object.
#include "agenda/AppuntamentiView.h"

#include "core/MainApp.h"

const db::CSession& CAppuntamentiView::ProgramSession()
{
    static const db::CSession none;
    CMainApp* app = CMainApp::Current();
    return app ? app->m_session : none;
}
