// The program's main window, started the way the program starts, on a temporary profile and
// per-user folder: views and their switching, the status bar, the ribbon's and menus' one
// command route, keys, styles, online help, timers and the close steps.
#include "agenda/AppuntamentiView.h"
#include "core/AboutDlg.h"
#include "core/DittaDlg.h"
#include "core/MainApp.h"
#include "core/SplashWnd.h"
#include "core/update/Connectivity.h"
#include "export/EsportazioneDlg.h"
#include "plants/ImpiantiView.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "warehouse/MagazzinoView.h"

#include "../update/TestHttpsServer.h"
#include "ComuniDialog.h"
#include "Gui.h"
#include "InputLock.h"
#include "MessageBoxHook.h"
#include "ProgramRun.h"
#include "TestEnv.h"
#include "utl/Link.h"
#include "win/folders.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

const char* const kInfo = "Per informazioni premere F1";
const char* const kServer = "https://aiuto.example.test";

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::WriteMachineProfile();
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        SetAddressLauncher([this](const wxString& address) {
            opened.push_back(address);
            return true;
        });
    }

    void TearDown() override
    {
        SetAddressLauncher({});
        SetConnectivityProbe({});
        run.Stop();
    }

    // The program's start on the profile as the test left it; wxTheApp stays the test's.
    void Start()
    {
        ASSERT_TRUE(run.Start({"-Embedding"})) << hook.last();
        ASSERT_NE(Frame(), nullptr);
        testenv::PumpEvents();
    }

    // The user's exit: the main window closes, then the application ends.
    void Exit()
    {
        run.App()->GetMainFrame()->Close(true);
        testenv::PumpEvents();
        EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
        run.App()->ExitInstance();
    }

    CMainFrame* Frame() { return run.Frame(); }

    CProfile& Profile()
    {
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        return GetAppProfile();
    }

    void ChooseCategory(int page)
    {
        wxRibbonBar* ribbon = Frame()->GetRibbonBar();
        ribbon->SetActivePage(static_cast<size_t>(page));
        wxRibbonBarEvent changed(wxEVT_RIBBONBAR_PAGE_CHANGED, ribbon->GetId(), ribbon->GetPage(page));
        changed.SetEventObject(ribbon);
        ribbon->ProcessWindowEvent(changed);
    }

    bool Checked(int id)
    {
        bool checked = false;
        Frame()->IsCommandEnabled(id, &checked);
        return checked;
    }

    wxString StatusText(int field) { return Frame()->GetStatusBar()->GetStatusText(field); }

    testenv::MessageBoxHook hook;
    std::vector<wxString> opened;
    testenv::ProgramRun run;
};

// The one view shown has the first pane's id; the others are hidden with id 0.
void ExpectShown(CMainFrame* frame, int mainView)
{
    for (int i = 0; i < CMainFrame::kViewCount; ++i) {
        wxWindow* window = frame->GetViewWindow(i);
        ASSERT_NE(window, nullptr) << i;
        EXPECT_EQ(window->IsShown(), i == mainView) << i;
        EXPECT_EQ(window->GetId(), i == mainView ? ID_VIEW_PANE_FIRST : 0) << i;
    }
    EXPECT_EQ(frame->GetActiveViewWindow(), frame->GetViewWindow(mainView));
}

