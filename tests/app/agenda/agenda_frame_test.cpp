// The agenda in the program's main window, started as the program starts on a temporary
// profile: choosing the ribbon category "Agenda" names the window after the view and loads
// today.
#include "agenda/AppuntamentiView.h"
#include "core/MainApp.h"
#include "core/SplashWnd.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "win/folders.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class AgendaFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path xdg = testenv::Home() / "xdg";
        setenv("XDG_CONFIG_DIRS", xdg.c_str(), 1);
        CProfile machine((xdg / "Velmora" / "Brivolta.conf").string());
        const std::string programFolder = (testenv::BinaryDir() / "share" / "brivolta").string() + "/";
        machine.WriteProfileString("Settings", "Directory", programFolder);
        SetProgramFolder(programFolder);
        machine.WriteProfileInt("Application", "Versione", 100);
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        CAppuntamentiView::SetClock([] { return COleDateTime(2025, 6, 9, 15, 20, 0).m_dt; });
    }

    void TearDown() override
    {
        if (app) {
            if (wxFrame* frame = app->GetMainFrame())
                frame->Destroy();
            if (CSplashWnd::Current())
                CSplashWnd::Current()->CloseSplash();
            testenv::PumpEvents();
            app->m_session.Close();
            app->m_dataSource.Close();
        }
        app.reset();
        if (previous)
            wxApp::SetInstance(previous);
        CAppuntamentiView::SetClock(nullptr);
    }

    void Start()
    {
        previous = wxApp::GetInstance();
        app = std::make_unique<CMainApp>();
        wxApp::SetInstance(previous);
        static char name[] = "brivolta";
        static char noSplash[] = "-Embedding";
        char* argv[] = {name, noSplash, nullptr};
        app->argc = 2;
        app->argv.Init(2, argv);
        ASSERT_TRUE(app->InitInstance()) << hook.last();
        ASSERT_NE(Frame(), nullptr);
        testenv::PumpEvents();
    }

    CMainFrame* Frame() { return static_cast<CMainFrame*>(app->GetMainFrame()); }

    testenv::MessageBoxHook hook;
    wxAppConsole* previous = nullptr;
    std::unique_ptr<CMainApp> app;
};

TEST_F(AgendaFrameTest, ChoosingTheAgendaNamesTheWindowAndShowsToday)
{
    Start();
    CMainFrame* frame = Frame();
    wxRibbonBar* ribbon = frame->GetRibbonBar();
    ribbon->SetActivePage(static_cast<size_t>(2));
    wxRibbonBarEvent changed(wxEVT_RIBBONBAR_PAGE_CHANGED, ribbon->GetId(), ribbon->GetPage(2));
    changed.SetEventObject(ribbon);
    ribbon->ProcessWindowEvent(changed);
    testenv::PumpEvents();

    EXPECT_EQ(frame->GetTitle(), "Appuntamenti - Brivolta");
    auto* agenda = static_cast<CAppuntamentiView*>(frame->GetView(MAIN_VIEW_AGENDA));
    ASSERT_NE(agenda, nullptr);
    EXPECT_TRUE(agenda->IsInitialised());
    const COleDateTime shown(agenda->GetDate());
    EXPECT_EQ(shown.GetYear(), 2025);
    EXPECT_EQ(shown.GetMonth(), 6);
    EXPECT_EQ(shown.GetDay(), 9);
    // The frame keeps its size: the view does not shrink it to its own.
    EXPECT_GT(frame->GetSize().GetWidth(), 200);
}

} // namespace
