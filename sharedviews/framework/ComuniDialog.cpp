/*
 * Lists the municipalities in a virtual list with a filter bar and lets the user insert, change,
 * delete or choose one. FillData turns the applied filters and the sort column into SQL, opens one
 * rowset and gives the list its row count; the list then asks GetCellText for the cells, which
 * moves that rowset. A selected row's id leads RetriveData to the single record shown in the five
 * edits, and Inserisci and Salva write those edits back. Row numbers hold until the next FillData,
 * so ids are what is kept across one.
 */
#include "ComuniDialog.h"

#include "BoundQuery.h"
#include "ComuniList.h"
#include "Lookups.h"
#include "data/ComuniSet.h"
#include "tables/RecordText.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

constexpr int kColumns = kComuniColumns;
const wchar_t* const* const kColumnName = kComuniColumnName;
const wchar_t* const kTitle[kColumns] = {L"Comune", L"C.A.P.", L"Provincia", L"Regione"};
const int kDefaultWidth[kColumns] = {150, 100, 100, 100};
const char* const kWidthKey[kColumns] = {"ColCom0", "ColCom1", "ColCom2", "ColCom3"};

} // namespace

// Completes the type that the class only names, which keeps the rowset's type out of the dialog's
// header; the destructor must therefore stand where this definition is visible.
struct CComuniDialog::ListSet : CComuniListSet {};

CComuniDialog::CComuniDialog(wxWindow* parent)
    : CTableDialog(parent, 539, L"Gestione Comuni e Stati", IDC_AIUTO, 1), m_list(std::make_unique<ListSet>())
{
    // Its rows are written only by its own commands.
    m_bOwnWritesOnly = true;
    CreateControls();
    CreateAccelerators();
    Bind(wxEVT_INIT_DIALOG, &CComuniDialog::OnInitDialog, this);
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHeaderClick(e); });
    Bind(wxEVT_HDN_FILTERBTNCLICK, [this](CHeaderEvent& e) { OnFilterButton(e); });
    Bind(wxEVT_HDN_FILTERCHANGE, [this](CHeaderEvent& e) { OnFilterChange(e); });
    Bind(wxEVT_BUTTON, &CComuniDialog::OnOK, this, wxID_OK);
}

CComuniDialog::~CComuniDialog()
{
    // The list control is a child window and outlives this destructor body, so it must stop asking
    // this object for rows before the rowset closes.
    if (m_pList)
        m_pList->SetRowSource(nullptr);
    m_list->Close();
}

void CComuniDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    std::vector<TableColumn> columns;
    for (int i = 0; i < kColumns; ++i)
        columns.push_back({kTitle[i], kWidthKey[i], kDefaultWidth[i], 50});
    CreateList(IDC_LIST, wxSize(520, 260), true, columns);
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    m_pList->GetHeaderCtrl()->ModifyHeaderStyle(0, HDS_FILTERBAR);
    // Find-as-you-type runs after a one-second pause in the filter field.
    m_pList->GetHeaderCtrl()->SetFilterChangeTimeout(1000);
    m_pList->SetRowSource(this);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Comune (Ctrl+Ins)"},
                            {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Comune (Ctrl+S)"},
                            {ID_ELIMINA, L"&Elimina", TTI_DELETE, L"Elimina Comune (Ctrl+Canc)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    EnableTools(false);

    auto* grid = new wxFlexGridSizer(4, 5, 8);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    struct Field {
        int id;
        const wchar_t* label;
        int limit;
        long style;
    } const fields[5] = {
        {IDC_COMUNE, L"&Comune:", 40, 0},
        {IDC_CAP, L"C.A.&P.:", 5, 0},
        {IDC_PROVINCIA, L"Provincia:", 2, 0},
        {IDC_REGIONE, L"&Regione:", 50, 0},
        {IDC_CF, L"Cod. &Fisc.:", 4, 0},
    };
    // The index in fields is also the index in m_pEdit, on which CopyEdits, RetriveData and the
    // digit and upper-case rules below rely: 0 name, 1 C.A.P., 2 province, 3 region, 4 the CF
    // column.
    for (int i = 0; i < 5; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, fields[i].label), 0, wxALIGN_CENTER_VERTICAL);
        m_pEdit[i] = new wxTextCtrl(this, fields[i].id);
        m_pEdit[i]->SetMaxLength(fields[i].limit);
        grid->Add(m_pEdit[i], 1, wxEXPAND);
    }
    m_pEdit[1]->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    // Province and cadastral code are upper case as typed.
    for (wxTextCtrl* upper : {m_pEdit[2], m_pEdit[4]})
        upper->Bind(wxEVT_TEXT, [upper](wxCommandEvent& e) {
            e.Skip();
            const wxString value = upper->GetValue();
            if (value != value.Upper()) {
                // Replacing the text would move the caret, so it is put back: "mI" with the caret
                // after the m becomes "MI" with the caret still there. ChangeValue sends no text
                // event, so this handler does not call itself.
                const long at = upper->GetInsertionPoint();
                upper->ChangeValue(value.Upper());
                upper->SetInsertionPoint(at);
            }
        });
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    m_pCount = CreateCountText(IDC_COUNT);
    top->Add(m_pCount, 0, wxEXPAND | wxALL, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
}

void CComuniDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // Setting the stored filter texts may make the header report a change; while m_bReady is false
    // OnFilterChange ignores it, as there is no list to search yet.
    m_bReady = false;
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    for (int i = 0; i < kColumns; ++i) {
        m_strFilter[i] = GetAppProfile().GetProfileString("Settings", wxString::Format("ComHead%d", i));
        if (!m_strFilter[i].empty())
            header->SetFilterText(i, m_strFilter[i]);
    }
    AttachHeader(0);
    m_bReady = true;

    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    FillData();
    // Without a town handed in, the first row is selected; a town that the restored filters leave
    // out gives -1, no row.
    if (m_nCount > 0)
        Select(m_nIDComune < 1 ? 0 : GetDataRow(m_nIDComune));
    FlushRefresh();
}

wxString CComuniDialog::GetSQL(std::vector<std::wstring>* values) const
{
    bool ascending = true;
    const int sorted = SortedColumn(ascending);
    return ComuniListSql(m_strFilter, sorted, ascending, values);
}

// Counts the matching rows, then opens the rowset on the same condition and values, so that rows 0
// to m_nCount - 1 of the list are those of the rowset. The caller has to set the selection
// afterwards.
void CComuniDialog::FillData()
{
    m_list->Close();
    std::vector<std::wstring> values;
    const wxString sql = GetSQL(&values);
    const int where = sql.Find(L"WHERE");
    const int order = sql.Find(L"ORDER");
    // Cuts out the condition for the count, from WHERE up to ORDER, or to the end when nothing is
    // sorted. The search for these words cannot hit typed text, because the filters stand in the
    // SQL as markers.
    const wxString condition = sql.Mid(where, order == wxNOT_FOUND ? wxString::npos : order - where).Trim();

    std::vector<SqlParam> params(values.begin(), values.end());
    std::vector<LONG> count;
    const wxString countSql = L"SELECT COUNT(IDComune) FROM Comuni " + condition;
    m_nCount = shvw::ReadIds(m_session, countSql.wc_str(), params, count) && !count.empty() ? count[0] : 0;

    for (int i = 0; i < kColumns; ++i) {
        const std::wstring& value = values[i];
        // The rowset binds these buffers as its parameters, so they are filled before it opens. A
        // filter cut to 255 characters plus its final "%" makes 256, and the last of the 257
        // places takes the terminator.
        std::wmemcpy(m_list->m_Filter[i], value.c_str(), value.size());
        m_list->m_Filter[i][value.size()] = L'\0';
    }
    if (m_list->OpenRowset(m_session, sql.wc_str()) != S_OK)
        m_nCount = 0;
    m_pList->SetItemCountEx(m_nCount);
    m_pCount->SetLabel(FormatInteger(m_nCount) + L" Comuni");
    m_pList->Refresh();
}

