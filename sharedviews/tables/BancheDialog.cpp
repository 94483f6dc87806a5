/*
 * Shows the banks in a virtual list that fetches each cell on demand from a CBancheList, and edits
 * the selected one through the text fields below it. The applied filters and the sort column
 * become SQL in FillData, which reopens the list, so a row number holds only until the next
 * FillData; code that must find a bank again keeps its IDBanca and asks GetDataRow. Inserts and
 * updates use a separate CBancheSet opened by key, run inside the base class's write wrappers.
 * OnInitDialog starts the transaction before the first read, and OnOK saves typed fields, stores
 * the filters and then commits.
 */
#include "tables/BancheDialog.h"

#include "Lookups.h"
#include "tables/RecordText.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// One edit field of the form: control id, label, the longest text it accepts, and an extra edit
// style, 0 for none.
struct FieldSpec {
    int id;
    const wchar_t* label;
    int limit;
    long style;
};

} // namespace

CBancheDialog::CBancheDialog(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione Banche", IDC_AIUTO, kHelpMovie), m_list(std::make_unique<CBancheList>())
{
    // Its rows are written only by its own commands.
    m_bOwnWritesOnly = true;
    CreateControls();
    CreateAccelerators();
    Bind(wxEVT_INIT_DIALOG, &CBancheDialog::OnInitDialog, this);
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHdnItemclickListBanche(e); });
    Bind(wxEVT_HDN_FILTERCHANGE, [this](CHeaderEvent& e) { OnHdnFilterChangeListBanche(e); });
    Bind(wxEVT_HDN_FILTERBTNCLICK, [this](CHeaderEvent& e) { OnHdnFilterBtnClickListBanche(e); });
    Bind(wxEVT_BUTTON, &CBancheDialog::OnOK, this, wxID_OK);
}

CBancheDialog::~CBancheDialog()
{
    // The list control is a child window and outlives this body, so it must stop asking this
    // dialog for rows before the dialog's members are destroyed.
    if (m_pList)
        m_pList->SetRowSource(nullptr);
    m_list->Close();
}

void CBancheDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    CreateList(IDC_LIST_BANCHE, wxSize(560, 260), true,
               {{L"Banca", "ColBan0", 200},
                {L"Agenzia", "ColBan1", 100},
                {L"Comune", "ColBan2", 100},
                {L"ABI", "ColBan3", 50},
                {L"CAB", "ColBan4", 100}});
    m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    m_pList->GetHeaderCtrl()->ModifyHeaderStyle(0, HDS_FILTERBAR);
    m_pList->SetRowSource(this);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Banca (Ctrl+Ins)"},
                            {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Banca (Ctrl+S)"},
                            {ID_ELIMINA, L"&Elimina", TTI_DELETE, L"Elimina Banca (Ctrl+Canc)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    // Nothing is selected yet; OnRefresh enables the tools once a row is.
    EnableTools(false);

    // In the order of the dialog's fields; m_pEdit is indexed by Field.
    static const FieldSpec fields[] = {
        {IDC_BANCA, L"&Denominazione:", 150, 0}, {IDC_ABI, L"A&BI:", 5, ES_NUMBER},
        {IDC_CAB, L"&CAB:", 5, ES_NUMBER},       {IDC_CIN, L"C&in:", 10, 0},
        {IDC_INDIRIZZO, L"Indiri&zzo:", 100, 0}, {IDC_COMUNE, L"Co&mune:", 100, 0},
        {IDC_AGENZIA, L"A&genzia:", 100, 0},
    };
    // The controls are created in screen order, which differs from that of Field, and slot pairs
    // the two by position, so both arrays must change together. For example, fields[1] is the ABI
    // box and goes to m_pEdit[2], while m_pEdit[1] is the agency, created last.
    static const Field slot[] = {F_BANCA, F_ABI, F_CAB, F_CIN, F_INDIRIZZO, F_COMUNE, F_AGENZIA};
    // Four columns hold two pairs of label and edit on a row, so the seven fields take four rows;
    // only the edit columns, 1 and 3, share out extra width.
    auto* grid = new wxFlexGridSizer(4, 5, 8);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, fields[i].label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, fields[i].id);
        edit->SetMaxLength(fields[i].limit);
        SetEditStyle(edit, fields[i].style);
        grid->Add(edit, 1, wxEXPAND);
        m_pEdit[slot[i]] = edit;
    }
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    m_pCount = CreateCountText(IDC_COUNT);
    top->Add(m_pCount, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(top);
}

void CBancheDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    shvw::CWaitCursor wait;
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    // The filters stored by the last OK are loaded before FillData, so the first read is already
    // filtered. They are cut to the same length as texts taken from the bar.
    for (int i = 0; i < kBancheColumns; ++i)
        m_strFilter[i] =
            GetAppProfile().GetProfileString("Settings", wxString::Format("BanHead%d", i)).Left(kBancheMaxFilter);
    AttachHeader(0);
    // While this is false the filter change handler returns at once. The list is not open yet, so
    // a search started by setting these texts would have no rows to select.
    m_bNotify = false;
    for (int i = 0; i < kBancheColumns; ++i)
        if (!m_strFilter[i].empty())
            header->SetFilterText(i, m_strFilter[i]);
    m_bNotify = true;

    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        // The init event arrives while the dialog is still being shown, before its modal loop
        // runs, so ending the dialog is put off until the loop can take it.
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    FillData();
    // A bank preset by the caller is looked up by key, which gives -1 when the stored filters hide
    // it; without a preset the first row is taken.
    if (m_nCount > 0)
        Select(m_nIDBanca > 0 ? GetDataRow(m_nIDBanca) : 0);
}

// Built from m_strFilter, the filters applied, not from what the bar holds at the moment. It lacks
// the final IDBanca sort key that CBancheList::Open appends to its own statement.
wxString CBancheDialog::GetSQL() const
{
    bool ascending = true;
    const int sorted = SortedColumn(ascending);
    return BancheListSql(BancheWhere(m_strFilter), sorted, ascending, m_session.GetEngine());
}

// Reads the list again with the applied filters and the current sort, then brings the control's
// item count and the label into line. It does not touch the selection: a caller that wants a
// certain bank selected looks up its row afterwards, since the order may have changed.
void CBancheDialog::FillData()
{
    bool ascending = true;
    const int sorted = SortedColumn(ascending);
    if (m_list->Open(m_session, BancheWhere(m_strFilter), sorted, ascending) != S_OK)
        return; // the previous count stays; the cells show blanks
    m_nCount = m_list->GetCount();
    m_pList->SetItemCountEx(static_cast<int>(m_nCount));
    m_pCount->SetLabel(FormatInteger(m_nCount) + L" Banche");
    m_pList->Refresh();
}

// Moves the one shared record, so what Record() gives holds only until the next call. Both this
// count and the list's own are checked because they can differ after a failed FillData, which
// keeps the old m_nCount.
bool CBancheDialog::MoveTo(int nRow) const
{
    return nRow >= 0 && nRow < m_nCount && m_list->MoveTo(nRow);
}

wxString CBancheDialog::GetCellText(int nItem, int nSubItem) const
{
    if (!MoveTo(nItem))
        return L" ";
    const CBancheListSet& r = m_list->Record();
    wxString text;
    // These numbers follow the columns made in CreateControls and the names in kBancheColumnName,
    // which filters and sorts by the same index; a column added or moved must change in all three.
    switch (nSubItem) {
    case 0: text = GetTextColumn(r.m_Banca, r.m_BancaStatus); break;
    case 1: text = GetTextColumn(r.m_Agenzia, r.m_AgenziaStatus); break;
    case 2: text = GetTextColumn(r.m_Comune, r.m_ComuneStatus); break;
    case 3: text = GetTextColumn(r.m_ABI, r.m_ABIStatus); break;
    case 4: text = GetTextColumn(r.m_CAB, r.m_CABStatus); break;
    }
    // An empty text is returned as one blank, as an unreachable row is, so a caller that needs the
    // bare text trims it, as OnDelBan does.
    return text.empty() ? wxString(L" ") : text;
}

