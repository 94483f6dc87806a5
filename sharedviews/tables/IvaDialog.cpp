/*
 * Edits a company's VAT codes in a list, with the selected code's fields and its two accounts
 * below. The selection drives the fields: OnRefresh puts its key in m_nIDIva and RetriveData loads
 * that record, while CopyFields carries the fields back for adding and saving. Writes belong to
 * the transaction started in OnInitDialog, which OnOK lands and OnCancel takes back; deletes wait
 * for OK. While code fills the controls m_bArmed is off, so that their handlers stay quiet. A bool
 * `ind` picks the account throughout: true for the non-deductible one, false for the position in
 * the chart of accounts.
 */
#include "tables/IvaDialog.h"

#include "ComboBoxExExt.h"
#include "framework/BoundQuery.h"
#include "framework/HeldKeys.h"
#include "Lookups.h"
#include "ViewProtocol.h"
#include "data/ContiSet.h"
#include "data/ContoDraft.h"
#include "data/ContoTexts.h"
#include "data/IvaSet.h"
#include "tables/AccountChooser.h"
#include "tables/RecordText.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/ControlHelpers.h"
#include "utl/Format.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// The text ends in the WHERE clause so that FillData can append an ORDER BY. With 0 as the second
// parameter it gives all the company's codes with a positive key.
const wchar_t* const kListSql = L"SELECT Codice, Descrizione, IDConto, IDContoInd, IDDitta, \t\t\tIDIva, Indetraibile, "
                                L"Valore, Ventilazione FROM Iva WHERE IDDitta = ? AND IDIva > ?";

// Entry 0 stands for no account and a chooser without selection reports -1, so both give 0, which
// CopyFields stores as null.
long ChosenAccount(const CComboBoxExExt* chooser)
{
    const int entry = chooser->GetSelection();
    return entry >= 1 ? static_cast<long>(chooser->GetItemData(entry)) : 0;
}

} // namespace

CIvaDialog::CIvaDialog(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione I.V.A.", IDC_AIUTO, 0)
{
    m_bShadeSorted = false;
    m_nMinStoredWidth = 0;
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CIvaDialog::OnInitDialog, this);
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHdnItemclickListIva(e); });
    Bind(wxEVT_BUTTON, &CIvaDialog::OnOK, this, wxID_OK);
    m_pPercInd->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditPercind(); });
    // One pass for each account. The lambdas capture `ind` by value, so each handler keeps the
    // account it was bound for.
    for (bool ind : {false, true}) {
        GetChooser(ind)->Bind(wxEVT_COMBOBOX, [this, ind](wxCommandEvent&) { OnChooserSelected(ind); });
        wxTextCtrl* code = ind ? m_pCodContoInd : m_pCodConto;
        code->Bind(wxEVT_TEXT, [this, ind](wxCommandEvent&) { OnEnChangeEditCodconto(ind); });
        // OnEnChangeEditCodconto completes a code as it is typed and skips this while m_bErasing
        // is set; otherwise an erased tail would come straight back.
        TrackErasingKeys(code, m_bErasing);
    }
}

CIvaDialog::~CIvaDialog()
{
    // The choosers go before the images they draw with.
    for (bool ind : {false, true})
        GetChooser(ind)->SetImageList(nullptr);
}

// Builds one account's row: label, code field with its two tools, and chooser beneath. The last
// three parameters are references through which the new controls reach the members, so none of
// them may be used before this has run. Which account it is follows from newId alone.
void CIvaDialog::CreateAccountRow(wxFlexGridSizer* grid, const wchar_t* label, int codeId, int toolId, int newId,
                                  int openId, int chooserId, wxTextCtrl*& code, wxToolBar*& tools,
                                  CComboBoxExExt*& chooser)
{
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_TOP);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    code = new wxTextCtrl(this, codeId, wxString(), wxDefaultPosition, wxSize(120, -1));
    SetEditStyle(code, ES_UPPERCASE);
    const bool ind = newId == ID_NEWCONTOIND;
    tools = CreateFieldToolBar(
        this, toolId,
        {{newId, L"", TTI_INSERT, ind ? L"Nuovo Conto Detraibilità (Ctrl+K)" : L"Nuovo Conto (Ctrl+N)"},
         {openId, L"", TTI_TABLE, ind ? L"Visualizza Conto Detraibilità (Ctrl+Y)" : L"Visualizza Conto (Ctrl+O)"}});
    // The tools' commands come up to the dialog, as those of the main toolbar do.
    for (int id : {newId, openId})
        Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { OnTool(e.GetId()); }, id);
    fields->Add(PlaceBesideField(code, tools));
    chooser = new CComboBoxExExt(this, chooserId, wxDefaultPosition, wxSize(300, -1));
    chooser->SetImageList(m_accountImages.get());
    fields->Add(chooser, 0, wxEXPAND | wxTOP, 3);
    grid->Add(fields, 1, wxEXPAND);
}

