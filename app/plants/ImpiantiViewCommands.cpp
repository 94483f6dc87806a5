// The commands of the plants register: new plant, edit, delete, the column chooser, refresh,
// filters off, select all and invert, the notes (save, search), help and the context menu.
#include "plants/ImpiantiView.h"

#include "PropSheetEx.h"
#include "PropertiesDlg.h"
#include "core/ListSelection.h"
#include "core/SavedRows.h"
#include "core/WriteRetry.h"
#include "core/records/ImpiantiSet.h"
#include "plants/AmministratorePage.h"
#include "plants/ConformeDlg.h"
#include "plants/ImpExPage.h"
#include "plants/ImpFDialog.h"
#include "plants/ImpFoto.h"
#include "plants/ImpiantoPage.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "plants/OccupantePage.h"
#include "plants/PlantCommands.h"
#include "plants/ProprietarioPage.h"
#include "plants/ResponsabilePage.h"
#include "plants/RicercaNoteDlg.h"
#include "res/resource.h"
#include "utl/ListObject.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr WPARAM kPlantSelected = MAKELONG(1, 1);
constexpr WPARAM kPlantLeft = 1;
constexpr int kHelpPlants = 1;

const wxString kNotSaved = wxString::FromUTF8("Non è stato possibile salvare i dati!");
const wxString kPlantDeleted = wxString::FromUTF8(
    "L'impianto è stato eliminato da un'altra postazione: le modifiche non sono state salvate.");
const wxString kPlantChanged = wxString::FromUTF8(
    "L'impianto è stato modificato da un'altra postazione dopo l'apertura della scheda.");

// The ids of the context menu, in its order (0: a separator).
const int kContextItems[] = {IDCM_NEW,    IDCM_OPEN, IDCM_DELETE,      IDCM_SELECTALL, IDCM_INVERTSEL,
                             IDIMP_REMOVE_FILTER, 0, IDCM_NEW_CONTROL, 0,              IDCM_PROPERTIES};

} // namespace

void CImpiantiView::BindPlantCommands()
{
    if (m_bPlantCommandsBound || !HasListCtrl())
        return;
    m_bPlantCommandsBound = true;
    Bind(wxEVT_MENU, &CImpiantiView::OnNewPlant, this, IDCM_NEW);
    Bind(wxEVT_MENU, &CImpiantiView::OnOpenPlant, this, IDCM_OPEN);
    Bind(wxEVT_MENU, &CImpiantiView::OnDeletePlants, this, IDCM_DELETE);
    Bind(wxEVT_MENU, &CImpiantiView::OnProperties, this, IDCM_PROPERTIES);
    Bind(wxEVT_MENU, &CImpiantiView::OnRefresh, this, ID_FILE_AGGIORNA);
    Bind(wxEVT_MENU, &CImpiantiView::OnRemoveFilter, this, IDIMP_REMOVE_FILTER);
    Bind(wxEVT_MENU, &CImpiantiView::OnSelectAll, this, IDCM_SELECTALL);
    Bind(wxEVT_MENU, &CImpiantiView::OnInvertSel, this, IDCM_INVERTSEL);
    Bind(wxEVT_MENU, &CImpiantiView::OnSalvaNote, this, ID_SALVA_NOTE);
    Bind(wxEVT_MENU, &CImpiantiView::OnRicercaNote, this, ID_RICERCA_NOTE);
    Bind(wxEVT_MENU, &CImpiantiView::OnAiuto, this, ID_AIUTO);
    Bind(wxEVT_UPDATE_UI, &CImpiantiView::OnUpdateOneSelected, this, IDCM_OPEN);
    Bind(wxEVT_UPDATE_UI, &CImpiantiView::OnUpdateOneSelected, this, IDCM_DELETE);
    Bind(wxEVT_UPDATE_UI, &CImpiantiView::OnUpdateHasRows, this, IDCM_SELECTALL);
    Bind(wxEVT_UPDATE_UI, &CImpiantiView::OnUpdateHasRows, this, IDCM_INVERTSEL);
    Bind(wxEVT_UPDATE_UI, &CImpiantiView::OnUpdateSalvaNote, this, ID_SALVA_NOTE);
    GetListCtrl().Bind(wxEVT_LIST_ITEM_ACTIVATED, &CImpiantiView::OnItemActivated, this);
}

