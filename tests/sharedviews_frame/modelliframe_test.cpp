/*
 * Checks how a frame derived from CModelliFrame is created and how it answers for its active view.
 * CHostFrame notes what the two creation hooks receive and return, so that after CreateFrame, or a
 * direct OnCreate call, a test can tell how far creation got. The fixture owns the document
 * manager handed to CreateFrame. Its teardown pumps events, because Destroy on a frame only
 * schedules the deletion and the event loop carries it out.
 */
#include "ModelliFrame.h"

#include "Gui.h"

#include "win/message.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// A host frame as a program derives it: its client is built in OnCreate after the base's.
class CHostFrame : public CModelliFrame {
public:
    bool refusePreCreate = false;
    wxTextCtrl* client = nullptr;
    // Starts at 1, which is neither the success value 0 nor the failure value -1, so a test that
    // still reads 1 knows OnCreate never ran.
    int baseResult = 1;
    CreateParams seen;

    bool PreCreateWindow(CreateParams& params) override
    {
        if (!CModelliFrame::PreCreateWindow(params))
            return false;
        seen = params;
        return !refusePreCreate;
    }

    int OnCreate(const CreateParams& params) override
    {
        baseResult = CModelliFrame::OnCreate(params);
        if (baseResult == -1)
            return -1;
        // Reached only once the base has succeeded, so a null client tells the tests that creation
        // stopped earlier.
        client = new wxTextCtrl(this, wxID_ANY);
        GetAuiManager().AddPane(client, wxAuiPaneInfo().CenterPane());
        GetAuiManager().Update();
        return 0;
    }

    using CModelliFrame::OnCreate;
};

class ModelliFrameTest : public ::testing::Test {
protected:
    void TearDown() override { testenv::PumpEvents(); }
    wxDocManager manager{0, false};
};

TEST_F(ModelliFrameTest, DerivedClientIsBuiltInsideTheCreation)
{
    auto* frame = new CHostFrame;
    ASSERT_TRUE(frame->CreateFrame(&manager, 128, "Prova"));
    EXPECT_EQ(frame->baseResult, 0);
    ASSERT_NE(frame->client, nullptr);
    EXPECT_EQ(frame->client->GetParent(), frame);
    EXPECT_TRUE(frame->GetAuiManager().GetPane(frame->client).IsOk());
    EXPECT_EQ(frame->GetTitle(), "Prova");
    // The base passes the creation parameters through as they are.
    EXPECT_EQ(frame->seen.style, wxDEFAULT_FRAME_STYLE);
    EXPECT_EQ(frame->seen.name, wxString(wxFrameNameStr));
    EXPECT_EQ(frame->GetWindowStyleFlag() & wxDEFAULT_FRAME_STYLE, wxDEFAULT_FRAME_STYLE);
    EXPECT_EQ(frame->GetName(), wxString(wxFrameNameStr));
    EXPECT_TRUE(frame->OnShowCustomizePane(nullptr, 0));
    frame->Destroy();
}

TEST_F(ModelliFrameTest, FailedBaseCreationBuildsNothingOfTheDerivedFrame)
{
    // The base cannot create without its window: -1, and the derived frame stops at once.
    {
        CHostFrame frame;
        EXPECT_EQ(frame.OnCreate(CModelliFrame::CreateParams()), -1);
        EXPECT_EQ(frame.baseResult, -1);
        EXPECT_EQ(frame.client, nullptr);
    }
    // A refused pre-creation makes no window and reaches no OnCreate.
    auto frame = std::make_unique<CHostFrame>();
    frame->refusePreCreate = true;
    EXPECT_FALSE(frame->CreateFrame(&manager, 128, "Prova"));
    EXPECT_EQ(frame->GetHandle(), nullptr);
    EXPECT_EQ(frame->baseResult, 1);
    EXPECT_EQ(frame->client, nullptr);
}

TEST_F(ModelliFrameTest, AnswersTheActiveViewQueryUntilTheViewIsGone)
{
    auto* frame = new CHostFrame;
    ASSERT_TRUE(frame->CreateFrame(&manager, 128, "Prova"));
    EXPECT_EQ(FindActiveView(frame->client), nullptr);
    auto* view = new wxWindow(frame, wxID_ANY);
    frame->SetActiveViewWindow(view);
    EXPECT_EQ(FindActiveView(frame->client), view);
    EXPECT_EQ(FindActiveView(view), view);
    // Destroy deletes a child window at once, unlike a frame, so the frame must have forgotten the
    // pointer by the next line with no events pumped.
    view->Destroy();
    EXPECT_EQ(frame->GetActiveViewWindow(), nullptr);
    frame->Destroy();
}

} // namespace