// Brings the row's record into m_list's buffer for GetCellText and GetRowData. Although const,
// each successful call overwrites the record read before, so values needed longer must be copied.
// False for a row out of range, a closed rowset or a failed move.
bool CComuniDialog::MoveTo(int nRow) const
{
    return nRow >= 0 && nRow < m_nCount && m_list->IsOpen() && m_list->MoveToRow(nRow) == S_OK;
}

// An unreadable row and an empty text both give a single space, so a caller that needs the bare
// text trims it, as OnElimina does.
wxString CComuniDialog::GetCellText(int nItem, int nSubItem) const
{
    if (!MoveTo(nItem))
        return L" ";
    const ListSet& r = *m_list;
    wxString text;
    switch (nSubItem) {
    case 0: text = GetTextColumn(r.m_Comune, r.m_ComuneStatus); break;
    case 1: text = GetTextColumn(r.m_CAP, r.m_CAPStatus); break;
    case 2: text = GetTextColumn(r.m_Provincia, r.m_ProvinciaStatus); break;
    case 3: text = GetTextColumn(r.m_Regione, r.m_RegioneStatus); break;
    }
    return text.empty() ? wxString(L" ") : text;
}

LONG CComuniDialog::GetRowData(int nRow) const
{
    return MoveTo(nRow) ? m_list->m_IDComune : 0;
}

// Walks the rows from the first and moves the rowset each time, hence the wait cursor. An id below
// 1, or one the filters leave out, gives -1.
int CComuniDialog::GetDataRow(LONG id) const
{
    if (id < 1)
        return -1;
    shvw::CWaitCursor wait;
    for (int r = 0; r < m_nCount; ++r)
        if (GetRowData(r) == id)
            return r;
    return -1;
}

void CComuniDialog::OnTool(int id)
{
    switch (id) {
    case ID_INSERISCI: OnInserisci(); break;
    case ID_SALVA: OnSalva(); break;
    case ID_ELIMINA: OnElimina(); break;
    }
}

void CComuniDialog::OnRefresh()
{
    EnableTools(GetSelected() >= 0);
    RetriveData();
}

// Reads the selected town again by its key. The texts start empty, so with no selection or a
// failed read the edits are cleared and do not keep another town's data.
void CComuniDialog::RetriveData()
{
    wxString values[5];
    const int row = GetSelected();
    if (row >= 0) {
        ANAGRAFICHE::CComuniSet set;
        set.m_IDComuneParam = GetRowData(row);
        if (set.OpenRowset(m_session) == S_OK && set.MoveFirst() == S_OK) {
            values[0] = GetTextColumn(set.m_Comune, set.m_ComuneStatus);
            values[1] = GetTextColumn(set.m_CAP, set.m_CAPStatus);
            values[2] = GetTextColumn(set.m_Provincia, set.m_ProvinciaStatus);
            values[3] = GetTextColumn(set.m_Regione, set.m_RegioneStatus);
            values[4] = GetTextColumn(set.m_CF, set.m_CFStatus);
        }
        set.Close();
    }
    for (int i = 0; i < 5; ++i)
        m_pEdit[i]->ChangeValue(values[i]);
}

namespace {
// A template because the same five edits go into the list's own rowset on insert and into a
// single-record set on save.
template <class Set>
void CopyEdits(Set& set, wxTextCtrl* const (&edit)[5])
{
    SetTextColumn(set.m_Comune, set.m_ComuneLength, set.m_ComuneStatus, edit[0]->GetValue());
    SetTextColumn(set.m_CAP, set.m_CAPLength, set.m_CAPStatus, edit[1]->GetValue());
    SetTextColumn(set.m_Provincia, set.m_ProvinciaLength, set.m_ProvinciaStatus, edit[2]->GetValue());
    SetTextColumn(set.m_Regione, set.m_RegioneLength, set.m_RegioneStatus, edit[3]->GetValue());
    SetTextColumn(set.m_CF, set.m_CFLength, set.m_CFStatus, edit[4]->GetValue());
}
} // namespace

