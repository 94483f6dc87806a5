#include "plants/MainFrame.h"

#include "agenda/AppuntamentiView.h"
#include "core/MainApp.h"
#include "core/SplashWnd.h"
#include "plants/ImpiantiView.h"
#include "plants/MainMessages.h"
#include "plants/MainView.h"
#include "res/resource.h"
#include "warehouse/MagazzinoView.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/sizer.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <iterator>

wxIMPLEMENT_DYNAMIC_CLASS(CMainFrame, CModelliFrame);

wxBEGIN_EVENT_TABLE(CMainFrame, CModelliFrame)
    EVT_CLOSE(CMainFrame::OnClose)
    EVT_MAXIMIZE(CMainFrame::OnMaximize)
    ON_VMR_MESSAGE(WM_SWITCHVIEW, CMainFrame::OnSwitchView)
    EVT_RIBBONBAR_PAGE_CHANGED(wxID_ANY, CMainFrame::OnChangeRibbonCategory)
    ON_VMR_MESSAGE(WM_SETSTATUSCOUNT, CMainFrame::OnSetStatusCount)
    ON_VMR_MESSAGE(WM_UPDATEGIACENZE, CMainFrame::OnUpdateGiacenze)
    ON_VMR_MESSAGE(WM_ONLINEHELP, CMainFrame::OnOnlineHelp)
    EVT_MENU(ID_WEBPAGE, CMainFrame::OnWebPage)
    ON_VMR_MESSAGE(WM_LISTAISPEZIONI, CMainFrame::OnListAispezioni)
    EVT_TIMER(wxID_ANY, CMainFrame::OnTimer)
    EVT_MENU(ID_STILE_WINXP, CMainFrame::OnStyle)
    EVT_UPDATE_UI(ID_STILE_WINXP, CMainFrame::OnUpdateStyle)
    EVT_MENU(ID_STILE_OFFICEXP, CMainFrame::OnStyle)
    EVT_UPDATE_UI(ID_STILE_OFFICEXP, CMainFrame::OnUpdateStyle)
    EVT_MENU(ID_STILE_OFFICE2003, CMainFrame::OnStyle)
    EVT_UPDATE_UI(ID_STILE_OFFICE2003, CMainFrame::OnUpdateStyle)
    EVT_MENU(ID_STILE_OFFICE2007, CMainFrame::OnStyle)
    EVT_UPDATE_UI(ID_STILE_OFFICE2007, CMainFrame::OnUpdateStyle)
    EVT_MENU(ID_STILE_OFFICEGRIGIO, CMainFrame::OnStyle)
    EVT_UPDATE_UI(ID_STILE_OFFICEGRIGIO, CMainFrame::OnUpdateStyle)
    EVT_MENU(ID_STILE_WIN7, CMainFrame::OnStyle)
    EVT_UPDATE_UI(ID_STILE_WIN7, CMainFrame::OnUpdateStyle)
    EVT_MENU(ID_STILE_VSTUDIO2008, CMainFrame::OnStyle)
    EVT_UPDATE_UI(ID_STILE_VSTUDIO2008, CMainFrame::OnUpdateStyle)
    // The class library's own commands.
    EVT_MENU(ID_APP_EXIT, CMainFrame::OnAppExit)
    EVT_MENU(ID_VIEW_STATUS_BAR, CMainFrame::OnViewStatusBar)
    EVT_UPDATE_UI(ID_VIEW_STATUS_BAR, CMainFrame::OnUpdateViewStatusBar)
    // Last: a command nobody answered shows disabled.
    EVT_UPDATE_UI_RANGE(1, 65535, CMainFrame::OnUpdateUnhandled)
wxEND_EVENT_TABLE()

namespace {

// The ribbon's categories and the views they show, in the ribbon's order.
constexpr int kCategoryView[] = {MAIN_VIEW_PLANTS, MAIN_VIEW_WAREHOUSE, MAIN_VIEW_AGENDA};

const char* const kStatusInfoText = "Per informazioni premere F1";

} // namespace

CMainFrame::CMainFrame()
    : m_timerCheckMan(this, ID_TIMER_CHECKMAN), m_timerUpdate(this, ID_TIMER_UPDATE),
      m_timerStatistica(this, ID_TIMER_STATISTICA), m_timerSessions(this, ID_TIMER_SESSIONS)
{
}

