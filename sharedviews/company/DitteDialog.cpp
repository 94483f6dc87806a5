#include "company/DitteDialog.h"

#include "db/RowLocks.h"
#include "CustDrawButton.h"
#include "Lookups.h"
#include "company/DittaSheet.h"
#include "data/DitteSet.h"
#include "data/SeedDitta.h"
#include "db/RowImage.h"
#include "db/Savepoint.h"
#include "db/WorkKeeping.h"
#include "framework/BoundQuery.h"
#include "registers/CardSnapshot.h"
#include "ui/HeaderCtrl.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "win/msgbox.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

constexpr int kButtonIds[4] = {CDitteDialog::IDC_BUTTON_NEW, CDitteDialog::IDC_BUTTON_MODIFY,
                               CDitteDialog::IDC_BUTTON_DELETE, CDitteDialog::IDC_BUTTON_ACTIVE};
constexpr const wchar_t* kButtonTexts[4] = {L"A&ggiungi", L"&Modifica", L"&Elimina", L"A&ttiva"};

const wchar_t* const kDeleteQuestion =
    L"ATTENZIONE!!! Si sta per eliminare la ditta selezionata, per motivi di sicurezza verrà eliminata soltanto la "
    L"ditta e non i dati a questa correlati. I dati non potranno più essere visualizzati e pertanto occorre prestare "
    L"particolare attenzione a questa operazione. Confermare l'eliminazione?";

wxString JoinName(const wxString& ragSoc, bool hasNome, const wxString& nome)
{
    return hasNome ? ragSoc + " " + nome : ragSoc;
}

// A time of day on day 0 of the date scale: the new company's working hours.
void SetHour(DATE& value, DBSTATUS& status, int hour)
{
    value = hour / 24.0;
    status = DBSTATUS_S_OK;
}

} // namespace

CDitteDialog::CDitteDialog(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione Ditte", IDC_AIUTO, kHelpMovie)
{
    m_rowText = ToWxColour(AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)), 30, 0));
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CDitteDialog::OnInitDialog, this);
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHdnItemclick(e); });
    Bind(wxEVT_LVN_ITEMCHANGED, &CDitteDialog::OnLvnItemchangedListDitte, this, IDC_LIST_DITTE);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnBnClickedButtonModify(); }, IDC_LIST_DITTE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedButtonNew(); }, IDC_BUTTON_NEW);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedButtonModify(); }, IDC_BUTTON_MODIFY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedButtonDelete(); }, IDC_BUTTON_DELETE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedButtonActive(); }, IDC_BUTTON_ACTIVE);
}

void CDitteDialog::CreateControls()
{
    CreateList(IDC_LIST_DITTE, wxSize(330, 220), false,
               {{L"Ragione Sociale", "ColDitta0", 150}, {L"Partita I.v.a.", "ColDitta1", 100},
                {L"Ditta Attiva", "ColDitta2", 50}});
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 4; ++i) {
        m_pButton[i] = new CCustDrawButton(this, kButtonIds[i], kButtonTexts[i], wxDefaultPosition, wxSize(90, 25));
        buttons->Add(m_pButton[i], 0, wxEXPAND | wxBOTTOM, 5);
    }
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_pList, 1, wxEXPAND | wxRIGHT, 7);
    top->Add(buttons, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 1, wxEXPAND | wxALL, 7);
    sizer->Add(CreateButtons(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(sizer);
}

void CDitteDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // Annulla hands the caller back the company it named, whatever was activated since.
    m_nIDDittaOpened = m_nIDDitta;
    AttachHeader(0);
    FillList();
    EnableButtons();
}

wxString CDitteDialog::NameText(const ANAGRAFICHE::_CDitteSetAccessor& ditta)
{
    return JoinName(shvw::Text(ditta.m_RagSoc), ditta.m_NomeStatus != DBSTATUS_S_ISNULL, shvw::Text(ditta.m_Nome));
}

wxString CDitteDialog::FiscalText(const ANAGRAFICHE::_CDitteSetAccessor& ditta)
{
    if (ditta.m_PartIvaStatus != DBSTATUS_S_ISNULL)
        return shvw::Text(ditta.m_PartIva);
    if (ditta.m_CodFiscStatus != DBSTATUS_S_ISNULL)
        return shvw::Text(ditta.m_CodFisc);
    return wxString();
}

// Only what the list shows is read: the logos and notes of every company would weigh for nothing.
void CDitteDialog::FillList()
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDDitta, RagSoc, Nome, PartIva, CodFisc FROM Ditte ORDER BY RagSoc, Nome", {}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        std::wstring ragSoc, nome, partIva, codFisc;
        query.GetValue(1, id);
        query.GetValue(2, ragSoc);
        const bool hasNome = query.GetValue(3, nome) == DBSTATUS_S_OK;
        const bool hasPartIva = query.GetValue(4, partIva) == DBSTATUS_S_OK;
        const bool hasCodFisc = query.GetValue(5, codFisc) == DBSTATUS_S_OK;
        const int row = AppendRow(JoinName(ragSoc, hasNome, nome),
                                  hasPartIva ? wxString(partIva) : hasCodFisc ? wxString(codFisc) : wxString(), id);
        if (id == m_nIDDitta)
            m_pList->SetItemText(row, 2, L"(Attiva)");
    }
}

