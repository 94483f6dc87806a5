// The program started as it starts on a temporary profile, with its real main window, for the
// agenda's tests in the frame. The view's clock reads Monday 9 June 2025, 15:20.
#pragma once

#include "agenda/AppuntamentiView.h"
#include "core/MainApp.h"
#include "core/SplashWnd.h"
#include "plants/MainFrame.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "win/folders.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace agendatest {

class AgendaFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path xdg = testenv::Home() / "xdg";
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

} // namespace agendatest