void CComuniDialog::OnInserisci()
{
    if (!CheckRequired(m_pEdit[0]))
        return;
    bool again = false;
    if (Write([&] {
            // An attempt after a lost connection reads the list again on the connection opened again.
            if (again)
                m_list->Close();
            again = true;
            if (!m_list->IsOpen())
                FillData();
            CopyEdits(*m_list, m_pEdit);
            return m_list->Insert(1);
        }) != S_OK) {
        FlushRefresh();
        return;
    }
    // Taken from the record before FillData closes the rowset and reuses its buffer. When the
    // applied filters hide the new town, GetDataRow gives -1 and no row is selected.
    const LONG id = m_list->m_IDComune;
    FillData();
    Select(GetDataRow(id));
    FlushRefresh();
}

// Writes the five edits to the record with this id through a rowset of its own, so the list's
// rowset stays on its row. Both callers here pass false for bRefill and decide themselves about
// refilling.
HRESULT CComuniDialog::SaveComune(LONG id, bool bRefill)
{
    ANAGRAFICHE::CComuniSet set;
    set.m_IDComuneParam = id;
    HRESULT hr = set.OpenRowset(m_session);
    if (hr == S_OK) {
        hr = set.MoveFirst();
        if (hr == S_OK) {
            CopyEdits(set, m_pEdit);
            hr = set.SetData(1);
        } else {
            hr = DB_E_DELETEDROW; // no such municipality
        }
    }
    set.Close();
    if (bRefill)
        FillData();
    return hr;
}

