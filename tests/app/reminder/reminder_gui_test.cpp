// The main window's timed work, started the way the program starts on a temporary profile and
// database: the forgotten-maintenance pop-up, the news, the timed update check and the usage
// statistics, each driven by its timer's tick (no waiting for the timers).
#include "core/MainApp.h"
#include "core/SystemInfo.h"
#include "core/SplashWnd.h"
#include "core/update/Connectivity.h"
#include "core/update/UpdateCheck.h"
#include "plants/ImpiantiView.h"
#include "plants/InfoDlg.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "plants/UsageStatistics.h"
#include "res/resource.h"

#include "../update/TestHttpsServer.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "ProgramRun.h"
#include "ReminderDb.h"
#include "TestEnv.h"
#include "utl/Link.h"
#include "win/folders.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using remindertest::Day;

namespace {

const char* const kNewsPath = "/script/notizie.php?idprod=2";
const char* const kVersionPath = "/script/VerBrivolta.txt";
const wxString kSingular = "Trovata una manutenzione non effettuata e che secondo informazioni riguardanti l'impianto "
                           "andrebbe verificata. Per visualizzare la manutenzione da effettuare potete fare clic su "
                           "questo avviso!";

class ReminderTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::WriteMachineProfile();
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        SetAddressLauncher([this](const wxString& address) {
            opened.push_back(address);
            return true;
        });
        CInfoDlg::SetSoundPlayer([this](const wxString& file) { sounds.push_back(file); });
        // 15 June 2025, 10:00: the week runs from 7 June 10:00 to 14 June 10:00.
        CMainFrame::SetReminderClock([] { return COleDateTime(2025, 6, 15, 10, 0, 0); });
        SetConnectivityProbe([] { return false; });
    }

    void TearDown() override
    {
        SetAddressLauncher({});
        SetConnectivityProbe({});
        CInfoDlg::SetSoundPlayer({});
        CMainFrame::SetReminderClock({});
        // The reminder's worker thread ends before its window goes.
        if (run.Frame())
            run.Frame()->WaitCheckManWorker();
        run.Stop();
    }

    void Start()
    {
        ASSERT_TRUE(run.Start({"-Embedding"})) << hook.last();
        ASSERT_NE(Frame(), nullptr);
        ASSERT_NE(Info(), nullptr);
        testenv::PumpEvents();
    }

    CMainFrame* Frame() { return run.Frame(); }
    CInfoDlg* Info() { return run.App()->m_pInfoDlg.get(); }

    CProfile& Profile()
    {
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        return GetAppProfile();
    }

    void Tick(int timer)
    {
        wxTimerEvent tick(Frame()->GetTimer(timer));
        Frame()->ProcessWindowEvent(tick);
    }

    // A tick of timer 2, the worker's end and what it handed to this thread.
    void TickCheckMan()
    {
        // A tick at a busy moment leaves the check to the next one: tick until one starts it.
        int ticks = 0;
        do {
            testenv::PumpEvents();
            Tick(ID_TIMER_CHECKMAN);
        } while (Frame()->GetTimer(ID_TIMER_CHECKMAN).IsRunning() && ++ticks < 100);
        Frame()->WaitCheckManWorker();
        testenv::PumpEvents();
    }

    wxRect ExpectedPlace()
    {
        return CInfoDlg::PlaceFor(Frame()->GetRect(), Frame()->GetStatusBar()->GetScreenRect(),
                                  wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_X, Frame()));
    }

    void Click(const wxPoint& at)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetEventObject(Info());
        Info()->ProcessWindowEvent(down);
    }

    // A yearly plant of the register last visited on the day given.
    void AddVisitedPlant(Day day)
    {
        const long plant = remindertest::AddPlant(run.App()->m_session, 1);
        remindertest::AddVisit(run.App()->m_session, plant, day);
    }

    testenv::MessageBoxHook hook;
    std::vector<wxString> opened;
    std::vector<wxString> sounds;
    testenv::ProgramRun run;
};

