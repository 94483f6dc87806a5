/*
 * Edits the head of an order in memory and checks it against the database, while the record itself
 * is written elsewhere. The controls are built first, the party list is then filled from the
 * record, and DoDataExchange carries the values between controls and record. The party kind kept
 * in the record decides which table, Clienti or Fornitori, the lookups read, so it has to change
 * before the list is refilled. Handlers that fill one field from another share m_bNotify, which is
 * switched off while the program itself writes to a control. At the end ConfirmNumber settles the
 * order number and may replace a proposed one.
 */
#include "docviews/FirstOrd.h"

#include "ComboBoxExExt.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/ClientiSet.h"
#include "data/FornitoriSet.h"
#include "data/NextNumeroOrdine.h"
#include "db/ExpressionSql.h"
#include "db/LockWait.h"
#include "db/Utf8.h"
#include "docviews/OrderCommands.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Takes only the day from `st`: its own time fields are ignored and the hour comes from the
// arguments, midnight by default. BuildControls passes 23, 59, 59 for the period's end, so that
// the last day lies wholly inside the calendar's range.
COleDateTime DateOf(const SYSTEMTIME& st, int hour = 0, int minute = 0, int second = 0)
{
    return COleDateTime(st.wYear, st.wMonth, st.wDay, hour, minute, second);
}

// Day-first text of a period bound, the form in which DoDataExchange hands both bounds to the date
// exchange.
wxString PeriodText(const SYSTEMTIME& st)
{
    return DateOf(st).Format("%d/%m/%Y");
}

} // namespace

CFirstOrd::CFirstOrd() : CCardPage(IDD, "Intestazione")
{
    // Bound after the card pages' help, so that it answers first: the orders' own video.
    Bind(wxEVT_MENU, &CFirstOrd::OnHelp, this, ID_HELP);
    // wxEVT_TOOL is the same event type as wxEVT_MENU, so a menu command carrying one of these ids
    // reaches the same handler as the button beside the code field.
    Bind(wxEVT_TOOL, &CFirstOrd::OnNewCF, this, ID_NEW_CF);
    Bind(wxEVT_TOOL, &CFirstOrd::OnOpenCF, this, ID_OPEN_CF);
}

