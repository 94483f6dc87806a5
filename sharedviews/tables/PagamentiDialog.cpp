#include "tables/PagamentiDialog.h"

#include "framework/BoundQuery.h"
#include "framework/HeldKeys.h"
#include "Lookups.h"
#include "ViewProtocol.h"
#include "data/PagamentiSet.h"
#include "tables/RecordText.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

const wchar_t* const kListSql =
    L"SELECT AggScad, Codice, Descrizione, Durata, EscMese1, \t\t\tEscMese2, EscMese3, FirstPag, GiornoPag, IDDitta, "
    L"IDPagamento, Rate, Riba, \t\t\tTipoDurata, TipoFirstPag, TipoRate FROM Pagamenti WHERE IDDitta = ? AND "
    L"IDPagamento > ?";

const std::vector<wxString> kUnits{L"Giorni", L"Mesi", L"Anni"};
const std::vector<wxString> kKinds{L"Quindicinali", L"Mensili", L"Bimestrali", L"Trimestrali", L"Semestrali", L"Annuali"};
const std::vector<wxString> kMonths{L"",       L"Gennaio", L"Febbraio",  L"Marzo",   L"Aprile",   L"Maggio",  L"Giugno",
                                    L"Luglio", L"Agosto",  L"Settembre", L"Ottobre", L"Novembre", L"Dicembre"};

// A 16-bit column: its value when given, `fallback` when null.
short Value(short value, DBSTATUS status, short fallback)
{
    return status == DBSTATUS_S_OK ? value : fallback;
}

void SetShort(short& value, DBSTATUS& status, long number, bool given)
{
    value = static_cast<short>(number);
    status = given ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

int Selection(const wxChoice* choice)
{
    return choice->GetSelection();
}

} // namespace

CPagamentiDialog::CPagamentiDialog(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione Pagamenti", IDC_AIUTO, 0)
{
    // Its rows are written only by its own commands.
    m_bOwnWritesOnly = true;
    m_bShadeSorted = false;
    m_nMinStoredWidth = 0;
    CreateControls();
    CreateAccelerators();
    Bind(wxEVT_INIT_DIALOG, &CPagamentiDialog::OnInitDialog, this);
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHdnItemclickListPagamenti(e); });
    Bind(wxEVT_BUTTON, &CPagamentiDialog::OnOK, this, wxID_OK);
    m_pDurata->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditDurata(); });
    m_pTipoDurata->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnEnChangeEditDurata(); });
    m_pTipoRate->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnEnChangeEditDurata(); });
    m_pCodice->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditCodice(); });
    TrackErasingKeys(m_pCodice, m_bErasing);
}

wxTextCtrl* CPagamentiDialog::AddNumber(wxWindow* parent, wxSizer* row, int id, int spinId)
{
    auto* edit = new wxTextCtrl(parent, id, L"0", wxDefaultPosition, wxSize(60, -1));
    SetEditStyle(edit, ES_NUMBER);
    auto* spin = new wxSpinButton(parent, spinId, wxDefaultPosition, wxSize(-1, edit->GetBestSize().y),
                                  wxSP_VERTICAL | wxSP_ARROW_KEYS);
    spin->SetRange(0, 32767);
    // The arrows step the number the edit shows, which raises the edit's own change.
    auto step = [edit, spin](wxSpinEvent& event, int delta) {
        const long value = std::clamp(ParseInteger(edit->GetValue(), 1) + delta, 0L, 32767L);
        spin->SetValue(static_cast<int>(value));
        edit->SetValue(FormatInteger(value));
        event.Veto();
    };
    spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent& e) { step(e, 1); });
    spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent& e) { step(e, -1); });
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    return edit;
}