void CIvaDialog::CreateControls()
{
    // The images come first because CreateAccountRow hands them to both choosers.
    m_accountImages.reset(CreateAccountImages());
    auto* top = new wxBoxSizer(wxVERTICAL);
    CreateList(IDC_LIST_IVA, wxSize(380, 160), false,
               {{L"Codice", "ColIva0", 100}, {L"Descrizione", "ColIva1", 150}, {L"Valore", "ColIva2", 100}});
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Iva (Ins)"},
                            {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Iva (Ctrl+S)"},
                            {ID_ELIMINA, L"&Elimina", TTI_DELETE, L"Elimina Iva (Ctrl+Canc)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    EnableTools(false);

    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, L"&Codice:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pCodice = new wxTextCtrl(this, IDC_CODICE);
    m_pCodice->SetMaxLength(10);
    SetEditStyle(m_pCodice, ES_UPPERCASE);
    grid->Add(m_pCodice, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, L"&Descrizione:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pDescrizione = new wxTextCtrl(this, IDC_DESCRIZIONE);
    m_pDescrizione->SetMaxLength(100);
    grid->Add(m_pDescrizione, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, L"&Valore:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* rates = new wxBoxSizer(wxHORIZONTAL);
    m_pValore = new wxTextCtrl(this, IDC_VALORE, wxString(), wxDefaultPosition, wxSize(90, -1));
    rates->Add(m_pValore, 0, wxALIGN_CENTER_VERTICAL);
    rates->Add(new wxStaticText(this, wxID_ANY, L"&Percentuale\nIndetraibile:"), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 12);
    m_pPercInd = new wxTextCtrl(this, IDC_PERCIND, wxString(), wxDefaultPosition, wxSize(90, -1));
    rates->Add(m_pPercInd, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(rates);
    CreateAccountRow(grid, L"Con&to di\nIndetrai-\nbilità:", IDC_CODCONTOIND, IDC_TOOLBAR_CONTOIND, ID_NEWCONTOIND,
                     ID_OPENCONTOIND, IDC_CONTOIND, m_pCodContoInd, m_pToolInd, m_pContoInd);
    grid->AddSpacer(0);
    m_pVentilazione = new wxCheckBox(this, IDC_VENTILAZIONE, L"Ventila&zione");
    grid->Add(m_pVentilazione);
    CreateAccountRow(grid, L"Po&sizione\nnel piano\ndei conti:", IDC_CODCONTO, IDC_TOOLBAR_CONTO, ID_NEWCONTO,
                     ID_OPENCONTO, IDC_CONTO, m_pCodConto, m_pToolConto, m_pConto);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    FindWindow(IDC_AIUTO)->Enable();
    SetSizerAndFit(top);
}

// The choosers are filled before the list, since showing a record selects its accounts in them.
void CIvaDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    AttachHeader(0);
    FillConti(true);
    FillConti(false);
    FillData();
    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        // The dialog is not in its modal loop yet, so the closing is queued until it is.
        CallAfter([this] { EndModal(wxID_CANCEL); });
    }
}

// The window that opens account records and is told when a transaction ends. It may be null, which
// the callers test before sending.
wxWindow* CIvaDialog::Frame() const
{
    return GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
}

void CIvaDialog::FillConti(bool ind)
{
    m_bArmed = false;
    shvw::CWaitCursor wait;
    FillAccountChooser(*GetChooser(ind), m_session, m_nIDDitta,
                       ind ? AccountChooserForm::VatAccounts() : AccountChooserForm::VatPosition());
    // The refill leaves only the chooser's regular accounts. A flag left set would make the next
    // ShowConto delete the last of them as if it were the extra entry.
    m_bExtra[ind] = false;
    m_bArmed = true;
}

// Selects the account in the chooser and writes its code beside it. For an account not on offer it
// returns false and leaves both controls as they were, which ShowConto uses to decide on an extra
// entry. It ends with m_bArmed on whatever it was before, so a caller that needs the handlers
// quiet must switch it off again.
bool CIvaDialog::SelectConto(long id, bool ind)
{
    m_bArmed = false;
    CComboBoxExExt* chooser = GetChooser(ind);
    const int entry = FindAccountEntry(*chooser, id);
    if (entry >= 0) {
        chooser->SetSelection(entry);
        (ind ? m_pCodContoInd : m_pCodConto)->ChangeValue(GetContoCodice(id, &m_session, 1));
    }
    m_bArmed = true;
    return entry >= 0;
}

// Shows a stored account even when the chooser does not list it. An extra entry of an earlier
// record is removed first, so there is at most one, and it must be the last because it is deleted
// by position. Then the account is looked up, and only if missing is it added and looked up again.
// Account 57 with code 1201 and description Cassa is added as "1201 Cassa"; without a code the
// text starts with 57.
void CIvaDialog::ShowConto(long id, bool ind)
{
    CComboBoxExExt* chooser = GetChooser(ind);
    if (m_bExtra[ind]) {
        chooser->DeleteItem(static_cast<int>(chooser->GetCount()) - 1);
        m_bExtra[ind] = false;
    }
    if (SelectConto(id, ind))
        return;
    // An account the chooser no longer offers stays what the code stores, so that a save that
    // leaves the chooser alone keeps it.
    const wxString code = GetContoCodice(id, &m_session, 1);
    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    item.pszText = (code.empty() ? wxString::Format(L"%ld", id) : code) + L" " + GetContoDescrizione(id, &m_session, 1);
    item.iImage = item.iSelectedImage = AI_LEAF;
    // The key in lParam is what FindAccountEntry must match on the second try and what
    // ChosenAccount returns at a save.
    item.lParam = id;
    chooser->InsertItem(item);
    m_bExtra[ind] = true;
    SelectConto(id, ind);
}

void CIvaDialog::EnableContoInd(bool enable)
{
    m_pContoInd->Enable(enable);
    m_pCodContoInd->Enable(enable);
}

// Only columns holding a value touch their cell. A caller that reuses a row must therefore blank
// it first, as FillData does; OnAddIva starts from a new, empty row.
void CIvaDialog::WriteRow(int row, const TABELLE::CIvaSet& set)
{
    if (set.m_CodiceStatus == DBSTATUS_S_OK)
        m_pList->SetItemText(row, 0, GetTextColumn(set.m_Codice, set.m_CodiceStatus));
    if (set.m_DescrizioneStatus == DBSTATUS_S_OK)
        m_pList->SetItemText(row, 1, GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus));
    if (set.m_ValoreStatus == DBSTATUS_S_OK)
        m_pList->SetItemText(row, 2, FormatNumber(set.m_Valore, 1));
}

// Rereads the list in the order of the sorted header column. Column 1 descending, for example,
// appends " ORDER BY Descrizione DESC"; an index outside 0 to 2 appends nothing and leaves the
// order to the database.
void CIvaDialog::FillData()
{
    m_bArmed = false;
    shvw::CWaitCursor wait;
    static const wchar_t* const orders[] = {L" ORDER BY Codice", L" ORDER BY Descrizione", L" ORDER BY Valore"};
    bool ascending = true;
    const int sorted = SortedColumn(ascending);
    wxString sql = kListSql;
    if (sorted >= 0 && sorted < 3)
        sql += wxString(orders[sorted]) + (ascending ? L"" : L" DESC");
    TABELLE::CIvaSet set;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDIvaParam = 0;
    int count = 0;
    m_pList->SelectItem(-1);
    // A list that cannot be read is left empty, without a message.
    if (set.Open(m_session, sql.wc_str()) == S_OK) {
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
            // A pending delete has not reached the table yet, so the query still returns its row.
            // Since `count` does not advance for it, the shown rows stay without gaps.
            if (IsDeletePending(set.m_IDIva))
                continue; // deleted at OK
            // A null column leaves its cell empty.
            const int row = ListRow(count);
            for (int c = 0; c < 3; ++c)
                m_pList->SetItemText(row, c, wxString());
            WriteRow(row, set);
            // The key travels with the row; OnRefresh gets m_nIDIva from here.
            m_pList->SetItemData(row, set.m_IDIva);
            ++count;
        }
        set.Close();
    }
    EndRefill(count, m_nIDIva);
}

// Commands of the main toolbar and of both account toolbars meet here; the bool tells which
// account a shared handler works on.
void CIvaDialog::OnTool(int id)
{
    switch (id) {
    case ID_INSERISCI: OnAddIva(); break;
    case ID_SALVA: OnSaveIva(); break;
    case ID_ELIMINA: OnDelIva(); break;
    case ID_NEWCONTO: OnNewConto(false); break;
    case ID_OPENCONTO: OnOpenConto(false); break;
    case ID_NEWCONTOIND: OnNewConto(true); break;
    case ID_OPENCONTOIND: OnOpenConto(true); break;
    }
}

// Brings key, tools and fields in line with the selection. Without a selected row the key becomes
// 0, which RetriveData answers by emptying the fields.
void CIvaDialog::OnRefresh()
{
    const int row = GetSelected();
    m_nIDIva = row >= 0 ? static_cast<LONG>(m_pList->GetItemData(row)) : 0;
    EnableTools(row >= 0);
    RetriveData();
}

// ChangeValue sends no text event, so emptying the percentage does not run OnEnChangeEditPercind.
// The account tools are therefore switched off here by hand.
void CIvaDialog::ClearFields()
{
    for (wxTextCtrl* edit : {m_pCodice, m_pDescrizione, m_pValore, m_pPercInd})
        edit->ChangeValue(wxString());
    m_bArmed = false;
    m_pCodConto->ChangeValue(wxString());
    m_pCodContoInd->ChangeValue(wxString());
    for (bool ind : {false, true}) {
        // The extra entry belongs to the record that was shown, so it goes with it.
        if (m_bExtra[ind]) {
            GetChooser(ind)->DeleteItem(static_cast<int>(GetChooser(ind)->GetCount()) - 1);
            m_bExtra[ind] = false;
        }
        GetChooser(ind)->SetSelection(0);
    }
    m_pVentilazione->SetValue(false);
    m_pToolConto->EnableTool(ID_OPENCONTO, false);
    m_pToolInd->EnableTool(ID_NEWCONTOIND, false);
    m_pToolInd->EnableTool(ID_OPENCONTOIND, false);
    m_bArmed = true;
}

// Loads the record of m_nIDIva into the fields. The percentage is written before the accounts: for
// zero its handler empties the non-deductible account, and the loop further down then sets both
// accounts from the record.
void CIvaDialog::RetriveData()
{
    TABELLE::CIvaSet set;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDIvaParam = m_nIDIva;
    if (m_nIDIva <= 0) {
        ClearFields();
        EnableContoInd(false);
        return;
    }
    if (set.OpenRowset(m_session) != S_OK || set.MoveFirst() != S_OK) {
        set.Close();
        ClearFields();
        return;
    }
    m_pCodice->ChangeValue(GetTextColumn(set.m_Codice, set.m_CodiceStatus));
    m_pDescrizione->ChangeValue(GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus));
    m_pValore->ChangeValue(FormatNumber(set.m_ValoreStatus == DBSTATUS_S_OK ? set.m_Valore : 0.0, 1));
    // Written with the handler armed: the non-deductible controls follow the percentage.
    const bool percentage = set.m_IndetraibileStatus == DBSTATUS_S_OK;
    m_pPercInd->SetValue(FormatNumber(percentage ? set.m_Indetraibile : 0.0, 1));
    // These calls have the last word over the handler: what counts here is whether the column
    // holds a value. CopyFields stores null for a percentage of zero or less, so such a code comes
    // back with the non-deductible controls off.
    EnableContoInd(percentage);
    m_pToolInd->EnableTool(ID_NEWCONTOIND, percentage);
    m_pToolInd->EnableTool(ID_OPENCONTOIND, percentage);
    m_pVentilazione->SetValue(set.m_VentilazioneStatus == DBSTATUS_S_OK && set.m_Ventilazione != 0);
    // Both accounts go through the same steps; the table holds what differs between them.
    const struct {
        bool ind;
        bool given;
        long id;
        wxTextCtrl* code;
        int open;
    } accounts[] = {
        {true, set.m_IDContoIndStatus == DBSTATUS_S_OK, set.m_IDContoInd, m_pCodContoInd, ID_OPENCONTOIND},
        {false, set.m_IDContoStatus == DBSTATUS_S_OK, set.m_IDConto, m_pCodConto, ID_OPENCONTO},
    };
    for (const auto& a : accounts) {
        wxToolBar* tools = GetAccountToolBar(a.ind);
        // ShowConto is not called for a null account, so an extra entry left by the previous
        // record must be removed here.
        if (!a.given) {
            m_bArmed = false;
            if (m_bExtra[a.ind]) {
                GetChooser(a.ind)->DeleteItem(static_cast<int>(GetChooser(a.ind)->GetCount()) - 1);
                m_bExtra[a.ind] = false;
            }
            a.code->ChangeValue(wxString());
            GetChooser(a.ind)->SetSelection(0);
            tools->EnableTool(a.open, false);
            m_bArmed = true;
        } else {
            ShowConto(a.id, a.ind);
            tools->EnableTool(a.open, true);
        }
    }
    set.Close();
}

