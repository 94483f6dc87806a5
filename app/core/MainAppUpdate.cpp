// The application object's update command and download; the work is in core/update.
#include "core/MainApp.h"

#include "core/update/SetupDownload.h"
#include "core/update/UpdateCheck.h"

void CMainApp::OnButtonAggiornamenti(wxCommandEvent&)
{
    CUpdateCheck(*this).Run();
}

bool CMainApp::DownloadUpdate()
{
    return CSetupDownload(*this).Run();
}