void CImpiantiView::UnbindPlantCommands()
{
    if (m_bPlantCommandsBound && HasListCtrl())
        GetListCtrl().Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CImpiantiView::OnItemActivated, this);
    m_bPlantCommandsBound = false;
}

// ---- update handlers --------------------------------------------------------------------

void CImpiantiView::OnUpdateOneSelected(wxUpdateUIEvent& event)
{
    event.Enable(HasListCtrl() && GetListCtrl().GetSelectedCount() == 1);
}

void CImpiantiView::OnUpdateHasRows(wxUpdateUIEvent& event)
{
    event.Enable(HasListCtrl() && GetListCtrl().GetItemCount() > 0);
}

void CImpiantiView::OnUpdateSalvaNote(wxUpdateUIEvent& event)
{
    event.Enable(HasListCtrl() && GetListCtrl().GetSelectedCount() == 1 && !m_bMultiSel);
}

// ---- the plant sheet ----------------------------------------------------------------------

int CImpiantiView::RunPlantSheet(CImpiantiSet* pSet, bool wizard, const std::function<int(wxWindow*)>& store)
{
    CProprietarioPage owner;
    COccupantePage occupant;
    CResponsabilePage responsible;
    CAmministratorePage administrator;
    CImpiantoPage data;
    CImpExPage details;
    CImpFoto photo;
    CConformeDlg conformity;
    CPlantSheetPage* order[] = {&owner, &occupant, &responsible, &administrator, &data, &details, &photo, &conformity};

    CPropSheetEx sheet("Impianto", HasListCtrl() ? &GetListCtrl() : nullptr, 0);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    if (wizard)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    else
        sheet.SetLook(PropSheetLook_List, 130);
    for (CPlantSheetPage* page : order) {
        page->m_pSet = pSet;
        page->m_session = m_session;
        page->m_bWizard = wizard;
        sheet.AddPage(page);
    }
    // Stored while the sheet is open: a save that cannot be made now goes back to the sheet.
    if (store)
        sheet.m_onFinish = [&](const std::function<bool()>& finishPages) {
            return finishPages() ? store(&sheet) : static_cast<int>(CPropSheetEx::kFinishStay);
        };
    return sheet.DoModal();
}

void CImpiantiView::RunBurnersDialog(long idImpianto)
{
    CImpFDialog dlg(HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr);
    dlg.m_session = m_session;
    dlg.m_nIDImpianto = idImpianto;
    if (dlg.DoModal() == IDOK)
        FillBurnersPane(GetBurnersList(), idImpianto);
}

// ---- new, open, delete --------------------------------------------------------------------

void CImpiantiView::OnNewPlant(wxCommandEvent&)
{
    // The record holds the notes and the photo in place: too big for the stack.
    auto set = std::make_unique<CImpiantiSet>();
    set->m_IDImpiantoParam = 0; // selects nothing: a rowset to insert into
    if (!m_session.IsOpen() || set->OpenRowset(m_session) != S_OK)
        return;
    plantcmd::WriteNewPlantDefaults(*set);
    auto store = [&](wxWindow* sheet) {
        return writeretry::FinishWrite(
            m_session, sheet,
            [&]() -> HRESULT {
                const HRESULT hr = set->Insert(1);
                return hr == S_OK && set->m_IDImpianto <= 0 ? E_FAIL : hr;
            },
            [sheet] { AfxMessageBox(kNotSaved, MB_ICONWARNING, sheet); });
    };
    if (RunPlantSheet(set.get(), true, store) != ID_WIZFINISH)
        return;
    const long id = set->m_IDImpianto;
    if (plantcmd::HasBurnerRows(*set))
        RunBurnersDialog(id);
    m_bNotify = false;
    LoadList();
    OnSelectRecord(0, id);
    m_bNotify = true;
    // The load may have emptied the burners pane: it shows the new plant's, the one selected.
    FillBurnersPane(GetBurnersList(), id);
    set->Close();
}

