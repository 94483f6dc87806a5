// The held Backspace/Delete of a type-ahead edit as its own key events tell it, in a real
// window: a key released after the focus left never reaches the edit, so leaving lets it go.
#include "Gui.h"
#include "framework/HeldKeys.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

void Send(wxWindow* edit, wxEventType type, int key)
{
    wxKeyEvent event(type);
    event.m_keyCode = key;
    event.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(event);
}

TEST(HeldKeys, BackspaceOrDeleteIsHeldUntilReleasedOrTheFocusLeaves)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tasti", wxPoint(200, 200), wxSize(300, 120));
    auto* edit = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    testenv::PumpEvents();
    CHeldKeys held;
    held.Watch(edit);

    for (int key : {int(WXK_BACK), int(WXK_DELETE)}) {
        Send(edit, wxEVT_KEY_DOWN, key);
        EXPECT_TRUE(held.IsDeleteHeld(edit));
        Send(edit, wxEVT_KEY_UP, key);
        EXPECT_FALSE(held.IsDeleteHeld(edit));
    }
    Send(edit, wxEVT_KEY_DOWN, 'A');
    EXPECT_FALSE(held.IsDeleteHeld(edit));

    Send(edit, wxEVT_KEY_DOWN, WXK_BACK);
    wxFocusEvent leave(wxEVT_KILL_FOCUS, edit->GetId());
    leave.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(held.IsDeleteHeld(edit));
    frame->Destroy();
    testenv::PumpEvents();
}

} // namespace