CMainFrame::~CMainFrame()
{
    WaitCheckManWorker();
    m_timerCheckMan.Stop();
    m_timerUpdate.Stop();
    m_timerStatistica.Stop();
    m_timerSessions.Stop();
    for (wxWindow* window : m_viewWindows)
        if (window)
            window->Unbind(wxEVT_DESTROY, &CMainFrame::OnViewWindowDestroyed, this);
    // Views that never joined a document have nobody else to delete them.
    for (int i = 1; i < kViewCount; ++i)
        if (m_views[i] && !m_viewInDocument[i])
            delete m_views[i];
}

bool CMainFrame::CreateFrame(wxDocManager* manager, wxWindowID id, const wxString& title)
{
    if (!CModelliFrame::CreateFrame(manager, id, title))
        return false;
    Bind(wxEVT_SIZE, &CMainFrame::OnGeometry, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnGeometry, this);
    // The frame's keys (F7 and the others) reach it through the focused window: the view
    // shown takes the focus when the window appears, so that they work before any click.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        CallAfter([this] {
            const wxWindow* focus = wxWindow::FindFocus();
            if (focus && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == this)
                return;
            if (m_nActiveView >= 0 && m_nActiveView < kViewCount && m_viewWindows[m_nActiveView])
                m_viewWindows[m_nActiveView]->SetFocus();
        });
    });
    CSplashWnd::ShowSplashScreen(this);
    return true;
}

int CMainFrame::OnCreate(const CreateParams& params)
{
    if (CModelliFrame::OnCreate(params) == -1)
        return -1;
    // The bar above the ribbon, the ribbon, and below them the panel the panes dock in, which
    // holds the work area with the views.
    m_pDockPanel = new wxPanel(this, wxID_ANY);
    m_pWorkArea = new wxPanel(m_pDockPanel, wxID_ANY);
    m_pWorkArea->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* dockSizer = new wxBoxSizer(wxVERTICAL);
    dockSizer->Add(m_pWorkArea, 1, wxEXPAND);
    m_pDockPanel->SetSizer(dockSizer);

    LoadColumnLayouts();
    if (!CreateViews())
        return -1;

    m_nStyle = GetAppProfile().GetProfileInt("Application", "Stile", 3);
    if (!CreateTopBar() || !CreateRibbon())
        return -1;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTopBar, 0, wxEXPAND);
    sizer->Add(m_pRibbon, 0, wxEXPAND);
    sizer->Add(m_pDockPanel, 1, wxEXPAND);
    SetSizer(sizer);
    CreateStatusBarPanes();
    SetAccelerators();

    if (!CreatePanes(m_pWorkArea))
        return -1;
    BindBackupCommands();
    BindExportCommands();
    ApplyStyle(m_nStyle, false);
    Layout();
    Refresh(true);
    StartTimers();
    return 0;
}

bool CMainFrame::CreateViews()
{
    // Index 0, the template view, belongs to the document; it shows in a window of its own
    // that no ribbon category brings forward.
    m_viewWindows[MAIN_VIEW_TEMPLATE] = new wxWindow(m_pWorkArea, 0);

    auto* plants = new CImpiantiView;
    m_views[MAIN_VIEW_PLANTS] = plants;
    if (!plants->Create(m_pWorkArea, 0))
        return false;
    m_viewWindows[MAIN_VIEW_PLANTS] = &plants->GetListCtrl();
    plants->SetFrame(this);
    plants->AttachFrame(this);

    auto* warehouse = new CMagazzinoView;
    m_views[MAIN_VIEW_WAREHOUSE] = warehouse;
    if (!warehouse->Create(m_pWorkArea, 0))
        return false;
    m_viewWindows[MAIN_VIEW_WAREHOUSE] = &warehouse->GetListCtrl();
    warehouse->SetFrame(this);
    warehouse->SetLayout(&GetLayout(LAYOUT_MAGAZZINO));

    auto* agenda = new CAppuntamentiView;
    m_views[MAIN_VIEW_AGENDA] = agenda;
    if (!agenda->Create(m_pWorkArea, 0))
        return false;
    m_viewWindows[MAIN_VIEW_AGENDA] = agenda->GetWindow();
    agenda->SetFrame(this);

    for (wxWindow* window : m_viewWindows) {
        window->Hide();
        window->Bind(wxEVT_DESTROY, &CMainFrame::OnViewWindowDestroyed, this);
        m_pWorkArea->GetSizer()->Add(window, 1, wxEXPAND);
    }
    return true;
}