void CImpiantiView::OnOpenPlant(wxCommandEvent&)
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const long id = GetPlantId(row);
    auto set = std::make_unique<CImpiantiSet>();
    set->m_IDImpiantoParam = static_cast<LONG>(id);
    if (id <= 0 || !m_session.IsOpen() || set->OpenRowset(m_session) != S_OK || set->MoveFirst() != S_OK)
        return;
    // What another workstation saves or deletes meanwhile is found at OK, not overwritten; an OK
    // that changed nothing writes nothing.
    const auto read = std::make_unique<_CImpiantiSetAccessor>(static_cast<const _CImpiantiSetAccessor&>(*set));
    savedrows::CEditedRow edited("Impianti", "IDImpianto", static_cast<LONG>(id));
    if (FAILED(edited.Remember(m_session)))
        return;
    bool reload = false;
    bool conflict = false; // the last write found the plant deleted or changed, and wrote nothing
    auto write = [&]() -> HRESULT {
        conflict = false;
        HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
        if (FAILED(hr))
            return hr;
        hr = edited.Check(m_session);
        conflict = hr == S_FALSE;
        if (hr == S_OK)
            hr = set->SetData(1);
        if (hr == S_OK)
            hr = m_session.Commit();
        if (hr != S_OK && m_session.IsTransactionActive())
            m_session.Abort();
        return hr;
    };
    auto store = [&](wxWindow* sheet) {
        plantcmd::CompletePersons(*set);
        if (!savedrows::Typed<_CImpiantiSetAccessor>(*read, *set))
            return static_cast<int>(CPropSheetEx::kFinishClose);
        for (;;) {
            const int answer = writeretry::FinishWrite(m_session, sheet, write,
                                                       [sheet] { AfxMessageBox(kNotSaved, MB_ICONWARNING, sheet); });
            if (!conflict)
                return answer;
            if (const std::optional<int> resolved = edited.Resolve(sheet, kPlantDeleted, kPlantChanged, reload))
                return *resolved;
        }
    };
    if (RunPlantSheet(set.get(), false, store) != IDOK) {
        set->Close();
        if (edited.Gone())
            LoadList();
        if (reload) {
            // Opened again on the plant as the other workstation stored it.
            wxCommandEvent again(wxEVT_MENU, IDCM_OPEN);
            OnOpenPlant(again);
        }
        return;
    }
    if (plantcmd::HasBurnerRows(*set))
        RunBurnersDialog(id);
    else if (SUCCEEDED(writeretry::Command(m_session, nullptr,
                                           [id](db::CSession& work) { return plantcmd::DeleteBurners(work, id); })))
        FillBurnersPane(GetBurnersList(), id);
    set->Close();
    // Not reloaded: the rows read so far are read again, so that the edited plant shows as stored.
    m_rows.DropPages();
    GetListCtrl().Refresh();
}

void CImpiantiView::OnItemActivated(wxListEvent& event)
{
    const long id = GetPlantId(static_cast<int>(event.GetIndex()));
    wxCommandEvent open(wxEVT_MENU, IDCM_OPEN);
    OnOpenPlant(open);
    if (HasListCtrl() && GetListCtrl().GetSelectedCount() == 1 && id > 0)
        OnSelectRecord(0, id);
}

std::vector<long> CImpiantiView::SelectedPlants() const
{
    std::vector<long> ids;
    if (!HasListCtrl())
        return ids;
    const CListCtrl& list = GetListCtrl();
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        if (const long id = GetPlantId(row); id > 0)
            ids.push_back(id);
    return ids;
}

