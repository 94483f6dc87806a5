// The application object's update command and download; the work is in core/update.
#include "core/MainApp.h"

#include "core/update/SetupDownload.h"
#include "core/update/UpdateCheck.h"
#include "plants/MainFrame.h"

void CMainApp::OnButtonAggiornamenti(wxCommandEvent&)
{
    CUpdateCheck(*this).Run();
}

bool CMainApp::DownloadUpdate()
{
    if (!CSetupDownload(*this).Run())
        return false;
    // The program now ends without its shutdown: the note being typed is stored first.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetMainFrame()))
        frame->StoreNoteBeforeExit();
    return true;
}