TEST_F(MainFrameTest, OpensOnThePlantsWithItsStatusTextsStyleAndTimers)
{
    Start();
    CMainFrame* frame = Frame();
    EXPECT_EQ(run.App()->m_nActiveView, MAIN_VIEW_PLANTS);
    EXPECT_EQ(frame->GetActiveMainView(), MAIN_VIEW_PLANTS);
    ExpectShown(frame, MAIN_VIEW_PLANTS);
    EXPECT_EQ(frame->GetRibbonBar()->GetId(), ID_RIBBON_BAR);
    EXPECT_EQ(frame->GetRibbonBar()->GetActivePage(), 0);
    EXPECT_EQ(frame->GetRibbonBar()->GetPageCount(), 3u);
    EXPECT_EQ(frame->GetRibbonBar()->GetPage(0)->GetLabel(), "Gruppi Termici");
    EXPECT_EQ(frame->GetRibbonBar()->GetPage(1)->GetLabel(), "Magazzino");
    EXPECT_EQ(frame->GetRibbonBar()->GetPage(2)->GetLabel(), "Agenda");
    // The view of the plants is the one commands reach.
    EXPECT_EQ(frame->GetDocumentManager()->GetCurrentView(), frame->GetView(MAIN_VIEW_PLANTS));
    // The views sit in the work area, the only window of the panel below the ribbon.
    EXPECT_EQ(frame->GetViewWindow(MAIN_VIEW_PLANTS)->GetParent(), frame->GetWorkArea());
    EXPECT_EQ(frame->GetWorkArea()->GetParent(), frame->GetDockPanel());

    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetId(), ID_STATUS_BAR);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(StatusText(0), "Clienti visualizzati: 0"); // the start shows the plants listed
    EXPECT_EQ(StatusText(1), "Brivolta");

    EXPECT_EQ(frame->GetStyle(), 3);
    EXPECT_TRUE(Checked(ID_STILE_OFFICE2007));
    EXPECT_FALSE(Checked(ID_STILE_WIN7));
    EXPECT_TRUE(Checked(ID_VIEW_STATUS_BAR));

    const struct {
        int id, period;
    } timers[] = {{ID_TIMER_CHECKMAN, 360000}, {ID_TIMER_UPDATE, 240000}, {ID_TIMER_STATISTICA, 180000}};
    for (const auto& t : timers) {
        EXPECT_TRUE(frame->GetTimer(t.id).IsRunning()) << t.id;
        EXPECT_EQ(frame->GetTimer(t.id).GetInterval(), t.period) << t.id;
    }
    // A tick of the update timer is its only one; the statistics repeat. Offline, neither
    // reaches out.
    SetConnectivityProbe([] { return false; });
    wxTimerEvent update(frame->GetTimer(ID_TIMER_UPDATE));
    frame->ProcessWindowEvent(update);
    wxTimerEvent statistica(frame->GetTimer(ID_TIMER_STATISTICA));
    frame->ProcessWindowEvent(statistica);
    EXPECT_FALSE(frame->GetTimer(ID_TIMER_UPDATE).IsRunning());
    EXPECT_TRUE(frame->GetTimer(ID_TIMER_STATISTICA).IsRunning());
    Exit();
}

TEST_F(MainFrameTest, TheStatusBarBeforeAnyViewShowsTheCreationTexts)
{
    // The status texts as the frame makes them, before the start shows a view.
    Start();
    SendMessage(Frame(), WM_SETSTATUSCOUNT, 0, 0);
    EXPECT_EQ(Frame()->GetStatusInformation(), "");
    EXPECT_EQ(StatusText(0), kInfo);
    EXPECT_EQ(StatusText(1), "Brivolta");
    Exit();
}

TEST_F(MainFrameTest, CategoriesShowTheirViewsAndStatus)
{
    Start();
    CMainFrame* frame = Frame();
    ChooseCategory(1);
    EXPECT_EQ(run.App()->m_nActiveView, MAIN_VIEW_WAREHOUSE);
    ExpectShown(frame, MAIN_VIEW_WAREHOUSE);
    EXPECT_EQ(frame->GetStatusInformation(), "Articoli visualizzati: 0");
    EXPECT_EQ(frame->GetDocumentManager()->GetCurrentView(), frame->GetView(MAIN_VIEW_WAREHOUSE));

    ChooseCategory(2);
    EXPECT_EQ(run.App()->m_nActiveView, MAIN_VIEW_AGENDA);
    ExpectShown(frame, MAIN_VIEW_AGENDA);
    EXPECT_EQ(frame->GetStatusInformation(), "");
    EXPECT_EQ(StatusText(0), kInfo);

    ChooseCategory(0);
    EXPECT_EQ(run.App()->m_nActiveView, MAIN_VIEW_PLANTS);
    ExpectShown(frame, MAIN_VIEW_PLANTS);
    EXPECT_EQ(frame->GetStatusInformation(), "Clienti visualizzati: 0");
    Exit();
}