// A percentage above zero opens the non-deductible account for input; otherwise the account is
// emptied and closed. Typing 40 enables chooser, code and the new-account tool, and changing it to
// 0 drops the account chosen meanwhile. The limit is the one CopyFields uses to store null.
void CIvaDialog::OnEnChangeEditPercind()
{
    if (!m_bArmed)
        return;
    m_bArmed = false;
    const double value = ParseNumber(m_pPercInd->GetValue(), 1, 1);
    if (value > 0) {
        EnableContoInd(true);
        m_pToolInd->EnableTool(ID_NEWCONTOIND, true);
        // There is something to open only once a real account, entry 1 or later, is selected.
        m_pToolInd->EnableTool(ID_OPENCONTOIND, m_pContoInd->GetSelection() >= 1);
    } else {
        m_pContoInd->SetSelection(0);
        m_pCodContoInd->ChangeValue(wxString());
        EnableContoInd(false);
        m_pToolInd->EnableTool(ID_NEWCONTOIND, false);
        m_pToolInd->EnableTool(ID_OPENCONTOIND, false);
    }
    m_bArmed = true;
}

// Carries a choice made in the chooser over to the code field and the open tool. The chooser is
// what a save reads; the code field only mirrors it.
void CIvaDialog::OnChooserSelected(bool ind)
{
    if (!m_bArmed)
        return;
    CComboBoxExExt* chooser = GetChooser(ind);
    wxTextCtrl* code = ind ? m_pCodContoInd : m_pCodConto;
    const int open = ind ? ID_OPENCONTOIND : ID_OPENCONTO;
    if (chooser->GetSelection() >= 1) {
        m_bArmed = false;
        code->ChangeValue(GetContoCodice(static_cast<long>(chooser->GetItemData(chooser->GetSelection())), &m_session, 1));
        m_bArmed = true;
        GetAccountToolBar(ind)->EnableTool(open, true);
        return;
    }
    GetAccountToolBar(ind)->EnableTool(open, false);
    if (ind) {
        m_bArmed = false;
        code->ChangeValue(wxString());
        m_bArmed = true;
    }
}