TEST_F(ReminderTest, OneForgottenMaintenanceRisesOnceAboveTheStatusBarAndFollowsTheFrame)
{
    Start();
    AddVisitedPlant({2024, 6, 12}); // due three days ago
    AddVisitedPlant({2025, 1, 10}); // due next January
    // A fridge due in the week is no plant of the register.
    const long fridge = remindertest::AddPlant(run.App()->m_session, 1, std::nullopt, 1);
    remindertest::AddVisit(run.App()->m_session, fridge, {2024, 6, 12});
    // The warehouse shown at the tick: the register is looked at all the same.
    run.App()->m_nActiveView = MAIN_VIEW_WAREHOUSE;

    EXPECT_FALSE(Info()->IsShown());
    TickCheckMan();
    ASSERT_TRUE(Info()->IsShown());
    EXPECT_FALSE(Frame()->GetTimer(ID_TIMER_CHECKMAN).IsRunning());
    EXPECT_EQ(Info()->m_strTitle, "Manutenzioni dimenticate");
    EXPECT_EQ(Info()->m_strText, kSingular);
    EXPECT_EQ(Info()->m_nIcon, CInfoDlg::ICON_WARNING);
    EXPECT_TRUE(Info()->m_bReminder);
    EXPECT_FALSE(Info()->m_bNews); // the footer is the reminder's
    EXPECT_EQ(Info()->GetTitle(), "Manutenzioni dimenticate");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], CInfoDlg::SoundFile());
    EXPECT_TRUE(wxFileExists(sounds[0])) << sounds[0];
    EXPECT_TRUE(testenv::PumpUntil([&] { return Info()->GetScreenRect() == ExpectedPlace(); }))
        << "at " << Info()->GetScreenRect().x << "," << Info()->GetScreenRect().y;
    EXPECT_GE(Info()->GetSize().x, 350 - 20);
    EXPECT_GE(Info()->GetSize().y, 150);

    // The picture, drawn by its own paint code: the warning icon stands out of the background.
    const wxSize size = Info()->GetClientSize();
    wxBitmap picture(size);
    {
        wxMemoryDC dc(picture);
        Info()->Draw(dc, size);
    }
    testenv::SavePicture(picture, "reminder_popup");
    const wxImage image = picture.ConvertToImage();
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    int iconPixels = 0;
    for (int y = 20; y < 44; ++y)
        for (int x = 10; x < 34; ++x)
            if (image.GetRed(x, y) != background.Red() || image.GetGreen(x, y) != background.Green() ||
                image.GetBlue(x, y) != background.Blue())
                ++iconPixels;
    EXPECT_GT(iconPixels, 50);

    // Moving the frame takes the pop-up along.
    const wxPoint before = Frame()->GetPosition();
    Frame()->Move(before + wxPoint(40, 30));
    EXPECT_TRUE(testenv::PumpUntil([&] { return Info()->GetScreenRect().GetTopLeft() == ExpectedPlace().GetTopLeft(); }))
        << "at " << Info()->GetScreenRect().x << "," << Info()->GetScreenRect().y << " expected "
        << ExpectedPlace().x << "," << ExpectedPlace().y;

    // A click on the body opens the plants due in the week, through the frame to the plants view.
    std::vector<std::pair<SYSTEMTIME, SYSTEMTIME>> asked;
    Frame()->GetView(MAIN_VIEW_PLANTS)->Bind(wxEVT_VMR_MESSAGE, [&](VmrMessageEvent& e) {
        asked.emplace_back(*reinterpret_cast<SYSTEMTIME*>(e.GetWParam()), *reinterpret_cast<SYSTEMTIME*>(e.GetLParam()));
        e.SetResult(1);
    }, WM_LISTAISPEZIONI);
    Click(wxPoint(40, 100));
    EXPECT_FALSE(Info()->IsShown());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.wYear, 2025);
    EXPECT_EQ(asked[0].first.wMonth, 6);
    EXPECT_EQ(asked[0].first.wDay, 7);
    EXPECT_EQ(asked[0].second.wMonth, 6);
    EXPECT_EQ(asked[0].second.wDay, 14);

    // The close area only hides it. (The window is on the screen before the click.)
    Info()->ShowPopup();
    testenv::PumpEvents();
    const wxRect close = CInfoDlg::CloseArea(Info()->GetClientSize());
    Click(close.GetTopLeft() + wxPoint(3, 3));
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_EQ(asked.size(), 1u);

    // A second tick does nothing.
    TickCheckMan();
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_EQ(sounds.size(), 2u); // the one of the showing by hand above
}

