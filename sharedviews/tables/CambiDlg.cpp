/*
 * Shows the rows of Cambi in a list and edits the selected one in the fields below it, within a
 * transaction started when the dialog initialises. OnRefresh takes the selected row's key into
 * m_nIDCambio, and RetriveData reads that record from the database into the fields. The add and
 * save commands check the fields, copy them into a CCambiSet inside a write step and repaint the
 * one list row concerned; a new sort or "Aggiorna" refills the whole list. m_bArmed is down while
 * code fills the controls, so that the euro preview answers the user's typing alone. OK closes the
 * dialog only once the changes have landed.
 */
#include "tables/CambiDlg.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "ViewProtocol.h"
#include "data/CambiSet.h"
#include "tables/RecordText.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// FillData passes 0 for the marker, which lists the rows with a positive key. The text must end
// after the WHERE clause, because FillData appends the ORDER BY to it.
const wchar_t* const kListSql =
    L"SELECT Aggiornabile, Descrizione, IDCambio, Simbolo, Stato, Valore FROM Cambi WHERE IDCambio > ?";

} // namespace

CCambiDlg::CCambiDlg(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione Cambi", IDC_AIUTO, kHelpMovie)
{
    // Its rows are written only by its own commands.
    m_bOwnWritesOnly = true;
    m_bShadeSorted = false;
    m_nMinStoredWidth = 0;
    CreateControls();
    wxAcceleratorEntry update;
    update.Set(wxACCEL_NORMAL, WXK_F5, ID_AGGIORNA);
    CreateAccelerators({update});
    Bind(wxEVT_INIT_DIALOG, &CCambiDlg::OnInitDialog, this);
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHdnItemclickListCambi(e); });
    Bind(wxEVT_BUTTON, &CCambiDlg::OnOK, this, wxID_OK);
    m_pValore->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditValore(); });
}

void CCambiDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    CreateList(IDC_LIST_CAMBI, wxSize(340, 180), false,
               {{L"Paese", "ColCam0", 180}, {L"Simbolo", "ColCam1", 70}, {L"Valore", "ColCam2", 70}});
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Cambio (Ctrl+Ins)"},
                            {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Cambio (Ctrl+S)"},
                            {ID_ELIMINA, L"&Elimina", TTI_DELETE, L"Elimina Cambio (Ctrl+Canc)"},
                            {ID_AGGIORNA, L"&Aggiorna", TTI_REFRESH, L"Aggiorna Cambi (F5)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    EnableTools(false);

    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    // Adds a label and its edit as one row of the two-column grid. A maximum of 0 sets no length
    // limit, as for the value, whose text is judged by CheckFields instead.
    auto field = [&](const wchar_t* label, int id, int maximum) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id);
        if (maximum > 0)
            edit->SetMaxLength(maximum);
        grid->Add(edit, 0, wxEXPAND);
        return edit;
    };
    // The field labelled "Paese" edits the column Stato, which is also the list's first column.
    m_pStato = field(L"&Paese:", IDC_STATO, 50);
    SetEditStyle(m_pStato, ES_UPPERCASE);
    m_pSimbolo = field(L"&Simbolo:", IDC_SIMBOLO, 5);
    m_pValore = field(L"&Valore:", IDC_VALORE, 0);
    m_pDescrizione = field(L"&Descrizione:", IDC_DESCRIZIONE, 50);
    // Fills the label column, so that the euro text lines up under the edits; the spacer further
    // down does the same for the check box.
    grid->AddSpacer(0);
    m_pEuro = new wxStaticText(this, IDC_EURO, EuroText(false, 0));
    grid->Add(m_pEuro, 0, wxEXPAND);
    grid->AddSpacer(0);
    m_pAggiornabile = new wxCheckBox(this, IDC_AGGIORNABILE, L"A&ggiorna automaticamente solo il valore del cambio");
    grid->Add(m_pAggiornabile);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(top);
}

// A value is the number of units that one euro buys, so one unit is worth its reciprocal: 4 gives
// 1 / 4, shown as 0.25000000. The test is written as !(valore > 0) so that zero, a negative number
// and a NaN all end in "-", and the division cannot meet a zero.
wxString CCambiDlg::EuroText(bool given, float valore)
{
    if (!given || !(valore > 0))
        return L"Valore in Euro = -";
    const float euro = 1.0f / valore;
    return wxString::Format(L"Valore in Euro = %.8f", static_cast<double>(euro));
}

void CCambiDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        // EndModal is put off until this handler has returned. Without a transaction nothing is
        // listed.
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    AttachHeader(0);
    FillData();
}

// A value that is null in the database is listed as the number 0. The key goes into the item data,
// from where OnRefresh takes it back, so a row stays tied to its record whatever the sort.
void CCambiDlg::WriteRow(int row, const TABELLE::CCambiSet& set)
{
    m_pList->SetItemText(row, 0, GetTextColumn(set.m_Stato, set.m_StatoStatus));
    m_pList->SetItemText(row, 1, GetTextColumn(set.m_Simbolo, set.m_SimboloStatus));
    m_pList->SetItemText(row, 2, FormatNumber(set.m_ValoreStatus == DBSTATUS_S_OK ? set.m_Valore : 0.0, 0));
    m_pList->SetItemData(row, set.m_IDCambio);
}