int CDitteDialog::AppendRow(const wxString& name, const wxString& fiscal, LONG id)
{
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), name);
    m_pList->SetItemText(row, 1, fiscal);
    m_pList->SetItemData(row, id);
    return row;
}

// The active company can be neither deleted nor activated again.
void CDitteDialog::EnableButtons()
{
    const int row = GetSelected();
    const bool other = row >= 0 && GetRowData(row) != m_nIDDitta;
    m_pButton[1]->Enable(row >= 0);
    m_pButton[2]->Enable(other);
    m_pButton[3]->Enable(other);
}

void CDitteDialog::OnLvnItemchangedListDitte(CListItemChangeEvent& event)
{
    event.Skip();
    if (m_bNotify)
        EnableButtons();
}

void CDitteDialog::OnBnClickedButtonActive()
{
    const int row = GetSelected();
    if (row < 0)
        return;
    const int active = GetDataRow(m_nIDDitta);
    if (active >= 0)
        m_pList->SetItemText(active, 2, wxString());
    m_pList->SetItemText(row, 2, L"(Attiva)");
    m_nIDDitta = GetRowData(row);
    EnableButtons();
}

void CDitteDialog::OnBnClickedButtonDelete()
{
    const int row = GetSelected();
    if (row < 0)
        return;
    // Only the company row goes, as the question warns; a failed delete keeps the row listed.
    if (!ConfirmDelete(kDeleteQuestion, L"Ditte", L"IDDitta", GetRowData(row)))
        return;
    m_pList->DeleteItem(row);
    EnableButtons();
}

namespace {

// The company's columns the sheet writes, one by one, as last read from the database.
using ReadColumns = std::vector<std::vector<std::uint8_t>>;

// One attempt at writing the sheet's company over the stored one, all of it or nothing: the
// columns the user left as read take what is stored now (another workstation's change kept), and
// `read` follows them. S_OK when written; S_FALSE, nothing written, when a column the user changed
// was changed otherwise elsewhere meanwhile and `writeOver` is false; DB_E_DELETEDROW when the
// company is gone; a failure otherwise.
HRESULT WriteOverStored(db::CSession& session, ANAGRAFICHE::CDitteSet& ditta, ReadColumns& read, bool writeOver)
{
    db::CSavepoint attempt(session);
    HRESULT hr = attempt.Start();
    if (FAILED(hr))
        return hr;
    // The row held until the write, so that no change lands between the comparison and the write
    // (nothing to hold where the transaction holds the whole database).
    hr = db::HoldRow(session, "Ditte", "IDDitta", ditta.m_IDDitta);
    if (hr != S_OK)
        return FAILED(hr) ? hr : DB_E_DELETEDROW;
    {
        auto stored = std::make_unique<ANAGRAFICHE::CDitteSet>(); // a large record
        stored->m_IDDittaParam = ditta.m_IDDitta;
        hr = stored->OpenRowset(session);
        if (hr == S_OK)
            hr = stored->MoveFirst();
        if (FAILED(hr))
            return hr;
        if (hr != S_OK)
            return DB_E_DELETEDROW;
        const ReadColumns before = registers::CardColumnList(ditta);
        const bool bothChanged = registers::NotShownChanges(read, ditta, *stored, true);
        const ReadColumns after = registers::CardColumnList(ditta);
        for (std::size_t i = 0; i < read.size() && i < before.size() && i < after.size(); ++i)
            if (after[i] != before[i])
                read[i] = after[i];
        if (bothChanged && !writeOver)
            return S_FALSE;
    }
    hr = ditta.SetData(1);
    if (hr != S_OK)
        return FAILED(hr) ? hr : DB_E_DELETEDROW;
    return attempt.Release();
}

} // namespace

