#include "plants/MainFrame.h"

#include "core/MainApp.h"
#include "plants/MainMessages.h"
#include "core/SplashWnd.h"
#include "win/profile.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMainFrame, CModelliFrame);

wxBEGIN_EVENT_TABLE(CMainFrame, CModelliFrame)
    EVT_CLOSE(CMainFrame::OnClose)
    EVT_MAXIMIZE(CMainFrame::OnMaximize)
    ON_VMR_MESSAGE(WM_SWITCHVIEW, CMainFrame::OnSwitchView)
wxEND_EVENT_TABLE()

bool CMainFrame::CreateFrame(wxDocManager* manager, wxWindowID id, const wxString& title)
{
    if (!CModelliFrame::CreateFrame(manager, id, title))
        return false;
    Bind(wxEVT_SIZE, &CMainFrame::OnGeometry, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnGeometry, this);
    CSplashWnd::ShowSplashScreen(this);
    return true;
}

CMainFrame::ShowState CMainFrame::StateOfShowCommand(int showCommand)
{
    switch (showCommand) {
    case SW_SHOWMAXIMIZED:
        return ShowState::Maximized;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return ShowState::Minimized;
    default:
        return ShowState::Normal;
    }
}

void CMainFrame::OnGeometry(wxEvent& event)
{
    event.Skip();
    if (IsShown() && !IsMaximized() && !IsIconized() && GetRect() != m_normal) {
        m_previousNormal = m_normal;
        m_normal = GetRect();
    }
}

void CMainFrame::OnMaximize(wxMaximizeEvent& event)
{
    event.Skip();
    // The maximised size reached the normal rectangle before the state did: take it back.
    if (IsMaximized() && !m_previousNormal.IsEmpty() && m_normal == GetRect())
        m_normal = m_previousNormal;
}

wxRect CMainFrame::GetNormalRect() const
{
    return (IsMaximized() || IsIconized() || !IsShown()) && !m_normal.IsEmpty() ? m_normal : GetRect();
}

void CMainFrame::ApplyPlacement(const wxRect& normal, int showCommand)
{
    m_normal = normal;
    m_previousNormal = wxRect();
    SetSize(normal);
    const ShowState state = StateOfShowCommand(showCommand);
    if (state == ShowState::Maximized)
        Maximize(true);
    else if (state == ShowState::Minimized)
        Iconize(true);
    Show(true);
    // The splash stays over the window that has just appeared, window manager or not: raise
    // it again once the window is on screen.
    CallAfter([] {
        if (CSplashWnd* splash = CSplashWnd::Current()) {
            splash->Raise();
            splash->Refresh();
        }
    });
}

void CMainFrame::SavePlacement()
{
    // The normal position: where the window goes back to when neither maximised nor
    // minimised, so a maximised window still restores to the user's size.
    const wxRect normal = GetNormalRect();
    const int style = IsMaximized() ? SW_SHOWMAXIMIZED : IsIconized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt("Settings", "Left", normal.GetLeft());
    profile.WriteProfileInt("Settings", "Top", normal.GetTop());
    profile.WriteProfileInt("Settings", "Right", normal.GetRight() + 1);
    profile.WriteProfileInt("Settings", "Bottom", normal.GetBottom() + 1);
    profile.WriteProfileInt("Settings", "Style", style);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    SavePlacement();
    event.Skip(); // the document frame closes the document and the window
}

void CMainFrame::OnSwitchView(VmrMessageEvent& event)
{
    if (CMainApp* app = CMainApp::Current())
        app->m_nActiveView = static_cast<int>(event.GetWParam());
    event.SetResult(1);
}
