// The GUI test frame of the libraries' tests: a frame that plays the host program's frame for
// the windows under test. It names an active view (IActiveViewFrame), so that a record sheet
// opened over it finds the view it navigates; tests give it the view they need (for instance a
// CTestListView) and add to it what their windows ask of a frame.
#pragma once

#include "win/message.h"

#include <wx/frame.h>

#include <vector>

namespace testenv {

class CTestFrame : public wxFrame, public IActiveViewFrame {
public:
    // Shown, and the application's top window while it lives.
    CTestFrame();
    ~CTestFrame() override;

    void SetActiveView(wxWindow* view) { m_pActiveView = view; }
    wxWindow* GetActiveViewWindow() const override { return m_pActiveView; }

    // Plays the parent of a child window under test: the private messages of this number that
    // the frame gets are recorded, in order, and answered with 0.
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    void RecordMessages(UINT message);
    const std::vector<Message>& GetMessages() const { return m_messages; }
    void ClearMessages() { m_messages.clear(); }

private:
    std::vector<Message> m_messages;
    wxWindow* m_pActiveView = nullptr;
};

} // namespace testenv