LONG CBancheDialog::GetRowData(int nRow) const
{
    return MoveTo(nRow) ? m_list->Record().m_IDBanca : 0;
}

int CBancheDialog::GetDataRow(LONG id) const
{
    if (id < 1)
        return -1;
    // Find steps through the keys from the top, so the time it takes grows with the bank's
    // position.
    shvw::CWaitCursor wait;
    return static_cast<int>(m_list->Find(id));
}

void CBancheDialog::OnTool(int id)
{
    switch (id) {
    case ID_INSERISCI: OnAddBan(); break;
    case ID_SALVA: OnSaveBan(); break;
    case ID_ELIMINA: OnDelBan(); break;
    }
}

void CBancheDialog::OnRefresh()
{
    EnableTools(GetSelected() >= 0);
    RetriveData();
}

// Reads the selected bank again by key rather than from the list's record. The texts start empty,
// so with no selection or a failed read every field is cleared.
void CBancheDialog::RetriveData()
{
    wxString values[F_COUNT];
    const int row = GetSelected();
    if (row >= 0) {
        ANAGRAFICHE::CBancheSet set;
        set.m_IDBancaParam = GetRowData(row);
        if (set.OpenRowset(m_session) == S_OK && set.MoveFirst() == S_OK) {
            values[F_BANCA] = GetTextColumn(set.m_Banca, set.m_BancaStatus);
            values[F_AGENZIA] = GetTextColumn(set.m_Agenzia, set.m_AgenziaStatus);
            values[F_ABI] = GetTextColumn(set.m_ABI, set.m_ABIStatus);
            values[F_CAB] = GetTextColumn(set.m_CAB, set.m_CABStatus);
            values[F_INDIRIZZO] = GetTextColumn(set.m_Indirizzo, set.m_IndirizzoStatus);
            values[F_COMUNE] = GetTextColumn(set.m_Comune, set.m_ComuneStatus);
            values[F_CIN] = GetTextColumn(set.m_Cin, set.m_CinStatus);
        }
        set.Close();
    }
    // ChangeValue sends no text event, unlike SetValue, so loading a bank does not look like
    // typing to a handler.
    for (int i = 0; i < F_COUNT; ++i)
        m_pEdit[i]->ChangeValue(values[i]);
}

// Puts all seven fields into the record, changed or not, with the length and status of each
// column. For an update it must come after MoveFirst, which reads the stored row into the same
// members and would overwrite the new texts.
template <class Set>
void CBancheDialog::CopyEdits(Set& set) const
{
    SetTextColumn(set.m_Banca, set.m_BancaLength, set.m_BancaStatus, m_pEdit[F_BANCA]->GetValue());
    SetTextColumn(set.m_Agenzia, set.m_AgenziaLength, set.m_AgenziaStatus, m_pEdit[F_AGENZIA]->GetValue());
    SetTextColumn(set.m_ABI, set.m_ABILength, set.m_ABIStatus, m_pEdit[F_ABI]->GetValue());
    SetTextColumn(set.m_CAB, set.m_CABLength, set.m_CABStatus, m_pEdit[F_CAB]->GetValue());
    SetTextColumn(set.m_Indirizzo, set.m_IndirizzoLength, set.m_IndirizzoStatus, m_pEdit[F_INDIRIZZO]->GetValue());
    SetTextColumn(set.m_Comune, set.m_ComuneLength, set.m_ComuneStatus, m_pEdit[F_COMUNE]->GetValue());
    SetTextColumn(set.m_Cin, set.m_CinLength, set.m_CinStatus, m_pEdit[F_CIN]->GetValue());
}

