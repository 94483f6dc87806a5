#include "core/MainApp.h"

#include "core/AboutDlg.h"
#include "core/DisplayCheck.h"
#include "core/DittaDlg.h"
#include "core/FirmData.h"
#include "core/options/OptionsSheet.h"
#include "core/SplashWnd.h"
#include "core/Startup.h"
#include "core/WritingWindows.h"
#include "plants/InfoDlg.h"
#include "plants/MainDoc.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "core/ProgramIcon.h"
#include "plants/MainView.h"
#include "res/resource.h"
#include "ui/ToolkitLanguage.h"
#include "core/update/PendingSetup.h"
#include "utl/RegEx.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"
#include "win/textenc.h"

#include "ComuniDialog.h"
#include "SingleDocTemplateEx.h"
#include "db/DBPropSet.h"

#include <wx/display.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The document manager's standard commands.
constexpr int kIdFileNew = 57600;
constexpr int kIdFileOpen = 57601;
constexpr int kIdFilePrintSetup = 57606;

// The class library's recent-file list in the profile.
constexpr int kRecentFiles = 4;
const char* const kRecentSection = "Recent File List";

} // namespace

wxBEGIN_EVENT_TABLE(CMainApp, wxApp)
    EVT_MENU(ID_APP_ABOUT, CMainApp::OnAppAbout)
    EVT_MENU(kIdFileNew, CMainApp::OnFileNew)
    EVT_MENU(kIdFileOpen, CMainApp::OnFileOpen)
    EVT_MENU(ID_FILE_DITTA, CMainApp::OnFileDitta)
    EVT_MENU(ID_FILE_OPZIONI, CMainApp::OnFileOpzioni)
    EVT_MENU(kIdFilePrintSetup, CMainApp::OnFilePrintSetup)
    EVT_MENU(ID_BUTTON_AGGIORNAMENTI, CMainApp::OnButtonAggiornamenti)
    EVT_MENU(ID_TABELLA_COMUNI, CMainApp::OnTabellaComuni)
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
    if (m_pInfoDlg)
        m_pInfoDlg->Destroy();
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
    return m_pMainWnd.get();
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
    // The program is Italian whatever the desktop's language, the toolkit's own words and
    // date formats included; texts stay UTF-8 whatever the locale is.
    UseToolkitLanguage(wxLANGUAGE_ITALIAN);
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
        WriteSettingsDirectory(reg.GetKeyValueString("Directory"));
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
    const wxString directory = GetSettingsDirectory();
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
    m_docManager = new CDocManagerEx(kRecentFiles);
    m_docManager->SetMaxDocsOpen(1);
    m_docTemplate = new CSingleDocTemplateEx(m_docManager, IDR_MAINFRAME, "Brivolta", CLASSINFO(CMainDoc),
                                             CLASSINFO(CMainFrame), CLASSINFO(CMainView));
}

void CMainApp::LoadRecentFiles()
{
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    if (!history)
        return;
    CProfile& profile = GetAppProfile();
    // Each file goes to the top of the list: the oldest first, File1 last.
    for (int i = kRecentFiles; i >= 1; --i) {
        const wxString file = profile.GetProfileString(kRecentSection, wxString::Format("File%d", i));
        if (!file.empty())
            history->AddFileToHistory(file);
    }
}

void CMainApp::SaveRecentFiles()
{
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    if (!history)
        return;
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < kRecentFiles; ++i) {
        const wxString file = static_cast<size_t>(i) < history->GetCount() ? history->GetHistoryFile(i) : wxString();
        if (!file.empty() || profile.HasEntry(kRecentSection, wxString::Format("File%d", i + 1)))
            profile.WriteProfileString(kRecentSection, wxString::Format("File%d", i + 1), file);
    }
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
        RemoveLeftoverTemporaries();
        return OpenAccessDatabase();
    }
    if (kind == 1) {
        RemoveLeftoverTemporaries();
        return OpenServerDatabase();
    }
    // No other kind is ever written; a damaged value must not leave the program without its
    // database.
    AfxMessageBox("Impossibile aprire il database!", MB_ICONERROR);
    return false;
}