void CMainFrame::OnViewWindowDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    for (int i = 0; i < kViewCount; ++i) {
        if (m_viewWindows[i] && event.GetEventObject() == m_viewWindows[i]) {
            m_viewWindows[i] = nullptr;
            // The view goes with its window (the document closes it) or is left without one.
            if (i != MAIN_VIEW_TEMPLATE)
                m_views[i] = nullptr;
        }
    }
}

void CMainFrame::DetachView(wxView* view)
{
    for (int i = 0; i < kViewCount; ++i)
        if (view && m_views[i] == view)
            m_views[i] = nullptr;
}

// The template view makes its window on the frame; it belongs in the work area with the other
// views, where no ribbon category brings it forward.
void CMainFrame::PlaceTemplateCanvas(CModelliView* view)
{
    wxWindow* canvas = view ? view->GetCanvas() : nullptr;
    if (!canvas || !m_pWorkArea || canvas == m_viewWindows[MAIN_VIEW_TEMPLATE])
        return;
    canvas->Reparent(m_pWorkArea);
    canvas->Hide();
    canvas->SetId(0); // only the shown view carries the first pane's id
    if (wxWindow* placeholder = m_viewWindows[MAIN_VIEW_TEMPLATE]) {
        placeholder->Unbind(wxEVT_DESTROY, &CMainFrame::OnViewWindowDestroyed, this);
        m_pWorkArea->GetSizer()->Replace(placeholder, canvas);
        placeholder->Destroy();
    } else {
        m_pWorkArea->GetSizer()->Add(canvas, 1, wxEXPAND);
    }
    canvas->Bind(wxEVT_DESTROY, &CMainFrame::OnViewWindowDestroyed, this);
    m_viewWindows[MAIN_VIEW_TEMPLATE] = canvas;
}

void CMainFrame::AttachDocument(wxDocument* doc, wxView* firstView)
{
    m_views[MAIN_VIEW_TEMPLATE] = firstView;
    if (firstView)
        firstView->SetFrame(this);
    PlaceTemplateCanvas(dynamic_cast<CModelliView*>(firstView));
    for (int i = 1; i < kViewCount; ++i) {
        if (m_views[i] && !m_viewInDocument[i] && doc) {
            m_views[i]->SetDocument(doc);
            m_viewInDocument[i] = true;
            // The class library's initial update of a frame's views: the lists build their
            // columns and load their rows once they have their document.
            if (auto* list = dynamic_cast<CListView*>(m_views[i]))
                list->OnInitialUpdate();
        }
    }
}

wxView* CMainFrame::GetView(int mainView) const
{
    return mainView >= 0 && mainView < kViewCount ? m_views[mainView] : nullptr;
}

wxWindow* CMainFrame::GetViewWindow(int mainView) const
{
    return mainView >= 0 && mainView < kViewCount ? m_viewWindows[mainView] : nullptr;
}

CImpiantiView* CMainFrame::GetImpiantiView() const
{
    return static_cast<CImpiantiView*>(m_views[MAIN_VIEW_PLANTS]);
}

CMagazzinoView* CMainFrame::GetMagazzinoView() const
{
    return static_cast<CMagazzinoView*>(m_views[MAIN_VIEW_WAREHOUSE]);
}

CAppuntamentiView* CMainFrame::GetAppuntamentiView() const
{
    return static_cast<CAppuntamentiView*>(m_views[MAIN_VIEW_AGENDA]);
}

void CMainFrame::CreateStatusBarPanes()
{
    wxStatusBar* bar = CreateStatusBar(2, wxSTB_DEFAULT_STYLE, ID_STATUS_BAR);
    const int widths[] = {-1, 150};
    bar->SetStatusWidths(2, widths);
    bar->SetStatusText(kStatusInfoText, 0);
    bar->SetStatusText("Brivolta", 1);
}

void CMainFrame::SetStatusInformation(const wxString& text)
{
    m_strStatusInfo = text;
    if (wxStatusBar* bar = GetStatusBar())
        bar->SetStatusText(text.empty() ? wxString(kStatusInfoText) : text, 0);
}

// ---- Views ----------------------------------------------------------------------------------

void CMainFrame::SetActiveMainView(int mainView)
{
    m_nActiveView = mainView;
    if (CMainApp* app = CMainApp::Current())
        app->m_nActiveView = mainView;
}