// The date range is read from m_stDataIni and m_stDataFin while the controls are built, so both
// must be set by then; a zero year in either leaves the calendar without limits.
void CFirstOrd::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxFlexGridSizer(4, 6, 8);
    top->AddGrowableCol(3, 1);
    auto* numero = new wxTextCtrl(this, IDC_EDIT_NUMERO, wxString(), wxDefaultPosition, wxSize(FromDIP(110), -1));
    SetEditStyle(numero, ES_UPPERCASE);
    // The same limit of 10 is given to the exchange of this field in DoDataExchange; the two must
    // change together, as must the 255 of the description.
    numero->SetMaxLength(10);
    top->Add(new wxStaticText(this, wxID_ANY, "&Numero:"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(numero, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Data:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    auto* date = new wxDatePickerCtrl(this, IDC_DATA, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                      wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    // The calendar offers only the days of the view's period (the exchange refuses the others).
    if (m_stDataIni.wYear > 0 && m_stDataFin.wYear > 0)
        date->SetRange(DateOf(m_stDataIni).ToWxDateTime(), DateOf(m_stDataFin, 23, 59, 59).ToWxDateTime());
    top->Add(date, 1, wxEXPAND);
    main->Add(top, 0, wxEXPAND | wxBOTTOM, 6);

    auto* descr = new wxBoxSizer(wxHORIZONTAL);
    descr->Add(new wxStaticText(this, wxID_ANY, "D&escrizione:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* descrizione = new wxTextCtrl(this, IDC_EDIT_DESCRIZIONE);
    descrizione->SetMaxLength(255);
    descr->Add(descrizione, 1, wxEXPAND);
    main->Add(descr, 0, wxEXPAND | wxBOTTOM, 8);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, " Dati Cliente/Fornitore ");
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP opens the group and the next button joins it, so choosing one clears the other.
    // Saving relies on this: it reads only m_rbCli and takes its being off as supplier.
    m_rbCli = new wxRadioButton(this, IDC_RADIO_CLI, "&Clienti", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_rbFor = new wxRadioButton(this, IDC_RADIO_FOR, "Fo&rnitori");
    radios->Add(m_rbCli, 0, wxRIGHT, 16);
    radios->Add(m_rbFor, 0);
    group->Add(radios, 0, wxALL, 6);
    auto* party = new wxFlexGridSizer(2, 6, 8);
    party->AddGrowableCol(1, 1);
    m_edCode = new wxTextCtrl(this, IDC_EDIT_CODCF, wxString(), wxDefaultPosition, wxSize(FromDIP(120), -1));
    SetEditStyle(m_edCode, ES_UPPERCASE);
    // WriteCode's callers cut the stored code to the same 10 characters.
    m_edCode->SetMaxLength(10);
    auto* code = new wxBoxSizer(wxHORIZONTAL);
    code->Add(FieldWithTools(m_edCode, {{ID_NEW_CF, TTI_INSERT}, {ID_OPEN_CF, TTI_FIND}}), 0, wxALIGN_CENTER_VERTICAL);
    party->Add(new wxStaticText(this, wxID_ANY, "Codice C/&F:"), 0, wxALIGN_CENTER_VERTICAL);
    party->Add(code, 0, wxEXPAND);
    // The drawn combo: the toolkit's sorted list inserts each entry in a time that grows with
    // the list, so the page sorts the entries itself and hands them over in one batch.
    m_cmbCliFor = new CComboBoxExExt(this, IDC_COMBO_CF, wxDefaultPosition, wxSize(FromDIP(300), -1));
    party->Add(new wxStaticText(this, wxID_ANY, "Clien&te/Fornitore:"), 0, wxALIGN_CENTER_VERTICAL);
    party->Add(m_cmbCliFor, 1, wxEXPAND);
    group->Add(party, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    main->Add(group, 0, wxEXPAND | wxBOTTOM, 8);

    auto* sped = new wxBoxSizer(wxHORIZONTAL);
    sped->Add(new wxStaticText(this, wxID_ANY, "Tipo di Spedi&zione:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // The position of an entry is its meaning: CheckSped receives the selected index as the kind,
    // so 1 must stay Fax and 2 Posta Elettronica, as in SPED_FAX and SPED_EMAIL. The blank entry
    // at 0 is the choice that needs no address.
    const wxString kinds[] = {"", "Fax", "Posta Elettronica"};
    m_cmbSped = new wxChoice(this, IDC_COMBO_SPED, wxDefaultPosition, wxSize(FromDIP(200), -1), 3, kinds);
    sped->Add(m_cmbSped, 0);
    main->Add(sped, 0, wxBOTTOM, 8);

    auto* notes = new wxBoxSizer(wxHORIZONTAL);
    notes->Add(new wxStaticText(this, wxID_ANY, "N&ote:"), 0, wxRIGHT, 8);
    notes->Add(new wxTextCtrl(this, IDC_EDIT_NOTE, wxString(), wxDefaultPosition, wxSize(-1, FromDIP(90)),
                              wxTE_MULTILINE | wxTE_PROCESS_ENTER),
               1, wxEXPAND);
    main->Add(notes, 1, wxEXPAND);
    EndLayout(main);

    WatchHeldKeys(m_edCode);
    m_edCode->Bind(wxEVT_TEXT, &CFirstOrd::OnEnChangeEditCodcf, this);
    // A party chosen by the user shows its code and must be able to receive the order as chosen.
    m_cmbCliFor->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        // Both steps run from one handler because neither skips the event: of two separate
        // bindings, wx would call only the one bound last.
        OnCbnSelendokComboCf(event);
        OnCbnSelendokComboSped(event);
    });
    m_rbCli->Bind(wxEVT_RADIOBUTTON, &CFirstOrd::OnBnClickedRadioCli, this);
    m_rbFor->Bind(wxEVT_RADIOBUTTON, &CFirstOrd::OnBnClickedRadioFor, this);
    m_cmbSped->Bind(wxEVT_CHOICE, &CFirstOrd::OnCbnSelendokComboSped, this);
}

void CFirstOrd::OnInitDialog()
{
    SetKeys({{'N', ID_NEW_CF}, {'O', ID_OPEN_CF}});
    // The party stored in the record is selected again. An id below 1 selects the first party of
    // the list, and an id that is not in the list leaves nothing selected.
    if (m_pOrdine) {
        if (IsCliente())
            FillClienti(m_pOrdine->m_IDCliFor);
        else
            FillForn(m_pOrdine->m_IDCliFor);
    }
    UpdateToolTips();
    wxCommandEvent none;
    // The handler ignores its argument, so an empty event is enough. It compares the kind selected
    // at this moment with the party just selected; with no kind selected it changes nothing.
    OnCbnSelendokComboSped(none);
}

BOOL CFirstOrd::OnSetActive()
{
    // Back is not offered, since no page comes before this one.
    SetWizardButtons(PSWIZB_NEXT);
    return CCardPage::OnSetActive();
}

// Reads the record, not the radio buttons, so whoever changes the kind must write m_CliFor (1
// customer, 0 supplier) before calling anything that depends on it. Without a record the answer is
// supplier.
bool CFirstOrd::IsCliente() const
{
    return m_pOrdine && m_pOrdine->m_CliFor != 0;
}

// The texts depend on the party kind, which is why both radio handlers call UpdateToolTips after
// changing it.
wxString CFirstOrd::ToolTipText(int id) const
{
    if (!m_pOrdine)
        return wxString();
    const bool cliente = IsCliente();
    switch (id) {
    case ID_NEW_CF: return cliente ? "Nuovo Cliente (Ctrl+N)" : "Nuovo Fornitore (Ctrl+N)";
    case ID_OPEN_CF: return cliente ? "Visualizza Cliente (Ctrl+O)" : "Visualizza Fornitore (Ctrl+O)";
    default: return wxString();
    }
}

// Runs both ways, by m_bSaveAndValidate. Number and date are exchanged before the duplicate check
// because it needs both from the record; a refused number has therefore already replaced the old
// one there.
void CFirstOrd::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pOrdine)
        return;
    MOVIMENTI::COrdiniSet& r = *m_pOrdine;
    const bool saving = pDX->m_bSaveAndValidate;
    // Filling the controls would otherwise set off the code search and the party lookup. The guard
    // covers the whole exchange, early exits included.
    CHandlersOff off(m_bNotify);
    DDX_OleDBText(pDX, IDC_EDIT_NUMERO, r.m_Numero, r.m_NumeroLength, r.m_NumeroStatus, 10, FALSE, FALSE);
    DDX_OleDBDate(pDX, IDC_DATA, r.m_Data, r.m_DataStatus, FALSE, PeriodText(m_stDataIni), PeriodText(m_stDataFin));
    // The proposed number left unchanged is not refused here: if another order took it
    // meanwhile, the confirmation at Finish gives this one the next free number.
    if (saving && r.m_NumeroStatus == DBSTATUS_S_OK &&
        (m_strNumProposto.empty() || shvw::Text(r.m_Numero) != m_strNumProposto) &&
        IsDuplicate(shvw::Text(r.m_Numero), r.m_Data)) {
        AfxMessageBox("Numero di ordine duplicato!", MB_OK, this);
        pDX->PrepareEditCtrl(IDC_EDIT_NUMERO);
        pDX->Fail();
    }
    DDX_OleDBText(pDX, IDC_EDIT_DESCRIZIONE, r.m_Descrizione, r.m_DescrizioneLength, r.m_DescrizioneStatus, 255,
                  FALSE, FALSE);
    if (saving) {
        // The kind is stored before the shipment check below, because CheckSped asks IsCliente
        // which table to read the party from.
        r.m_CliFor = m_rbCli->GetValue() ? 1 : 0;
        r.m_CliForStatus = DBSTATUS_S_OK;
        DDX_OleDBComboData(pDX, IDC_COMBO_CF, r.m_IDCliFor, r.m_IDCliForStatus, FALSE);
        // 0 stands for no party, as in PartyAt; the list holds only ids above 0.
        const LONG party = r.m_IDCliForStatus == DBSTATUS_S_OK ? r.m_IDCliFor : 0;
        // CheckSped has already told the user why, so the refusal here only points at the control.
        // This is also where a party picked by typing its code or by switching the kind gets
        // checked, as those paths do not check the shipment.
        if (m_cmbSped->GetSelection() > 0 && !CheckSped(m_cmbSped->GetSelection(), party)) {
            pDX->PrepareCtrl(IDC_COMBO_SPED);
            pDX->Fail();
        }
    } else {
        (IsCliente() ? m_rbCli : m_rbFor)->SetValue(true);
    }
    DDX_OleDBComboShort(pDX, IDC_COMBO_SPED, r.m_TipoSped, r.m_TipoSpedStatus);
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTE, r.m_Notes, r.m_NotesLength, r.m_NotesStatus);
}

bool CFirstOrd::IsDuplicate(const wxString& numero, DATE data)
{
    // A check that cannot run lets the number through here: the confirmation at Finish or OK
    // refuses it then.
    return FindNumeroOrdine(m_session, m_nIDDitta, m_pOrdine->m_IDOrdine, data, numero) == OrderNumberUse::Taken;
}

// ConfirmNumber's false has three forms: a text in `refusal` (number taken), an empty text with
// m_bNumberBusy set (lock held elsewhere), or an empty text alone (failure already shown). The
// first and the last bring this page forward; the busy case stays on the page the user is on.
BOOL CFirstOrd::OnSheetFinish(CPropertyPage*& pShow)
{
    // A sheet that stores at Finish confirms the number there, after everything else is held.
    if (m_bNumberAtStore)
        return TRUE;
    wxString refusal;
    if (ConfirmNumber(&refusal))
        return TRUE;
    if (!refusal.empty()) {
        AfxMessageBox(refusal, MB_OK, this);
        pShow = this;
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NUMERO))) {
            edit->SetFocus();
            edit->SelectAll();
        }
        return FALSE;
    }
    // A busy numbering keeps the page shown: the sheet offers to try again from there.
    if (m_bNumberBusy) {
        if (CPropSheetEx* sheet = GetSheet())
            pShow = sheet->GetActivePage();
        return FALSE;
    }
    pShow = this;
    return FALSE;
}

