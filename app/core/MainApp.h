// The application object of Brivolta: the start-up, the program's database connection, and
// the commands of the application (About, firm's data, options, municipalities, updates).
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <wx/app.h>

class CInfoDlg;
class wxDocManager;
class CSingleDocTemplateEx;

class CMainApp : public wxApp {
public:
    CMainApp();
    ~CMainApp() override;

    // wx's start and end call the start-up and the shutdown.
    bool OnInit() override { return InitInstance(); }
    int OnExit() override { return ExitInstance(); }
    // The splash window sees every key press and click first.
    int FilterEvent(wxEvent& event) override;

    // The start-up: true when the program is to run its event loop.
    bool InitInstance();
    int ExitInstance();

    // Database opening (the profile's Settings\TypeConnection decides which).
    bool OpenAccessDatabase();
    bool OpenServerDatabase();
    bool UpgradeDatabase();
    void SetRegistryProfile(const wxString& registryKey, const wxString& profileName);

    bool CheckDisplay();

    // Commands.
    void OnAppAbout(wxCommandEvent& event);
    void OnFileDitta(wxCommandEvent& event);
    void OnFileOpzioni(wxCommandEvent& event);
    void OnButtonAggiornamenti(wxCommandEvent& event);
    bool DownloadUpdate();

    wxFrame* GetMainFrame() const;
    // The application object of the program; tests make their own, so this is not wxTheApp there.
    static CMainApp* Current() { return s_current; }

    db::CDataSource m_dataSource;
    db::CSession m_session;
    CInfoDlg* m_pInfoDlg = nullptr;   // the notification pop-up; its window is the frame's child
    int m_nActiveView = 1;            // MAIN_VIEW shown in the main window
    bool m_bOnline = false;           // the system has reported an internet connection
    bool m_bFirstSelection = true;    // cleared by the views at their first selection
    bool m_bDownloading = false;      // a download progress window exists

private:
    bool InitPlatform();
    void CopyInstallerValues();
    void CopyDefaultLayout();
    void RegisterDocTemplate();
    bool OpenDatabase();
    bool CreateMainWindow();
    void PlaceMainWindow();

    static CMainApp* s_current;
    wxDocManager* m_docManager = nullptr;
    CSingleDocTemplateEx* m_docTemplate = nullptr;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(CMainApp);