void CMainFrame::ShowView(int mainView)
{
    // The current one steps back; the new one takes the first pane's id and shows.
    for (int i = 0; i < kViewCount; ++i) {
        if (i != mainView && m_viewWindows[i] && m_viewWindows[i]->IsShown()) {
            m_viewWindows[i]->SetId(0);
            m_viewWindows[i]->Hide();
        }
    }
    if (wxWindow* window = m_viewWindows[mainView]) {
        window->SetId(ID_VIEW_PANE_FIRST);
        window->Show();
    }
    m_pWorkArea->Layout();
}

int CMainFrame::ViewItemCount(int mainView) const
{
    if (mainView == MAIN_VIEW_PLANTS || mainView == MAIN_VIEW_WAREHOUSE) {
        auto* list = static_cast<CListView*>(m_views[mainView]);
        return list && list->HasListCtrl() ? list->GetListCtrl().GetItemCount() : 0;
    }
    return 0;
}

namespace {

// The status text of a count report (the codes of WM_SETSTATUSCOUNT).
wxString StatusCountText(WPARAM wParam, long count)
{
    const wxString number = FormatInteger(count);
    if (HIWORD(wParam) != 0)
        return wxString::Format("Pagine totali da stampare %s", number);
    if (LOWORD(wParam) == 1)
        return wxString::Format("Clienti visualizzati: %s", number);
    if (LOWORD(wParam) == 2)
        return wxString::Format("Articoli visualizzati: %s", number);
    return wxString();
}

} // namespace

void CMainFrame::ShowStatusCount(int mainView)
{
    // The view being shown: it may not be the active one yet.
    SetStatusInformation(StatusCountText(static_cast<WPARAM>(mainView), ViewItemCount(mainView)));
}

void CMainFrame::OnSwitchView(VmrMessageEvent& event)
{
    const int index = static_cast<int>(event.GetWParam());
    // An index outside the array shows nothing and changes nothing.
    if (index < 0 || index >= kViewCount || !m_viewWindows[index]) {
        event.SetResult(0);
        return;
    }
    ShowView(index);
    wxView* view = m_views[index];
    SetActiveViewWindow(m_viewWindows[index]);
    if (view) {
        view->Activate(true);
        SendMessage(view, WM_UPDATETITLE);
    }
    if (index != MAIN_VIEW_AGENDA)
        ShowStatusCount(index);
    ShowNotesForSwitch(index);
    SetActiveMainView(index);
    Layout();
    event.SetResult(1);
}

void CMainFrame::OnChangeRibbonCategory(wxRibbonBarEvent& event)
{
    event.Skip();
    const int page = m_pRibbon ? m_pRibbon->GetActivePage() : -1;
    if (page < 0 || page >= static_cast<int>(std::size(kCategoryView)))
        return;
    CImpiantiView* plants = GetImpiantiView();
    if (m_nActiveView == MAIN_VIEW_PLANTS && plants)
        plants->UpdatePanes(true);
    const int index = kCategoryView[page];
    SetActiveMainView(index);
    if (index == MAIN_VIEW_PLANTS && plants)
        plants->UpdatePanes(false);
    ShowView(index);
    ShowPanesForView(index);
    SetActiveViewWindow(m_viewWindows[index]);
    // The view the user chose takes the keys (the one that had them is hidden now).
    if (m_viewWindows[index])
        m_viewWindows[index]->SetFocus();
    if (wxView* view = m_views[index]) {
        view->Activate(true);
        SendMessage(view, WM_UPDATETITLE);
    }
    ShowStatusCount(index);
    Layout();
}

// ---- The frame's messages -------------------------------------------------------------------

void CMainFrame::OnSetStatusCount(VmrMessageEvent& event)
{
    const WPARAM wParam = event.GetWParam();
    event.SetResult(0);
    // A view refilled while another is shown (the stock after an intervention) keeps its
    // count to itself: the bar speaks of the view the user sees.
    const int kind = LOWORD(wParam);
    if (HIWORD(wParam) == 0 && (kind == MAIN_VIEW_PLANTS || kind == MAIN_VIEW_WAREHOUSE) && kind != m_nActiveView)
        return;
    SetStatusInformation(StatusCountText(wParam, static_cast<long>(event.GetLParam())));
}