// Completes a typed code from the first chooser entry whose code starts with it. Typing 12 when
// the first match is 1201 selects that entry, shows 1201 and marks "01", so the next key replaces
// the completed part. An empty field is left alone, as every code would match it.
void CIvaDialog::OnEnChangeEditCodconto(bool ind)
{
    if (!m_bArmed || m_bErasing)
        return;
    wxTextCtrl* code = ind ? m_pCodContoInd : m_pCodConto;
    const wxString typed = code->GetValue();
    if (typed.empty())
        return;
    m_bArmed = false;
    CComboBoxExExt* chooser = GetChooser(ind);
    for (int entry = 0; entry < static_cast<int>(chooser->GetCount()); ++entry) {
        const wxString full = GetContoCodice(static_cast<long>(chooser->GetItemData(entry)), &m_session, 1);
        // The length test drops codes shorter than the typed text, among them an empty one, before
        // the beginnings are compared.
        if (full.length() >= typed.length() && full.compare(0, typed.length(), typed) == 0) {
            chooser->SetSelection(entry);
            code->ChangeValue(full);
            code->SetSelection(static_cast<long>(typed.length()), -1);
            break;
        }
    }
    GetAccountToolBar(ind)->EnableTool(ind ? ID_OPENCONTOIND : ID_OPENCONTO, chooser->GetSelection() >= 1);
    m_bArmed = true;
}