bool CMainApp::ProcessShellCommand(const CCommandLineInfo& info)
{
    wxString path = info.m_nShellCommand == CCommandLineInfo::FileOpen ? info.m_strFileName : wxString();
    // A file named on the command line that is not there (or cannot be read) is said so in
    // Italian, and the program starts as without it, on the database already opened; the
    // document manager would report it in its own words and end the start.
    if (!path.empty() && !wxFileName::IsFileReadable(path)) {
        AfxMessageBox(wxString::Format("Impossibile aprire il file \"%s\": il file non esiste o non può essere letto.",
                                       path),
                      MB_ICONWARNING);
        path.clear();
    }
    if (!m_docTemplate->OpenDocumentFile(path, true))
        return false;
    // The main window, followed until it is gone (its closing also takes the document
    // template with it).
    m_pMainWnd = m_docTemplate->GetFrame();
    return m_pMainWnd != nullptr;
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
    ApplyProgramIcons(frame);
    frame->Update();
}

bool CMainApp::InitInstance()
{
    RegisterProgramWritingWindows();
    if (!InitPlatform())
        return false;
    SetRegistryProfile("Velmora", "Brivolta");
    CProfile& profile = GetAppProfile();
    ReportUnreadSettings(profile);
    profile.WriteProfileString("Application", "Application", "Brivolta");

    CopyInstallerValues();
    // Every window from here on, the first dialogs included, shows the program's icon.
    ApplyProgramIcons(nullptr);
    CopyDefaultLayout();
    RegisterDocTemplate();
    LoadRecentFiles();

    wxArrayString arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    const CCommandLineInfo cmdInfo = ParseCommandLine(arguments);
    CSplashWnd::SetSplashEnabled(cmdInfo.m_bShowSplash);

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

    if (!ProcessShellCommand(cmdInfo))
        return false;
    PlaceMainWindow();
    // The program opens on the plants view.
    SendMessage(GetMainFrame(), WM_SWITCHVIEW, MAIN_VIEW_PLANTS, 0);

    // The notification pop-up, hidden until the main window fills and shows it; the program
    // goes on without it.
    auto* info = new CInfoDlg;
    if (info->Create(IDD_INFO_DIALOG, GetMainFrame()))
        m_pInfoDlg = info;
    else
        delete info;
    GetMainFrame()->SetFocus();

    if (profile.GetProfileInt("Settings", "LastVerRelNotes", 100) < 100)
        profile.WriteProfileInt("Settings", "LastVerRelNotes", 100);
    if (wxGetEnv("BRIVOLTA_EXIT_AFTER_FIRST_PAINT", nullptr))
        ExitAfterFirstPaint();
    return true;
}

// For the start-up benchmark only: the process ends as soon as the plants list has painted
// once, without the steps of a normal close (the exit archive would be timed with the start).
void CMainApp::ExitAfterFirstPaint()
{
    auto* frame = static_cast<CMainFrame*>(GetMainFrame());
    wxWindow* list = frame ? frame->GetViewWindow(MAIN_VIEW_PLANTS) : nullptr;
    if (!list)
        std::_Exit(3);
    list->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        event.Skip();
        CallAfter([] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
    });
}

int CMainApp::ExitInstance()
{
    SaveRecentFiles();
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

void CMainApp::OnFileNew(wxCommandEvent& event)
{
    if (m_docManager)
        m_docManager->OnFileNew(event);
}

void CMainApp::OnFileOpen(wxCommandEvent& event)
{
    if (m_docManager)
        m_docManager->OnFileOpen(event);
}

void CMainApp::OnFilePrintSetup(wxCommandEvent& event)
{
    if (m_docManager)
        m_docManager->OnPageSetup(event);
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

// The table of municipalities, edited on the program's own database; nothing is chosen.
void CMainApp::OnTabellaComuni(wxCommandEvent&)
{
    CComuniDialog dialog(nullptr);
    dialog.m_session = m_session;
    dialog.m_bEditor = 1;
    dialog.ShowModal();
}