void CDitteDialog::OnBnClickedButtonModify()
{
    const int row = GetSelected();
    if (row < 0)
        return;
    m_bNotify = false;
    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>(); // logo, holidays, notes: a large record
    ditta->m_IDDittaParam = GetRowData(row);
    if (ditta->OpenRowset(m_session) == S_OK && ditta->MoveFirst() == S_OK) {
        // What the sheet showed: OK writes only what the user changed of it, and asks before
        // writing over what another workstation changed in the same columns meanwhile.
        ReadColumns read = registers::CardColumnList(*ditta);
        const wxString question =
            registers::ChangedElsewhereQuestion(L"la ditta «" + NameText(*ditta) + L"»", L"scheda", true);
        unsigned page = 0;
        for (;;) {
            CDittaSheet sheet(false, *ditta, m_session, page);
            if (sheet.DoModal() != IDOK || registers::CardColumnList(*ditta) == read)
                break;
            // Written once the sheet has closed, what it took kept for Riprova.
            bool writeOver = false;
            HRESULT hr = S_FALSE;
            for (;;) {
                hr = Write([&] { return WriteOverStored(m_session, *ditta, read, writeOver); });
                if (hr != S_FALSE || AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
                    break;
                writeOver = true;
            }
            if (hr == S_OK) {
                m_pList->SetItemText(row, 0, NameText(*ditta));
                m_pList->SetItemText(row, 1, FiscalText(*ditta));
                m_pList->SetItemData(row, ditta->m_IDDitta);
            }
            // No goes back to the sheet as typed, the other's values in the fields left as read.
            if (hr != S_FALSE)
                break;
            page = static_cast<unsigned>(std::max(sheet.m_sheet.GetActiveIndex(), 0));
        }
    }
    m_bNotify = true;
}

void CDitteDialog::PrepareNew(ANAGRAFICHE::CDitteSet& ditta)
{
    ditta.SetRowsetNull();
    SetHour(ditta.m_OraInizioLavoro, ditta.m_OraInizioLavoroStatus, 8);
    SetHour(ditta.m_OraInizioPausa, ditta.m_OraInizioPausaStatus, 13);
    SetHour(ditta.m_OraFinePausa, ditta.m_OraFinePausaStatus, 14);
    SetHour(ditta.m_OraFineLavoro, ditta.m_OraFineLavoroStatus, 17);
    ditta.m_MesiIva = 3;
    ditta.m_MesiIvaStatus = DBSTATUS_S_OK;
    std::wcscpy(ditta.m_GiorniLav, L"11111000");
    ditta.m_GiorniLavLength = 16;
    ditta.m_GiorniLavStatus = DBSTATUS_S_OK;
}

HRESULT CDitteDialog::InsertNew(db::CSession& session, ANAGRAFICHE::CDitteSet& ditta, LONG idDittaAttiva)
{
    // The company and its base rows are one piece of work: a company the other workstations see
    // is never half seeded, whatever cuts the work short.
    return db::RunInSavepoint(session, [&] {
        HRESULT hr = ditta.Insert(1);
        if (SUCCEEDED(hr))
            hr = ditta.GetData(0);
        if (SUCCEEDED(hr))
            hr = SeedDitta(session, ditta.m_IDDitta, idDittaAttiva);
        return hr;
    });
}

void CDitteDialog::OnBnClickedButtonNew()
{
    m_bNotify = false;
    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>();
    ditta->m_IDDittaParam = 0; // no company has key 0: an empty rowset to insert into
    const HRESULT open = ditta->OpenRowset(m_session);
    if (open == S_OK && ditta->MoveFirst() == S_OK) {
        m_bNotify = true;
        return;
    }
    PrepareNew(*ditta);

    CDittaSheet sheet(true, *ditta, m_session);
    if (sheet.DoModal() == ID_WIZFINISH) {
        // Another workstation writing meanwhile, or the server out of reach, is told with Riprova,
        // the wizard's data kept.
        if (Write([&] {
                const HRESULT hr = InsertNew(m_session, *ditta, m_nIDDitta);
                return SUCCEEDED(hr) ? S_OK : hr;
            }) == S_OK)
            AppendRow(NameText(*ditta), FiscalText(*ditta), ditta->m_IDDitta);
    }
    m_bNotify = true;
}

void CDitteDialog::OnHdnItemclick(wxCommandEvent& event)
{
    const int column = CycleSort(static_cast<CHeaderEvent&>(event).GetItem());
    if (column < 0)
        return;
    const int row = GetSelected();
    const LONG selected = row >= 0 ? GetRowData(row) : 0;
    m_pList->SelectItem(-1);
    SortItems(column, m_header.IsAscending(column));
    if (row >= 0) {
        const int target = GetDataRow(selected);
        Select(target);
        if (target >= 0)
            m_pList->SetItemState(target, LVIS_FOCUSED, LVIS_FOCUSED);
    }
}

void CDitteDialog::SortItems(int column, bool ascending)
{
    const int count = m_pList->GetItemCount();
    if (count < 2)
        return;
    struct Row {
        wxString text[3];
        LPARAM data;
    };
    std::vector<Row> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            rows[i].text[c] = m_pList->GetItemText(i, c);
        rows[i].data = m_pList->GetItemData(i);
    }
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const Row& a, const Row& b) {
        const int order = a.text[column].CmpNoCase(b.text[column]);
        return ascending ? order < 0 : order > 0;
    });
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            m_pList->SetItemText(i, c, rows[i].text[c]);
        m_pList->SetItemData(i, rows[i].data);
    }
}
