#include "MainApp.h"

#include "AboutDlg.h"
#include "DisplayCheck.h"
#include "DittaDlg.h"
#include "FirmData.h"
#include "options/OptionsSheet.h"
#include "SplashWnd.h"
#include "Startup.h"
#include "plants/InfoDlg.h"
#include "plants/MainDoc.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "plants/MainView.h"
#include "res/resource.h"
#include "update/PendingSetup.h"
#include "utl/RegEx.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/textenc.h"

#include "SingleDocTemplateEx.h"
#include "db/DBPropSet.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>

wxBEGIN_EVENT_TABLE(CMainApp, wxApp)
    EVT_MENU(ID_APP_ABOUT, CMainApp::OnAppAbout)
    EVT_MENU(ID_FILE_DITTA, CMainApp::OnFileDitta)
    EVT_MENU(ID_FILE_OPZIONI, CMainApp::OnFileOpzioni)
    EVT_MENU(ID_BUTTON_AGGIORNAMENTI, CMainApp::OnButtonAggiornamenti)
wxEND_EVENT_TABLE()

CMainApp* CMainApp::s_current = nullptr;

CMainApp::CMainApp()
{
    s_current = this;
    SetAppName("Brivolta");
    SetVendorName("Velmora");
}

CMainApp::~CMainApp()
{
    if (s_current == this)
        s_current = nullptr;
    m_session.Close();
    m_dataSource.Close();
    delete m_docManager;
}

int CMainApp::FilterEvent(wxEvent& event)
{
    if (CSplashWnd::FilterAppMessage(event))
        return Event_Processed;
    return wxApp::FilterEvent(event);
}

wxFrame* CMainApp::GetMainFrame() const
{
    return m_docTemplate ? m_docTemplate->GetFrame() : nullptr;
}

void CMainApp::SetRegistryProfile(const wxString& registryKey, const wxString& profileName)
{
    SetVendorName(registryKey);
    SetAppName(profileName);
    SetAppProfile(CProfile::OpenUser(registryKey, profileName));
    // The record classes ask for the server's rowset properties by the kind of database.
    db::SetServerConnectionQuery([] { return GetAppProfile().GetProfileInt("Settings", "TypeConnection", 0); });
}

bool CMainApp::InitPlatform()
{
    // The toolkit has applied the user's locale by now; texts stay UTF-8 whatever it is.
    UseUtf8ForNarrowText();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    SetMessageBoxCaption("Brivolta");
    // Sockets and OLE need no start here; their failure messages have no case to report.
    return true;
}

void CMainApp::CopyInstallerValues()
{
    CProfile& profile = GetAppProfile();
    CRegEx reg;
    if (reg.SetKey("SOFTWARE\\Velmora\\Brivolta\\Settings", false, true)) {
        profile.WriteProfileString("Settings", "Directory", reg.GetKeyValueString("Directory"));
        reg.CloseKey();
    }
    if (reg.SetKey("SOFTWARE\\Velmora\\Brivolta\\Application", false, true)) {
        profile.WriteProfileInt("Application", "Versione", reg.GetKeyValueInt("Versione"));
        for (const char* name : {"Utente", "Azienda"}) {
            const wxString value = reg.GetKeyValueString(name);
            if (!value.empty())
                profile.WriteProfileString("Application", name, value);
        }
        reg.CloseKey();
    }
}

void CMainApp::CopyDefaultLayout()
{
    const wxString directory = GetAppProfile().GetProfileString("Settings", "Directory");
    const wxString target = wxFileName(GetUserDataFolder("Velmora", "Brivolta"), "Settings.dat").GetFullPath();
    const wxString source = wxFileName(directory, "Settings.dat").GetFullPath();
    // Without a default layout the plants list shows its own columns: nothing to report.
    if (directory.empty() || wxFileName::FileExists(target) || !wxFileName::FileExists(source))
        return;
    wxFileName::Mkdir(wxFileName(target).GetPath(), 0700, wxPATH_MKDIR_FULL);
    CopyFileSafely(source, target, false);
}

void CMainApp::RegisterDocTemplate()
{
    m_docManager = new wxDocManager;
    m_docManager->SetMaxDocsOpen(1);
    m_docTemplate = new CSingleDocTemplateEx(m_docManager, IDR_MAINFRAME, "Brivolta", CLASSINFO(CMainDoc),
                                             CLASSINFO(CMainFrame), CLASSINFO(CMainView));
}