// Has the frame create an account, with the current one passed as context. SendMessage returns
// only when that is done, and a positive result is the new account's key. The chooser must be
// refilled before the selection, since it does not hold the new account until then.
void CIvaDialog::OnNewConto(bool ind)
{
    CComboBoxExExt* chooser = GetChooser(ind);
    const long context = ChosenAccount(chooser);
    wxWindow* frame = Frame();
    const LRESULT result = frame ? SendMessage(frame, WM_RECORDNEW, kViewKindConto, context) : 0;
    if (result <= 0)
        return;
    FillConti(ind);
    SelectConto(static_cast<long>(result), ind);
    NotifyDataChanged(7);
}

// Has the frame open the chosen account and then refreshes just its entry, as code or name may
// have changed there. Code 1201 with name Cassa gives "1201 (Cassa)"; without a name the code
// stands alone.
void CIvaDialog::OnOpenConto(bool ind)
{
    CComboBoxExExt* chooser = GetChooser(ind);
    const int entry = chooser->GetSelection();
    if (entry < 1)
        return;
    wxWindow* frame = Frame();
    const LRESULT result =
        frame ? SendMessage(frame, WM_RECORDOPEN, kViewKindConto, static_cast<LPARAM>(chooser->GetItemData(entry))) : 0;
    if (result < 1)
        return;
    ANAGRAFICHE::CContiSet set;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDContoParam = static_cast<LONG>(result);
    set.m_TypeParam = 0;
    if (set.OpenRowset(m_session) == S_OK && set.MoveFirst() == S_OK && set.m_CodiceStatus == DBSTATUS_S_OK) {
        wxString text = GetTextColumn(set.m_Codice, set.m_CodiceStatus);
        if (set.m_NomeStatus == DBSTATUS_S_OK)
            text += L" (" + GetTextColumn(set.m_Nome, set.m_NomeStatus) + L")";
        COMBOBOXEXITEM item;
        // The mask names only the text, so the key stored with the entry is not part of the
        // change.
        item.mask = CBEIF_TEXT;
        item.iItem = entry;
        item.pszText = text;
        m_bArmed = false;
        chooser->SetItem(item);
        chooser->SetSelection(entry);
        (ind ? m_pCodContoInd : m_pCodConto)->ChangeValue(GetContoCodice(set.m_IDConto, &m_session, 1));
        m_bArmed = true;
    }
    set.Close();
    NotifyDataChanged(7);
}