void CMainFrame::OnUpdateGiacenze(VmrMessageEvent& event)
{
    wxView* view = m_views[MAIN_VIEW_WAREHOUSE];
    event.SetResult(view ? SendMessage(view, WM_UPDATEGIACENZE, event.GetWParam(), 0) : 0);
}

void CMainFrame::OnListAispezioni(VmrMessageEvent& event)
{
    wxView* view = m_views[MAIN_VIEW_PLANTS];
    event.SetResult(view ? SendMessage(view, WM_LISTAISPEZIONI, event.GetWParam(), event.GetLParam()) : 0);
}

void CMainFrame::OnAppExit(wxCommandEvent&)
{
    Close();
}

void CMainFrame::OnViewStatusBar(wxCommandEvent&)
{
    if (wxStatusBar* bar = GetStatusBar()) {
        bar->Show(!bar->IsShown());
        SendSizeEvent();
    }
}

void CMainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event)
{
    wxStatusBar* bar = GetStatusBar();
    event.Enable(bar != nullptr);
    event.Check(bar && bar->IsShown());
}

// ---- Placement and closing ------------------------------------------------------------------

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

namespace {

// A stored rectangle larger than the screen's work area, or beyond it (a screen since
// removed), is brought inside the work area of the screen it lies on, or the first one.
wxRect FitInWorkArea(const wxRect& rect)
{
    const int display = wxDisplay::GetFromPoint(rect.GetTopLeft());
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    wxRect fit(rect.GetPosition(), wxSize(std::min(rect.width, work.width), std::min(rect.height, work.height)));
    fit.x = std::clamp(fit.x, work.x, work.GetRight() + 1 - fit.width);
    fit.y = std::clamp(fit.y, work.y, work.GetBottom() + 1 - fit.height);
    return fit;
}

} // namespace

void CMainFrame::ApplyPlacement(const wxRect& stored, int showCommand)
{
    const wxRect normal = FitInWorkArea(stored);
    m_normal = normal;
    m_previousNormal = wxRect();
    SetSize(normal);
    const ShowState state = StateOfShowCommand(showCommand);
    if (state == ShowState::Maximized)
        Maximize(true);
    else if (state == ShowState::Minimized)
        Iconize(true);
    // The panes were laid out at the window's creation size, where a docked list is narrower
    // than its own scroll bars: lay them out at the placed size before the window is shown,
    // and again at the size the window manager gives it.
    Layout();
    LayoutPanesAtSize();
    Show(true);
    Layout();
    LayoutPanesAtSize();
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

void CMainFrame::RunCloseSteps()
{
    m_timerCheckMan.Stop();
    m_timerUpdate.Stop();
    m_timerStatistica.Stop();
    SavePlacement();
    // The notes of the plant selected in the plants view.
    if (m_nActiveView == MAIN_VIEW_PLANTS) {
        CImpiantiView* plants = GetImpiantiView();
        if (plants && plants->HasListCtrl()) {
            const int row = plants->GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
            if (row >= 0)
                SyncNote(static_cast<long>(plants->GetListCtrl().GetItemData(row)), true, false);
        }
    }
    // The views put their columns into the layouts, which are then written with the backup.
    for (wxView* view : m_views)
        if (view)
            SendMessage(view, WM_STORECOLUMNS);
    SaveLayoutsAndBackup();
    GetAppProfile().WriteProfileInt("Application", "Stile", m_nStyle);
    SavePanes();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // Once, while every window still exists.
    if (!m_bClosing) {
        m_bClosing = true;
        RunCloseSteps();
    }
    event.Skip(); // the document frame closes the document and the window
}

bool CMainFrame::TryBefore(wxEvent& event)
{
    // The document frame hands every event to the active view first. The frame's private
    // messages are the frame's own: a view that sends the frame a message it also answers
    // (WM_SELECTRECORD) would otherwise receive its own message back.
    if (event.GetEventType() == wxEVT_VMR_MESSAGE)
        return wxFrame::TryBefore(event);
    return CModelliFrame::TryBefore(event);
}

bool CMainFrame::TryAfter(wxEvent& event)
{
    if (CModelliFrame::TryAfter(event))
        return true;
    CMainApp* app = CMainApp::Current();
    const wxEventType type = event.GetEventType();
    if (!app || app == wxTheApp || (type != wxEVT_MENU && type != wxEVT_UPDATE_UI))
        return false;
    return app->ProcessEventLocally(event);
}