void CComuniDialog::OnSalva()
{
    if (!CheckRequired(m_pEdit[0]))
        return;
    const int row = GetSelected();
    if (row < 0) {
        AfxMessageBox(L"Impossibile salvare i dati del comune!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    // The id is read now because FillData makes the row number meaningless. The refill follows a
    // failed write too, so the list shows what is stored.
    const LONG id = GetRowData(row);
    const HRESULT hr = WriteShown(id, [&] { return SaveComune(id, false); });
    FillData();
    if (hr == S_OK)
        FieldsShown();
}

// Asks one query per table whether a record refers to the town; a table with several town columns
// tests them together, as Clienti does with four. A new column that refers to Comuni needs an
// entry here, or OnElimina would not notice its use.
bool CComuniDialog::IsUsed(LONG id, const wxString& name)
{
    return IsUsedBy(
        id, name,
        {{L"SELECT IDBolla FROM Bolle WHERE IDComDest = ?", L"%s utilizzata nei d.d.t., impossibile continuare!"},
         {L"SELECT IDCantiere FROM Cantieri WHERE IDComune = ?", L"%s utilizzata nei cantieri, impossibile continuare!"},
         {L"SELECT IDCliente FROM Clienti WHERE IDComune = ? OR IDComNasc = ? OR IDComFatt = ? OR IDComDest = ?",
          L"%s utilizzata nei clienti, impossibile continuare!"},
         {L"SELECT IDDipendente FROM Dipendenti WHERE IDComune = ? OR IDComNasc = ?",
          L"%s utilizzata nei dipendenti, impossibile continuare!"},
         {L"SELECT IDDitta FROM Ditte WHERE IDComune = ? OR IDComNasc = ? OR IDComFatt = ?",
          L"%s utilizzata nelle ditte, impossibile continuare!"},
         {L"SELECT IDFattura FROM Fatture WHERE IDComDest = ?", L"%s utilizzata nelle fatture, impossibile continuare!"},
         {L"SELECT IDFornitore FROM Fornitori WHERE IDComune = ? OR IDComNasc = ?",
          L"%s utilizzata nei fornitori, impossibile continuare!"},
         {L"SELECT IDMagazzino FROM Magazzini WHERE IDComune = ?",
          L"%s utilizzata nei magazzini, impossibile continuare!"}});
}

void CComuniDialog::OnElimina()
{
    const int row = GetSelected();
    if (row < 0)
        return;
    shvw::CWaitCursor wait;
    const LONG id = GetRowData(row);
    const wxString name = GetCellText(row, 0).Trim();
    if (!m_bEditor && IsUsed(id, name))
        return;
    const wxString question = wxString::Format(
        L"Eliminare definitivamente il comune: %s? Attenzione i comuni sono utilizzati da tutte le ditte! Continuare?",
        name);
    if (!ConfirmDelete(question, L"Comuni", L"IDComune", id))
        return;
    FillData();
    SelectAfterDelete(m_nCount);
}

void CComuniDialog::OnHeaderClick(wxCommandEvent& event)
{
    SortKeepingSelection(static_cast<CHeaderEvent&>(event).GetItem(), [this] { FillData(); });
}

// m_strFilter holds the filters the list is built from. It changes here and on opening, not while
// the user types, which lets OnOK store the applied ones.
void CComuniDialog::ReadFilters()
{
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    for (int i = 0; i < kColumns; ++i)
        m_strFilter[i] = header->HasFilterValue(i) ? header->GetFilterText(i) : wxString();
}

void CComuniDialog::OnFilterButton(wxCommandEvent&)
{
    ReadFilters();
    FillData();
    FlushRefresh();
}

// Jumps to the first town found by what is typed, without filtering the list. "Rom" under Comune
// and "RM" under Provincia give "Comune LIKE ? AND Provincia LIKE ?" with "Rom%" and "RM%". With
// no text, or a town that is not in the filtered list, no row is selected.
void CComuniDialog::OnFilterChange(wxCommandEvent&)
{
    if (!m_bReady)
        return;
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    wxString sql = L"SELECT IDComune FROM Comuni WHERE ";
    std::vector<SqlParam> params;
    for (int i = 0; i < kColumns; ++i) {
        const wxString text = header->HasFilterValue(i) ? header->GetFilterText(i) : wxString();
        if (text.empty())
            continue;
        if (!params.empty())
            sql += L" AND ";
        sql += wxString(kColumnName[i]) + L" LIKE ?";
        params.emplace_back(ComuniFilterPattern(text));
    }
    std::vector<LONG> ids;
    const LONG id = !params.empty() && shvw::ReadIds(m_session, sql.wc_str(), params, ids) && !ids.empty() ? ids[0] : 0;
    Select(GetDataRow(id));
}

// Outside the editor a row must be chosen; its typed changes are stored first, and a failed write
// keeps the dialog open. The editor goes straight to the commit.
void CComuniDialog::OnOK(wxCommandEvent&)
{
    SettleRefresh();
    if (!m_bEditor) {
        const int row = GetSelected();
        if (row < 0) {
            AfxMessageBox(L"Selezionare un comune!", MB_OK | MB_ICONINFORMATION, this);
            return;
        }
        m_nIDComune = GetRowData(row);
        // Only what the user typed is written: a town merely chosen stays as stored.
        if (FieldsTyped()) {
            if (WriteShown(m_nIDComune, [&] { return SaveComune(m_nIDComune, false); }) != S_OK)
                return;
            FieldsShown();
        }
        // The filters applied last (not texts typed and never applied) come back next time.
        for (int i = 0; i < kColumns; ++i)
            GetAppProfile().WriteProfileString("Settings", wxString::Format("ComHead%d", i), m_strFilter[i]);
    }
    CommitAndClose();
}

void CComuniDialog::OnCancelled()
{
    m_nIDComune = 0;
}

db::DraftSetup CComuniDialog::DraftSetup() const
{
    db::DraftSetup setup;
    setup.tables = {"Comuni"};
    return setup;
}

void CComuniDialog::OnDeletesRefused()
{
    // The rows as stored again (one chosen may be gone), the fields following the selection.
    FillData();
    FlushRefresh();
}

CTableDialog::ChosenRow CComuniDialog::Chosen() const
{
    // The editor hands back no town.
    return m_bEditor ? ChosenRow{} : ChosenRow{L"Comuni", L"IDComune", m_nIDComune};
}

std::vector<wxString> CComuniDialog::FieldTexts() const
{
    std::vector<wxString> texts;
    for (const wxTextCtrl* edit : m_pEdit)
        texts.push_back(edit->GetValue());
    return texts;
}

// The chosen id is replaced by the key StoredKey gives for it, so it may differ from the id read
// from the list.
void CComuniDialog::OnLanded()
{
    m_nIDComune = StoredKey("Comuni", m_nIDComune);
}