// `refusal` is written only when the number is taken, so it must point to a string that is empty
// on entry: callers tell a taken number from the other failures by its being empty or not.
bool CFirstOrd::ConfirmNumber(wxString* refusal)
{
    // Cleared at each attempt, so that a busy answer from an earlier try does not colour this one.
    m_bNumberBusy = false;
    // Without a usable number or date there is nothing to confirm, and the step passes.
    if (!m_pOrdine || m_pOrdine->m_NumeroStatus != DBSTATUS_S_OK || m_pOrdine->m_DataStatus != DBSTATUS_S_OK)
        return true;
    MOVIMENTI::COrdiniSet& r = *m_pOrdine;
    wxString numero = shvw::Text(r.m_Numero);
    // With "12" proposed, a record still holding "12" may be given another number, while a typed
    // "15" may only be kept or refused. With no proposal every number counts as typed.
    const bool proposed = !m_strNumProposto.empty() && numero == m_strNumProposto;
    switch (ConfirmNumeroOrdine(m_session, m_nIDDitta, r.m_IDOrdine, r.m_Data, numero, proposed)) {
    case OrderNumberConfirm::Kept: return true;
    case OrderNumberConfirm::Replaced: {
        // Another workstation saved the proposed number first: this order takes the next.
        docviews::FillNumber(r, numero);
        // The replacement becomes the new proposal. If "12" gave way to "13" and the user has to
        // finish again, "13" still equals the proposal and can be replaced once more; otherwise it
        // would be treated as typed and refused when taken.
        m_strNumProposto = numero;
        CHandlersOff off(m_bNotify);
        // The field has to follow the record, or the next saving exchange would read the old
        // number back into it.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NUMERO)))
            edit->ChangeValue(numero);
        return true;
    }
    case OrderNumberConfirm::Taken: *refusal = "Numero di ordine duplicato!"; return false;
    case OrderNumberConfirm::Failed: break;
    }
    // Another workstation's lock past the wait is left untold: the sheet offers to try again.
    if (db::LockWaitFailed(m_session))
        m_bNumberBusy = true;
    else
        GetOleError(E_FAIL);
    return false;
}