TEST_F(MainFrameTest, SwitchViewShowsTheViewAndLeavesTheAgendasStatusAlone)
{
    Start();
    CMainFrame* frame = Frame();
    SendMessage(frame, WM_SETSTATUSCOUNT, 1, 42);
    EXPECT_EQ(SendMessage(frame, WM_SWITCHVIEW, MAIN_VIEW_AGENDA, 0), 1);
    ExpectShown(frame, MAIN_VIEW_AGENDA);
    EXPECT_EQ(run.App()->m_nActiveView, MAIN_VIEW_AGENDA);
    EXPECT_EQ(frame->GetStatusInformation(), "Clienti visualizzati: 42");

    EXPECT_EQ(SendMessage(frame, WM_SWITCHVIEW, MAIN_VIEW_WAREHOUSE, 0), 1);
    ExpectShown(frame, MAIN_VIEW_WAREHOUSE);
    EXPECT_EQ(frame->GetStatusInformation(), "Articoli visualizzati: 0");

    // An index outside the views changes nothing.
    EXPECT_EQ(SendMessage(frame, WM_SWITCHVIEW, 4, 0), 0);
    ExpectShown(frame, MAIN_VIEW_WAREHOUSE);
    EXPECT_EQ(run.App()->m_nActiveView, MAIN_VIEW_WAREHOUSE);
    Exit();
}

TEST_F(MainFrameTest, StatusCountTexts)
{
    Start();
    // Each view's count shows while that view is shown; a count of the other view leaves
    // the bar as it was.
    const struct {
        int shown;
        WPARAM wParam;
        LPARAM count;
        const char* text;
    } cases[] = {
        {MAIN_VIEW_PLANTS, 1, 1234, "Clienti visualizzati: 1234"},
        {MAIN_VIEW_PLANTS, 2, 5, "Clienti visualizzati: 1234"},
        {MAIN_VIEW_WAREHOUSE, 2, 5, "Articoli visualizzati: 5"},
        {MAIN_VIEW_WAREHOUSE, 1, 8, "Articoli visualizzati: 5"},
        {MAIN_VIEW_PLANTS, 0x10001, 3, "Pagine totali da stampare 3"},
        {MAIN_VIEW_WAREHOUSE, 0x10000, 12, "Pagine totali da stampare 12"},
        {MAIN_VIEW_PLANTS, 3, 9, ""},
        {MAIN_VIEW_PLANTS, 0, 9, ""},
    };
    for (const auto& c : cases) {
        if (Frame()->GetActiveMainView() != c.shown) {
            EXPECT_EQ(SendMessage(Frame(), WM_SWITCHVIEW, static_cast<WPARAM>(c.shown), 0), 1);
            ASSERT_EQ(Frame()->GetActiveMainView(), c.shown);
        }
        EXPECT_EQ(SendMessage(Frame(), WM_SETSTATUSCOUNT, c.wParam, c.count), 0);
        EXPECT_EQ(Frame()->GetStatusInformation(), c.text) << c.wParam;
        EXPECT_EQ(StatusText(0), *c.text ? c.text : kInfo) << c.wParam;
    }
    Exit();
}

TEST_F(MainFrameTest, MessagesForwardedToTheirViews)
{
    Start();
    CMainFrame* frame = Frame();
    // The warehouse view answers the stock with 0 and, asked to refill, reports its rows.
    // Refilled behind the plants view (the stock after an intervention), its count stays its own.
    SendMessage(frame, WM_SETSTATUSCOUNT, 1, 7);
    EXPECT_EQ(SendMessage(frame, WM_UPDATEGIACENZE, 0, 99), 0);
    EXPECT_EQ(frame->GetStatusInformation(), "Clienti visualizzati: 7");
    EXPECT_EQ(SendMessage(frame, WM_UPDATEGIACENZE, 1, 99), 0);
    EXPECT_EQ(frame->GetStatusInformation(), "Clienti visualizzati: 7");
    EXPECT_EQ(SendMessage(frame, WM_SWITCHVIEW, MAIN_VIEW_WAREHOUSE, 0), 1);
    EXPECT_EQ(SendMessage(frame, WM_UPDATEGIACENZE, 1, 99), 0);
    EXPECT_EQ(frame->GetStatusInformation(), "Articoli visualizzati: 0");
    EXPECT_EQ(SendMessage(frame, WM_SWITCHVIEW, MAIN_VIEW_PLANTS, 0), 1);
    EXPECT_EQ(SendMessage(frame->GetView(MAIN_VIEW_WAREHOUSE), WM_STORECOLUMNS), 1);
    EXPECT_EQ(SendMessage(frame->GetView(MAIN_VIEW_AGENDA), WM_STORECOLUMNS), 0);
    EXPECT_EQ(SendMessage(frame->GetView(MAIN_VIEW_AGENDA), WM_UPDATEGIACENZE, 1), 0);

    // The inspections list goes to the plants view with both dates, and its answer comes back.
    WPARAM seenW = 0;
    LPARAM seenL = 1;
    frame->GetView(MAIN_VIEW_PLANTS)->Bind(
        wxEVT_VMR_MESSAGE,
        [&](VmrMessageEvent& e) {
            seenW = e.GetWParam();
            seenL = e.GetLParam();
            e.SetResult(17);
        },
        static_cast<int>(WM_LISTAISPEZIONI));
    SYSTEMTIME from, to;
    COleDateTime(2026, 1, 1, 0, 0, 0).GetAsSystemTime(from);
    COleDateTime(2026, 12, 31, 0, 0, 0).GetAsSystemTime(to);
    EXPECT_EQ(SendMessage(frame, WM_LISTAISPEZIONI, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to)),
              17);
    EXPECT_EQ(seenW, reinterpret_cast<WPARAM>(&from));
    EXPECT_EQ(seenL, reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(reinterpret_cast<SYSTEMTIME*>(seenL)->wDay, 31);
    EXPECT_EQ(COleDateTime(*reinterpret_cast<SYSTEMTIME*>(seenW)).GetYear(), 2026);
    Exit();
}

