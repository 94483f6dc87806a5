// The download of a new version's setup package, with its progress window: the package and
// its signature come from the maker's server into the private setup folder, and the package
// is started only when the signature verifies.
#pragma once

#include "core/update/HttpTransfer.h"

#include <memory>

class CDownloadDialog;
class CMainApp;
class wxCloseEvent;

class CSetupDownload {
public:
    explicit CSetupDownload(CMainApp& app);
    ~CSetupDownload();

    // True when the package was downloaded whole, verified and started; the caller then
    // ends the program. Every other outcome leaves no package behind but a verified one
    // that could not be started.
    bool Run();

private:
    void OnClose(wxCloseEvent& event);
    void ShowProgress();

    CMainApp& m_app;
    std::unique_ptr<CHttpTransfer> m_package;
    std::unique_ptr<CHttpTransfer> m_signature;
    CDownloadDialog* m_pDialog = nullptr;
    bool m_bShown = false;
    bool m_bAsking = false;
    bool m_bStopped = false; // the user chose to stop
};
