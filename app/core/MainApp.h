// The application object of Brivolta: the start-up, the program's database connection, and
// the commands of the application (About, firm's data, options, municipalities, updates).
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include "plants/InfoDlg.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

class CDocManagerEx;
class CSingleDocTemplateEx;
struct CCommandLineInfo;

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
    void OnTabellaComuni(wxCommandEvent& event);
    // The standard commands of the document manager.
    void OnFileNew(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFilePrintSetup(wxCommandEvent& event);
    bool DownloadUpdate();

    wxFrame* GetMainFrame() const;
    // The application object of the program; tests make their own, so this is not wxTheApp there.
    static CMainApp* Current() { return s_current; }

    db::CDataSource m_dataSource;
    db::CSession m_session;
    wxWeakRef<CInfoDlg> m_pInfoDlg;   // the notification pop-up; its window is the frame's child
    int m_nActiveView = 1;            // MAIN_VIEW shown in the main window
    bool m_bOnline = false;           // the system has reported an internet connection
    bool m_bFirstSelection = true;    // cleared by the views at their first selection
    bool m_bDownloading = false;      // a download progress window exists

private:
    bool InitPlatform();
    void CopyInstallerValues();
    void CopyDefaultLayout();
    void RegisterDocTemplate();
    // The recent-file list of the profile section "Recent File List" (File1 the latest).
    void LoadRecentFiles();
    void SaveRecentFiles();
    bool OpenDatabase();
    bool ProcessShellCommand(const CCommandLineInfo& info);
    void PlaceMainWindow();
    void ExitAfterFirstPaint();

    static CMainApp* s_current;
    CDocManagerEx* m_docManager = nullptr;
    CSingleDocTemplateEx* m_docTemplate = nullptr; // owned by the manager, which drops it when the window closes
    wxWeakRef<wxFrame> m_pMainWnd;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(CMainApp);
