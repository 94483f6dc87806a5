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
    enum { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_MINIMIZE = 6,
           SW_SHOWMINNOACTIVE = 7, SW_FORCEMINIMIZE = 11 };
    enum class ShowState { Normal, Minimized, Maximized };
    // How a show command shows the window. Hiding is no way to show the main window: a
    // stored 0 shows it normally, as does any command that neither minimises nor maximises.
    static ShowState StateOfShowCommand(int showCommand);

    // Places the window at its normal-position rectangle and shows it with the show command.
    void ApplyPlacement(const wxRect& normal, int showCommand);
    // Writes the placement to the profile (Settings\Left, Top, Right, Bottom, Style).
    void SavePlacement();
    // Where the window goes back to when it is neither maximised nor minimised.
    wxRect GetNormalRect() const;

private:
    void OnClose(wxCloseEvent& event);
    void OnSwitchView(VmrMessageEvent& event);
    void OnGeometry(wxEvent& event);
    void OnMaximize(wxMaximizeEvent& event);

    // The normal rectangle, followed while the window is neither maximised nor minimised,
    // and the one before the last change (a maximising may report its size before its state).
    wxRect m_normal;
    wxRect m_previousNormal;

    wxDECLARE_DYNAMIC_CLASS(CMainFrame);
    wxDECLARE_EVENT_TABLE();
};