// The one place where fields become columns, shared by OnAddIva and OnSaveIva. IDDitta is not set
// here, because only a new row needs it.
void CIvaDialog::CopyFields(TABELLE::CIvaSet& set) const
{
    SetTextColumn(set.m_Codice, set.m_CodiceLength, set.m_CodiceStatus, m_pCodice->GetValue());
    SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, m_pDescrizione->GetValue());
    const double valore = ParseNumber(m_pValore->GetValue(), 1, 1);
    set.m_Valore = static_cast<float>(valore);
    // Zero is a valid rate and is stored; only a negative number becomes null. The non-deductible
    // percentage differs: 22 and 0 are stored as Valore 22 and Indetraibile null.
    set.m_ValoreStatus = valore < 0 ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    const double indetraibile = ParseNumber(m_pPercInd->GetValue(), 1, 1);
    set.m_Indetraibile = static_cast<float>(indetraibile);
    set.m_IndetraibileStatus = indetraibile > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    set.m_Ventilazione = m_pVentilazione->GetValue() ? 1 : 0;
    set.m_VentilazioneStatus = DBSTATUS_S_OK;
    set.m_IDConto = ChosenAccount(m_pConto);
    // No account is written as null, never as key 0, which RetriveData would take for an account
    // to show.
    set.m_IDContoStatus = set.m_IDConto ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    set.m_IDContoInd = ChosenAccount(m_pContoInd);
    set.m_IDContoIndStatus = set.m_IDContoInd ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