void CImpiantiView::OnDeletePlants(wxCommandEvent&)
{
    if (!HasListCtrl() || GetListCtrl().GetSelectedCount() == 0)
        return;
    const wxString question = GetListCtrl().GetSelectedCount() == 1
                                  ? "Si desidera eliminare l'impianto selezionato e le sue manutenzioni?"
                                  : "Si desidera eliminare gli impianti selezionati e le loro manutenzioni?";
    if (AfxMessageBox(question + wxString::FromUTF8(" Attenzione l'operazione non può essere annullata!"),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // One transaction: on a failure nothing is deleted, and the list shows what is there.
    const std::vector<long> ids = SelectedPlants();
    writeretry::Command(m_session, nullptr,
                        [&ids](db::CSession& work) { return plantcmd::DeletePlants(work, ids); });
    LoadList();
}

// ---- columns, refresh, filters, selection -------------------------------------------------

void CImpiantiView::OnProperties(wxCommandEvent&)
{
    if (!m_pColumns || !HasListCtrl())
        return;
    CPropertiesDlg dlg(wxGetTopLevelParent(&GetListCtrl()));
    dlg.m_pArray = m_pColumns;
    if (dlg.ShowModal() != wxID_OK)
        return;
    CListCtrl& list = GetListCtrl();
    list.SetItemCountEx(0);
    for (int col = list.GetColumnCount() - 1; col >= 0; --col)
        list.DeleteColumn(col);
    BuildColumns();
    LoadList();
}

void CImpiantiView::OnRefresh(wxCommandEvent&)
{
    SaveLastClient();
    LoadList();
}

void CImpiantiView::OnRemoveFilter(wxCommandEvent&)
{
    if (!m_pColumns)
        return;
    // The texts stay: the next load writes them back into the filter bar.
    for (INT_PTR i = 0; i < m_pColumns->GetSize(); ++i) {
        if (CListObject* c = Column(static_cast<int>(i))) {
            c->m_bFilterActive = false;
            c->m_strFilter.clear();
        }
    }
    LoadList();
}

void CImpiantiView::OnSelectAll(wxCommandEvent&)
{
    if (HasListCtrl())
        listsel::SelectAll(GetListCtrl(), m_bNotify);
}

void CImpiantiView::OnInvertSel(wxCommandEvent&)
{
    if (HasListCtrl())
        listsel::InvertSelection(GetListCtrl(), m_bNotify);
}

// ---- notes ------------------------------------------------------------------------------

void CImpiantiView::OnSalvaNote(wxCommandEvent&)
{
    const int row = SelectedRow();
    const long id = row >= 0 ? GetPlantId(row) : 0;
    wxTextCtrl* note = NoteEdit();
    if (id <= 0 || !note)
        return;
    // The main window's pane knows what it showed: it writes only what was typed over it, asking
    // before writing over another workstation's notes.
    if (m_pMainFrame) {
        m_pMainFrame->SyncNote(id, true, false);
        return;
    }
    // Not reported when it fails, as the pane's own saves; another workstation writing is, and
    // the text stays in the pane for "Riprova".
    const wxString text = note->GetValue();
    writeretry::Run(m_session, nullptr, [&] { return plantcmd::SaveNotes(m_session, id, text); });
}

void CImpiantiView::OnRicercaNote(wxCommandEvent&)
{
    CRicercaNoteDlg dlg(HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr);
    if (dlg.ShowModal() != wxID_OK || !HasListCtrl())
        return;
    std::vector<long> ids;
    {
        wxBusyCursor wait;
        if (FAILED(plantcmd::FindNotes(m_session, plantcmd::NotesPattern(dlg.m_strText), ids))) {
            AfxMessageBox("Errore nella ricerca del valore!", MB_ICONWARNING);
            return;
        }
    }
    if (ids.empty()) {
        AfxMessageBox("Nessun cliente trovato!", MB_ICONWARNING);
        return;
    }
    std::vector<int> rows;
    for (long id : ids)
        rows.push_back(m_rows.FindPlant(id));
    const int selected = SelectedRow();
    const int row = plantcmd::NextNotesMatch(rows, selected);
    if (row < 0) {
        // The only plant listed that matches is the one selected: it stays so.
        if (selected < 0 || std::find(rows.begin(), rows.end(), selected) == rows.end())
            AfxMessageBox(wxString::FromUTF8("Il cliente è stato trovato, ma non è presente al momento nella lista!"),
                          MB_ICONINFORMATION);
        return;
    }
    CListCtrl& list = GetListCtrl();
    m_bNotify = false;
    if (selected >= 0) {
        // A plant is left only when it was the one selected.
        const bool onlyOne = list.GetSelectedCount() == 1;
        list.SetItemState(selected, 0, LVIS_SELECTED);
        if (onlyOne && IsActive())
            SendToFrame(WM_SELECTRECORD, kPlantLeft, GetPlantId(selected));
    }
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, false);
    const long id = GetPlantId(row);
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(id));
    SendToFrame(WM_SELECTRECORD, kPlantSelected, id);
    m_bNotify = true;
}

