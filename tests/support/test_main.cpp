// Main of the suites that need no window.
#include "TestDisplay.h"
#include "TestEnv.h"
#include "win/textenc.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/init.h>

namespace {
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
    testing::InitGoogleTest(&argc, argv);
    testenv::IsolateHome();
    // Programs a suite starts open their windows on the test's display.
    std::unique_ptr<testenv::OwnDisplay> display;
    if (!testing::GTEST_FLAG(list_tests))
        testenv::UseTestDisplay(display);
    testenv::IsolateEachCase();
    UseUtf8ForNarrowText();
    wxInitializer wx; // wxString conversions, wxFileConfig and streams want the base library up
    if (!wx.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