void CFirstOrd::FocusNumber()
{
    // Once the sheet has shown this page again: showing it moves the focus.
    CallAfter([this] {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NUMERO))) {
            edit->SetFocus();
            edit->SelectAll();
        }
    });
}

// Kinds of 0 or below (blank, or no selection) pass without a query. Otherwise the party's row is
// read afresh, and a value whose status is not OK counts as missing. For example, kind 1 with no
// fax number gives the message and false, even if the party has an e-mail address.
bool CFirstOrd::CheckSped(int kind, LONG party)
{
    if (kind <= 0)
        return true;
    const bool cliente = IsCliente();
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, m_session,
                                       cliente ? L"SELECT Fax, EMail FROM Clienti WHERE IDCliente = ?"
                                               : L"SELECT Fax, EMail FROM Fornitori WHERE IDFornitore = ?",
                                       {party});
    // A query that opens but yields no row is a failure too; it is shown as E_FAIL, since `hr`
    // itself is still S_OK.
    if (hr != S_OK || query.MoveFirst() != S_OK) {
        GetOleError(hr != S_OK ? hr : E_FAIL);
        return false;
    }
    std::wstring value;
    const wxString who = cliente ? "cliente" : "fornitore";
    if (kind == SPED_FAX && query.GetValue(1, value) != DBSTATUS_S_OK) {
        AfxMessageBox(wxString::Format("Il %s selezionato non possiede il numero di fax!", who), MB_ICONINFORMATION,
                      this);
        return false;
    }
    if (kind == SPED_EMAIL && query.GetValue(2, value) != DBSTATUS_S_OK) {
        AfxMessageBox(wxString::Format("Il %s selezionato non possiede l'indirizzo di posta elettronica!", who),
                      MB_ICONINFORMATION, this);
        return false;
    }
    return true;
}

