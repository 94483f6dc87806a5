// Main of the suites that open real windows: a wx application on the (Xvfb) display,
// with the tests run from inside its event loop so that windows can show and paint.
//
// A run that cannot open the display says so with the line of kNoDisplayMarker and ends with
// kNoDisplayExitCode, so that the test command can tell it from a test that failed: only such
// a run is tried a second time.
#include "GuiMain.h"
#include "Gui.h"
#include "TestDisplay.h"
#include "TestEnv.h"
#include "ui/ToolkitLanguage.h"
#include "win/textenc.h"

#include <cstdio>
#include <cstdlib>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>

namespace {

bool g_noDisplay = false;

class TestApp : public wxApp {
public:
    bool Initialize(int& argc, wxChar** argv) override
    {
        // The only way this fails is a display that cannot be opened.
        if (wxApp::Initialize(argc, argv))
            return true;
        g_noDisplay = true;
        return false;
    }
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        // The toolkit speaks Italian in the tests' windows as in the program's, whatever
        // the machine's language.
        UseToolkitLanguage(wxLANGUAGE_ITALIAN);
        UseUtf8ForNarrowText();
        // Logged errors go to the output: a log window would wait for a click at the end of
        // the run.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // Tests open and close frames of their own; closing one must not end the run.
        SetExitOnFrameDelete(false);
        // The tests run from inside the running event loop, so that timers fire and
        // PumpEvents can dispatch.
        CallAfter([this] {
            m_result = RUN_ALL_TESTS();
            ExitMainLoop();
        });
        return true;
    }
    int OnRun() override
    {
        wxApp::OnRun();
        return m_result;
    }
    int OnExit() override { return m_result; }

private:
    int m_result = 0;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

namespace {
// A critical of the toolkit (a widget laid out with a negative size, a call on a destroyed
// object) fails the running test; it is still printed as the toolkit prints it.
void FailOnToolkitCritical(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    g_log_default_handler(domain, level, message, nullptr);
    if (level & G_LOG_LEVEL_CRITICAL)
        ADD_FAILURE() << (domain ? domain : "") << "-CRITICAL: " << (message ? message : "");
}

// What a case leaves on the screen ends with it, as it would with the case's own process: a
// window still up would take the next case's pointer and keys, a capture its clicks.
class WindowsOfTheCase : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (int i = 0; i < 10 && wxWindow::GetCapture(); ++i)
            wxWindow::GetCapture()->ReleaseMouse();
        for (int round = 0; round < 10 && !wxTopLevelWindows.empty(); ++round) {
            const wxWindowList windows = wxTopLevelWindows;
            for (wxWindow* window : windows)
                if (!window->IsBeingDeleted())
                    window->Destroy();
            testenv::PumpEvents();
        }
        if (wxTheApp)
            wxTheApp->SetTopWindow(nullptr);
    }
};

// A failed wx assertion fails the running test instead of opening a dialog that would wait
// for a click forever.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion failed in " << func << ": " << cond << " " << msg;
}
} // namespace

int main(int argc, char** argv)
{
    wxSetAssertHandler(FailOnAssert);
    g_log_set_default_handler(FailOnToolkitCritical, nullptr);
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    testenv::IsolateHome();
    std::unique_ptr<testenv::OwnDisplay> display;
    testenv::UseTestDisplay(display);
    testenv::IsolateEachCase();
    testing::UnitTest::GetInstance()->listeners().Append(new WindowsOfTheCase);
    const int result = wxEntry(argc, argv);
    if (g_noDisplay) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "\n%s the display could not be opened (DISPLAY=%s)\n", testenv::kNoDisplayMarker,
                     display ? display : "");
        return testenv::kNoDisplayExitCode;
    }
    return result;
}