bool CMainApp::CheckDisplay()
{
    const int index = wxDisplay::GetFromPoint(wxPoint(0, 0));
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    const wxVideoMode mode = display.GetCurrentMode();
    int width = mode.GetWidth(), height = mode.GetHeight(), depth = mode.GetDepth();
    if (width <= 0 || height <= 0) {
        const wxRect geometry = display.GetGeometry();
        width = geometry.GetWidth();
        height = geometry.GetHeight();
    }
    if (depth <= 0)
        depth = wxDisplayDepth();
    if (width <= 0 || height <= 0 || depth <= 0)
        return false;
    return CheckDisplaySettings(width, height, depth);
}

bool CMainApp::OpenDatabase()
{
    const int kind = GetAppProfile().GetProfileInt("Settings", "TypeConnection", 0);
    if (kind == 0) {
        CompletePendingRestore();
        return OpenAccessDatabase();
    }
    if (kind == 1)
        return OpenServerDatabase();
    // No other kind is ever written; a damaged value must not leave the program without its
    // database.
    AfxMessageBox("Impossibile aprire il database!", MB_ICONERROR);
    return false;
}

bool CMainApp::CreateMainWindow()
{
    return m_docTemplate->OpenDocumentFile(wxString(), true) != nullptr && GetMainFrame();
}

void CMainApp::PlaceMainWindow()
{
    CProfile& profile = GetAppProfile();
    const int style = profile.GetProfileInt("Settings", "Style", 1);
    const int left = profile.GetProfileInt("Settings", "Left", 100);
    const int top = profile.GetProfileInt("Settings", "Top", 100);
    const int right = profile.GetProfileInt("Settings", "Right", 1000);
    const int bottom = profile.GetProfileInt("Settings", "Bottom", 780);
    auto* frame = static_cast<CMainFrame*>(GetMainFrame());
    SetTopWindow(frame);
    frame->ApplyPlacement(wxRect(wxPoint(left, top), wxSize(std::max(right - left, 100), std::max(bottom - top, 100))),
                          style);
    frame->SetTitle("Brivolta");
    frame->Update();
}

bool CMainApp::InitInstance()
{
    if (!InitPlatform())
        return false;
    SetRegistryProfile("Velmora", "Brivolta");
    CProfile& profile = GetAppProfile();
    profile.WriteProfileString("Application", "Application", "Brivolta");

    CopyInstallerValues();
    CopyDefaultLayout();
    RegisterDocTemplate();
    // The program has no options of its own: the splash is always on.
    CSplashWnd::SetSplashEnabled(true);

    if (!CheckDisplay())
        return false;
    if (!ImportFromEarlierProduct())
        return false;
    if (OfferPendingInstaller())
        return false;
    if (!OpenDatabase())
        return false;
    RunFirstRunFirmData(m_session);
    InsertFirstMaintainer(m_session);

    if (!CreateMainWindow())
        return false;
    PlaceMainWindow();

    m_pInfoDlg = new CInfoDlg;
    if (!m_pInfoDlg->Create(IDD_INFO_DIALOG, GetMainFrame())) {
        delete m_pInfoDlg;
        m_pInfoDlg = nullptr;
    }
    SendMessage(GetMainFrame(), WM_SWITCHVIEW, MAIN_VIEW_PLANTS, 0);
    GetMainFrame()->SetFocus();

    if (profile.GetProfileInt("Settings", "LastVerRelNotes", 100) < 100)
        profile.WriteProfileInt("Settings", "LastVerRelNotes", 100);
    return true;
}

int CMainApp::ExitInstance()
{
    m_session.Close();
    m_dataSource.Close();
    delete m_docManager;
    m_docManager = nullptr;
    m_docTemplate = nullptr;
    return wxApp::OnExit();
}

void CMainApp::OnAppAbout(wxCommandEvent&)
{
    CAboutDlg dlg;
    dlg.ShowModal();
}

void CMainApp::OnFileDitta(wxCommandEvent&)
{
    CDittaDlg dlg;
    dlg.LoadFromProfile();
    dlg.m_pSession = &m_session;
    dlg.ShowModal();
}

void CMainApp::OnFileOpzioni(wxCommandEvent&)
{
    ShowOptionsSheet(GetMainFrame());
}