// Inserts a bank from whatever the fields hold, even when they still show the selected bank; that
// bank stays as it is.
void CBancheDialog::OnAddBan()
{
    if (!CheckRequired(m_pEdit[F_BANCA]))
        return;
    LONG id = 0;
    if (Write([&] {
            ANAGRAFICHE::CBancheSet set;
            set.m_IDBancaParam = 0; // an empty rowset to insert into
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK) {
                CopyEdits(set);
                hr = set.Insert(1);
            }
            // Reads the inserted row back so that m_IDBanca holds its key, needed to select the
            // bank once the list has been read again.
            if (hr == S_OK)
                hr = set.GetData(0);
            id = set.m_IDBanca;
            set.Close();
            // Success codes other than S_OK become E_FAIL, so that a half success such as S_FALSE
            // counts as a failed write; S_OK and true failures pass unchanged.
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK) {
        FlushRefresh();
        return;
    }
    FillData();
    // The filters still apply, so a new bank that does not match them is not listed and its row
    // comes back as -1.
    Select(GetDataRow(id));
}

// The texts come in the order of Field, not in that of the screen.
std::vector<wxString> CBancheDialog::FieldTexts() const
{
    std::vector<wxString> texts;
    for (const wxTextCtrl* edit : m_pEdit)
        texts.push_back(edit->GetValue());
    return texts;
}

// Overwrites bank id with the fields' texts. OnOK passes bNoRefill because the dialog is about to
// close and a new read of the list would be wasted; OnSaveBan passes false so that the list shows
// the new texts.
HRESULT CBancheDialog::SaveBanca(LONG id, bool bNoRefill)
{
    const HRESULT hr = WriteShown(id, [&] {
        ANAGRAFICHE::CBancheSet set;
        set.m_IDBancaParam = id;
        HRESULT hr = set.OpenRowset(m_session);
        if (hr == S_OK) {
            // On an empty rowset MoveFirst returns DB_S_ENDOFROWSET, which is a success code; it
            // is turned into an error below so that a bank that has vanished is not taken for one
            // saved.
            hr = set.MoveFirst();
            if (hr == S_OK) {
                CopyEdits(set);
                hr = set.SetData(1);
            } else if (!FAILED(hr)) {
                hr = DB_E_DELETEDROW; // no such bank
            }
        }
        set.Close();
        return hr;
    });
    if (hr == S_OK && !bNoRefill)
        FillData();
    return hr;
}

void CBancheDialog::OnSaveBan()
{
    if (!CheckRequired(m_pEdit[F_BANCA]))
        return;
    const int row = GetSelected();
    if (row < 0) {
        AfxMessageBox(L"Impossibile salvare i dati della banca!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    if (SaveBanca(GetRowData(row), false) == S_OK)
        FieldsShown();
}

// Each pair holds a query for records that still refer to the bank and the message for that case,
// with the name in place of %s. Bolle and Fatture keep the key in IDBancaApp, the others in
// IDBanca. A further table that refers to banks needs its own pair, or this check will not see it.
bool CBancheDialog::IsUsed(LONG id, const wxString& name)
{
    return IsUsedBy(
        id, name,
        {{L"SELECT IDBanca FROM Clienti WHERE IDBanca = ?", L"%s utilizzata nei clienti, impossibile continuare!"},
         {L"SELECT IDBanca FROM Fornitori WHERE IDBanca = ?", L"%s utilizzata nei fornitori, impossibile continuare!"},
         {L"SELECT IDBanca FROM Ditte WHERE IDBanca = ?", L"%s utilizzata nelle ditte, impossibile continuare!"},
         {L"SELECT IDBancaApp FROM Bolle WHERE IDBancaApp = ?", L"%s utilizzata nei d.d.t., impossibile continuare!"},
         {L"SELECT IDBancaApp FROM Fatture WHERE IDBancaApp = ?",
          L"%s utilizzata nelle fatture, impossibile continuare!"}});
}

void CBancheDialog::OnDelBan()
{
    shvw::CWaitCursor wait;
    const int row = GetSelected();
    if (row < 0)
        return;
    // Key and name are taken while the row is still listed. Use is checked before the question, so
    // the user is not asked to confirm a delete that would then be refused.
    const LONG id = GetRowData(row);
    const wxString name = GetCellText(row, 0).Trim();
    if (IsUsed(id, name))
        return;
    const wxString question = wxString::Format(
        L"Eliminare definitivamente la banca: %s? Attenzione le banche sono utilizzate da tutte le ditte! Continuare?",
        name);
    if (!ConfirmDelete(question, L"Banche", L"IDBanca", id))
        return;
    // The list must be read first, because SelectAfterDelete is given the new row count.
    FillData();
    SelectAfterDelete(static_cast<int>(m_nCount));
}

void CBancheDialog::OnHdnItemclickListBanche(wxCommandEvent& event)
{
    // The cast holds because the constructor binds this handler to header events alone. The refill
    // is passed as a callback, so the base class decides when the rows are read again.
    SortKeepingSelection(static_cast<CHeaderEvent&>(event).GetItem(), [this] { FillData(); });
}

void CBancheDialog::OnHdnFilterChangeListBanche(wxCommandEvent&)
{
    if (!m_bNotify)
        return;
    // Finds without filtering: the first bank matching what the bar holds now.
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    wxString typed[kBancheColumns];
    for (int i = 0; i < kBancheColumns; ++i)
        typed[i] = header->HasFilterValue(i) ? header->GetFilterText(i) : wxString();
    const BancheCondition condition = BancheWhere(typed);
    // With nothing typed the condition has no WHERE and would match every bank, so the selection
    // is left alone.
    if (condition.values.empty())
        return;
    std::vector<LONG> ids;
    const wxString sql = L"SELECT IDBanca FROM Banche" + condition.where;
    if (!shvw::ReadIds(m_session, sql.wc_str(), condition.values, ids) || ids.empty())
        return;
    // The query above ignores the applied filters, so the bank found may not be in the list; the
    // row is then -1 and the selection stays.
    const int row = GetDataRow(ids[0]);
    if (row >= 0)
        Select(row);
}

// Only here do the typed texts become the applied filters; a column whose filter is empty is
// cleared, which widens the list again.
void CBancheDialog::OnHdnFilterBtnClickListBanche(wxCommandEvent&)
{
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    for (int i = 0; i < kBancheColumns; ++i)
        m_strFilter[i] = header->HasFilterValue(i) ? header->GetFilterText(i).Left(kBancheMaxFilter) : wxString();
    FillData();
}

void CBancheDialog::OnOK(wxCommandEvent&)
{
    SettleRefresh();
    const int row = GetSelected();
    if (row < 0) {
        AfxMessageBox(L"Selezionare una banca!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    // Kept as a key before anything is written, since OnDeletesRefused and OnLanded still need the
    // chosen bank when row numbers may have changed.
    m_nIDBanca = GetRowData(row);
    // Only what the user typed is written: a bank merely chosen stays as stored.
    if (FieldsTyped()) {
        // After a failed save the dialog stays open, with the filters not stored and nothing
        // committed.
        if (SaveBanca(m_nIDBanca, true) != S_OK)
            return;
        FieldsShown();
    }
    for (int i = 0; i < kBancheColumns; ++i)
        GetAppProfile().WriteProfileString("Settings", wxString::Format("BanHead%d", i), m_strFilter[i]);
    CommitAndClose();
}

void CBancheDialog::OnCancelled()
{
    m_nIDBanca = 0;
}

void CBancheDialog::OnDeletesRefused()
{
    // A bank whose delete OK refused is back in the table: listed again, with the bank OK was
    // choosing still selected (its row may have moved).
    FillData();
    Select(GetDataRow(m_nIDBanca));
    FlushRefresh();
}

db::DraftSetup CBancheDialog::DraftSetup() const
{
    // Banche is the one table these commands write; the others named in IsUsed are only read.
    db::DraftSetup setup;
    setup.tables = {"Banche"};
    return setup;
}

void CBancheDialog::OnLanded()
{
    // The caller reads this member after the dialog closes, so the key is exchanged here for the
    // one StoredKey gives.
    m_nIDBanca = StoredKey("Banche", m_nIDBanca);
}
