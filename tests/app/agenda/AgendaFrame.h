// The program started as it starts on a temporary profile, with its real main window, for the
// agenda's tests in the frame. The view's clock reads Monday 9 June 2025, 15:20.
#pragma once

#include "agenda/AppuntamentiView.h"
#include "core/MainApp.h"
#include "plants/MainFrame.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "ProgramRun.h"
#include "TestEnv.h"
#include "win/profile.h"

#include <gtest/gtest.h>

namespace agendatest {

class AgendaFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::WriteMachineProfile();
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        CAppuntamentiView::SetClock([] { return COleDateTime(2025, 6, 9, 15, 20, 0).m_dt; });
    }

    void TearDown() override
    {
        run.Stop();
        CAppuntamentiView::SetClock(nullptr);
    }

    void Start()
    {
        ASSERT_TRUE(run.Start({"-Embedding"})) << hook.last();
        ASSERT_NE(Frame(), nullptr);
        testenv::PumpEvents();
    }

    CMainFrame* Frame() { return run.Frame(); }

    testenv::MessageBoxHook hook;
    testenv::ProgramRun run;
};

} // namespace agendatest