void CIvaDialog::OnAddIva()
{
    if (!CheckRequired(m_pCodice) || !CheckRequired(m_pDescrizione))
        return;
    // The set lives outside the lambda because the new row's values are needed after the write.
    // The lambda begins by closing it, so it can start from a clean state if it is run again.
    TABELLE::CIvaSet set;
    if (Write([&] {
            set.Close();
            set.m_IDDittaParam = m_nIDDitta;
            set.m_IDIvaParam = 0; // an empty rowset to insert into
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK) {
                CopyFields(set);
                set.m_IDDitta = m_nIDDitta;
                set.m_IDDittaStatus = DBSTATUS_S_OK;
                hr = set.Insert(1);
            }
            // The row is read back after the insert, since its key is needed for m_nIDIva and the
            // list.
            if (hr == S_OK)
                hr = set.GetData(0);
            // A success code other than S_OK means the row was not written or read as needed, so
            // it is turned into a failure.
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK) {
        set.Close();
        return;
    }
    m_nIDIva = set.m_IDIva;
    m_bArmed = false;
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), wxString());
    WriteRow(row, set);
    m_pList->SetItemData(row, set.m_IDIva);
    Select(row);
    m_bArmed = true;
    set.Close();
}

void CIvaDialog::OnSaveIva()
{
    if (!CheckRequired(m_pCodice) || !CheckRequired(m_pDescrizione))
        return;
    // The row index is taken before the write and used after it, to refresh the cells of the saved
    // code.
    const int row = GetSelected();
    if (row < 0) {
        AfxMessageBox(L"Impossibile salvare i dati dell'i.v.a.!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    TABELLE::CIvaSet set;
    if (WriteShown(m_nIDIva, [&] {
            set.Close();
            set.m_IDDittaParam = m_nIDDitta;
            set.m_IDIvaParam = m_nIDIva;
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK)
                hr = set.MoveFirst();
            if (hr == S_OK) {
                CopyFields(set);
                hr = set.SetData(1);
            }
            // A code deleted meanwhile is no row to move to.
            return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
        }) != S_OK) {
        set.Close();
        return;
    }
    m_bArmed = false;
    // Only the cells are rewritten. The list is not read again, so the row keeps its place even if
    // the column it is sorted by has changed.
    WriteRow(row, set);
    m_bArmed = true;
    set.Close();
}

// Each entry pairs a query that finds a use of the code with the message shown for it, %s being
// the name. The queries take the company first and the code second, the order in which the
// parameters are bound, so a new entry must keep it. Detail tables are joined to their heads
// because the company is tested there. The condition on the detail's IDIva also discards heads
// without details, for which a LEFT JOIN yields null.
std::vector<TableUse> CIvaDialog::Uses()
{
    return {
        {L"SELECT IDIva FROM Articoli WHERE IDDitta = ? AND IDIva = ?", L"%s utilizzata negli articoli, impossibile continuare!"},
        {L"SELECT CauConti.IDIva FROM (Causali INNER JOIN CauFatt ON Causali.IDCausale = CauFatt.IDCausale) "
         L"INNER JOIN CauConti ON CauFatt.IDCauFatt = CauConti.IDCauFatt "
         L"WHERE Causali.IDDitta = ? AND CauConti.IDIva = ?",
         L"%s utilizzata nelle causali contabili, impossibile continuare!"},
        {L"SELECT IDIva FROM Clienti WHERE IDDitta = ? AND IDIva = ?", L"%s utilizzata nei clienti, impossibile continuare!"},
        {L"SELECT IDIva FROM Fornitori WHERE IDDitta = ? AND IDIva = ?",
         L"%s utilizzata nei fornitori, impossibile continuare!"},
        {L"SELECT SottoBolle.IDIva FROM Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla "
         L"WHERE Bolle.IDDitta = ? AND SottoBolle.IDIva = ?",
         L"%s utilizzata nei d.d.t., impossibile continuare!"},
        {L"SELECT SottoFatture.IDIva FROM Fatture LEFT JOIN SottoFatture ON Fatture.IDFattura = "
         L"SottoFatture.IDFattura WHERE Fatture.IDDitta = ? AND SottoFatture.IDIva = ?",
         L"%s utilizzata nelle fatture, impossibile continuare!"},
        {L"SELECT SottoPrimaNota.IDIva FROM PrimaNota LEFT JOIN SottoPrimaNota ON PrimaNota.IDPrimaNota = "
         L"SottoPrimaNota.IDPrimaNota WHERE PrimaNota.IDDitta = ? AND SottoPrimaNota.IDIva = ?",
         L"%s utilizzata nelle registrazioni di prima nota, impossibile continuare!"},
    };
}

void CIvaDialog::OnDelIva()
{
    const TableDelete what{L"Iva", L"IDIva", UsesOf(m_nIDDitta, Uses()), [this](LONG key) {
                               // The statement uses the key it is handed and not m_nIDIva, which
                               // by the time of OK may belong to another selected row.
                               return shvw::ExecuteBound(m_session, L"DELETE FROM Iva WHERE IDIva = ?", {key});
                           }};
    const int row = DeleteSelectedAtOk(1, L"Eliminare definitivamente l'I.V.A.: %s?", what);
    if (row < 0)
        return;
    // The row leaves the list at once although the table still has it; FillData keeps it out
    // through IsDeletePending.
    RemoveDeletedRow(row);
    FlushRefresh();
}

// The refused codes were already taken off the list, so it is read again to bring them back.
void CIvaDialog::OnDeletesRefused()
{
    FillData();
    FlushRefresh();
}

db::DraftSetup CIvaDialog::DraftSetup() const
{
    return Drafted();
}

// Describes the tables written from this dialog and the columns through which they point at each
// other. Accounts come before VAT codes because a code may refer to an account created in the same
// session. Needs no dialog instance. Another column holding an account key would need its own
// entry among the references.
db::DraftSetup CIvaDialog::Drafted()
{
    // An account made from here may sit under another one made from here.
    db::DraftSetup setup;
    setup.tables = {"Conti", "Iva"};
    setup.references = {{"Conti", "IDMastro", "Conti", "", 0},
                        {"Iva", "IDConto", "Conti", "", 0},
                        {"Iva", "IDContoInd", "Conti", "", 0}};
    setup.written = {AccountDraftColumns()};
    return setup;
}

// A code added here may have had a key of the draft only. It is exchanged for the stored one, so
// that m_nIDIva stays valid for whoever reads it after OK.
void CIvaDialog::OnLanded()
{
    m_nIDIva = StoredKey("Iva", m_nIDIva);
}

void CIvaDialog::OnHdnItemclickListIva(wxCommandEvent& event)
{
    // A negative result means the order has not changed, and the list is not read again.
    if (CycleSort(static_cast<CHeaderEvent&>(event).GetItem()) >= 0)
        FillData();
}

void CIvaDialog::OnHelp(wxCommandEvent&)
{
    // "&Aiuto" does nothing here.
}

void CIvaDialog::OnOK(wxCommandEvent&)
{
    // Ownership is read first, because landing the changes ends the transaction and the answer
    // would be lost. It decides whether the frame is told: a dialog working inside another's
    // transaction must not announce its end.
    const bool owned = OwnsTransaction();
    SettleRefresh();
    const Landing landed = LandChanges();
    // The dialog stays open with its changes, so neither widths nor frame are touched.
    if (landed == Landing::Stay)
        return;
    if (landed == Landing::Failed) {
        // What the failed landing left running is taken back, and the frame told so as by Annulla.
        ForgetEndedTransaction();
        AbortTransaction();
        if (wxWindow* frame = Frame(); frame && owned)
            SendMessage(frame, WM_ENDTRANSACTION, 0, 0);
        // Clears the key as a cancel does, since what it pointed to may have been taken back.
        OnCancelled();
        SaveWidths();
        EndModal(wxID_CANCEL);
        return;
    }
    SaveWidths();
    if (wxWindow* frame = Frame(); frame && owned)
        SendMessage(frame, WM_ENDTRANSACTION, 0, 0);
    EndModal(wxID_OK);
}

void CIvaDialog::OnCancel(wxCommandEvent& event)
{
    // Asked before the base class cancels, for the same reason as in OnOK; the frame hears of the
    // end only afterwards.
    const bool owned = OwnsTransaction();
    CTableDialog::OnCancel(event);
    if (wxWindow* frame = Frame(); frame && owned)
        SendMessage(frame, WM_ENDTRANSACTION, 0, 0);
}

// With the changes taken back the key may belong to a code that no longer exists, so the caller
// finds 0, no code.
void CIvaDialog::OnCancelled()
{
    m_nIDIva = 0;
}