TEST_F(ReminderTest, SeveralForgottenMaintenancesTakeThePluralText)
{
    Start();
    AddVisitedPlant({2024, 6, 12});
    AddVisitedPlant({2024, 6, 10});
    const long tested = remindertest::AddPlant(run.App()->m_session, 1, Day{2019, 6, 13}); // flue test in the week
    remindertest::AddVisit(run.App()->m_session, tested, {2023, 2, 1});
    TickCheckMan();
    ASSERT_TRUE(Info()->IsShown());
    EXPECT_EQ(Info()->m_strText,
              "Trovate 3 manutenzioni non effettuate e che secondo informazioni riguardanti l'impianto andrebbero "
              "verificate. Per visualizzare le manutenzioni da effettuare potete fare clic su questo avviso!");
}

TEST_F(ReminderTest, AMinimisedFrameGetsNoPopupAndNoRetry)
{
    Start();
    AddVisitedPlant({2024, 6, 12});
    Frame()->Iconize(true);
    // Without a window manager the state it would report.
    if (!testenv::PumpUntil([&] { return Frame()->IsIconized(); }, std::chrono::milliseconds(500)))
        Frame()->SetIconizeState(true);
    TickCheckMan();
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_FALSE(Frame()->GetTimer(ID_TIMER_CHECKMAN).IsRunning());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ReminderTest, NoForgottenMaintenanceShowsNothing)
{
    Start();
    TickCheckMan(); // no plants at all
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_FALSE(Frame()->GetTimer(ID_TIMER_CHECKMAN).IsRunning());
}

// Before the program ends for a setup (no shutdown follows), the note being typed is stored.
TEST_F(ReminderTest, TheNoteBeingTypedIsStoredBeforeTheProgramEndsForASetup)
{
    Start();
    const long plant = remindertest::AddPlant(run.App()->m_session, 1);
    CImpiantiView* plants = Frame()->GetImpiantiView();
    ASSERT_NE(plants, nullptr);
    plants->LoadList();
    ASSERT_EQ(plants->GetListCtrl().GetItemCount(), 1);
    plants->GetListCtrl().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    testenv::PumpEvents();
    ASSERT_NE(Frame()->GetNoteEdit(), nullptr);
    Frame()->GetNoteEdit()->SetValue("Chiamare prima di passare");
    Frame()->StoreNoteBeforeExit();

    std::unique_ptr<db::Statement> st;
    ASSERT_EQ(run.App()->m_session.GetConnection()->Prepare("SELECT Note FROM Impianti WHERE IDImpianto = ?", st), S_OK);
    st->BindInt(1, plant);
    ASSERT_EQ(st->Execute(), S_OK);
    ASSERT_EQ(st->MoveNext(), S_OK);
    EXPECT_EQ(std::string(st->GetText(0)), "Chiamare prima di passare");
}

// ---- The news ----

class NewsTest : public ReminderTest {
protected:
    void StartWithServer()
    {
        fs::create_directories(testenv::Home() / "https");
        server = std::make_unique<testenv::TestHttpsServer>(testenv::Home() / "https");
        Start();
        Profile().WriteProfileString("Update", "Server", server->Url());
        GetAppProfile().WriteProfileString("Update", "CAFile", server->CaFile().string());
    }

    void ServeNews(const std::string& body)
    {
        server->Serve(kNewsPath, {"<html><head><title> Novità </title></head><body><p>" + body + "</p></body></html>"});
    }

    LRESULT CheckNews(int icon = CInfoDlg::ICON_INFORMATION) { return SendMessage(Frame(), WM_CHECKNEWS, icon, 0); }

    std::unique_ptr<testenv::TestHttpsServer> server;
};

TEST_F(NewsTest, OfflineNothingIsAsked)
{
    StartWithServer();
    ServeNews("5:nolink:Testo");
    EXPECT_EQ(CheckNews(), 0);
    EXPECT_EQ(server->Requests(kNewsPath), 0);
    EXPECT_FALSE(Info()->IsShown());
}

