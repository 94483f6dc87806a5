// The main window's five dockable panes: made and docked around the work area, shown with the
// view they serve, toggled by their commands, coloured by the visual style, and the notes pane
// kept in step with the notes of the selected plant.
#include "plants/MainFrame.h"
#include "plants/PlantCommands.h"

#include <wx/calctrl.h> // before the agenda view's header, which names the calendar class

#include "agenda/AppuntamentiView.h"
#include "agenda/CalAppBar.h"
#include "core/MainApp.h"
#include "core/WriteRetry.h"
#include "core/records/ImpiantiSet.h"
#include "db/RowImage.h"
#include "interventions/ListOut.h"
#include "plants/BruciatoriBar.h"
#include "plants/MainMessages.h"
#include "plants/ManBar.h"
#include "plants/NoteBar.h"
#include "res/resource.h"
#include "warehouse/ListMov.h"
#include "warehouse/MovBar.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/aui/dockart.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <iterator>
#include <string>

namespace {

int SettingsInt(const char* key, int nDefault = 1)
{
    return GetAppProfile().GetProfileInt("Settings", key, nDefault);
}

// The dock-art colours of a visual style: background, sash and border, then the captions.
struct PaneColours {
    unsigned long background;
    unsigned long sash;
    unsigned long border;
    unsigned long activeCaption, activeGradient, activeText;
    unsigned long inactiveCaption, inactiveGradient, inactiveText;
    unsigned long gripper;
};

// One scheme per style value 0 to 6, in the order of the style commands' values.
constexpr PaneColours kPaneColours[] = {
    // 0 Windows XP: the classic blue title bars on the beige face.
    {0xECE9D8, 0xECE9D8, 0xACA899, 0x0A246A, 0xA6CAF0, 0xFFFFFF, 0x808080, 0xC0C0C0, 0xD4D0C8, 0xC1BFAD},
    // 1 Office XP: flat grey-blue captions.
    {0xF0EEE8, 0xDBD8D1, 0x808080, 0xB6BDD2, 0xB6BDD2, 0x000000, 0xDBD8D1, 0xDBD8D1, 0x404040, 0xA0A0A0},
    // 2 Office 2003: blue gradients.
    {0xC4DAFA, 0x9EBEF5, 0x002D96, 0x3B619C, 0x7BA2E7, 0xFFFFFF, 0x9EBEF5, 0xC4DAFA, 0x15428B, 0x6F9DD9},
    // 3 Office 2007, blue.
    {0xBFDBFF, 0xA5C8F2, 0x6593CF, 0xFFE8A6, 0xFFD15F, 0x15428B, 0xE4EEFD, 0xC4DCFB, 0x15428B, 0x8DB2E3},
    // 4 Office 2007, silver.
    {0xD0D4DD, 0xBDC3CC, 0xA5ACB5, 0xFFE8A6, 0xFFD15F, 0x4C535C, 0xEEF0F3, 0xD0D4DD, 0x4C535C, 0xA5ACB5},
    // 5 Windows 7: light captions on a pale blue face.
    {0xDCE6F4, 0xCFDAE9, 0x8E9CB0, 0xFFFFFF, 0xDCE6F4, 0x1E395B, 0xF0F0F0, 0xDCE6F4, 0x4D6082, 0xB9C9DA},
    // 6 Visual Studio 2008: dark blue-grey active captions.
    {0xE9ECEE, 0xCCD5E0, 0x8E9BBC, 0x4D6082, 0x3D5277, 0xFFFFFF, 0xCCD5F0, 0xB8C3E6, 0x000000, 0x9AA6C0},
};

wxColour Rgb(unsigned long rgb)
{
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

bool CMainFrame::CreatePanes(wxWindow* workArea)
{
    wxWindow* host = workArea ? workArea->GetParent() : nullptr;
    if (!host)
        return false;
    m_paneManager.SetManagedWindow(host);
    m_paneManager.SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_ALLOW_ACTIVE_PANE);
    SetSmartDocking();
    m_paneManager.AddPane(workArea, wxAuiPaneInfo().Name("WorkArea").CentrePane().PaneBorder(false));

    // Every pane: caption, close button, floating, docking on any side; wxAUI has no
    // auto-hide, so the panes only dock, float and close.
    auto paneInfo = [](int id, const char* caption, const wxSize& size) {
        return wxAuiPaneInfo()
            .Name(wxString::Format("BasePane-%d", id))
            .Caption(wxString::FromUTF8(caption))
            .BestSize(size)
            .FloatingSize(size)
            .CaptionVisible(true)
            .CloseButton(true)
            .MaximizeButton(false)
            .PinButton(false)
            .Floatable(true)
            .Dockable(true)
            .DestroyOnClose(false);
    };

    auto* man = new CManBar;
    if (!man->Create(host, ID_VIEW_MANUTENZIONI, wxSize(300, 200)) || !man->GetList()) {
        man->Destroy();
        return false;
    }
    m_pManBar = man;
    m_pListOut = man->GetList();
    m_pListOut->m_nIDImpianto = SettingsInt("LastClient", 0);
    m_paneManager.AddPane(man, paneInfo(ID_VIEW_MANUTENZIONI, "Interventi", wxSize(300, 200))
                                     .Right().Layer(0).Row(0).Position(0)
                                     .Show(SettingsInt("ManVisible") != 0));

    auto* mov = new CMovBar;
    if (!mov->Create(host, ID_VIEW_MOVIMENTI, wxSize(300, 200)) || !mov->GetList()) {
        mov->Destroy();
        return false;
    }
    m_pMovBar = mov;
    m_pListMov = mov->GetList();
    m_pListMov->m_nIDArticolo = SettingsInt("LastArt", 0);
    m_pListMov->FillMovimenti();
    m_paneManager.AddPane(mov, paneInfo(ID_VIEW_MOVIMENTI, "Movimenti", wxSize(300, 200))
                                     .Right().Layer(0).Row(0).Position(2).Hide());

    auto* note = new CNoteBar;
    if (!note->Create(host, ID_VIEW_NOTE, wxSize(400, 150))) {
        note->Destroy();
        return false;
    }
    m_pNoteBar = note;
    m_pNote = note->GetEdit();
    m_paneManager.AddPane(note, paneInfo(ID_VIEW_NOTE, "Note", wxSize(400, 150))
                                      .Bottom().Layer(0).Row(0).Position(0)
                                      .Show(SettingsInt("NoteVisible") != 0));

    auto* bruc = new CBruciatoriBar;
    if (!bruc->Create(host, ID_VIEW_BRUCIATORI, wxSize(300, 200))) {
        bruc->Destroy();
        return false;
    }
    m_pBruciatoriBar = bruc;
    // Docked to the interventions pane, below it: the same dock row, the next position.
    m_paneManager.AddPane(bruc, paneInfo(ID_VIEW_BRUCIATORI, "Bruciatori", wxSize(300, 200))
                                      .Right().Layer(0).Row(0).Position(1)
                                      .Show(SettingsInt("BrucVisible") != 0));

    auto* cal = new CCalAppBar;
    if (!cal->Create(host, ID_VIEW_SCADENZE, wxSize(250, 600))) {
        cal->Destroy();
        return false;
    }
    m_pCalAppBar = cal;
    // The views are made before the panes: the calendar and the agenda view meet here.
    if (CAppuntamentiView* agenda = GetAppuntamentiView()) {
        agenda->SetMonthCal(cal->GetMonthCal());
        cal->SetAppuntamentiView(agenda);
    }
    m_paneManager.AddPane(cal, paneInfo(ID_VIEW_SCADENZE, "Calendario", wxSize(250, 600))
                                     .Left().Layer(0).Row(0).Position(0).Hide());

    BindPaneCommands();
    m_paneManager.Update();

    // The notes of the plant the interventions list was left on.
    SyncNote(m_pListOut->m_nIDImpianto, false, false);
    return true;
}

void CMainFrame::BindPaneCommands()
{
    // Handled here, not skipped: the manager offers the event to the managed window first and
    // to itself after, so a skipped event would come twice. Not vetoed, the pane then hides.
    m_paneManager.Bind(wxEVT_AUI_PANE_CLOSE, [](wxAuiManagerEvent& event) {
        if (wxAuiPaneInfo* pane = event.GetPane())
            if (auto* dock = dynamic_cast<CDockPane*>(pane->window))
                dock->OnPressCloseButton();
    });

    // The frame's own toggles: each writes its key and is checked by it. The burners pane
    // answers two commands, each with a key of its own.
    auto keyToggle = [this](int id, std::function<wxWindow*()> pane, const char* key) {
        Bind(wxEVT_MENU, [this, pane, key](wxCommandEvent&) { TogglePane(pane(), key); }, id);
        Bind(wxEVT_UPDATE_UI, [key](wxUpdateUIEvent& event) { event.Check(SettingsInt(key) == 1); }, id);
    };
    keyToggle(ID_VIEW_BRUCIATORI, [this] { return m_pBruciatoriBar; }, "BrucVisible");
    keyToggle(ID_VIEW_CIRCUITI, [this] { return m_pBruciatoriBar; }, "CircVisible");
    keyToggle(ID_VIEW_SCADENZE, [this] { return m_pCalAppBar; }, "CalVisible");

    // The toggles of the views' own panes: enabled while the pane exists, checked while it is
    // shown.
    auto paneToggle = [this](int id, std::function<wxWindow*()> pane, const char* key) {
        Bind(wxEVT_MENU, [this, pane, key](wxCommandEvent&) { TogglePane(pane(), key); }, id);
        Bind(wxEVT_UPDATE_UI, [this, pane](wxUpdateUIEvent& event) {
            wxAuiPaneInfo* info = PaneOf(pane());
            event.Enable(info != nullptr);
            event.Check(info && info->IsShown());
        }, id);
    };
    paneToggle(ID_VIEW_NOTE, [this] { return m_pNoteBar; }, "NoteVisible");
    paneToggle(ID_VIEW_MANUTENZIONI, [this] { return m_pManBar; }, "ManVisible");
    paneToggle(ID_VIEW_MOVIMENTI, [this] { return m_pMovBar; }, "MovVisible");

    BindMessage(this, WM_SELECTRECORD, &CMainFrame::OnSelectRecord);
    BindMessage(this, WM_GETLISTOUT, &CMainFrame::OnGetListOut);
    BindMessage(this, WM_GETBRUCLIST, &CMainFrame::OnGetBrucList);
}

wxAuiPaneInfo* CMainFrame::PaneOf(wxWindow* pane)
{
    if (!pane || !m_paneManager.GetManagedWindow())
        return nullptr;
    wxAuiPaneInfo& info = m_paneManager.GetPane(pane);
    return info.IsOk() ? &info : nullptr;
}

void CMainFrame::SetPaneShown(wxWindow* pane, bool show)
{
    if (wxAuiPaneInfo* info = PaneOf(pane))
        info->Show(show);
}

void CMainFrame::TogglePane(wxWindow* pane, const char* key)
{
    wxAuiPaneInfo* info = PaneOf(pane);
    if (!info)
        return;
    const bool show = !info->IsShown();
    info->Show(show);
    m_paneManager.Update();
    if (show)
        pane->SetFocus();
    GetAppProfile().WriteProfileInt("Settings", key, show ? 1 : 0);
}

void CMainFrame::ShowPanesForView(int mainView)
{
    if (!m_paneManager.GetManagedWindow())
        return;
    switch (mainView) {
    case MAIN_VIEW_PLANTS:
        SetPaneShown(m_pNoteBar, SettingsInt("NoteVisible") == 1);
        SetPaneShown(m_pManBar, SettingsInt("ManVisible") == 1);
        if (SettingsInt("BrucVisible") == 1) {
            if (wxAuiPaneInfo* info = PaneOf(m_pBruciatoriBar))
                info->Caption("Bruciatori").Show();
        } else {
            SetPaneShown(m_pBruciatoriBar, false);
        }
        SetPaneShown(m_pMovBar, false);
        SetPaneShown(m_pCalAppBar, false);
        break;
    case MAIN_VIEW_WAREHOUSE:
        SetPaneShown(m_pNoteBar, false);
        SetPaneShown(m_pManBar, false);
        SetPaneShown(m_pBruciatoriBar, false);
        SetPaneShown(m_pMovBar, SettingsInt("MovVisible") == 1);
        SetPaneShown(m_pCalAppBar, false);
        break;
    case MAIN_VIEW_AGENDA:
        SetPaneShown(m_pNoteBar, false);
        SetPaneShown(m_pManBar, false);
        SetPaneShown(m_pBruciatoriBar, false);
        SetPaneShown(m_pMovBar, false);
        SetPaneShown(m_pCalAppBar, SettingsInt("CalVisible") == 1);
        break;
    default: // the template view has no panes of its own: all stay as they are
        return;
    }
    m_paneManager.Update();
}

void CMainFrame::ShowNotesForSwitch(int mainView)
{
    if (!m_paneManager.GetManagedWindow())
        return;
    if (mainView == MAIN_VIEW_PLANTS) {
        if (SettingsInt("NoteVisible") != 1)
            return;
        SetPaneShown(m_pNoteBar, true);
    } else {
        SetPaneShown(m_pNoteBar, false);
    }
    m_paneManager.Update();
}

void CMainFrame::SetSmartDocking()
{
    // Smart docking shows where a dragged pane will land: the translucent hint that fades in.
    m_paneManager.SetFlags((m_paneManager.GetFlags() & ~(wxAUI_MGR_RECTANGLE_HINT | wxAUI_MGR_VENETIAN_BLINDS_HINT)) |
                             wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE);
}

void CMainFrame::LayoutPanesAtSize()
{
    if (!m_paneManager.GetManagedWindow())
        return;
    m_paneManager.ForgetDockSizes();
    m_paneManager.Update();
}

void CMainFrame::ApplyPanesStyle(int style)
{
    if (!m_paneManager.GetManagedWindow() || style < 0 || style >= static_cast<int>(std::size(kPaneColours)))
        return;
    const PaneColours& c = kPaneColours[style];
    wxAuiDockArt* art = m_paneManager.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, Rgb(c.background));
    art->SetColour(wxAUI_DOCKART_SASH_COLOUR, Rgb(c.sash));
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, Rgb(c.border));
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, Rgb(c.activeCaption));
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, Rgb(c.activeGradient));
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, Rgb(c.activeText));
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, Rgb(c.inactiveCaption));
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, Rgb(c.inactiveGradient));
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, Rgb(c.inactiveText));
    art->SetColour(wxAUI_DOCKART_GRIPPER_COLOUR, Rgb(c.gripper));
    // Styles 0 and 1 leave the docking mode as it was; the others dock smartly.
    if (style >= 2)
        SetSmartDocking();
    m_paneManager.Update();
    if (wxWindow* host = m_paneManager.GetManagedWindow())
        host->Refresh();
}