// An index outside the list, -1 for no selection included, gives 0, which cannot be mistaken for a
// party because FillParties loads only ids above 0.
LONG CFirstOrd::PartyAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_cmbCliFor->GetCount()))
        return 0;
    // The item data is the id itself stored in a pointer-sized value, not an address, so there is
    // nothing to dereference or free.
    return static_cast<LONG>(GetComboItemData(m_cmbCliFor, static_cast<unsigned>(index)));
}

int CFirstOrd::FindParty(LONG id) const
{
    for (unsigned i = 0; i < m_cmbCliFor->GetCount(); ++i)
        if (PartyAt(static_cast<int>(i)) == id)
            return static_cast<int>(i);
    return -1;
}

void CFirstOrd::FillClienti(long id)
{
    FillParties(true, id);
}

void CFirstOrd::FillForn(long id)
{
    FillParties(false, id);
}

// Rebuilds the list from the database, selects a party and brings the code field in line with it.
// `clienti` must agree with the record's kind, because the code lookup at the end chooses its
// table through IsCliente.
void CFirstOrd::FillParties(bool clienti, long id)
{
    shvw::CWaitCursor wait;
    m_cmbCliFor->Clear();
    std::vector<wxString> texts;
    std::vector<void*> keys;
    // One pass over the company's parties in name order.
    shvw::CBoundQuery query;
    // Case ignored; on the server by the names lowered once (db::TextSortKeySql), the order of
    // the index of the company's names.
    const db::Engine engine = m_session.GetEngine();
    // The second parameter, bound to 0, keeps ids of 0 and below out of the list, which leaves 0
    // free to mean no party.
    std::string sql = clienti ? "SELECT IDCliente, RagSoc, Nome FROM Clienti WHERE IDDitta = ? AND IDCliente > ? "
                              : "SELECT IDFornitore, RagSoc, Nome FROM Fornitori WHERE IDDitta = ? AND IDFornitore > ? ";
    sql.append("ORDER BY ").append(db::TextSortKeySql(engine, "RagSoc")).append(", ");
    sql.append(db::TextSortKeySql(engine, "Nome"));
    if (shvw::OpenBound(query, m_session, db::FromUtf8(sql).c_str(), {LONG(m_nIDDitta), LONG{0}}) == S_OK) {
        std::wstring ragSoc, nome;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG key = 0;
            query.GetValue(1, key);
            query.GetValue(2, ragSoc);
            // The name is joined only when there is one: "AB" with "C" shows as "AB C", and "AB"
            // without a name stays "AB".
            if (query.GetValue(3, nome) == DBSTATUS_S_OK) {
                ragSoc += L' ';
                ragSoc += nome;
            }
            texts.emplace_back(ragSoc);
            keys.push_back(reinterpret_cast<void*>(static_cast<wxIntPtr>(key)));
        }
    }
    // Entry i of one vector belongs to entry i of the other, so both are reordered together before
    // the batch insertion pairs them.
    SortByText(texts, keys);
    // One insertion for the whole list, item data with it.
    if (!texts.empty())
        m_cmbCliFor->Append(static_cast<unsigned>(texts.size()), texts.data(), keys.data());
    // An id that was asked for but is not found selects nothing, rather than falling back to the
    // first party, which would silently change the order's party.
    int selected = id >= 1 ? FindParty(id) : -1;
    if (id < 1 && m_cmbCliFor->GetCount() > 0)
        selected = 0;
    m_cmbCliFor->SetSelection(selected);
    if (selected >= 0) {
        wxCommandEvent chosen;
        // Called directly to show the code of the party just selected; the shipment kind is not
        // checked on this path.
        OnCbnSelendokComboCf(chosen);
    }
    SetComboDropWidth(m_cmbCliFor);
}