TEST_F(NewsTest, ANewerItemWithoutLinkShowsAndAClickDoesNothing)
{
    SetConnectivityProbe([] { return true; });
    StartWithServer();
    GetAppProfile().WriteProfileInt("Application", "NewsInfo", 4);
    ServeNews("5:nolink:Il nuovo modulo delle agende");
    ASSERT_EQ(CheckNews(CInfoDlg::ICON_QUESTION), 1);
    EXPECT_EQ(server->Requests(kNewsPath), 1);
    ASSERT_TRUE(Info()->IsShown());
    EXPECT_EQ(Info()->m_strTitle, wxString::FromUTF8("Novità"));
    EXPECT_EQ(Info()->m_strText, "Il nuovo modulo delle agende");
    EXPECT_EQ(Info()->m_strLink, "");
    EXPECT_EQ(Info()->m_nNewsNumber, 5);
    EXPECT_EQ(Info()->m_nIcon, CInfoDlg::ICON_QUESTION);
    EXPECT_TRUE(Info()->m_bNews);
    testenv::PumpEvents(); // on the screen before the click
    Click(wxPoint(40, 100));
    EXPECT_TRUE(Info()->IsShown());
    EXPECT_TRUE(opened.empty());
    Click(CInfoDlg::CloseArea(Info()->GetClientSize()).GetTopLeft() + wxPoint(2, 2));
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_EQ(GetAppProfile().GetProfileInt("Application", "NewsInfo", 0), 4);
}

TEST_F(NewsTest, ALinkIsOpenedAsAnHttpsAddressAndRemembered)
{
    SetConnectivityProbe([] { return true; });
    StartWithServer();
    GetAppProfile().WriteProfileInt("Application", "NewsInfo", 4);
    ServeNews("6:www.velmora.it/notizie/6:Leggete le novità");
    ASSERT_EQ(CheckNews(), 1);
    testenv::PumpEvents(); // on the screen before the click
    Click(wxPoint(40, 100));
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_EQ(opened, std::vector<wxString>{"https://www.velmora.it/notizie/6"});
    EXPECT_EQ(GetAppProfile().GetProfileInt("Application", "NewsInfo", 0), 6);

    // The same item again is not shown; nor is the site's "no news", nor a failing page.
    EXPECT_EQ(CheckNews(), 0);
    ServeNews("HTTP:2256");
    EXPECT_EQ(CheckNews(), 0);
    server->Serve(kNewsPath, {"Errore", 500});
    EXPECT_EQ(CheckNews(), 0);
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_TRUE(hook.messages().empty());
}

TEST_F(NewsTest, ALinkWithBlanksIsNotOpened)
{
    SetConnectivityProbe([] { return true; });
    StartWithServer();
    ServeNews("2:www.velmora.it/a b:Testo");
    ASSERT_EQ(CheckNews(), 1);
    testenv::PumpEvents(); // on the screen before the click
    Click(wxPoint(40, 100));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(GetAppProfile().GetProfileInt("Application", "NewsInfo", 0), 0);
}

// ---- The timed update check ----

