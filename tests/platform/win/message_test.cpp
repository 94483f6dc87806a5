/*
 * Checks that a sent message runs its handler and returns the result, while a posted one waits for
 * the event loop. TestWindow takes one message through BindMessage and the other through its event
 * table, and its log keeps the order of handling.
 */
#include "win/message.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <thread>
#include <vector>

namespace {

constexpr UINT WM_TEST_ADD = WM_USER + 1004;
constexpr UINT WM_TEST_LOG = WM_USER + 3147;

class TestWindow : public wxFrame {
public:
    TestWindow() : wxFrame(nullptr, wxID_ANY, "test")
    {
        BindMessage(this, WM_TEST_ADD, &TestWindow::OnAdd);
    }

    LRESULT OnAdd(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    void OnLog(VmrMessageEvent& e)
    {
        log.push_back(static_cast<int>(e.GetWParam()));
        if (e.GetWParam() == 1) {
            // Posted from inside a handler: must arrive only after this handler returns.
            PostMessage(this, WM_TEST_LOG, 3);
            // Logged after the post, so a 3 standing before this 2 would show that the message ran
            // at once.
            log.push_back(2);
        }
        e.SetResult(99);
    }
    std::vector<int> log;

    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(TestWindow, wxFrame)
    ON_VMR_MESSAGE(WM_TEST_LOG, TestWindow::OnLog)
wxEND_EVENT_TABLE()

TEST(Message, SendReturnsHandlerResult)
{
    auto* w = new TestWindow;
    EXPECT_EQ(SendMessage(w, WM_TEST_ADD, 40, 2), 42);
    EXPECT_EQ(SendMessage(w, WM_TEST_LOG, 0), 99);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 0); // nobody handles it
    EXPECT_EQ(SendMessage(nullptr, WM_TEST_ADD, 1, 1), 0);
    w->Destroy();
}

TEST(Message, PostedArrivesAfterCurrentHandler)
{
    auto* w = new TestWindow;
    SendMessage(w, WM_TEST_LOG, 1);
    EXPECT_EQ(w->log, (std::vector<int>{1, 2}));
    testenv::PumpEvents();
    EXPECT_EQ(w->log, (std::vector<int>{1, 2, 3}));
    w->Destroy();
}

TEST(Message, WorkerThreadPostsAndSends)
{
    auto* w = new TestWindow;
    LRESULT sent = 0;
    std::thread worker([&] {
        PostMessage(w, WM_TEST_LOG, 7);
        sent = SendMessage(w, WM_TEST_ADD, 5, 6);
    });
    // Events are pumped before the join, so that the main thread can serve the worker's send while
    // the worker waits for its 11.
    ASSERT_TRUE(testenv::PumpUntil([&] { return sent != 0; }));
    worker.join();
    EXPECT_EQ(sent, 11);
    EXPECT_EQ(w->log, (std::vector<int>{7}));
    w->Destroy();
}

} // namespace
