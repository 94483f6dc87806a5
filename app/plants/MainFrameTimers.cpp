// The main frame's timers and what they start: the forgotten-maintenance reminder (timer 2, on a
// worker thread with a connection of its own), the timed update check (timer 3), the usage
// statistics (timer 4, off unless a statistics host is set), the server sessions' keep-alive
// (timer 5); the news pop-up (WM_CHECKNEWS) and the pop-up following the frame.
#include "plants/MainFrame.h"

#include "core/MainApp.h"
#include "core/SystemInfo.h"
#include "core/update/Background.h"
#include "core/update/Connectivity.h"
#include "core/update/HttpTransfer.h"
#include "core/update/UpdateCheck.h"
#include "core/update/UpdateSettings.h"
#include "db/Parking.h"
#include "plants/ForgottenMaintenance.h"
#include "plants/ImpiantiView.h"
#include "plants/InfoDlg.h"
#include "plants/MainMessages.h"
#include "plants/NewsPage.h"
#include "plants/UsageStatistics.h"
#include "res/resource.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/settings.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

constexpr int kCheckManPeriod = 360000;
constexpr int kUpdatePeriod = 240000;
constexpr int kStatisticaPeriod = 180000;
// Well within a quarter of the shortest dead-link bound (db::SetPgDeadLinkSeconds), and short
// enough that a sheet waiting for its user is parked soon after db::kServerParkIdleMs.
constexpr int kSessionsPeriod = 2000;

// A news page is a few lines; a longer answer is not one.
constexpr size_t kNewsPageLimit = 64 * 1024;
constexpr size_t kStatisticsAnswerLimit = 64 * 1024;

std::function<COleDateTime()>& ReminderClock()
{
    static std::function<COleDateTime()> clock;
    return clock;
}

COleDateTime ReminderNow()
{
    return ReminderClock() ? ReminderClock()() : COleDateTime::GetCurrentTime();
}

bool IsOnline(CMainApp& app)
{
    if (!app.m_bOnline && IsInternetConnected())
        app.m_bOnline = true;
    return app.m_bOnline;
}

// An answer of the maker's site as text.
wxString DecodeText(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString::From8BitData(bytes.data(), bytes.size());
    return text;
}

// A GET on a worker thread while the window stays alive.
CHttpTransfer::Result Fetch(const char* pszUserAgent, const wxString& strUrl, std::string& body, size_t nLimit)
{
    const CUpdateSettings settings = CUpdateSettings::Load();
    CHttpTransfer transfer(settings, pszUserAgent);
    CHttpTransfer::Result result;
    RunInBackground([&] { result = transfer.Get(strUrl, body, nLimit); }, {}, [&] { transfer.Cancel(); });
    return result;
}

std::string ReadSmallFile(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void CMainFrame::SetReminderClock(std::function<COleDateTime()> clock)
{
    ReminderClock() = std::move(clock);
}

void CMainFrame::StartTimers()
{
    BindTimerWork();
    m_timerCheckMan.Start(kCheckManPeriod);
    m_timerUpdate.Start(kUpdatePeriod);
    m_timerStatistica.Start(kStatisticaPeriod);
    m_timerSessions.Start(kSessionsPeriod);
}

void CMainFrame::BindTimerWork()
{
    Bind(wxEVT_VMR_MESSAGE, &CMainFrame::OnCheckNews, this, WM_CHECKNEWS);
    Bind(wxEVT_SIZE, &CMainFrame::OnFollowFrame, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnFollowFrame, this);
}

wxTimer& CMainFrame::GetTimer(int id)
{
    return id == ID_TIMER_CHECKMAN ? m_timerCheckMan : id == ID_TIMER_UPDATE ? m_timerUpdate : m_timerStatistica;
}

void CMainFrame::OnTimer(wxTimerEvent& event)
{
    switch (event.GetId()) {
    case ID_TIMER_CHECKMAN:
        OnCheckManTick();
        break;
    case ID_TIMER_UPDATE:
        OnUpdateTick();
        break;
    case ID_TIMER_STATISTICA:
        OnStatisticaTick();
        break;
    case ID_TIMER_SESSIONS:
        // A sheet left open waiting for its user, a message or a question on the screen included,
        // holds nothing on the server meanwhile (its transaction parked), or, where it claimed its
        // rows, is still this workstation's.
        db::KeepServerSessionsAlive();
        break;
    default:
        event.Skip();
    }
}

// ---- The forgotten-maintenance reminder -----------------------------------------------------

void CMainFrame::OnCheckManTick()
{
    // Once per run, at a quiet moment: a busy tick leaves it to the next one.
    if (m_bCheckManStarted || (wxTheApp && wxTheApp->Pending()))
        return;
    m_bCheckManStarted = true;
    m_timerCheckMan.Stop();
    CMainApp* app = CMainApp::Current();
    if (!app || !app->m_dataSource.IsOpen())
        return;
    // What the worker needs is taken here, on this thread: the database to open again, the two
    // options and the moment the week is measured from.
    m_strCheckManSource = app->m_dataSource.GetInitializationString();
    CProfile& profile = GetAppProfile();
    m_bCheckManCleanings = profile.GetProfileInt("Settings", "Pulizia", 1) == 1;
    m_bCheckManChecks = profile.GetProfileInt("Settings", "Intervento", 1) == 1;
    m_dCheckManNow = ReminderNow();
    m_checkManWorker = std::thread([this] { CheckManDimenticate(); });
}

BOOL CMainFrame::CheckManDimenticate()
{
    forgotten::Options options;
    options.bCleaningsCount = m_bCheckManCleanings;
    options.bChecksCount = m_bCheckManChecks;
    const forgotten::Result result =
        forgotten::CheckDatabase(m_strCheckManSource, COleDateTime(m_dCheckManNow), options);
    if (!result.bRead)
        return FALSE;
    // The window is shown by the user-interface thread.
    if (result.nCount > 0) {
        const int n = result.nCount;
        const DATE start = result.week.start, end = result.week.end;
        CallAfter([this, n, start, end] { ShowManDimenticate(n, COleDateTime(start), COleDateTime(end)); });
    }
    return TRUE;
}

void CMainFrame::WaitCheckManWorker()
{
    if (m_checkManWorker.joinable())
        m_checkManWorker.join();
}

CInfoDlg* CMainFrame::InfoDlgToShow() const
{
    CMainApp* app = CMainApp::Current();
    CInfoDlg* info = app ? app->m_pInfoDlg.get() : nullptr;
    if (!info || !GetStatusBar() || IsIconized())
        return nullptr;
    return info;
}

void CMainFrame::ShowManDimenticate(int nCount, const COleDateTime& start, const COleDateTime& end)
{
    CInfoDlg* info = InfoDlgToShow();
    if (!info || info->IsShown())
        return;
    info->m_dtStart = start;
    info->m_dtEnd = end;
    info->m_strTitle = "Manutenzioni dimenticate";
    if (nCount == 1)
        info->m_strText = "Trovata una manutenzione non effettuata e che secondo informazioni riguardanti "
                          "l'impianto andrebbe verificata. Per visualizzare la manutenzione da effettuare "
                          "potete fare clic su questo avviso!";
    else
        info->m_strText = wxString::Format(
            "Trovate %d manutenzioni non effettuate e che secondo informazioni riguardanti l'impianto andrebbero "
            "verificate. Per visualizzare le manutenzioni da effettuare potete fare clic su questo avviso!",
            nCount);
    info->m_bReminder = true;
    info->m_bNews = false;
    info->m_nIcon = CInfoDlg::ICON_WARNING;
    PlaceInfoDlg(*info);
    info->ShowPopup();
}

void CMainFrame::PlaceInfoDlg(CInfoDlg& info)
{
    const int sizingFrame = wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_X, this);
    info.SetSize(CInfoDlg::PlaceFor(GetRect(), GetStatusBar()->GetScreenRect(), sizingFrame));
}