// Pictures of the ribbon's tab strip as each style's art paints it.
wxImage PaintRibbon(wxRibbonBar* ribbon)
{
    const wxSize size(200, 40);
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        ribbon->GetArtProvider()->DrawTabCtrlBackground(dc, ribbon, wxRect(size));
    }
    return bitmap.ConvertToImage();
}

TEST_F(MainFrameTest, StyleCommandsCheckThemselvesChangeTheLookAndAreStored)
{
    Start();
    CMainFrame* frame = Frame();
    const struct {
        int id, value;
    } styles[] = {{ID_STILE_WINXP, 0},        {ID_STILE_OFFICEXP, 1}, {ID_STILE_OFFICE2003, 2},
                  {ID_STILE_OFFICE2007, 3},   {ID_STILE_OFFICEGRIGIO, 4}, {ID_STILE_WIN7, 5},
                  {ID_STILE_VSTUDIO2008, 6}};
    std::set<unsigned long> looks;
    for (const auto& s : styles) {
        // Through the "Stile" menu, as the user picks it.
        std::unique_ptr<wxMenu> menu(frame->BuildMenu(CMainFrame::TopMenu::Stile));
        wxCommandEvent pick(wxEVT_MENU, s.id);
        pick.SetEventObject(menu.get());
        frame->ProcessWindowEvent(pick);
        EXPECT_EQ(frame->GetStyle(), s.value);
        menu->UpdateUI(frame);
        for (const auto& other : styles)
            EXPECT_EQ(menu->IsChecked(other.id), other.id == s.id) << s.value << " " << other.value;
        const wxImage look = PaintRibbon(frame->GetRibbonBar());
        testenv::SavePicture(wxBitmap(look), "mainframe-style-" + std::to_string(s.value));
        looks.insert(static_cast<unsigned long>(look.GetRed(100, 20)) << 16 | look.GetGreen(100, 20) << 8 |
                     look.GetBlue(100, 20));
    }
    EXPECT_EQ(looks.size(), 7u);
    Frame()->RunCommand(ID_STILE_OFFICE2003);
    Exit();
    EXPECT_EQ(Profile().GetProfileInt("Application", "Stile", -1), 2);
}

// Every ribbon button lies whole inside its bar, in the styles of both art kinds: the toolkit
// would put a fourth small button in a column and cut it at the panel's bottom.
TEST_F(MainFrameTest, NoRibbonButtonIsCutAtThePanelsBottom)
{
    Start();
    CMainFrame* frame = Frame();
    // As wide as the screen, where the panels have their room.
    frame->SetSize(wxSize(wxDisplay(0u).GetClientArea().width, 680));
    wxRibbonBar* ribbon = frame->GetRibbonBar();
    for (int style : {ID_STILE_OFFICE2007, ID_STILE_WINXP}) {
        frame->RunCommand(style);
        for (size_t p = 0; p < ribbon->GetPageCount(); ++p) {
            ribbon->SetActivePage(p);
            testenv::PumpEvents();
            int buttons = 0;
            for (wxWindow* panel : ribbon->GetPage(p)->GetChildren())
                for (wxWindow* child : panel->GetChildren())
                    // A collapsed panel's bar is laid out when the panel drops down.
                    if (auto* bar = wxDynamicCast(child, wxRibbonButtonBar); bar && bar->IsShown())
                        for (size_t i = 0; i < bar->GetButtonCount(); ++i, ++buttons) {
                            const wxRect r = bar->GetItemRect(bar->GetItemId(bar->GetItem(i)));
                            EXPECT_LE(r.GetBottom(), bar->GetClientSize().y - 1)
                                << style << " " << ribbon->GetPage(p)->GetLabel() << " " << bar->GetItemId(bar->GetItem(i));
                        }
            EXPECT_GT(buttons, 0);
        }
    }
    ribbon->SetActivePage(static_cast<size_t>(0));
    Exit();
}

