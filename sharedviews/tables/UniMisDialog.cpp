/*
 * Maintains the list of units of measure and lets the user pick one to hand back. FillData loads
 * the list, OnRefresh copies the selected row into the two fields, and the tools insert, save or
 * delete through the write helpers of the base class. m_nIDUM follows the selected row, while
 * m_bArmed is switched off wherever the code moves the selection and must not trigger a refresh.
 * The transaction starts in OnInitDialog after the first fill. OnOK saves typed fields, lands the
 * changes, notifies the main window and closes, in that order.
 */
#include "tables/UniMisDialog.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "ViewProtocol.h"
#include "data/UnMisSet.h"
#include "tables/RecordText.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// Has no ORDER BY, so that ListSql and OnInitDialog can append their own. Its single parameter is
// the IDDitta value.
const wchar_t* const kListSql = L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDDitta = ?";

} // namespace

CUniMisDialog::CUniMisDialog(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione Unità di Misura", IDC_AIUTO, kHelpMovie)
{
    // Its rows are written only by its own commands.
    m_bOwnWritesOnly = true;
    CreateControls();
    CreateAccelerators();
    Bind(wxEVT_INIT_DIALOG, &CUniMisDialog::OnInitDialog, this);
    // The handler takes a wxCommandEvent, so the lambda bridges the types. The handler casts back
    // to CHeaderEvent, which holds because it is bound to this event only.
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHdnItemclickListUniMis(e); });
    Bind(wxEVT_BUTTON, &CUniMisDialog::OnOK, this, wxID_OK);
}

void CUniMisDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The column order is relied on elsewhere: ListSql, FillData, OnRefresh and SaveData all take
    // 0 as the symbol and 1 as the description.
    CreateList(IDC_LIST_UNIMIS, wxSize(300, 200), false,
               {{L"Sigla", "ColUMis0", 100}, {L"Descrizione", "ColUMis1", 150}});
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Unità di Misura (Ctrl+Ins)"},
                            {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Unità di Misura (Ctrl+S)"},
                            {ID_ELIMINA, L"&Elimina", TTI_DELETE, L"Elimina Unità di Misura (Ctrl+Canc)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    // The same state that OnRefresh sets when no row is selected.
    EnableTools(false);

    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, L"&Sigla:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pSigla = new wxTextCtrl(this, IDC_SIGLA);
    m_pSigla->SetMaxLength(5);
    SetEditStyle(m_pSigla, ES_UPPERCASE);
    grid->Add(m_pSigla, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, L"&Descrizione:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pDescrizione = new wxTextCtrl(this, IDC_DESCRIZIONE);
    m_pDescrizione->SetMaxLength(50);
    grid->Add(m_pDescrizione, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(top);
}

// Column 1 descending gives the statement followed by " ORDER BY Descrizione DESC". A column
// outside 0 and 1, such as -1 for no sorting, gives the bare statement. The blanks inside the
// literals keep the words apart.
wxString CUniMisDialog::ListSql(int column, bool ascending)
{
    if (column < 0 || column > 1)
        return kListSql;
    return wxString(kListSql) + (column == 0 ? L" ORDER BY Sigla " : L" ORDER BY Descrizione ") +
           (ascending ? L"ASC" : L"DESC");
}

void CUniMisDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    shvw::CWaitCursor wait;
    AttachHeader(0);
    if (!FillData(wxString(kListSql) + L" ORDER BY Sigla")) {
        // The modal loop is not running yet while the dialog initialises, so the closing is put
        // off until it is. Returning here also means that no transaction is started after a failed
        // fill.
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    // Without a transaction of its own the dialog still works: OK and Annulla then end nothing.
    const HRESULT hr = StartTransaction();
    if (hr != S_OK)
        GetOleError(hr);
}

bool CUniMisDialog::FillData(const wxString& sql)
{
    m_pList->DeleteAllItems();
    TABELLE::CUnMisSet set;
    // The parameter takes the place of the statement's only question mark, which here compares
    // IDDitta. With OpenRowset the same member carries a unit's key instead.
    set.m_IDUMParam = m_nIDDitta;
    HRESULT hr = set.Open(m_session, sql.wc_str());
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    for (hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        // Until OK the unit is still in the table, so without this test a refill would bring it
        // back into the list.
        if (IsDeletePending(set.m_IDUM))
            continue; // deleted at OK
        // Appending at the end keeps the order in which the statement returns the rows.
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), GetTextColumn(set.m_Sigla, set.m_SiglaStatus));
        if (set.m_DescrizioneStatus == DBSTATUS_S_OK)
            m_pList->SetItemText(row, 1, GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus));
        m_pList->SetItemData(row, set.m_IDUM);
        // Selecting the unit held in m_nIDUM again keeps the user's choice when the list is
        // refilled in another order.
        if (set.m_IDUM == m_nIDUM)
            Select(row);
    }
    set.Close();
    // If that unit is not among the rows, the first one is taken. An empty list stays without a
    // selection.
    if (m_pList->GetItemCount() > 0 && GetSelected() < 0)
        Select(0);
    return true;
}