void CMainFrame::SavePanes()
{
    // The docking workspace as the next start finds it: the plant panes shown, the warehouse
    // and agenda panes hidden, whatever the last view was.
    static const struct {
        int id;
        int visible;
    } workspace[] = {
        {ID_VIEW_MANUTENZIONI, 1}, {ID_VIEW_MOVIMENTI, 0}, {ID_VIEW_NOTE, 1}, {ID_VIEW_BRUCIATORI, 1}, {ID_VIEW_SCADENZE, 0},
    };
    CProfile& profile = GetAppProfile();
    for (const auto& pane : workspace)
        profile.WriteProfileInt(wxString::Format("Workspace\\BasePane-%d", pane.id), "IsVisible", pane.visible);
}

void CMainFrame::SyncNote(long idImpianto, bool save, bool clear)
{
    CMainApp* app = CMainApp::Current();
    if (!m_pNote || !app)
        return;
    // The record holds the notes and the photo in place: too big for the stack.
    auto set = std::make_unique<CImpiantiSet>();
    set->m_IDImpiantoParam = static_cast<LONG>(idImpianto);
    if (set->OpenRowset(app->m_session) != S_OK || set->MoveFirst() != S_OK) {
        // The plant the pane's notes were typed for, deleted at another workstation: said, the
        // text left in the pane.
        if (save && idImpianto == m_noteShownId && m_pNote->GetValue().Left(CNoteBar::kMaxNote) != m_noteShown) {
            m_noteShownId = 0;
            AfxMessageBox(wxString::FromUTF8("L'impianto è stato eliminato da un'altra postazione: le note non sono "
                                             "state salvate."),
                          MB_ICONWARNING, this);
        }
        return;
    }
    auto noteOf = [](const CImpiantiSet& s) {
        return s.m_NoteStatus == DBSTATUS_S_OK ? wxString(s.m_Note) : wxString();
    };
    if (save) {
        // The editor stops at the column's size; a text put there by other means is cut to it.
        const wxString text = m_pNote->GetValue().Left(CNoteBar::kMaxNote);
        const bool known = idImpianto == m_noteShownId;
        // Nothing typed over what the pane showed: nothing to write, another workstation's
        // notes stay.
        bool written = false, theirsKept = false;
        wxString stored;
        if (!known || text != m_noteShown) {
            set->Close();
            for (bool overwrite = !known;;) {
                bool changed = false;
                // Not reported when it fails, except that another workstation was writing: then
                // "Riprova" writes the text again before the pane is emptied.
                const HRESULT hr = writeretry::Command(app->m_session, this, [&](db::CSession& work) -> HRESULT {
                    changed = false;
                    HRESULT step = db::RowExists(work, "Impianti", "IDImpianto", idImpianto, db::RowLock::Update);
                    if (step == S_OK)
                        step = set->OpenRowset(work);
                    if (step == S_OK)
                        step = set->MoveFirst();
                    if (step != S_OK)
                        return FAILED(step) ? step : E_FAIL;
                    stored = noteOf(*set);
                    if (!overwrite && stored != m_noteShown.Left(CNoteBar::kMaxNote)) {
                        changed = true;
                        return S_FALSE;
                    }
                    plantcmd::SetNote(*set, text);
                    return set->SetData(1);
                });
                set->Close();
                written = hr == S_OK;
                if (!changed)
                    break;
                const wxString question = wxString::FromUTF8(
                    "Le note dell'impianto sono state modificate da un'altra postazione dopo che sono state "
                    "mostrate.\n\nSì: salvare le note inserite, sostituendo quelle salvate dall'altra postazione.\n"
                    "No: lasciare le note salvate dall'altra postazione (le note inserite andranno perse).");
                if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING, this) != IDYES) {
                    theirsKept = true;
                    break;
                }
                overwrite = true;
            }
        }
        if (clear) {
            m_noteShownId = 0;
            m_pNote->ChangeValue(wxString());
        } else if (written || theirsKept) {
            // The pane stays on the plant: it shows the notes as stored now.
            m_noteShown = written ? text : stored;
            m_noteShownId = idImpianto;
            if (theirsKept)
                m_pNote->ChangeValue(stored);
        }
    } else {
        m_noteShown = noteOf(*set);
        m_noteShownId = idImpianto;
        m_pNote->ChangeValue(m_noteShown);
    }
    set->Close();
}

LRESULT CMainFrame::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case 1: // a plant
        if (m_pListOut)
            SendMessage(m_pListOut, WM_SELECTRECORD, wParam, lParam);
        SyncNote(static_cast<long>(lParam), HIWORD(wParam) == 0, true);
        break;
    case 2: // an article
        if (m_pListMov)
            SendMessage(m_pListMov, WM_SELECTRECORD, wParam, lParam);
        break;
    default:
        if (wParam == 0) // a plant left, without its kind
            SyncNote(static_cast<long>(lParam), true, true);
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnGetListOut(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(static_cast<wxWindow*>(m_pListOut));
}

LRESULT CMainFrame::OnGetBrucList(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_pBruciatoriBar ? static_cast<wxWindow*>(m_pBruciatoriBar->GetList()) : nullptr);
}
