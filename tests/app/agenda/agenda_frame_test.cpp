// The agenda in the program's main window, started as the program starts on a temporary
// profile: choosing the ribbon category "Agenda" names the window after the view and loads
// today.
#include "AgendaFrame.h"

#include "plants/MainMessages.h"

#include <wx/ribbon/bar.h>

namespace {

using agendatest::AgendaFrameTest;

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