// The first start opens at the size of the default placement (900 x 680 from 100, 100), and
// there, as on a full screen, every panel of every ribbon category is whole or collapsed to its
// drop-down button: none is cut at the window's edge. A placement larger than the screen is
// brought inside its work area.
TEST_F(MainFrameTest, EveryRibbonPanelIsReachableAtTheFirstStartsSize)
{
    Start();
    CMainFrame* frame = Frame();
    const wxRect work = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(frame->GetSize().x, std::min(900, work.width));
    EXPECT_NEAR(frame->GetSize().y, std::min(680, work.height), 8);
    wxRibbonBar* ribbon = frame->GetRibbonBar();
    for (int width : {900, work.width}) {
        frame->SetSize(wxSize(width, 680));
        testenv::PumpEvents();
        for (size_t p = 0; p < ribbon->GetPageCount(); ++p) {
            ribbon->SetActivePage(p);
            testenv::PumpEvents();
            wxRibbonPage* page = ribbon->GetPage(p);
            const int right = page->GetClientSize().x;
            for (wxWindow* child : page->GetChildren()) {
                auto* panel = wxDynamicCast(child, wxRibbonPanel);
                if (!panel)
                    continue;
                EXPECT_TRUE(panel->IsShown()) << width << " " << page->GetLabel() << " " << panel->GetLabel();
                EXPECT_LE(panel->GetRect().GetRight(), right - 1)
                    << width << " " << page->GetLabel() << " " << panel->GetLabel();
                EXPECT_GE(panel->GetRect().GetLeft(), 0) << width << " " << page->GetLabel() << " " << panel->GetLabel();
            }
        }
    }
    ribbon->SetActivePage(static_cast<size_t>(0));
    Exit();
    run.Stop();

    Profile().WriteProfileInt("Settings", "Left", -3000);
    Profile().WriteProfileInt("Settings", "Top", 50);
    Profile().WriteProfileInt("Settings", "Right", -3000 + work.width + 400);
    Profile().WriteProfileInt("Settings", "Bottom", 50 + work.height + 300);
    Start();
    EXPECT_TRUE(work.Contains(Frame()->GetRect())) << Frame()->GetRect().x << "," << Frame()->GetRect().y << " "
                                                   << Frame()->GetSize().x << "x" << Frame()->GetSize().y;
    Exit();
}

TEST_F(MainFrameTest, AStoredStyleOutsideTheRangeAppliesNothingAndIsKept)
{
    Profile().WriteProfileInt("Application", "Stile", 9);
    Start();
    for (int id : {ID_STILE_WINXP, ID_STILE_OFFICEXP, ID_STILE_OFFICE2003, ID_STILE_OFFICE2007, ID_STILE_OFFICEGRIGIO,
                   ID_STILE_WIN7, ID_STILE_VSTUDIO2008})
        EXPECT_FALSE(Checked(id)) << id;
    // The ribbon keeps the toolkit's own art and colours.
    wxRibbonAUIArtProvider plain;
    EXPECT_EQ(Frame()->GetRibbonBar()->GetArtProvider()->GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR),
              plain.GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR));
    Exit();
    EXPECT_EQ(Profile().GetProfileInt("Application", "Stile", -1), 9);
}