wxChoice* CPagamentiDialog::AddChoice(wxSizer* row, int id, const std::vector<wxString>& entries)
{
    auto* choice = new wxChoice(this, id);
    for (const wxString& entry : entries)
        choice->Append(entry);
    row->Add(choice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    return choice;
}

void CPagamentiDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    CreateList(IDC_LIST_PAGAMENTI, wxSize(420, 180), false,
               {{L"Codice", "ColPag0", 100}, {L"Descrizione", "ColPag1", 150}, {L"Durata", "ColPag2", 50},
                {L"Numero Rate", "ColPag3", 50}});
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Pagamento (Ctrl+Ins)"},
                            {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Pagamento (Ctrl+S)"},
                            {ID_ELIMINA, L"&Elimina", TTI_DELETE, L"Elimina Pagamento (Ctrl+Canc)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    EnableTools(false);

    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    auto label = [&](const wchar_t* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(L"&Codice:");
    m_pCodice = new wxTextCtrl(this, IDC_CODICE);
    m_pCodice->SetMaxLength(10);
    SetEditStyle(m_pCodice, ES_UPPERCASE);
    grid->Add(m_pCodice, 0, wxEXPAND);
    label(L"&Descrizione:");
    m_pDescrizione = new wxTextCtrl(this, IDC_DESCRIZIONE);
    m_pDescrizione->SetMaxLength(100);
    grid->Add(m_pDescrizione, 1, wxEXPAND);

    std::vector<wxString> days;
    for (int day = 1; day <= 31; ++day)
        days.push_back(wxString::Format(L"%d", day));
    label(L"Durata Pa&gamento:");
    auto* durata = new wxBoxSizer(wxHORIZONTAL);
    m_pDurata = AddNumber(this, durata, IDC_DURATA, IDC_SPIN_DURATA);
    m_pTipoDurata = AddChoice(durata, IDC_TIPODURATA, kUnits);
    durata->Add(new wxStaticText(this, wxID_ANY, L"Gio&rno:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    m_pGiornoPag = AddChoice(durata, IDC_GIORNOPAG, days);
    grid->Add(durata);
    label(L"&Numero Rate:");
    auto* rate = new wxBoxSizer(wxHORIZONTAL);
    m_pRate = AddNumber(this, rate, IDC_RATE, IDC_SPIN_RATE);
    m_pTipoRate = AddChoice(rate, IDC_TIPORATE, kKinds);
    grid->Add(rate);
    label(L"&Primo Pagamento:");
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    m_pFirstPag = AddNumber(this, first, IDC_FIRSTPAG, IDC_SPIN_FIRSTPAG);
    m_pTipoFirstPag = AddChoice(first, IDC_TIPOFIRSTPAG, kUnits);
    grid->Add(first);
    label(L"Mesi da &Escludere:");
    auto* months = new wxBoxSizer(wxHORIZONTAL);
    const int monthIds[3] = {IDC_ESCMESE1, IDC_ESCMESE2, IDC_ESCMESE3};
    for (int i = 0; i < 3; ++i)
        m_pEscMese[i] = AddChoice(months, monthIds[i], kMonths);
    grid->Add(months);
    grid->AddSpacer(0);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    m_pAggScad = new wxCheckBox(this, IDC_AGGSCAD, L"Notifica &Scadenze");
    m_pRiba = new wxCheckBox(this, IDC_RIBA, L"RI.&BA.");
    checks->Add(m_pAggScad, 0, wxRIGHT, 20);
    checks->Add(m_pRiba);
    grid->Add(checks);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    // Help goes to the frame, with or without the maker's site.
    FindWindow(IDC_AIUTO)->Enable();
    SetSizerAndFit(top);
}

void CPagamentiDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    m_bArmed = true;
    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    AttachHeader(0);
    FillData();
}

int CPagamentiDialog::DurataDays(int kind)
{
    switch (kind) {
    case DURATA_MESI: return 30;
    case DURATA_ANNI: return 360;
    default: return 1;
    }
}

int CPagamentiDialog::RateDays(int kind)
{
    static const int days[] = {15, 30, 60, 90, 180, 360};
    return kind >= 0 && kind <= RATE_ANNUALI ? days[kind] : 1;
}

short CPagamentiDialog::GetNumRate(long days, short kind)
{
    if (kind < 0 || kind > RATE_ANNUALI)
        return 0;
    return static_cast<short>(days / RateDays(kind));
}

wxString CPagamentiDialog::DurataText(int durata, bool hasKind, int kind)
{
    wxString text = wxString::Format(L"%d", durata);
    if (!hasKind)
        return text;
    static const wchar_t* const one[] = {L" Giorno", L" Mese", L" Anno"};
    static const wchar_t* const many[] = {L" Giorni", L" Mesi", L" Anni"};
    if (kind >= DURATA_GIORNI && kind <= DURATA_ANNI)
        text += durata > 1 ? many[kind] : one[kind];
    return text;
}

wxString CPagamentiDialog::RateText(int rate, bool hasKind, int kind)
{
    wxString text = wxString::Format(L"%d", rate);
    if (hasKind && kind >= 0 && kind <= RATE_ANNUALI)
        text += L" " + kKinds[kind];
    return text;
}

long CPagamentiDialog::CellDays(const wxString& text, int column)
{
    const long number = ParseInteger(text, 1);
    auto after = [&](const wchar_t* word) { return text.find(word, 1) != wxString::npos; };
    if (column == 2)
        return number * (after(L"Mes") ? 30 : after(L"Ann") ? 360 : 1);
    for (int kind = RATE_QUINDICINALI; kind <= RATE_ANNUALI; ++kind)
        if (after(kKinds[kind].wc_str()))
            return number * RateDays(kind);
    return number;
}

wxString CPagamentiDialog::CodePattern(const wxString& typed)
{
    wxString pattern;
    for (wxUniChar c : typed) {
        if (c == L'%' || c == L'_' || c == L'\\')
            pattern += L'\\';
        pattern += c == L'*' ? wxUniChar(L'%') : c;
    }
    return pattern + L"%";
}

void CPagamentiDialog::WriteRow(int row, const TABELLE::CPagamentiSet& set)
{
    m_pList->SetItemText(row, 0, GetTextColumn(set.m_Codice, set.m_CodiceStatus));
    m_pList->SetItemText(row, 1, GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus));
    m_pList->SetItemText(row, 2,
                         set.m_DurataStatus == DBSTATUS_S_OK
                             ? DurataText(set.m_Durata, set.m_TipoDurataStatus == DBSTATUS_S_OK, set.m_TipoDurata)
                             : wxString());
    m_pList->SetItemText(row, 3,
                         set.m_RateStatus == DBSTATUS_S_OK
                             ? RateText(set.m_Rate, set.m_TipoRateStatus == DBSTATUS_S_OK, set.m_TipoRate)
                             : wxString());
    m_pList->SetItemData(row, set.m_IDPagamento);
}

void CPagamentiDialog::FillData()
{
    m_bArmed = false;
    shvw::CWaitCursor wait;
    bool ascending = true;
    const int sorted = SortedColumn(ascending);
    wxString sql = kListSql;
    if (sorted == 0)
        sql += ascending ? L" ORDER BY Codice" : L" ORDER BY Codice DESC";
    else if (sorted == 1)
        sql += ascending ? L" ORDER BY Descrizione" : L" ORDER BY Descrizione DESC";
    else
        // Rows of equal days keep the key order on both engines.
        sql += L" ORDER BY IDPagamento";

    TABELLE::CPagamentiSet set;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDPagamentoParam = 0;
    HRESULT hr = set.Open(m_session, sql.wc_str());
    if (hr != S_OK) {
        GetOleError(hr);
        m_bArmed = true;
        return;
    }
    // The rows are reused; the selection follows the current term, set below.
    m_pList->SelectItem(-1);
    int count = 0;
    for (hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        if (!IsDeletePending(set.m_IDPagamento)) // a term deleted at OK is not listed
            WriteRow(ListRow(count++), set);
    set.Close();
    for (int row = m_pList->GetItemCount() - 1; row >= count; --row)
        m_pList->DeleteItem(row);
    if (sorted == 2 || sorted == 3)
        SortItems(sorted, ascending ? 1 : 0);
    EndRefill(count, m_nIDPagamento);
    if (count == 0) {
        m_pTipoDurata->SetSelection(0);
        m_pTipoRate->SetSelection(0);
        m_pTipoFirstPag->SetSelection(0);
        m_pGiornoPag->SetSelection(0);
    }
}

void CPagamentiDialog::SortItems(int column, int ascending)
{
    const int count = m_pList->GetItemCount();
    if (count < 2)
        return;
    shvw::CWaitCursor wait;
    struct Row {
        long days;
        std::vector<wxString> texts;
        LPARAM data;
    };
    std::vector<Row> rows;
    const int columns = m_pList->GetColumnCount();
    for (int i = 0; i < count; ++i) {
        Row row{CellDays(m_pList->GetItemText(i, column), column), {}, m_pList->GetItemData(i)};
        for (int c = 0; c < columns; ++c)
            row.texts.push_back(m_pList->GetItemText(i, c));
        rows.push_back(std::move(row));
    }
    // Equal days keep their order, as exchanging only rows out of order does.
    std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
        return ascending ? a.days < b.days : a.days > b.days;
    });
    const bool armed = m_bArmed;
    m_bArmed = false;
    int current = -1;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < columns; ++c)
            m_pList->SetItemText(i, c, rows[i].texts[c]);
        m_pList->SetItemData(i, rows[i].data);
        if (static_cast<LONG>(rows[i].data) == m_nIDPagamento)
            current = i;
    }
    // The highlight goes with the term in the fields, not with the row position.
    if (GetSelected() >= 0 && current >= 0)
        Select(current);
    m_bArmed = armed;
}

