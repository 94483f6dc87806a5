// The export block of the main window: "Esporta Dati" opens the export dialog on the
// application's session; the dialog does the whole export.
#include "plants/MainFrame.h"

#include "core/MainApp.h"
#include "export/EsportazioneDlg.h"
#include "res/resource.h"

void CMainFrame::BindExportCommands()
{
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            CMainApp* app = CMainApp::Current();
            if (!app)
                return;
            CEsportazioneDlg dlg;
            dlg.m_session = app->m_session;
            dlg.ShowModal();
        },
        ID_FILE_ESPORTAZIONE);
}