TEST_F(MainFrameTest, OnlineHelpOpensTheTopicsPageOnceOnline)
{
    Profile().WriteProfileString("Update", "Server", kServer);
    int probes = 0;
    bool online = false;
    SetConnectivityProbe([&] {
        ++probes;
        return online;
    });
    Start();
    CMainFrame* frame = Frame();
    // Topic 0: nothing, not even a question about the connection.
    EXPECT_EQ(SendMessage(frame, WM_ONLINEHELP, 0, 0), 0);
    EXPECT_EQ(probes, 0);
    EXPECT_TRUE(opened.empty());

    EXPECT_EQ(SendMessage(frame, WM_ONLINEHELP, 1, 0), 0);
    EXPECT_EQ(hook.last(), "Occorre essere connessi ad internet per visualizzare l'aiuto in linea!");
    EXPECT_TRUE(opened.empty());

    online = true;
    const struct {
        int topic;
        const char* page;
    } cases[] = {{1, "clienti.php"}, {22, "opzioni.php"}, {28, "gestione-manutentori.php"},
                 {101, "unmis.php"}, {30, ""},           {99, ""}};
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(SendMessage(frame, WM_ONLINEHELP, c.topic, 0), 1) << c.topic;
        ASSERT_EQ(opened.size(), 1u) << c.topic;
        EXPECT_EQ(opened[0], wxString(kServer) + "/aiuto/brivolta/" + c.page) << c.topic;
    }
    EXPECT_TRUE(run.App()->m_bOnline);
    // Found online once, the computer is not asked again: the page opens even offline.
    online = false;
    const int asked = probes;
    opened.clear();
    EXPECT_EQ(SendMessage(frame, WM_ONLINEHELP, 2, 0), 1);
    EXPECT_EQ(probes, asked);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], wxString(kServer) + "/aiuto/brivolta/impianto1.php");

    // "Pagina Web Online", from the "Aiuto" menu.
    opened.clear();
    EXPECT_TRUE(frame->RunCommand(ID_WEBPAGE));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], wxString(kServer) + "/software/brivolta.php");
    Exit();
}

