/*
 * Runs the program's application object inside a test process and takes it down again.
 * WriteMachineProfile has to come before Start if the program is to find its machine-wide values.
 * Start keeps the test's own application as the current one, and Stop undoes the start in a fixed
 * order: windows, pending events, database, application object.
 */
#include "ProgramRun.h"

#include "core/MainApp.h"
#include "core/SplashWnd.h"
#include "plants/MainFrame.h"
#include "win/folders.h"
#include "win/profile.h"

#include "Gui.h"
#include "TestEnv.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace testenv {

void WriteMachineProfile()
{
    const fs::path xdg = Home() / "xdg";
    setenv("XDG_CONFIG_DIRS", xdg.c_str(), 1);
    CProfile machine((xdg / "Velmora" / "Brivolta.conf").string());
    const std::string programFolder = (BinaryDir() / "share" / "brivolta").string() + "/";
    machine.WriteProfileString("Settings", "Directory", programFolder);
    SetProgramFolder(programFolder);
    machine.WriteProfileInt("Application", "Versione", 100);
}

bool ProgramRun::Start(const std::vector<std::string>& arguments)
{
    m_previous = wxApp::GetInstance();
    m_app = std::make_unique<CMainApp>();
    // Constructing a wxApp makes it the current instance, so the test's own is put back before
    // anything else runs.
    wxApp::SetInstance(m_previous);
    m_commandLine = {"brivolta"};
    m_commandLine.insert(m_commandLine.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : m_commandLine)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    m_app->argc = static_cast<int>(m_commandLine.size());
    m_app->argv.Init(m_app->argc, argv.data());
    return m_app->InitInstance();
}

void ProgramRun::Stop()
{
    if (m_app) {
        if (wxFrame* frame = m_app->GetMainFrame())
            frame->Destroy();
        if (CSplashWnd::Current())
            CSplashWnd::Current()->CloseSplash();
        // Destroy defers a frame's deletion to the event loop; it happens here, while session and
        // data source are still open.
        PumpEvents();
        m_app->m_session.Close();
        m_app->m_dataSource.Close();
    }
    m_app.reset();
    if (m_previous)
        wxApp::SetInstance(m_previous);
    m_previous = nullptr;
}

CMainFrame* ProgramRun::Frame()
{
    return m_app ? static_cast<CMainFrame*>(m_app->GetMainFrame()) : nullptr;
}

} // namespace testenv
