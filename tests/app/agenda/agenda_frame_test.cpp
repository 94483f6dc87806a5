// The agenda in the program's main window, started as the program starts on a temporary
// profile: choosing the ribbon category "Agenda" names the window after the view and loads
// today.
#include "agenda/AppuntamentiView.h"
#include "core/MainApp.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "ProgramRun.h"
#include "TestEnv.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>

namespace {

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