TEST_F(MainFrameTest, CommandsOfTheApplicationActFromMenusAndRibbon)
{
    Start();
    CMainFrame* frame = Frame();
    std::vector<std::string> seen;
    hook.onDialog = [&](wxDialog* dialog) {
        if (dynamic_cast<CAboutDlg*>(dialog))
            seen.push_back("about");
        else if (dynamic_cast<CDittaDlg*>(dialog))
            seen.push_back("ditta");
        else if (dynamic_cast<CComuniDialog*>(dialog))
            seen.push_back("comuni");
        else if (dynamic_cast<CEsportazioneDlg*>(dialog))
            seen.push_back("esportazione");
        else
            seen.push_back("other");
        return static_cast<int>(wxID_CANCEL);
    };
    // The quick-access button, the "File" menu item and the ribbon's About button alike.
    auto clickButton = [frame](int command) {
        wxWindow* button = frame->GetTopBarButton(command);
        if (!button || !button->IsEnabled())
            return false;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        return button->ProcessWindowEvent(event);
    };
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->GetTopBarButton(ID_FILE_ESPORTAZIONE)->IsEnabled());
    EXPECT_TRUE(clickButton(ID_FILE_DITTA));
    EXPECT_TRUE(clickButton(ID_APP_ABOUT));
    EXPECT_TRUE(frame->RunCommand(ID_TABELLA_COMUNI));
    EXPECT_TRUE(frame->RunCommand(ID_FILE_OPZIONI));
    EXPECT_EQ(seen, (std::vector<std::string>{"ditta", "about", "comuni", "other"}));

    // The "File" menu in its order; what nothing answers yet shows disabled.
    std::unique_ptr<wxMenu> file(frame->BuildMenu(CMainFrame::TopMenu::File));
    std::vector<int> ids;
    for (wxMenuItem* item : file->GetMenuItems())
        ids.push_back(item->GetId());
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_EQ(ids[1], ID_FILE_DITTA);
    EXPECT_EQ(file->FindItemByPosition(4)->GetItemLabel(), "&Imposta Stampante");
    EXPECT_EQ(file->FindItemByPosition(6)->GetItemLabel(), "&Esci");
    file->UpdateUI(frame);
    EXPECT_TRUE(file->IsEnabled(ID_FILE_DITTA));
    EXPECT_TRUE(file->IsEnabled(ID_TABELLA_COMUNI));
    EXPECT_TRUE(file->IsEnabled(ID_FILE_OPZIONI));
    EXPECT_TRUE(file->FindItemByPosition(4)->IsEnabled());
    EXPECT_TRUE(file->FindItemByPosition(6)->IsEnabled());
    EXPECT_TRUE(file->IsEnabled(ID_FILE_ESPORTAZIONE));
    std::unique_ptr<wxMenu> programma(frame->BuildMenu(CMainFrame::TopMenu::Programma));
    programma->UpdateUI(frame);
    EXPECT_TRUE(programma->IsEnabled(ID_BUTTON_AGGIORNAMENTI));

    // The ribbon asks the same route for its buttons.
    for (int id : {IDCMAG_NEW, ID_NEW_SCADENZA, ID_FILE_PRINTRIC}) {
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;
        EXPECT_FALSE(frame->RunCommand(id)) << id;
    }
    // "Esporta Dati" opens the export dialog.
    EXPECT_TRUE(frame->IsCommandEnabled(ID_FILE_ESPORTAZIONE));
    EXPECT_TRUE(frame->RunCommand(ID_FILE_ESPORTAZIONE));
    EXPECT_EQ(seen.back(), "esportazione");
    wxRibbonButtonBar* bar = nullptr;
    for (wxWindow* w : frame->GetRibbonBar()->GetPage(1)->GetChildren())
        for (wxWindow* c : w->GetChildren())
            if (auto* b = wxDynamicCast(c, wxRibbonButtonBar); b && !bar)
                bar = b;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetItemById(IDCMAG_NEW), nullptr);
    wxUpdateUIEvent state(IDCMAG_NEW);
    state.SetEventObject(bar);
    bar->ProcessWindowEvent(state);
    EXPECT_TRUE(state.GetSetEnabled());
    EXPECT_FALSE(state.GetEnabled());

    // A ribbon click on a handled command runs it as the menu command.
    seen.clear();
    wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_APP_ABOUT, bar);
    click.SetEventObject(bar);
    bar->ProcessWindowEvent(click);
    EXPECT_EQ(seen, std::vector<std::string>{"about"});

    // "Barra di stato" hides and shows the status bar.
    EXPECT_TRUE(frame->RunCommand(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(frame->GetStatusBar()->IsShown());
    bool checked = true;
    EXPECT_TRUE(frame->IsCommandEnabled(ID_VIEW_STATUS_BAR, &checked));
    EXPECT_FALSE(checked);
    EXPECT_TRUE(frame->RunCommand(ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(frame->GetStatusBar()->IsShown());

    // "Esci" of the "File" menu closes the window, with the close steps.
    wxCommandEvent esci(wxEVT_MENU, file->FindItemByPosition(6)->GetId());
    esci.SetEventObject(file.get());
    EXPECT_TRUE(frame->ProcessWindowEvent(esci));
    testenv::PumpEvents();
    EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
    run.App()->ExitInstance();
    EXPECT_EQ(Profile().GetProfileInt("Application", "Stile", -1), 3);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "Style", -1), 1);
    EXPECT_TRUE(Profile().HasEntry("Settings", "Left"));
}

// "Aggiornamenti" of the "Programma" menu asks the maker's server (here a local one).
TEST_F(MainFrameTest, AggiornamentiAsksTheServerFromTheProgrammaMenu)
{
    fs::create_directories(testenv::Home() / "https");
    testenv::TestHttpsServer server(testenv::Home() / "https");
    server.Serve("/script/VerBrivolta.txt", {"1.0.0"});
    SetConnectivityProbe([] { return true; });
    Start();
    GetAppProfile().WriteProfileString("Update", "Server", server.Url());
    GetAppProfile().WriteProfileString("Update", "CAFile", server.CaFile().string());
    std::unique_ptr<wxMenu> menu(Frame()->BuildMenu(CMainFrame::TopMenu::Programma));
    wxCommandEvent pick(wxEVT_MENU, ID_BUTTON_AGGIORNAMENTI);
    pick.SetEventObject(menu.get());
    Frame()->ProcessWindowEvent(pick);
    EXPECT_EQ(server.Requests("/script/VerBrivolta.txt"), 1);
    EXPECT_EQ(hook.last(), "Si sta utilizzando l'ultima versione del programma!");
    Exit();
}

TEST_F(MainFrameTest, KeysReachTheirCommandsThroughTheActiveView)
{
    Start();
    CMainFrame* frame = Frame();
    // A recording plants view: every key's command, once it has a handler, arrives there.
    std::vector<int> ran;
    const struct {
        int flags, key, command;
    } keys[] = {
        {wxMOD_NONE, WXK_F1, ID_AIUTO},          {wxMOD_NONE, WXK_F2, IDCM_NEW_CONTROL},
        {wxMOD_NONE, WXK_F4, IDCM_PROPERTIES},   {wxMOD_NONE, WXK_F5, ID_VIEW_PRINT_SELECT},
        {wxMOD_NONE, WXK_F6, ID_RICERCA_NOTE},   {wxMOD_NONE, WXK_F7, IDCM_NEW},
        {wxMOD_NONE, WXK_F8, IDCMAG_NEW},        {wxMOD_NONE, WXK_F10, IDCMAG_NEW},
        {wxMOD_CONTROL, 'O', IDCM_OPEN},         {wxMOD_CONTROL, 'D', IDCM_DELETE},
        {wxMOD_CONTROL, 'W', IDCMAG_OPEN},       {wxMOD_CONTROL, 'K', IDCMAG_DELETE},
    };
    const wxAcceleratorTable* table = frame->GetAcceleratorTable();
    ASSERT_TRUE(table && table->IsOk());
    auto press = [&](int flags, int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = (flags & wxMOD_CONTROL) != 0;
        const int command = table->GetCommand(event);
        if (command == -1)
            return false;
        wxCommandEvent menu(wxEVT_MENU, command);
        menu.SetEventObject(frame);
        return frame->ProcessWindowEvent(menu);
    };
    // Without a handler a key does nothing.
    EXPECT_TRUE(press(wxMOD_NONE, WXK_F7));
    EXPECT_TRUE(ran.empty());
    for (const auto& k : keys) {
        frame->GetView(MAIN_VIEW_PLANTS)->Bind(wxEVT_MENU, [&ran, id = k.command](wxCommandEvent&) { ran.push_back(id); },
                                               k.command);
        // Enabled whatever the view's own rules say (open and delete want one plant selected).
        frame->GetView(MAIN_VIEW_PLANTS)->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, k.command);
    }
    for (const auto& k : keys) {
        ran.clear();
        EXPECT_TRUE(press(k.flags, k.key)) << k.key;
        EXPECT_EQ(ran, std::vector<int>{k.command}) << k.key;
    }
    EXPECT_FALSE(press(wxMOD_NONE, WXK_F3));
    Exit();
}