// The two orders differ when one RagSoc begins another. "AB" with Nome "Z" comes before "AB C" in
// the query, but the shown texts are "AB Z" and "AB C", so before(1, 0) is true and the entries
// are sorted.
void CFirstOrd::SortByText(std::vector<wxString>& texts, std::vector<void*>& keys)
{
    // The list shows its entries sorted by their text without regard to case, as a sorted list
    // does. The query's name order mostly agrees already ("RagSoc Nome" differs from ordering by
    // RagSoc, then Nome), so the entries are only checked, and sorted when they must be.
    const auto before = [&texts](size_t a, size_t b) {
        const int order = texts[a].CmpNoCase(texts[b]);
        // The index as tie-break gives std::sort, which is not stable, one definite result. In the
        // check below, equal neighbours give before(i, i - 1) false, so duplicates alone do not
        // cause a sort.
        return order < 0 || (order == 0 && a < b); // equal texts keep the query's order
    };
    bool sorted = true;
    for (size_t i = 1; i < texts.size() && sorted; ++i)
        sorted = !before(i, i - 1);
    if (sorted)
        return;
    // Positions are sorted instead of texts, so that one permutation serves both vectors.
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), before);
    std::vector<wxString> sortedTexts;
    sortedTexts.reserve(texts.size());
    std::vector<void*> sortedKeys;
    sortedKeys.reserve(keys.size());
    for (size_t i : order) {
        // Moving is possible only now that sorting is over, because `before` reads `texts`; each
        // position occurs once in `order`, so no text is moved twice.
        sortedTexts.push_back(std::move(texts[i]));
        sortedKeys.push_back(keys[i]);
    }
    texts.swap(sortedTexts);
    keys.swap(sortedKeys);
}

// The guard stops the written text from coming back through OnEnChangeEditCodcf as if it had been
// typed, which would start another search.
void CFirstOrd::WriteCode(const wxString& code, long selectFrom)
{
    CHandlersOff off(m_bNotify);
    WriteSelected(m_edCode, code, selectFrom);
}

// The list holds only names and ids, so the code is read from the database. When no row is found
// the code field keeps its text.
void CFirstOrd::OnCbnSelendokComboCf(wxCommandEvent&)
{
    if (!m_bNotify)
        return;
    const LONG key = PartyAt(m_cmbCliFor->GetSelection());
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        IsCliente() ? L"SELECT IDCliente, Codice FROM Clienti WHERE IDCliente = ?"
                                    : L"SELECT IDFornitore, Codice FROM Fornitori WHERE IDFornitore = ?",
                        {key}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    std::wstring code;
    query.GetValue(2, code);
    WriteCode(wxString(code).Left(10));
}