// Refills the list in the order of the sorted column and hands EndRefill the key to come back to.
// The flag lowered here is raised on the failure path; after a successful fill it is RetriveData
// that raises it, once the fields are filled too.
void CCambiDlg::FillData()
{
    m_bArmed = false;
    shvw::CWaitCursor wait;
    static const wchar_t* const orders[] = {L" ORDER BY Stato", L" ORDER BY Simbolo", L" ORDER BY Valore"};
    bool ascending = true;
    const int sorted = SortedColumn(ascending);
    wxString sql = kListSql;
    // The index is the list's column: column 2 sorted downwards appends " ORDER BY Valore DESC".
    // Without a sorted column the order is left to the database. A column added to the list needs
    // an entry here and a wider bound.
    if (sorted >= 0 && sorted < 3)
        sql += wxString(orders[sorted]) + (ascending ? L"" : L" DESC");

    TABELLE::CCambiSet set;
    set.m_IDCambioParam = 0;
    HRESULT hr = set.Open(m_session, sql.wc_str());
    if (hr != S_OK) {
        GetOleError(hr);
        m_bArmed = true;
        return;
    }
    m_pList->SelectItem(-1);
    int count = 0;
    // The loop stops at the first result that is not S_OK, so count is the number of rows written,
    // also when a read fails part way.
    for (hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext(), ++count)
        WriteRow(ListRow(count), set);
    set.Close();
    EndRefill(count, m_nIDCambio);
}

void CCambiDlg::OnTool(int id)
{
    switch (id) {
    case ID_INSERISCI: OnAddCam(); break;
    case ID_SALVA: OnSaveCam(); break;
    case ID_ELIMINA: OnDelCam(); break;
    case ID_AGGIORNA: OnUptCam(); break;
    }
}

void CCambiDlg::OnRefresh()
{
    const int row = GetSelected();
    // With no row selected the key becomes 0, which makes RetriveData empty the fields.
    m_nIDCambio = row >= 0 ? static_cast<LONG>(m_pList->GetItemData(row)) : 0;
    EnableTools(row >= 0);
    RetriveData();
}

// Reads the record again instead of copying the list row, since the list lacks the description and
// the check box. A record that cannot be read clears the fields, just as no selection does.
void CCambiDlg::RetriveData()
{
    m_bArmed = false;
    TABELLE::CCambiSet set;
    set.m_IDCambioParam = m_nIDCambio;
    if (m_nIDCambio > 0 && set.OpenRowset(m_session) == S_OK && set.MoveFirst() == S_OK) {
        const bool given = set.m_ValoreStatus == DBSTATUS_S_OK;
        m_pStato->ChangeValue(GetTextColumn(set.m_Stato, set.m_StatoStatus));
        m_pSimbolo->ChangeValue(GetTextColumn(set.m_Simbolo, set.m_SimboloStatus));
        m_pValore->ChangeValue(FormatNumber(given ? set.m_Valore : 0.0, 0));
        m_pDescrizione->ChangeValue(GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus));
        m_pAggiornabile->SetValue(set.m_AggiornabileStatus == DBSTATUS_S_OK && set.m_Aggiornabile != 0);
        m_pEuro->SetLabel(EuroText(given, set.m_Valore));
    } else {
        for (wxTextCtrl* edit : {m_pStato, m_pSimbolo, m_pValore, m_pDescrizione})
            edit->ChangeValue(wxString());
        m_pAggiornabile->SetValue(false);
        m_pEuro->SetLabel(EuroText(false, 0));
    }
    set.Close();
    m_bArmed = true;
}

// Previews the euro value while the user types: "2" shows 0.50000000, and text that gives no
// positive number shows "-".
void CCambiDlg::OnEnChangeEditValore()
{
    if (!m_bArmed)
        return;
    const double value = ParseNumber(m_pValore->GetValue(), 0, 1);
    m_pEuro->SetLabel(EuroText(value > 0, static_cast<float>(value)));
}

// The description may stay empty. The number is tested apart from the required text, since a typed
// "0" is not empty and still has to be refused.
bool CCambiDlg::CheckFields()
{
    for (wxTextCtrl* edit : {m_pStato, m_pSimbolo, m_pValore})
        if (!CheckRequired(edit))
            return false;
    const double value = ParseNumber(m_pValore->GetValue(), 0, 1);
    if (!(value > 0)) {
        AfxMessageBox(L"Il valore deve essere maggiore di zero!", MB_OK | MB_ICONINFORMATION, this);
        m_pValore->SetFocus();
        return false;
    }
    return true;
}