TEST_F(MainFrameTest, F7ReachesThePlantsViewWhateverControlHasTheFocus)
{
    testenv::DisplayInputLock inputLock;
    Start();
    CMainFrame* frame = Frame();
    int ran = 0;
    wxView* plants = frame->GetView(MAIN_VIEW_PLANTS);
    plants->Bind(wxEVT_MENU, [&ran](wxCommandEvent&) { ++ran; }, IDCM_NEW);
    plants->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, IDCM_NEW);
    // The keys go to the window with the focus: the frame's, once the display gave it.
    ASSERT_TRUE(testenv::WaitForInputFocus(frame));
    wxUIActionSimulator sim;
    auto pressF7 = [&] {
        const int before = ran;
        sim.Char(WXK_F7);
        return testenv::PumpUntil([&] { return ran > before; }, std::chrono::seconds(3));
    };
    // As the window opens, before any click.
    EXPECT_TRUE(pressF7());
    // With the focus on a button of the bar above the ribbon, and on the burners pane's list.
    for (wxWindow* control : {frame->GetTopBarButton(ID_FILE_BACKUP), frame->FindWindow(IDC_LIST_BRUCIATORI)}) {
        ASSERT_NE(control, nullptr);
        control->SetFocus();
        EXPECT_TRUE(testenv::PumpUntil([&] { return wxWindow::FindFocus() == control; }, std::chrono::seconds(3)));
        EXPECT_TRUE(pressF7()) << control->GetClassInfo()->GetClassName();
    }
    // After the user changed view and came back with the ribbon.
    ChooseCategory(1);
    ChooseCategory(0);
    testenv::PumpEvents();
    EXPECT_TRUE(pressF7());
    Exit();
}

TEST_F(MainFrameTest, TheAgendaViewTakesTheCalendarAndIgnoresNull)
{
    Start();
    auto* agenda = static_cast<CAppuntamentiView*>(Frame()->GetView(MAIN_VIEW_AGENDA));
    ASSERT_NE(agenda->GetWindow(), nullptr);
    EXPECT_EQ(agenda->GetItemCount(), 0);
    // The calendar pane handed its month calendar over; a null one changes nothing.
    wxGenericCalendarCtrl* calendar = agenda->GetMonthCal();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetId(), 3024);
    agenda->SetMonthCal(nullptr);
    EXPECT_EQ(agenda->GetMonthCal(), calendar);
    Exit();
}

} // namespace
