// The main window of Brivolta.
#pragma once

#include "ModelliFrame.h"
#include "win/message.h"
#include "win/object.h"

class CListOut;
class CListMov;
class CManBar;
class CMovBar;
class CNoteBar;
class CBruciatoriBar;
class CCalAppBar;
class wxTextCtrl;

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

    // ---- The dockable panes (MainFramePanes.cpp) ----
    // Creates the five panes with their lists and docks them around workArea, the window that
    // holds the views; false fails the frame's creation.
    bool CreatePanes(wxWindow* workArea);
    // Shows and hides the panes that go with the view of a MAIN_VIEW index.
    void ShowPanesForView(int mainView);
    // WM_SWITCHVIEW touches only the notes pane: shown for the plants view when its key says
    // so, hidden for any other view.
    void ShowNotesForSwitch(int mainView);
    // Gives the panes the colours of the visual style (0 to 6).
    void ApplyPanesStyle(int style);
    // Writes what the panes keep in the profile, while every window still exists.
    void SavePanes();
    // Keeps the notes pane and the notes column of one plant in step.
    void SyncNote(long idImpianto, bool save, bool clear);
    CListOut* GetListOut() const { return m_pListOut; }
    CListMov* GetListMov() const { return m_pListMov; }

private:
    // ---- The dockable panes, private (MainFramePanes.cpp) ----
    // The pane of a hosted window, or null when it has none or there is no manager.
    wxAuiPaneInfo* PaneOf(wxWindow* pane);
    // Shows or hides a pane without laying the panes out again.
    void SetPaneShown(wxWindow* pane, bool show);
    // A pane toggle: shows the pane when hidden, hides it when shown, and writes the new
    // visibility (1 or 0) to Settings\<key>.
    void TogglePane(wxWindow* pane, const char* key);
    void BindPaneCommands();
    void SetSmartDocking();
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetListOut(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetBrucList(WPARAM wParam, LPARAM lParam);
    // Lays the panes out around the work area, on the work area's parent; manages no window
    // until the panes are made.
    wxAuiManager m_paneManager;

public:

    // ---- Column layouts (MainFrameLayouts.cpp) ----
    // The five layout files of the lists, loaded before the views are made.
    enum LAYOUT { LAYOUT_IMPIANTI, LAYOUT_FRIGO, LAYOUT_SCAMBIATORE, LAYOUT_COGENERATORE, LAYOUT_MAGAZZINO,
                  LAYOUT_COUNT };
    void LoadColumnLayouts();
    // Writes the five layouts and empties them (the first half of SaveLayoutsAndBackup).
    void SaveColumnLayouts();
    CObArray& GetLayout(LAYOUT which) { return m_arrLayouts[which]; }

    // ---- Backup and restore (MainFrameBackup.cpp) ----
    // Binds the backup and restore commands and their update handlers.
    void BindBackupCommands();
    // Writes the column layouts, then the automatic backup; once, as the window goes.
    void SaveLayoutsAndBackup();

private:
    void OnClose(wxCloseEvent& event);
    void OnSwitchView(VmrMessageEvent& event);
    void OnGeometry(wxEvent& event);
    void OnMaximize(wxMaximizeEvent& event);

    CObArray m_arrLayouts[LAYOUT_COUNT];
    CListOut* m_pListOut = nullptr;
    CListMov* m_pListMov = nullptr;
    wxTextCtrl* m_pNote = nullptr;
    CManBar* m_pManBar = nullptr;
    CMovBar* m_pMovBar = nullptr;
    CNoteBar* m_pNoteBar = nullptr;
    CBruciatoriBar* m_pBruciatoriBar = nullptr;
    CCalAppBar* m_pCalAppBar = nullptr;

    // The normal rectangle, followed while the window is neither maximised nor minimised,
    // and the one before the last change (a maximising may report its size before its state).
    wxRect m_normal;
    wxRect m_previousNormal;

    wxDECLARE_DYNAMIC_CLASS(CMainFrame);
    wxDECLARE_EVENT_TABLE();
};