void CUniMisDialog::OnTool(int id)
{
    switch (id) {
    case ID_INSERISCI: OnAddUm(); break;
    case ID_SALVA: OnSaveUm(); break;
    case ID_ELIMINA: OnDelUm(); break;
    }
}

void CUniMisDialog::OnRefresh()
{
    const int row = GetSelected();
    if (row < 0) {
        m_nIDUM = 0;
        m_pSigla->ChangeValue(wxString());
        m_pDescrizione->ChangeValue(wxString());
        EnableTools(false);
        return;
    }
    m_nIDUM = static_cast<LONG>(m_pList->GetItemData(row));
    // The unit as stored now, not as the list was filled: the fields are what OK compares the
    // stored row with, and another workstation may have changed it since.
    wxString sigla = m_pList->GetItemText(row, 0), descrizione = m_pList->GetItemText(row, 1);
    TABELLE::CUnMisSet set;
    set.m_IDUMParam = m_nIDUM;
    if (set.OpenRowset(m_session) == S_OK && set.MoveFirst() == S_OK) {
        sigla = GetTextColumn(set.m_Sigla, set.m_SiglaStatus);
        descrizione = set.m_DescrizioneStatus == DBSTATUS_S_OK ? GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus)
                                                                : wxString();
        // The list row takes the fresh values as well, so that it and the fields agree.
        m_pList->SetItemText(row, 0, sigla);
        m_pList->SetItemText(row, 1, descrizione);
    }
    set.Close();
    m_pSigla->ChangeValue(sigla);
    m_pDescrizione->ChangeValue(descrizione);
    EnableTools(true);
}

std::vector<wxString> CUniMisDialog::FieldTexts() const
{
    return {m_pSigla->GetValue(), m_pDescrizione->GetValue()};
}

// Shared by insert and save. The key IDUM is left alone: an insert reads it back afterwards, and a
// save has already located its row by it.
void CUniMisDialog::CopyFields(TABELLE::CUnMisSet& set) const
{
    set.m_IDDitta = m_nIDDitta;
    set.m_IDDittaStatus = DBSTATUS_S_OK;
    SetTextColumn(set.m_Sigla, set.m_SiglaLength, set.m_SiglaStatus, m_pSigla->GetValue());
    SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, m_pDescrizione->GetValue());
}

void CUniMisDialog::OnAddUm()
{
    if (!CheckRequired(m_pSigla))
        return;
    LONG id = 0;
    if (Write([&] {
            TABELLE::CUnMisSet set;
            set.m_IDUMParam = 0; // an empty rowset to insert into
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK) {
                CopyFields(set);
                hr = set.Insert(1);
            }
            // Reads the inserted row back, since the new key is known only after the insert.
            if (hr == S_OK)
                hr = set.GetData(0);
            id = set.m_IDUM;
            set.Close();
            // Anything but S_OK counts as failure. A success code such as S_FALSE would pass a
            // FAILED test, so it is turned into E_FAIL, and the caller can simply compare with
            // S_OK.
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK)
        return;

    const int row = m_pList->InsertItem(m_pList->GetItemCount(), m_pSigla->GetValue());
    m_pList->SetItemText(row, 1, m_pDescrizione->GetValue());
    m_pList->SetItemData(row, id);
    // The fields already hold what was just written, so the refresh is kept off while the new row
    // is selected. That leaves m_nIDUM and the FieldsShown call to be done by hand below.
    m_bArmed = false;
    Select(row);
    m_bArmed = true;
    m_nIDUM = id;
    FieldsShown();
}

void CUniMisDialog::OnSaveUm()
{
    if (GetSelected() < 0) {
        AfxMessageBox(L"Selezionare l'unità di misura da modificare!", MB_OK, this);
        return;
    }
    if (SaveData())
        FieldsShown();
}

// Returns false, with the list unchanged, when the symbol is missing, no row is selected or the
// write fails. On success both callers, OnSaveUm and OnOK, go on to call FieldsShown.
bool CUniMisDialog::SaveData()
{
    if (!CheckRequired(m_pSigla))
        return false;
    const int row = GetSelected();
    if (row < 0)
        return false;
    // The key comes from the selected list row, so the row written is the one whose texts are
    // replaced below.
    const LONG id = static_cast<LONG>(m_pList->GetItemData(row));
    if (WriteShown(id, [&] {
            TABELLE::CUnMisSet set;
            set.m_IDUMParam = id;
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK)
                hr = set.MoveFirst();
            if (hr == S_OK) {
                CopyFields(set);
                hr = set.SetData(1);
            }
            set.Close();
            // A unit deleted meanwhile is no row to move to.
            return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
        }) != S_OK)
        return false;
    m_pList->SetItemText(row, 0, m_pSigla->GetValue());
    m_pList->SetItemText(row, 1, m_pDescrizione->GetValue());
    // Runs only once the unit itself is written, and its outcome does not change the result.
    UpdateStock(m_session, id, m_pSigla->GetValue());
    return true;
}