TEST_F(NewsTest, TheTimedUpdateCheckAsksOnlyForANewerVersionOnceADay)
{
    SetConnectivityProbe([] { return true; });
    StartWithServer();
    const wxString question = "Disponibile l'aggiornamento alla versione %s del programma. Si desidera installarlo?";
    const struct {
        const char* file;
        const char* offered; // null: silent
    } cases[] = {{"2.0.0", "2.0.0"}, {"1.0.0", nullptr}, {"1.0.1", "1.0.1"}, {"3.10", nullptr}, {"1.0.12", "1.0.1"},
                 {"versione", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        server->Serve(kVersionPath, {c.file});
        GetAppProfile().WriteProfileString("Settings", "DtUpdShow", "");
        const size_t before = hook.messages().size();
        hook.Answer(wxID_NO);
        Tick(ID_TIMER_UPDATE);
        EXPECT_FALSE(Frame()->GetTimer(ID_TIMER_UPDATE).IsRunning());
        EXPECT_EQ(server->Requests(kVersionPath), 1); // counted afresh by Serve
        if (c.offered) {
            ASSERT_EQ(hook.messages().size(), before + 1);
            EXPECT_EQ(hook.last(), wxString::Format(question, c.offered));
        } else {
            EXPECT_EQ(hook.messages().size(), before);
        }
    }
    const size_t asked = hook.messages().size();

    // A moment in the future (a clock turned back) still checks and becomes now.
    const wxDateTime tomorrow = wxDateTime::Now() + wxDateSpan::Day();
    GetAppProfile().WriteProfileString("Settings", "DtUpdShow", CUpdateCheck::FormatShowDate(tomorrow));
    server->Serve(kVersionPath, {"1.0.0"});
    Tick(ID_TIMER_UPDATE);
    EXPECT_EQ(server->Requests(kVersionPath), 1);
    wxDateTime stored;
    ASSERT_TRUE(CUpdateCheck::ParseShowDate(GetAppProfile().GetProfileString("Settings", "DtUpdShow"), stored));
    EXPECT_TRUE(stored.IsEarlierThan(tomorrow - wxTimeSpan::Hours(12)));
    EXPECT_TRUE(stored.IsSameDate(wxDateTime::Now()) || stored.IsSameDate(wxDateTime::Now() - wxDateSpan::Day()));

    // Later the same day: no request at all.
    server->Serve(kVersionPath, {"2.0.0"});
    Tick(ID_TIMER_UPDATE);
    EXPECT_EQ(server->Requests(kVersionPath), 0);
    EXPECT_EQ(hook.messages().size(), asked);
}

TEST_F(NewsTest, TheTimedUpdateCheckIsSilentOnAnyNetworkFailure)
{
    SetConnectivityProbe([] { return true; });
    StartWithServer();
    server->Serve(kVersionPath, {"Errore", 503});
    Tick(ID_TIMER_UPDATE);
    EXPECT_EQ(server->Requests(kVersionPath), 1);
    GetAppProfile().WriteProfileString("Settings", "DtUpdShow", "");
    GetAppProfile().WriteProfileString("Update", "Server", "https://127.0.0.1:1");
    Tick(ID_TIMER_UPDATE);
    EXPECT_TRUE(hook.messages().empty());
}

// ---- The usage statistics ----

// Percent-encoding of everything but the unreserved characters.
std::string Encoded(const wxString& value)
{
    std::string out;
    for (const unsigned char c : std::string(value.utf8_str())) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

TEST_F(NewsTest, StatisticsAreOffWithoutAStatisticsHost)
{
    SetConnectivityProbe([] { return true; });
    StartWithServer();
    server->Serve("/develop/users.php", {"ok"});
    Tick(ID_TIMER_STATISTICA);
    Tick(ID_TIMER_STATISTICA);
    EXPECT_TRUE(Frame()->GetTimer(ID_TIMER_STATISTICA).IsRunning());
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_FALSE(run.App()->m_bOnline); // not even the connection was looked at
}

TEST_F(NewsTest, StatisticsGoToTheStatisticsHostWithTheirValuesEncoded)
{
    SetConnectivityProbe([] { return true; });
    StartWithServer();
    remindertest::AddPlant(run.App()->m_session, 1);
    remindertest::AddPlant(run.App()->m_session, 60);
    ASSERT_TRUE(SUCCEEDED(run.App()->m_session.GetConnection()->Execute("INSERT INTO Articoli (Codice) VALUES ('A1')")));
    testenv::TempDir folder("programma");
    GetAppProfile().WriteProfileString("Settings", "Directory", folder.path().string());
    GetAppProfile().WriteProfileString("Update", "StatisticsServer", server->Url());

    struct statvfs info {};
    ASSERT_EQ(statvfs(folder.path().c_str(), &info), 0);
    const std::string hd = info.f_fsid ? "100-" + std::to_string(static_cast<unsigned long>(info.f_fsid)) : "100-";
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::stringstream text;
    text << cpuinfo.rdbuf();
    const std::string path = "/develop/users.php?hd=" + hd + "&id=2&lang=1&n1=2&n2=1&so=" +
        Encoded(GetWindowsVersion()) + "&prox=" + Encoded(usage::ProcessorName(text.str()));
    server->Serve(path, {"ok"});
    Tick(ID_TIMER_STATISTICA);
    EXPECT_EQ(server->Requests(path), 1) << path;
    Tick(ID_TIMER_STATISTICA);
    EXPECT_EQ(server->Requests(path), 2);
    EXPECT_TRUE(hook.messages().empty());

    // An unreachable host: the error box at every tick.
    GetAppProfile().WriteProfileString("Update", "StatisticsServer", "https://127.0.0.1:1");
    Tick(ID_TIMER_STATISTICA);
    Tick(ID_TIMER_STATISTICA);
    EXPECT_EQ(hook.messages().size(), 2u);
}

} // namespace