// Completes the code while the user types and selects its party in the list. Nothing happens for
// text written by the program, nor while Delete is held, when a completion would put back what is
// being removed. Without a match, text and selection stay as they are.
void CFirstOrd::OnEnChangeEditCodcf(wxCommandEvent&)
{
    if (!m_bNotify || !m_pOrdine || IsDeleteHeld(m_edCode))
        return;
    const wxString typed = m_edCode->GetValue();
    // The company's parties only, the first code in code order; the typed text is a pattern
    // in which "*" is the one wild card and everything else matches itself.
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        IsCliente() ? L"SELECT IDCliente, Codice FROM Clienti WHERE IDDitta = ? AND Codice LIKE ? "
                                      L"ESCAPE '\\' ORDER BY Codice"
                                    : L"SELECT IDFornitore, Codice FROM Fornitori WHERE IDDitta = ? AND Codice LIKE ? "
                                      L"ESCAPE '\\' ORDER BY Codice",
                        {LONG(m_nIDDitta), shvw::LikePattern(typed.ToStdWstring())}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    LONG key = 0;
    std::wstring code;
    query.GetValue(1, key);
    query.GetValue(2, code);
    // The length typed becomes the start of the selection: for "AB" completed to "AB120" it is 2,
    // so the part the user did not type is the selected one.
    WriteCode(wxString(code).Left(10), static_cast<long>(typed.length()));
    // WriteCode's own guard ended when it returned. This one keeps the selection below from
    // running the party lookup, which would write the code again without the typed position.
    CHandlersOff off(m_bNotify);
    if (const int index = FindParty(key); index >= 0)
        m_cmbCliFor->SetSelection(index);
}

void CFirstOrd::OnBnClickedRadioCli(wxCommandEvent&)
{
    if (!m_pOrdine)
        return;
    // Written before the refill, because FillClienti ends in a code lookup that asks IsCliente;
    // with the old kind it would search the suppliers for a customer's id. The refill passes 0,
    // since the previous party's id belongs to the other table, and so selects the first customer.
    m_pOrdine->m_CliFor = 1;
    m_pOrdine->m_CliForStatus = DBSTATUS_S_OK;
    FillClienti(0);
    UpdateToolTips();
}

void CFirstOrd::OnBnClickedRadioFor(wxCommandEvent&)
{
    if (!m_pOrdine)
        return;
    // The same order as for customers: first the record, then the list and the tool tips that
    // depend on it.
    m_pOrdine->m_CliFor = 0;
    m_pOrdine->m_CliForStatus = DBSTATUS_S_OK;
    FillForn(0);
    UpdateToolTips();
}

// SendMessage returns only when the frame has dealt with the request, and its answer is taken as
// the id of the party to select. Without a frame, or with an answer of 0 or below, the list and
// the selection stay untouched.
void CFirstOrd::AskParty(UINT message, LPARAM lParam)
{
    wxWindow* frame = HostFrame();
    const WPARAM kind = IsCliente() ? VIEW_KIND_CLIENTI : VIEW_KIND_FORNITORI;
    const LRESULT id = frame ? SendMessage(frame, message, kind, lParam) : 0;
    if (id <= 0)
        return;
    // The whole list is read again, since a new party or a changed name can alter both the entries
    // and their order.
    FillParties(IsCliente(), static_cast<long>(id));
}

void CFirstOrd::OnNewCF(wxCommandEvent&)
{
    if (m_pOrdine)
        AskParty(WM_RECORDNEW, 0);
}

void CFirstOrd::OnOpenCF(wxCommandEvent&)
{
    const LONG party = PartyAt(m_cmbCliFor->GetSelection());
    // The request goes out only with a party to name; an empty selection gives 0 and is ignored.
    if (m_pOrdine && party > 0)
        AskParty(WM_RECORDOPEN, party);
}

// Also called when a party is picked from the list and when the page opens, so a kind that suited
// the previous party is tested against the new one. If the party lacks the address, the choice
// goes back to the blank entry. With no party selected the choice stands until saving checks it.
void CFirstOrd::OnCbnSelendokComboSped(wxCommandEvent&)
{
    const int index = m_cmbCliFor->GetSelection();
    if (index < 0 || !m_pOrdine)
        return;
    if (!CheckSped(m_cmbSped->GetSelection(), PartyAt(index)))
        m_cmbSped->SetSelection(SPED_NESSUNA);
}

void CFirstOrd::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kHelpMovie);
}