void CPagamentiDialog::OnTool(int id)
{
    switch (id) {
    case ID_INSERISCI: OnAddPag(); break;
    case ID_SALVA: OnSavePag(); break;
    case ID_ELIMINA: OnDelPag(); break;
    }
}

void CPagamentiDialog::OnRefresh()
{
    const int row = GetSelected();
    m_nIDPagamento = row >= 0 ? static_cast<LONG>(m_pList->GetItemData(row)) : 0;
    EnableTools(row >= 0);
    RetriveData();
}

void CPagamentiDialog::ClearFields()
{
    m_pCodice->ChangeValue(wxString());
    m_pDescrizione->ChangeValue(wxString());
    for (wxTextCtrl* edit : {m_pDurata, m_pRate, m_pFirstPag})
        edit->ChangeValue(L"0");
    for (int id : {IDC_SPIN_DURATA, IDC_SPIN_RATE, IDC_SPIN_FIRSTPAG})
        static_cast<wxSpinButton*>(FindWindow(id))->SetValue(0);
    for (wxChoice* choice : {m_pTipoDurata, m_pGiornoPag, m_pTipoFirstPag, m_pEscMese[0], m_pEscMese[1], m_pEscMese[2]})
        choice->SetSelection(0);
    m_pTipoRate->SetSelection(RATE_MENSILI);
    m_pAggScad->SetValue(false);
    m_pRiba->SetValue(false);
}