void CUniMisDialog::UpdateStock(db::CSession& session, LONG id, const wxString& sigla)
{
    // The stock rows keep the symbols of their article's units. A failure here leaves them as
    // they were and the unit saved.
    const std::vector<SqlParam> values{sigla.ToStdWstring(), id};
    shvw::ExecuteBound(session,
                       L"UPDATE Giacenze SET UM1 = ? WHERE IDArticolo IN "
                       L"(SELECT IDArticolo FROM Articoli WHERE IDUMBase = ?)",
                       values);
    shvw::ExecuteBound(session,
                       L"UPDATE Giacenze SET UM2 = ? WHERE IDArticolo IN "
                       L"(SELECT IDArticolo FROM Articoli WHERE IDUMSecondo = ?)",
                       values);
}

std::vector<db::DraftWatch> CUniMisDialog::ShownWith(LONG key) const
{
    // The stock rows whose symbols UpdateStock rewrites when the unit is saved.
    return {{"Giacenze", "IDArticolo IN (SELECT IDArticolo FROM Articoli WHERE IDUMBase = ? OR IDUMSecondo = ?)",
             {key, key}}};
}

void CUniMisDialog::OnDelUm()
{
    const TableDelete what{
        L"UnMis", L"IDUM",
        UsesOf(m_nIDDitta, {{L"SELECT IDArticolo FROM Articoli WHERE IDDitta = ? AND (IDUMBase = ? OR IDUMSecondo = ?)",
                             L"%s utilizzata negli articoli, impossibile continuare!"}}),
        [this](LONG key) { return shvw::ExecuteBound(m_session, L"DELETE FROM UnMis WHERE IDUM = ?", {key}); }};
    const int row = DeleteSelectedAtOk(1, L"Eliminare definitivamente l'Unità di Misura: %s?", what);
    if (row < 0)
        return;
    // Removing the selected row changes the selection, so the refresh is held off until the next
    // row has been chosen.
    m_bArmed = false;
    m_pList->DeleteItem(row);
    if (m_pList->GetItemCount() > 0) {
        // The row above takes over: after deleting row 3, row 2 is selected. After deleting row 0,
        // the new row 0 is.
        const int next = row > 0 ? row - 1 : 0;
        m_nIDUM = static_cast<LONG>(m_pList->GetItemData(next));
        // Selected with the refresh armed, so that the fields follow the new row.
        m_bArmed = true;
        m_pList->SelectItem(next);
        m_bArmed = false;
        m_pList->EnsureVisible(next, false);
    } else {
        m_nIDUM = 0;
    }
    // Reached by both branches, so later selections refresh the fields again.
    m_bArmed = true;
}

// Rows whose deletion was refused have already left the list, so it is read again from the table.
// The current sort order is kept, and with no sorted column the symbol column is used.
void CUniMisDialog::OnDeletesRefused()
{
    bool ascending = true;
    const int column = SortedColumn(ascending);
    FillData(ListSql(column < 0 ? 0 : column, ascending));
    FlushRefresh();
}

void CUniMisDialog::OnLanded()
{
    // m_nIDUM names the unit handed back, so it is looked up again once the changes have landed.
    m_nIDUM = StoredKey("UnMis", m_nIDUM);
}

db::DraftSetup CUniMisDialog::DraftSetup() const
{
    // Drafted can be called from this const method because it is static, so the setup is also
    // available without a dialog.
    return Drafted();
}

db::DraftSetup CUniMisDialog::Drafted()
{
    // A unit's symbol is copied into the stock rows of its articles when it is saved: only the
    // symbols are the dialog's there, the figures are the movements'.
    db::DraftSetup setup;
    setup.tables = {"UnMis", "Giacenze"};
    // These are exactly the columns UpdateStock sets, and the two must be changed together.
    setup.written = {{"Giacenze", {"UM1", "UM2"}}};
    return setup;
}

void CUniMisDialog::OnHdnItemclickListUniMis(wxCommandEvent& event)
{
    // CycleSort has to run before SortedColumn is asked, because the click may change the
    // direction. A result below 0 leaves the list as it is.
    const int column = CycleSort(static_cast<CHeaderEvent&>(event).GetItem());
    if (column < 0)
        return;
    bool ascending = true;
    SortedColumn(ascending);
    FillData(ListSql(column, ascending));
}

void CUniMisDialog::OnOK(wxCommandEvent&)
{
    // Comes first because the steps below rely on the fields belonging to the selected row.
    SettleRefresh();
    // Without a unit there is nothing to hand back.
    if (GetSelected() < 0)
        return;
    // Only what the user typed is written: a unit merely chosen stays as stored.
    if (FieldsTyped()) {
        // A failed save keeps the dialog open with the typed text, and nothing is landed.
        if (!SaveData())
            return;
        FieldsShown();
    }
    if (LandChanges() != Landing::Done) {
        // The dialog stays open; a transaction the engine has already ended is no longer ours.
        ForgetEndedTransaction();
        return;
    }
    // Without a parent window the host's main window receives the message instead.
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
    if (frame)
        SendMessage(frame, WM_UPDATEALLDATA, VIEW_KIND_ARTICOLI, 0);
    SaveWidths();
    EndModal(wxID_OK);
}
