// The main window of Brivolta.
#pragma once

#include "ModelliFrame.h"
#include "plants/PaneManager.h"
#include "win/message.h"
#include "win/object.h"

#include <wx/timer.h>

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CListOut;
class CModelliView;
class CListMov;
class CManBar;
class CMovBar;
class CNoteBar;
class CBruciatoriBar;
class CCalAppBar;
class wxTextCtrl;
class wxPanel;
class wxView;
class wxRibbonBar;
class wxRibbonBarEvent;
class wxRibbonButtonBarEvent;
class wxMenu;
class wxStatusBar;
class CImpiantiView;
class CMagazzinoView;
class CAppuntamentiView;
class CInfoDlg;
class COleDateTime;

class CMainFrame : public CModelliFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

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

    // ---- The views, the ribbon, the styles and the status bar (the frame itself) ----
    static constexpr int kViewCount = 4;
    // The view of a MAIN_VIEW index and its window (null outside 0 to 3).
    wxView* GetView(int mainView) const;
    wxWindow* GetViewWindow(int mainView) const;
    CImpiantiView* GetImpiantiView() const;
    CMagazzinoView* GetMagazzinoView() const;
    CAppuntamentiView* GetAppuntamentiView() const;
    // The document's first view joins the frame's array as index 0 and the other three join
    // the document, so that commands reach whichever is active.
    void AttachDocument(wxDocument* doc, wxView* firstView);
    // A view that goes away (the document deletes its views when it closes).
    void DetachView(wxView* view);
    int GetActiveMainView() const { return m_nActiveView; }

    wxRibbonBar* GetRibbonBar() const { return m_pRibbon; }
    // The bar above the ribbon: "File", the quick-access commands and the right-hand menus.
    wxPanel* GetTopBar() const { return m_pTopBar; }
    // The bar's button of a quick-access command (or About), or null.
    wxWindow* GetTopBarButton(int command) const;
    // The panel below the ribbon that holds only the work area (the panes dock around it).
    wxPanel* GetDockPanel() const { return m_pDockPanel; }
    wxPanel* GetWorkArea() const { return m_pWorkArea; }
    // The menus of the bar above the ribbon, built afresh each time one opens.
    enum class TopMenu { File, Lista, Programma, Aiuto, Stile, Manutentori };
    wxMenu* BuildMenu(TopMenu which) const;
    // Runs a command as a menu would: the active view, the frame, then the application.
    bool RunCommand(int id);
    // Whether the command is enabled (and checked) now, as the menus and the ribbon show it.
    bool IsCommandEnabled(int id, bool* checked = nullptr);
    // Brings the ribbon's buttons in step with their update handlers.
    void UpdateRibbonState();

    // The visual style: 0 to 6; any other value applies nothing and is kept as it is.
    int GetStyle() const { return m_nStyle; }
    void ApplyStyle(int style, bool redraw);
    // The ribbon art's three base colours of a style (0 to 6).
    static void GetStyleColours(int style, wxColour& primary, wxColour& secondary, wxColour& tertiary);

    // The status bar's information text ("" when the panes show) and its two panes' texts.
    wxString GetStatusInformation() const { return m_strStatusInfo; }
    void SetStatusInformation(const wxString& text);

    // The address of an online help topic ("" for topic 0): the help folder and the topic's
    // page, or the folder itself for a topic without a page.
    static wxString HelpAddress(int topic);
    static wxString ProductPageAddress();

    wxTimer& GetTimer(int id);

    // ---- Timers: the forgotten-maintenance reminder, the news, the timed update check and the
    //      usage statistics (MainFrameTimers.cpp) ----
    // The forgotten-maintenance check, on its worker thread: reads the plants register on a
    // connection of its own and counts; the user-interface thread then shows the reminder.
    // FALSE when the plants could not be read.
    BOOL CheckManDimenticate();
    // Waits until the check's worker has ended (the frame waits for it before it goes).
    void WaitCheckManWorker();
    // Tests measure the reminder's week from a clock of their own; an empty function restores
    // the system's.
    static void SetReminderClock(std::function<COleDateTime()> clock);
    // Writes the notes pane into its plant: the program is about to end without its shutdown.
    void StoreNoteBeforeExit();

    // ---- The dockable panes (MainFramePanes.cpp) ----
    // Creates the five panes with their lists and docks them around workArea, the window that
    // holds the views; false fails the frame's creation.
    bool CreatePanes(wxWindow* workArea);
    // Shows and hides the panes that go with the view of a MAIN_VIEW index.
    void ShowPanesForView(int mainView);
    // WM_SWITCHVIEW touches only the notes pane: shown for the plants view when its key says
    // so, hidden for any other view.
    void ShowNotesForSwitch(int mainView);
    // Lays the panes out again at their own sizes, once the window has its real size.
    void LayoutPanesAtSize();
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
    CPaneManager m_paneManager;

