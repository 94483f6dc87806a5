// The announcement that a register changed reaches the program's top window, as the host
// frame records it.
#include "Gui.h"
#include "TestFrame.h"
#include "utl/ControlHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(NotifyDataChanged, TheAccountsKindReachesTheHostFramesRecord)
{
    auto* frame = new testenv::CTestFrame;
    frame->RecordMessages(WM_DATACHANGED);
    NotifyDataChanged(7);
    ASSERT_TRUE(testenv::PumpUntil([&] { return !frame->GetMessages().empty(); }));
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].message, WM_DATACHANGED);
    EXPECT_EQ(frame->GetMessages()[0].wParam, WPARAM(7));
    EXPECT_EQ(frame->GetMessages()[0].lParam, LPARAM(0));
    frame->Destroy();
    testenv::PumpEvents();
}

} // namespace
