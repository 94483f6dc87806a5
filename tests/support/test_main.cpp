// Main of the suites that need no window.
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testenv::IsolateHome();
    wxInitializer wx; // wxString conversions, wxFileConfig and streams want the base library up
    if (!wx.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