public:

    // ---- Column layouts (MainFrameLayouts.cpp) ----
    // The five layout files of the lists, loaded before the views are made.
    enum LAYOUT { LAYOUT_IMPIANTI, LAYOUT_FRIGO, LAYOUT_SCAMBIATORE, LAYOUT_COGENERATORE, LAYOUT_MAGAZZINO,
                  LAYOUT_COUNT };
    void LoadColumnLayouts();
    // Writes the five layouts and empties them (the first half of SaveLayoutsAndBackup).
    void SaveColumnLayouts();
    CObArray& GetLayout(LAYOUT which) { return m_arrLayouts[which]; }
    // The notes pane's editor (null before the panes are made), which the plants view empties
    // when no single plant is selected.
    wxTextCtrl* GetNoteEdit() const { return m_pNote; }

    // ---- Backup and restore (MainFrameBackup.cpp) ----
    // Binds the backup and restore commands and their update handlers.
    void BindBackupCommands();
    // Writes the column layouts, then the automatic backup; once, as the window goes.
    void SaveLayoutsAndBackup();

    // ---- Data export (MainFrameExport.cpp) ----
    void BindExportCommands();

protected:
    int OnCreate(const CreateParams& params) override;
    // Commands the active view, the document and the frame leave go to the application object
    // that runs the program even where it is not the toolkit's application (tests).
    bool TryBefore(wxEvent& event) override;
    bool TryAfter(wxEvent& event) override;

private:
    // ---- Backup and restore, private part (MainFrameBackup.cpp) ----
    void OnFileBackup(wxCommandEvent& event);
    void OnFileRipristino(wxCommandEvent& event);
    void OnUpdateFileBackup(wxUpdateUIEvent& event);
    bool m_bBackupBound = false;

    // ---- The frame itself (MainFrame.cpp, MainFrameRibbon.cpp, MainFrameStyle.cpp) ----
    bool CreateViews();
    void PlaceTemplateCanvas(CModelliView* view);
    bool CreateRibbon();
    bool CreateTopBar();
    void CreateStatusBarPanes();
    void SetAccelerators();
    void StartTimers();
    void ShowView(int mainView);
    void ShowStatusCount(int mainView);
    int ViewItemCount(int mainView) const;
    void SetActiveMainView(int mainView);
    void RunCloseSteps();
    void OnViewWindowDestroyed(wxWindowDestroyEvent& event);

    void OnClose(wxCloseEvent& event);
    void OnSwitchView(VmrMessageEvent& event);
    void OnGeometry(wxEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    void OnChangeRibbonCategory(wxRibbonBarEvent& event);
    void OnRibbonButton(wxRibbonButtonBarEvent& event);
    void OnRibbonDropdown(wxRibbonButtonBarEvent& event);
    void OnUpdateUnhandled(wxUpdateUIEvent& event);
    void OnSetStatusCount(VmrMessageEvent& event);
    void OnUpdateGiacenze(VmrMessageEvent& event);
    void OnListAispezioni(VmrMessageEvent& event);
    void OnOnlineHelp(VmrMessageEvent& event);
    void OnWebPage(wxCommandEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
    void OnStyle(wxCommandEvent& event);
    void OnUpdateStyle(wxUpdateUIEvent& event);
    void OnTimer(wxTimerEvent& event);

    // ---- Timers, private part (MainFrameTimers.cpp) ----
    void BindTimerWork();
    void OnCheckManTick();
    void OnUpdateTick();
    void OnStatisticaTick();
    void ShowManDimenticate(int nCount, const COleDateTime& start, const COleDateTime& end);
    // The pop-up, when it and the status bar have windows and the frame is not minimised.
    CInfoDlg* InfoDlgToShow() const;
    void PlaceInfoDlg(CInfoDlg& info);
    void OnCheckNews(VmrMessageEvent& event);
    void OnFollowFrame(wxEvent& event);
    void FollowFrame();
    std::thread m_checkManWorker;
    std::wstring m_strCheckManSource; // the database, opened again by the worker
    bool m_bCheckManCleanings = true;
    bool m_bCheckManChecks = true;
    double m_dCheckManNow = 0; // the moment the week is measured from (an OLE date)
    bool m_bCheckManStarted = false;

    std::array<wxView*, kViewCount> m_views{};
    std::array<wxWindow*, kViewCount> m_viewWindows{};
    std::array<bool, kViewCount> m_viewInDocument{}; // the document deletes it, not the frame
    wxPanel* m_pTopBar = nullptr;
    std::vector<std::pair<int, wxWindow*>> m_topBarCommands; // command, its button
    wxRibbonBar* m_pRibbon = nullptr;
    wxPanel* m_pDockPanel = nullptr;
    wxPanel* m_pWorkArea = nullptr;
    int m_nActiveView = 1;  // the view shown (also the application's m_nActiveView)
    int m_nStyle = 3;
    wxString m_strStatusInfo;
    wxTimer m_timerCheckMan;
    wxTimer m_timerUpdate;
    wxTimer m_timerStatistica;
    wxTimer m_timerSessions;
    bool m_bClosing = false;

    CObArray m_arrLayouts[LAYOUT_COUNT];
    CListOut* m_pListOut = nullptr;
    CListMov* m_pListMov = nullptr;
    wxTextCtrl* m_pNote = nullptr;
    // The notes as the pane was filled with them, and whose: leaving the plant writes only what
    // was typed over them, and asks before writing over another workstation's.
    wxString m_noteShown;
    long m_noteShownId = 0;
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