void CPagamentiDialog::RetriveData()
{
    m_bArmed = false;
    TABELLE::CPagamentiSet set;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDPagamentoParam = m_nIDPagamento;
    if (m_nIDPagamento <= 0 || set.OpenRowset(m_session) != S_OK || set.MoveFirst() != S_OK) {
        set.Close();
        ClearFields();
        m_bArmed = true;
        return;
    }
    m_pCodice->ChangeValue(GetTextColumn(set.m_Codice, set.m_CodiceStatus));
    m_pDescrizione->ChangeValue(GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus));
    const std::pair<wxTextCtrl*, short> numbers[] = {{m_pDurata, Value(set.m_Durata, set.m_DurataStatus, 0)},
                                                     {m_pRate, Value(set.m_Rate, set.m_RateStatus, 0)},
                                                     {m_pFirstPag, Value(set.m_FirstPag, set.m_FirstPagStatus, 0)}};
    const int spins[] = {IDC_SPIN_DURATA, IDC_SPIN_RATE, IDC_SPIN_FIRSTPAG};
    for (int i = 0; i < 3; ++i) {
        numbers[i].first->ChangeValue(wxString::Format(L"%d", numbers[i].second));
        static_cast<wxSpinButton*>(FindWindow(spins[i]))->SetValue(std::clamp<int>(numbers[i].second, 0, 32767));
    }
    auto select = [](wxChoice* choice, int entry) {
        choice->SetSelection(entry >= 0 && entry < static_cast<int>(choice->GetCount()) ? entry : wxNOT_FOUND);
    };
    select(m_pTipoDurata, Value(set.m_TipoDurata, set.m_TipoDurataStatus, 0));
    select(m_pGiornoPag, set.m_GiornoPagStatus == DBSTATUS_S_OK ? set.m_GiornoPag - 1 : 0);
    select(m_pTipoRate, Value(set.m_TipoRate, set.m_TipoRateStatus, RATE_MENSILI));
    select(m_pTipoFirstPag, Value(set.m_TipoFirstPag, set.m_TipoFirstPagStatus, 0));
    m_pAggScad->SetValue(Value(set.m_AggScad, set.m_AggScadStatus, 0) != 0);
    m_pRiba->SetValue(Value(set.m_Riba, set.m_RibaStatus, 0) != 0);
    select(m_pEscMese[0], Value(set.m_EscMese1, set.m_EscMese1Status, 0));
    select(m_pEscMese[1], Value(set.m_EscMese2, set.m_EscMese2Status, 0));
    select(m_pEscMese[2], Value(set.m_EscMese3, set.m_EscMese3Status, 0));
    set.Close();
    m_bArmed = true;
}