// ---- help and the context menu ------------------------------------------------------------

void CImpiantiView::OnAiuto(wxCommandEvent&)
{
    SendToFrame(WM_ONLINEHELP, kHelpPlants, 0);
}

wxMenu* CImpiantiView::BuildContextMenu(const wxPoint& screen)
{
    auto* menu = new wxMenu;
    menu->Append(IDCM_NEW, "&Nuovo\tF7");
    menu->Append(IDCM_OPEN, "&Apri\tCtrl+O");
    menu->Append(IDCM_DELETE, "E&limina\tCtrl+D");
    menu->Append(IDCM_SELECTALL, "Sele&ziona tutti");
    menu->Append(IDCM_INVERTSEL, "In&verti selezione");
    menu->Append(IDIMP_REMOVE_FILTER, "Rimuovi &filtri");
    menu->AppendSeparator();
    menu->Append(IDCM_NEW_CONTROL, "Nuova &manutenzione\tF2");
    menu->AppendSeparator();
    menu->Append(IDCM_PROPERTIES, "&Personalizza lista\tF4");
    if (!HasListCtrl())
        return menu;
    CListCtrl& list = GetListCtrl();
    LVHITTESTINFO hit;
    hit.pt = list.ScreenToClient(screen);
    const bool onRow = list.HitTest(hit) >= 0;
    const bool many = list.GetSelectedCount() > 1;
    for (int id : {IDCM_OPEN, IDCM_NEW_CONTROL})
        menu->Enable(id, onRow && !many);
    menu->Enable(IDCM_DELETE, onRow);
    return menu;
}

void CImpiantiView::OnContextMenu(wxWindow*, wxPoint point)
{
    // A request from the keyboard has no position: no menu.
    if (!HasListCtrl() || point == wxDefaultPosition)
        return;
    CListCtrl& list = GetListCtrl();
    std::unique_ptr<wxMenu> menu(BuildContextMenu(point));
    // The items keep the states the point gave them: the commands' own update handlers, which
    // the popup asks through the list, are answered here while it is up.
    std::vector<std::pair<int, bool>> states;
    for (int id : kContextItems)
        if (id)
            states.emplace_back(id, menu->IsEnabled(id));
    auto keep = [&states](wxUpdateUIEvent& event) {
        for (const auto& [id, enabled] : states)
            if (id == event.GetId())
                event.Enable(enabled);
    };
    for (const auto& [id, enabled] : states)
        list.Bind(wxEVT_UPDATE_UI, keep, id);
    const int chosen = list.GetPopupMenuSelectionFromUser(*menu, list.ScreenToClient(point));
    for (const auto& [id, enabled] : states)
        list.Unbind(wxEVT_UPDATE_UI, keep, id);
    if (chosen == wxID_NONE || !menu->IsEnabled(chosen))
        return;
    // The view's own commands run here whatever their update handlers say (the menu's states
    // are the point's); the others go the way of every command.
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(this);
    if (!ProcessEvent(command) && m_pFrame)
        m_pFrame->GetEventHandler()->ProcessEvent(command);
}