// Expects CheckFields to have passed: the value is marked as present whatever the text holds. The
// key is left alone, so the same copy serves an insert and an update.
void CCambiDlg::CopyFields(TABELLE::CCambiSet& set) const
{
    SetTextColumn(set.m_Stato, set.m_StatoLength, set.m_StatoStatus, m_pStato->GetValue());
    SetTextColumn(set.m_Simbolo, set.m_SimboloLength, set.m_SimboloStatus, m_pSimbolo->GetValue());
    SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, m_pDescrizione->GetValue());
    set.m_Valore = static_cast<float>(ParseNumber(m_pValore->GetValue(), 0, 1));
    set.m_ValoreStatus = DBSTATUS_S_OK;
    set.m_Aggiornabile = m_pAggiornabile->GetValue() ? 1 : 0;
    set.m_AggiornabileStatus = DBSTATUS_S_OK;
}

void CCambiDlg::OnAddCam()
{
    if (!CheckFields())
        return;
    TABELLE::CCambiSet set;
    if (Write([&] {
            // Closing first lets the step run again on the same set after an attempt that left it
            // open.
            set.Close();
            set.m_IDCambioParam = 0; // an empty rowset to insert into
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK) {
                CopyFields(set);
                hr = set.Insert(1);
            }
            // Reads the inserted row back, because the key used below comes from set.m_IDCambio.
            if (hr == S_OK)
                hr = set.GetData(0);
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK) {
        set.Close();
        return;
    }
    m_nIDCambio = set.m_IDCambio;
    m_bArmed = false;
    // The new currency goes to the end of the list and takes its sorted place at the next
    // FillData.
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), wxString());
    WriteRow(row, set);
    set.Close();
    Select(row);
    m_bArmed = true;
}

void CCambiDlg::OnSaveCam()
{
    const int row = GetSelected();
    if (row < 0) {
        AfxMessageBox(L"Impossibile salvare i dati della valuta!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    if (!CheckFields())
        return;
    TABELLE::CCambiSet set;
    if (WriteShown(m_nIDCambio, [&] {
            set.Close();
            set.m_IDCambioParam = m_nIDCambio;
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK)
                hr = set.MoveFirst();
            if (hr == S_OK) {
                CopyFields(set);
                hr = set.SetData(1);
            }
            // A currency deleted meanwhile is no row to move to.
            return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
        }) != S_OK) {
        set.Close();
        return;
    }
    // Repaints from the values just copied into the set. The row keeps its position even when the
    // edited column is the sorted one.
    WriteRow(row, set);
    set.Close();
}

// The price lists hold the currency's key in IDStato, unlike the customers and suppliers, which
// use IDValuta.
bool CCambiDlg::IsUsed(LONG id, const wxString& symbol)
{
    // The currencies belong to no company: a use by any company keeps it.
    return IsUsedBy(id, symbol,
                    {
                        {L"SELECT IDValuta FROM Clienti WHERE IDValuta = ?",
                         L"%s utilizzata nei clienti, impossibile continuare!"},
                        {L"SELECT IDValuta FROM Fornitori WHERE IDValuta = ?",
                         L"%s utilizzata nei fornitori, impossibile continuare!"},
                        {L"SELECT IDStato FROM Listini WHERE IDStato = ?",
                         L"%s utilizzata nei listini, impossibile continuare!"},
                    });
}

void CCambiDlg::OnDelCam()
{
    // The currency is named by its symbol.
    if (DeleteSelectedRow(1, L"Eliminare definitivamente la valuta: %s?", L"Cambi", L"IDCambio",
                          [this](LONG id, const wxString& symbol) { return IsUsed(id, symbol); }, m_nIDCambio))
        FlushRefresh();
}

void CCambiDlg::OnUptCam()
{
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
    if (frame)
        SendMessage(frame, WM_UPDATECAMBI, 0, 0);
    // SendMessage returns after the frame has handled the message, so this fill reads the values
    // as the frame left them. Without a frame the list is simply read again.
    FillData();
}

void CCambiDlg::OnHdnItemclickListCambi(wxCommandEvent& event)
{
    if (CycleSort(static_cast<CHeaderEvent&>(event).GetItem()) >= 0)
        FillData();
}

void CCambiDlg::OnOK(wxCommandEvent&)
{
    // Brings m_nIDCambio in line with the selection before the landing checks the chosen currency.
    SettleRefresh();
    // The draft written back, or the dialog's transaction committed, with the chosen currency and
    // the deletes checked again there; a landing that fails leaves the dialog as the user left it.
    if (LandChanges() != Landing::Done) {
        ForgetEndedTransaction();
        return;
    }
    SaveWidths();
    EndModal(wxID_OK);
}

db::DraftSetup CCambiDlg::DraftSetup() const
{
    db::DraftSetup setup;
    setup.tables = {"Cambi"};
    return setup;
}

void CCambiDlg::OnDeletesRefused()
{
    // The rows as stored again (one chosen may be gone), the fields following the selection.
    FillData();
    FlushRefresh();
}

void CCambiDlg::OnLanded()
{
    // A currency inserted in a draft can be stored under another key, and the caller reads
    // m_nIDCambio after OK.
    m_nIDCambio = StoredKey("Cambi", m_nIDCambio);
}
