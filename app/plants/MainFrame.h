// The main window of Brivolta.
#pragma once

#include "ModelliFrame.h"
#include "win/message.h"

class CMainFrame : public CModelliFrame {
public:
    CMainFrame() = default;

    // The splash window shows while the frame is made.
    bool CreateFrame(wxDocManager* manager, wxWindowID id, const wxString& title) override;

    // Show commands of the saved placement, as the profile keeps them.
    enum { SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };
    // Places the window at its normal-position rectangle and shows it with the show command.
    void ApplyPlacement(const wxRect& normal, int showCommand);
    // Writes the placement to the profile (Settings\Left, Top, Right, Bottom, Style).
    void SavePlacement();

private:
    void OnClose(wxCloseEvent& event);
    void OnSwitchView(VmrMessageEvent& event);

    wxRect m_normal;

    wxDECLARE_DYNAMIC_CLASS(CMainFrame);
    wxDECLARE_EVENT_TABLE();
};