bool CPagamentiDialog::ReadFields(TABELLE::CPagamentiSet& set)
{
    SetTextColumn(set.m_Codice, set.m_CodiceLength, set.m_CodiceStatus, m_pCodice->GetValue());
    SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, m_pDescrizione->GetValue());
    const long durata = ParseInteger(m_pDurata->GetValue(), 1);
    const long rate = ParseInteger(m_pRate->GetValue(), 1);
    const long firstPag = ParseInteger(m_pFirstPag->GetValue(), 1);
    SetShort(set.m_Durata, set.m_DurataStatus, durata, durata >= 1);
    SetShort(set.m_TipoDurata, set.m_TipoDurataStatus, Selection(m_pTipoDurata), Selection(m_pTipoDurata) >= 0);
    SetShort(set.m_GiornoPag, set.m_GiornoPagStatus, Selection(m_pGiornoPag) + 1, true);
    SetShort(set.m_Rate, set.m_RateStatus, rate, rate >= 1);
    SetShort(set.m_TipoRate, set.m_TipoRateStatus, Selection(m_pTipoRate), Selection(m_pTipoRate) >= 0);
    SetShort(set.m_FirstPag, set.m_FirstPagStatus, firstPag, firstPag >= 1);
    SetShort(set.m_TipoFirstPag, set.m_TipoFirstPagStatus, Selection(m_pTipoFirstPag), Selection(m_pTipoFirstPag) >= 0);
    short* months[3] = {&set.m_EscMese1, &set.m_EscMese2, &set.m_EscMese3};
    DBSTATUS* monthStatus[3] = {&set.m_EscMese1Status, &set.m_EscMese2Status, &set.m_EscMese3Status};
    int month[3];
    for (int i = 0; i < 3; ++i) {
        month[i] = Selection(m_pEscMese[i]);
        SetShort(*months[i], *monthStatus[i], month[i], month[i] >= 1);
    }
    SetShort(set.m_AggScad, set.m_AggScadStatus, m_pAggScad->GetValue() ? 1 : 0, true);
    SetShort(set.m_Riba, set.m_RibaStatus, m_pRiba->GetValue() ? 1 : 0, true);

    // The same month twice: the pairs in this order, the focus on the later combo.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& pair : pairs)
        if (month[pair[0]] >= 1 && month[pair[0]] == month[pair[1]]) {
            AfxMessageBox(L"Si è selezionato lo stesso mese!", MB_OK | MB_ICONINFORMATION, this);
            m_pEscMese[pair[1]]->SetFocus();
            return false;
        }

    const int tipoDurata = set.m_TipoDurataStatus == DBSTATUS_S_OK ? set.m_TipoDurata : -1;
    const long days = set.m_DurataStatus == DBSTATUS_S_OK ? durata * DurataDays(tipoDurata) : 0;
    if (days < 1) {
        // No duration: no instalments and no months to skip.
        for (DBSTATUS* status : {&set.m_DurataStatus, &set.m_RateStatus, &set.m_TipoRateStatus, monthStatus[0],
                                 monthStatus[1], monthStatus[2]})
            *status = DBSTATUS_S_ISNULL;
        return true;
    }
    const int kind = set.m_TipoRateStatus == DBSTATUS_S_OK ? set.m_TipoRate : -1;
    const long instalments = set.m_RateStatus == DBSTATUS_S_OK ? rate * RateDays(kind) : 0;
    if (instalments != days) {
        AfxMessageBox(wxString::Format(L"Numero di rate non corrispondente! Dovrebbero essere %d",
                                       static_cast<int>(days / RateDays(kind))),
                      MB_OK | MB_ICONINFORMATION, this);
        m_pRate->SetFocus();
        return false;
    }
    return true;
}