void CMainFrame::OnFollowFrame(wxEvent& event)
{
    event.Skip();
    // The status bar takes its place once the frame has laid itself out.
    CallAfter([this] { FollowFrame(); });
}

void CMainFrame::FollowFrame()
{
    CMainApp* app = CMainApp::Current();
    CInfoDlg* info = app ? app->m_pInfoDlg.get() : nullptr;
    if (!info || !info->IsShown() || !GetStatusBar())
        return;
    const wxRect frame = GetRect();
    const int x = frame.x + frame.width - std::max(350, frame.width / 3);
    const int y = GetStatusBar()->GetScreenRect().y - std::max(150, frame.height / 4);
    info->Move(x, y);
}

// ---- The news -------------------------------------------------------------------------------

void CMainFrame::OnCheckNews(VmrMessageEvent& event)
{
    event.SetResult(0);
    CMainApp* app = CMainApp::Current();
    CInfoDlg* info = InfoDlgToShow();
    if (!app || !info || !IsOnline(*app))
        return;
    std::string body;
    if (!Fetch("VmrInfo", NewsPageAddress(), body, kNewsPageLimit).Succeeded())
        return;
    NewsItem item;
    if (!ReadNewsPage(DecodeText(body), GetAppProfile().GetProfileInt("Application", "NewsInfo", 0), item))
        return;
    info->m_nNewsNumber = item.nNumber;
    info->m_strLink = item.strLink;
    info->m_strText = item.strText;
    info->m_strTitle = item.strTitle;
    info->m_nIcon = static_cast<int>(event.GetWParam());
    PlaceInfoDlg(*info);
    info->ShowPopup();
    event.SetResult(1);
}

// ---- The timed update check and the usage statistics ----------------------------------------

void CMainFrame::OnUpdateTick()
{
    // Once per run, whatever the check does.
    m_timerUpdate.Stop();
    if (CMainApp* app = CMainApp::Current())
        CUpdateCheck(*app).RunTimed();
}

void CMainFrame::OnStatisticaTick()
{
    // Without a statistics host nothing is looked at or sent.
    const wxString server = usage::StatisticsServer();
    CMainApp* app = CMainApp::Current();
    if (server.empty() || !app || !IsOnline(*app))
        return;
    const long n1 = usage::CountRows(app->m_session, "SELECT COUNT(IDImpianto) AS Totale FROM Impianti");
    const long n2 = usage::CountRows(app->m_session, "SELECT COUNT(IDArticolo) AS Totale FROM Articoli");
    const wxString hd = usage::VolumeText(GetSettingsDirectory());
    const wxString prox = usage::ProcessorName(ReadSmallFile("/proc/cpuinfo"));
    const wxString address = usage::RequestAddress(server, hd, n1, n2, GetWindowsVersion(), prox);
    std::string answer;
    const CHttpTransfer::Result result = Fetch("VmrStatistica", address, answer, kStatisticsAnswerLimit);
    if (!result.Succeeded())
        AfxMessageBox(result.ErrorText(), MB_ICONEXCLAMATION);
}

// ---- Before the program ends for a setup ----------------------------------------------------

void CMainFrame::StoreNoteBeforeExit()
{
    if (m_nActiveView != MAIN_VIEW_PLANTS)
        return;
    CImpiantiView* plants = GetImpiantiView();
    if (!plants || !plants->HasListCtrl())
        return;
    const int row = plants->GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        SyncNote(static_cast<long>(plants->GetListCtrl().GetItemData(row)), true, false);
}