void CPagamentiDialog::OnAddPag()
{
    if (!CheckRequired(m_pCodice) || !CheckRequired(m_pDescrizione))
        return;
    TABELLE::CPagamentiSet set;
    if (Write([&] {
            set.Close();
            set.m_IDDittaParam = m_nIDDitta;
            set.m_IDPagamentoParam = 0; // an empty rowset to insert into
            HRESULT hr = set.OpenRowset(m_session);
            if (hr != S_OK)
                return FAILED(hr) ? hr : E_FAIL;
            // The fields' checks tell what they refuse.
            if (!ReadFields(set))
                return S_FALSE;
            set.m_IDDitta = m_nIDDitta;
            set.m_IDDittaStatus = DBSTATUS_S_OK;
            hr = set.Insert(1);
            if (hr == S_OK)
                hr = set.GetData(0);
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK) {
        set.Close();
        return;
    }
    m_nIDPagamento = set.m_IDPagamento;
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), wxString());
    WriteRow(row, set);
    set.Close();
    m_bArmed = false;
    Select(row);
    m_bArmed = true;
}

void CPagamentiDialog::OnSavePag()
{
    if (!CheckRequired(m_pCodice) || !CheckRequired(m_pDescrizione))
        return;
    const int row = GetSelected();
    if (row < 0) {
        AfxMessageBox(L"Impossibile salvare i dati del pagamento!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    TABELLE::CPagamentiSet set;
    if (WriteShown(m_nIDPagamento, [&] {
            set.Close();
            set.m_IDDittaParam = m_nIDDitta;
            set.m_IDPagamentoParam = m_nIDPagamento;
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK)
                hr = set.MoveFirst();
            // A term deleted meanwhile is no row to move to.
            if (hr != S_OK)
                return FAILED(hr) ? hr : DB_E_DELETEDROW;
            const LONG ditta = set.m_IDDitta;
            // The fields' checks tell what they refuse.
            if (!ReadFields(set))
                return S_FALSE;
            set.m_IDDitta = ditta;
            hr = set.SetData(1);
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK) {
        set.Close();
        return;
    }
    WriteRow(row, set);
    set.Close();
}

void CPagamentiDialog::OnDelPag()
{
    const TableDelete what{L"Pagamenti", L"IDPagamento",
                           UsesOf(m_nIDDitta,
                                  {
                                      {L"SELECT IDPagamento FROM Bolle WHERE IDDitta = ? AND IDPagamento = ?",
                                       L"%s utilizzato nei d.d.t., impossibile continuare!"},
                                      {L"SELECT IDPagamento FROM Clienti WHERE IDDitta = ? AND IDPagamento = ?",
                                       L"%s utilizzato nei clienti, impossibile continuare!"},
                                      {L"SELECT IDPagamento FROM Fatture WHERE IDDitta = ? AND IDPagamento = ?",
                                       L"%s utilizzato nelle fatture, impossibile continuare!"},
                                      {L"SELECT IDPagamento FROM Fornitori WHERE IDDitta = ? AND IDPagamento = ?",
                                       L"%s utilizzato nei fornitori, impossibile continuare!"},
                                  }),
                           [this](LONG key) {
                               return shvw::ExecuteBound(m_session, L"DELETE FROM Pagamenti WHERE IDPagamento = ?",
                                                         {key});
                           }};
    const int row = DeleteSelectedAtOk(1, L"Eliminare definitivamente il pagamento: %s?", what);
    if (row < 0)
        return;
    RemoveDeletedRow(row);
    FlushRefresh();
}

void CPagamentiDialog::OnDeletesRefused()
{
    FillData();
    FlushRefresh();
}

void CPagamentiDialog::OnLanded()
{
    m_nIDPagamento = StoredKey("Pagamenti", m_nIDPagamento);
}

db::DraftSetup CPagamentiDialog::DraftSetup() const
{
    db::DraftSetup setup;
    setup.tables = {"Pagamenti"};
    return setup;
}

void CPagamentiDialog::OnEnChangeEditDurata()
{
    if (!m_bArmed)
        return;
    long days = ParseInteger(m_pDurata->GetValue(), 1);
    const int unit = m_pTipoDurata->GetSelection();
    if (unit == DURATA_MESI || unit == DURATA_ANNI)
        days *= DurataDays(unit);
    const short count = GetNumRate(days, static_cast<short>(m_pTipoRate->GetSelection()));
    m_bArmed = false;
    m_pRate->ChangeValue(wxString::Format(L"%d", count));
    m_bArmed = true;
}

void CPagamentiDialog::OnEnChangeEditCodice()
{
    if (!m_bArmed || m_bErasing)
        return;
    const wxString typed = m_pCodice->GetValue();
    if (typed.empty() || ((typed[0].GetValue() & 0x7F) >= '1' && (typed[0].GetValue() & 0x7F) <= '9'))
        return;
    const std::vector<SqlParam> values{CodePattern(typed).ToStdWstring(), m_nIDDitta};
    shvw::CBoundQuery count;
    if (shvw::OpenBound(count, m_session,
                        L"SELECT COUNT(Codice) AS Totale FROM Pagamenti WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ?",
                        values) != S_OK ||
        count.MoveFirst() != S_OK)
        return;
    std::wstring total;
    count.GetValue(1, total);
    count.Close();
    const long found = ParseInteger(total, 1);
    if (found <= 0)
        return;
    shvw::CBoundQuery highest;
    if (shvw::OpenBound(highest, m_session,
                        L"SELECT Codice FROM Pagamenti WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
                        L"ORDER BY Codice DESC",
                        values) != S_OK ||
        highest.MoveFirst() != S_OK)
        return;
    std::wstring code;
    const bool given = highest.GetValue(1, code) == DBSTATUS_S_OK;
    highest.Close();
    if (!given || code.empty())
        return;
    const wxString top = wxString(code).Left(10);
    const wxString number = wxString::Format(L"%d", static_cast<int>(found + 1));
    if (typed.length() >= top.length())
        return;
    const wxString proposal =
        number.length() < top.length() ? top.Left(top.length() - number.length()) + number : top + number;
    m_bArmed = false;
    m_pCodice->ChangeValue(proposal);
    m_pCodice->SetSelection(static_cast<long>(typed.length()), -1);
    m_bArmed = true;
}

void CPagamentiDialog::OnHdnItemclickListPagamenti(wxCommandEvent& event)
{
    if (CycleSort(static_cast<CHeaderEvent&>(event).GetItem()) >= 0)
        FillData();
}

void CPagamentiDialog::OnHelp(wxCommandEvent&)
{
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
    if (frame)
        SendMessage(frame, WM_ONLINEHELP, 0, 0);
}

void CPagamentiDialog::OnOK(wxCommandEvent&)
{
    // No save on OK; the term current at closing goes back however the dialog ends.
    SettleRefresh();
    CommitAndClose();
}
