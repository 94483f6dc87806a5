/*
 * Runs the heading page of a delivery note or invoice: number, date, description, the two parties,
 * payment, agent, final discount and the list of orders or delivery notes to fulfil. OnSetActive
 * drives it: ReadKinds turns the record's causal into the party kinds and flags kept in members,
 * and the steps after it fill, label, enable or clear the controls from those members, so it has
 * to run first. DoDataExchange moves values between the controls and the record returned by
 * Record() and, when saving, checks the parties and the number and completes the bank. In the
 * wizard, coming back after a change of causal discards the document's rows and builds the page
 * again.
 */
#include "docpages/SecondMov.h"

#include "ComboBoxExExt.h"
#include "DdxRecord.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "docpages/DocNumbering.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "ui/ListCtrl.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>

using namespace docpages;

namespace {

const wchar_t* const kTestoOrdini = L"E&vasione Ordini:\n\nTotale: Spuntare la casella.\nParziale: Doppio Click sulla "
                                    L"riga o\n(Ctrl+O) dopo aver selezionato l'ordine.";
const wchar_t* const kTestoBolle = L"E&vasione D.D.T.:\n\nTotale: Spuntare la casella.\nParziale: Doppio Click sulla "
                                   L"riga o\n(Ctrl+O) dopo aver selezionato il d.d.t.";

// With `end` the result is the day's last second, 23:59:59, so a time during the last day of the
// period, say 15:30, still compares as inside it. The time held in `t` is dropped either way.
DATE DayOf(const SYSTEMTIME& t, bool end)
{
    return end ? COleDateTime(t.wYear, t.wMonth, t.wDay, 23, 59, 59) : COleDateTime(t.wYear, t.wMonth, t.wDay, 0, 0, 0);
}

} // namespace

// Both parties share the same handlers: true stands for the origin side (DA), false for the
// destination side (A). The same flag runs through FillSide, DisableSide, Combo and OnCodeChange.
CSecondMov::CSecondMov() : CDocPage(IDD, "Intestazione")
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnNewParty(true); }, ID_NEW_DA);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOpenParty(true); }, ID_OPEN_DA);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFindParty(true); }, ID_FIND_DA);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnNewParty(false); }, ID_NEW_A);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOpenParty(false); }, ID_OPEN_A);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFindParty(false); }, ID_FIND_A);
    Bind(wxEVT_MENU, &CSecondMov::OnGestPag, this, ID_GEST_PAG);
    Bind(wxEVT_MENU, &CSecondMov::OnNewAgente, this, ID_NEW_AGENTE);
    Bind(wxEVT_MENU, &CSecondMov::OnOpenAgente, this, ID_OPEN_AGENTE);
    Bind(wxEVT_MENU, &CSecondMov::OnFindAgente, this, ID_FIND_AGENTE);
    BindFulfilment();
}

CSecondMov::~CSecondMov()
{
    // The list is still there: the page's children go after this.
    SaveFulfilmentWidths();
}

// The cast is unchecked, so the id must belong to a text control of this page. The lookup finds
// nothing until BuildControls has created it.
wxTextCtrl* CSecondMov::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

wxStaticText* CSecondMov::Label(int id) const
{
    return static_cast<wxStaticText*>(FindWindow(id));
}

// Together with PeriodEnd it gives inclusive bounds: ProposeNumber keeps its day within them and
// DoDataExchange passes them on with the date field.
COleDateTime CSecondMov::PeriodStart() const
{
    return COleDateTime(DayOf(m_stInizio, false));
}

COleDateTime CSecondMov::PeriodEnd() const
{
    return COleDateTime(DayOf(m_stFine, true));
}

// Controls are created and laid out first and bound last, because the bindings at the end find the
// edits by id. Two small lambdas, `row` and `termRow`, fill three-column grids whose last column
// takes the spare width.
void CSecondMov::BuildControls()
{
    auto label = [this](int id, const wxString& text) { return new wxStaticText(this, id, text); };
    auto code = [this](int id) {
        auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(FromDIP(80), -1));
        SetEditStyle(edit, ES_UPPERCASE);
        WatchHeldKeys(edit);
        return edit;
    };
    const wxSize comboSize(FromDIP(300), -1);

    auto* head = new wxFlexGridSizer(3, 4, 6);
    head->AddGrowableCol(2, 1);
    // Each call must add exactly three cells or the later rows shift. A null `c`, as for the
    // description, gets an empty spacer in the middle so that the field still lands in the growing
    // third column.
    auto row = [head](wxWindow* l, wxWindow* c, wxObject* field) {
        head->Add(l, 0, wxALIGN_CENTER_VERTICAL);
        if (c)
            head->Add(c, 0, wxALIGN_CENTER_VERTICAL);
        else
            head->AddSpacer(0);
        // `field` comes as a wxObject because it may be a sizer (combo plus tools) or a plain
        // window; the dynamic cast tells which Add overload applies.
        if (auto* sizer = dynamic_cast<wxSizer*>(field))
            head->Add(sizer, 1, wxEXPAND);
        else
            head->Add(static_cast<wxWindow*>(field), 1, wxEXPAND);
    };
    auto* numero = new wxTextCtrl(this, IDC_EDIT_NUMERO, wxString(), wxDefaultPosition, wxSize(FromDIP(80), -1));
    // The same ten characters that WriteNumber copies into the record.
    numero->SetMaxLength(10);
    auto* data = new wxDatePickerCtrl(this, IDC_DATA, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                      wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    auto* numData = new wxBoxSizer(wxHORIZONTAL);
    numData->Add(new wxStaticText(this, wxID_ANY, "Da&ta:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    numData->Add(data, 0, wxALIGN_CENTER_VERTICAL);
    row(label(wxID_ANY, "&Numero:"), numero, numData);
    auto* descrizione = new wxTextCtrl(this, IDC_EDIT_DESCRIZIONE);
    descrizione->SetMaxLength(200);
    row(label(wxID_ANY, "D&escrizione:"), nullptr, descrizione);

    m_cbDa = new CComboBoxExExt(this, IDC_COMBOBOXEX_DA, wxDefaultPosition, comboSize);
    m_cbA = new CComboBoxExExt(this, IDC_COMBOBOXEX_A, wxDefaultPosition, comboSize);
    // Wide enough for the longest kind's label, which activation writes.
    auto* labelDa = label(IDC_STATIC_DA, "Car.in.mag.:");
    labelDa->SetMinSize(wxSize(FromDIP(90), -1));
    row(labelDa, code(IDC_EDIT_CODDA),
        FieldWithTools(m_cbDa, {{ID_NEW_DA, IMG_NUOVO}, {ID_OPEN_DA, IMG_VISUALIZZA}, {ID_FIND_DA, IMG_CERCA}}));
    row(label(IDC_STATIC_A, "&A:"), code(IDC_EDIT_CODA),
        FieldWithTools(m_cbA, {{ID_NEW_A, IMG_NUOVO}, {ID_OPEN_A, IMG_VISUALIZZA}, {ID_FIND_A, IMG_CERCA}}));

    auto* fattura = new wxStaticBoxSizer(wxVERTICAL, this, " Dati Fattura ");
    fattura->GetStaticBox()->SetId(IDC_STATIC_FATTURA);
    auto* terms = new wxFlexGridSizer(3, 4, 6);
    terms->AddGrowableCol(2, 1);
    m_cbPagamento = new wxChoice(this, IDC_COMBO_PAG, wxDefaultPosition, comboSize);
    m_cbAgente = new wxChoice(this, IDC_COMBO_AG, wxDefaultPosition, comboSize);
    auto termRow = [&](int labelId, const wxString& text, int codeId, wxSizer* field) {
        terms->Add(label(labelId, text), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = code(codeId);
        edit->SetMaxLength(10);
        terms->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        terms->Add(field, 1, wxEXPAND);
    };
    termRow(IDC_STATIC_PAG, "&Pagamento:", IDC_EDIT_CODPAG, FieldWithTools(m_cbPagamento, {{ID_GEST_PAG, IMG_TABELLA}}));
    termRow(IDC_STATIC_AG, "A&gente:", IDC_EDIT_CODAG,
            FieldWithTools(m_cbAgente,
                           {{ID_NEW_AGENTE, IMG_NUOVO}, {ID_OPEN_AGENTE, IMG_VISUALIZZA}, {ID_FIND_AGENTE, IMG_CERCA}}));
    terms->Add(label(IDC_STATIC_SCFINALE, "Sconto &Finale:"), 0, wxALIGN_CENTER_VERTICAL);
    terms->Add(new wxTextCtrl(this, IDC_EDIT_SCFINALE, wxString(), wxDefaultPosition, wxSize(FromDIP(80), -1)), 0,
               wxALIGN_CENTER_VERTICAL);
    terms->Add(label(IDC_STATIC_SCNOTE, "Sconto finale. Es. 100% tutto gratis."), 0, wxALIGN_CENTER_VERTICAL);
    fattura->Add(terms, 0, wxEXPAND | wxALL, 4);

    m_lcEvasione = new CListCtrl(this, IDC_LIST_ORDINI, wxDefaultPosition, wxSize(-1, FromDIP(110)), LVS_REPORT);
    auto* evasione = new wxBoxSizer(wxHORIZONTAL);
    auto* evasioneLabel = label(IDC_STATIC_EVASIONE, kTestoOrdini);
    evasione->Add(evasioneLabel, 0, wxRIGHT, 6);
    evasione->Add(m_lcEvasione, 1, wxEXPAND);
    auto* rif = new wxBoxSizer(wxHORIZONTAL);
    rif->Add(label(IDC_STATIC_RIFFATT, "Rif.Fattura:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    rif->Add(new wxTextCtrl(this, IDC_EDIT_RIFFATT), 1);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(head, 0, wxEXPAND | wxALL, 7);
    main->Add(fattura, 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
    main->Add(evasione, 1, wxEXPAND | wxALL, 7);
    main->Add(rif, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(main);

    // The code edits raise wxEVT_TEXT when the user types or on SetValue, but not on ChangeValue.
    // The page writes codes with ChangeValue, so its own updates do not come back through
    // OnCodeChange or OnTermCode.
    m_cbDa->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelendok(true); });
    m_cbA->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelendok(false); });
    Edit(IDC_EDIT_CODDA)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodeChange(true); });
    Edit(IDC_EDIT_CODA)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodeChange(false); });
    Edit(IDC_EDIT_CODAG)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTermCode(true); });
    Edit(IDC_EDIT_CODPAG)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTermCode(false); });
    m_cbAgente->Bind(wxEVT_CHOICE, &CSecondMov::OnCbnSelendokComboAg, this);
    m_cbPagamento->Bind(wxEVT_CHOICE, &CSecondMov::OnCbnSelendokComboPag, this);
}

// Fills what does not depend on the causal: images, agents, payments and the list's set-up. An
// agent or payment missing from the record, or a missing record, is passed on as id 0.
void CSecondMov::OnInitDialog()
{
    shvw::CWaitCursor wait;
    // Both party combos stay disabled until ShowSideLabels, during activation, knows the kinds and
    // enables those that apply.
    m_cbDa->Enable(false);
    m_cbA->Enable(false);
    MakePartyImages(m_ilAnagrafiche);
    m_cbDa->SetImageList(&m_ilAnagrafiche);
    m_cbA->SetImageList(&m_ilAnagrafiche);
    const MOVIMENTI::DocumentColumns* r = Record();
    FillAgenti(r && r->m_IDAgenteStatus == DBSTATUS_S_OK ? r->m_IDAgente : 0, false);
    FillPagamenti(r && r->m_IDPagamentoStatus == DBSTATUS_S_OK ? r->m_IDPagamento : 0);
    InitFulfilmentList();
    // An invoice has no use for a reference to an invoice, so the field goes; Layout then closes
    // the gap.
    if (IsInvoice()) {
        Label(IDC_STATIC_RIFFATT)->Hide();
        Edit(IDC_EDIT_RIFFATT)->Hide();
        Layout();
    }
    // With a stored payment the flag is left alone here and raised only at the end of OnSetActive,
    // after both sides have been filled.
    if (!r || r->m_IDPagamentoStatus != DBSTATUS_S_OK)
        m_bApplicaDefault = true;
}

// Without a record nothing is touched. The order matters: kinds first, then the sides' contents,
// then the labels and general enabling, and last the special cases that disable a side again;
// moved earlier, these would be undone by ShowSideLabels.
BOOL CSecondMov::OnSetActive()
{
    MOVIMENTI::DocumentColumns* r = Record();
    if (!r)
        return TRUE;
    const bool wizard = IsWizardSheet();
    if (wizard) {
        PostWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        if (!m_bNuovo) {
            // Starts at 1, so unless a sibling page writes 0 the causal counts as changed and the
            // rows are discarded. On 0 the page is left exactly as the user had it.
            int changed = 1;
            QuerySiblings(QUERYSIB_CAUSALE, reinterpret_cast<LPARAM>(&changed));
            if (!changed)
                return TRUE;
            DiscardRows();
        }
    }
    shvw::CWaitCursor wait;
    // Saved before the flag is cleared, since WriteCausalDescription still has to know whether
    // this is the first activation.
    const bool first = m_bNuovo;
    m_bNuovo = false;
    ReadKinds();
    WriteCausalDescription(first);
    if (wizard)
        ProposeNumber();
    // Only an invoice with m_nTipoFatt 0 works on delivery notes; the other documents show the
    // text for orders.
    Label(IDC_STATIC_EVASIONE)->SetLabel(IsInvoice() && m_nTipoFatt == 0 ? kTestoBolle : kTestoOrdini);

    if (m_nTipoDa > DA_NESSUNO)
        FillSide(true);
    if (m_nTipoA >= A_CLIENTE)
        FillSide(false);
    ShowSideLabels();
    SetFulfilmentList();
    SetKeysByKind();
    SetPartyTools();
    {
        // UpdateEnabled, called from ReadKinds, has already settled which of the two choices are
        // disabled. A disabled one goes back to its first entry and loses its code, so that no
        // payment or agent of the former causal stays on show.
        CHandlersOff off(m_bNotify);
        for (bool agente : {false, true}) {
            wxChoice* choice = agente ? m_cbAgente : m_cbPagamento;
            if (!choice->IsEnabled()) {
                choice->SetSelection(0);
                Edit(agente ? IDC_EDIT_CODAG : IDC_EDIT_CODPAG)->ChangeValue(wxString());
            }
        }
    }
    SetAgentTools();
    // For these two kinds of invoice only the party being dealt with stays open: a supplier origin
    // closes the destination, otherwise a customer destination closes the origin. The supplier is
    // tested first, so it wins when both hold.
    if (IsInvoice() && (m_nTipoFatt == 0 || m_nTipoFatt == 3)) {
        if (m_nTipoDa == DA_FORNITORE)
            DisableSide(false);
        else if (m_nTipoA == A_CLIENTE)
            DisableSide(true);
    }
    // Here a building-site side is locked but, unlike in DisableSide, not emptied. Its value does
    // not come from the combo: DoDataExchange stores 0 for it.
    if (m_bContoLav) {
        if (m_nTipoDa == DA_CANTIERE) {
            for (int id : {int(IDC_STATIC_DA), int(IDC_EDIT_CODDA), int(IDC_COMBOBOXEX_DA)})
                FindWindow(id)->Enable(false);
            for (int id : {int(ID_NEW_DA), int(ID_OPEN_DA), int(ID_FIND_DA)})
                EnableTool(id, false);
        }
        if (m_nTipoA == A_CANTIERE) {
            for (int id : {int(IDC_STATIC_A), int(IDC_EDIT_CODA), int(IDC_COMBOBOXEX_A)})
                FindWindow(id)->Enable(false);
            for (int id : {int(ID_NEW_A), int(ID_OPEN_A), int(ID_FIND_A)})
                EnableTool(id, false);
        }
    }
    m_bApplicaDefault = true;
    Layout();
    return TRUE;
}

// Empties the document when its causal has changed. The row ids are read first because the
// placements and links are found through them; once the rows were deleted there would be no way to
// reach those records.
void CSecondMov::DiscardRows()
{
    MOVIMENTI::DocumentColumns* r = Record();
    const bool invoice = IsInvoice();
    const LONG id = invoice ? m_pFattura->m_IDFattura : m_pBolla->m_IDBolla;
    std::vector<LONG> rows;
    shvw::ReadIds(m_session,
                  invoice ? L"SELECT IDSottoFattura FROM SottoFatture WHERE IDFattura = ?"
                          : L"SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla = ?",
                  {id}, rows);
    // One by one: a row whose placements cannot be removed does not keep the others.
    for (LONG row : rows) {
        // The two tables mark the document type differently. For row 50 of an invoice the keys are
        // (50, 0) in ReordMag and (50, 2) in AssMov; for row 50 of a delivery note they are (50,
        // 1) in both.
        shvw::ExecuteBound(m_session, L"DELETE FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ?",
                           {row, LONG(invoice ? 0 : 1)});
        shvw::ExecuteBound(m_session, L"DELETE FROM AssMov WHERE IDA = ? AND TipoA = ?", {row, LONG(invoice ? 2 : 1)});
    }
    shvw::ExecuteBound(m_session,
                       invoice ? L"DELETE FROM SottoFatture WHERE IDFattura = ?" : L"DELETE FROM SottoBolle WHERE IDBolla = ?",
                       {id});
    (void)r;
    // Sibling pages read this flag through OnQuerySiblings and can reset it there. In the same
    // activation it also makes WriteCausalDescription replace the description.
    m_bIntestazioneCambiata = true;
}

// Record() must not be null here; OnSetActive has checked it. A record without a causal is looked
// up as id 0.
void CSecondMov::ReadKinds()
{
    MOVIMENTI::DocumentColumns* r = Record();
    const LONG idCausale = r->m_IDCausaleStatus == DBSTATUS_S_OK ? r->m_IDCausale : 0;
    const PartyKinds kinds = ReadPartyKinds(m_session, idCausale, IsInvoice());
    m_nTipoDa = kinds.tipoDa;
    m_nTipoA = kinds.tipoA;
    // Minus one for a delivery note, so tests for 0 or 3 fail by themselves, even where IsInvoice
    // is not asked, as in ShowSideLabels and SetFulfilmentList.
    m_nTipoFatt = IsInvoice() ? kinds.tipoFatt : -1;
    m_bAutomezzi = kinds.automezzi;
    m_bContoLav = kinds.contoLav;
    if (kinds.origin) {
        // A refuelling causal fixes the origin: its warehouse (or none) and department.
        r->m_IDDa = kinds.idMagFor;
        r->m_IDDaStatus = kinds.idMagForStatus;
        r->m_IDDaOther = kinds.idReparto;
        r->m_IDDaOtherStatus = kinds.idRepartoStatus;
    }
    // A negative value leaves the payment and agent controls as they are. The call has to follow
    // the assignment of m_nTipoA, on which UpdateEnabled decides about the agent.
    if (kinds.fatturare >= 0)
        UpdateEnabled(kinds.fatturare);
}

// Writes on the first activation or once the heading is marked as changed; on other activations
// the description in the field is kept. A causal that is missing, cannot be read or has no text
// gives "-".
void CSecondMov::WriteCausalDescription(bool first)
{
    if (!first && !m_bIntestazioneCambiata)
        return;
    MOVIMENTI::DocumentColumns* r = Record();
    LONG idCausale = r->m_IDCausaleStatus == DBSTATUS_S_OK ? r->m_IDCausale : 0;
    shvw::CBoundQuery query;
    std::wstring text;
    if (shvw::OpenBound(query, m_session, L"SELECT Descrizione FROM Causali WHERE IDCausale = ?", {idCausale}) == S_OK &&
        query.MoveFirst() == S_OK)
        query.GetValue(1, text);
    Edit(IDC_EDIT_DESCRIZIONE)->ChangeValue(text.empty() ? wxString("-") : wxString(text));
}

// Fills in the next free number of the causal's series, called only in the wizard. If the series
// cannot be read or no number comes back, the field and the record stay as they were.
void CSecondMov::ProposeNumber()
{
    wxTextCtrl* numero = Edit(IDC_EDIT_NUMERO);
    // A number the user typed stays, whatever the causal.
    if (numero->IsModified())
        return;
    MOVIMENTI::DocumentColumns* r = Record();
    short numerazione = 0;
    if (!ReadNumerazione(m_session, r->m_IDCausaleStatus == DBSTATUS_S_OK ? r->m_IDCausale : 0, numerazione))
        return;
    COleDateTime day = COleDateTime::GetCurrentTime();
    // A day outside the period on either side becomes the period's last day. With a period ending
    // on 31 December and today in the following January, the number is taken from the year that
    // closed, not from the new one.
    if (day < PeriodStart() || PeriodEnd() < day)
        day = PeriodEnd();
    const wxString next = NextDocNumber(m_session, IsInvoice(), m_lIDDitta, day.GetYear(), numerazione);
    if (next.empty())
        return;
    WriteNumber(*r, next, false);
    m_strNumeroProposto = next;
}

// Writes the number to the record and to the edit together. `typed` decides the edit's modified
// flag, which is how the page tells a user's number from a proposed one.
void CSecondMov::WriteNumber(MOVIMENTI::DocumentColumns& r, const wxString& numero, bool typed)
{
    const std::wstring text = numero.ToStdWstring();
    // With ten or more characters wcsncpy adds no terminator, hence the explicit one in the
    // eleventh place. The length is in bytes without the terminator: "125" gives 3 *
    // sizeof(wchar_t).
    std::wcsncpy(r.m_Numero, text.c_str(), 10);
    r.m_Numero[10] = L'\0';
    r.m_NumeroLength = std::wcslen(r.m_Numero) * sizeof(wchar_t);
    r.m_NumeroStatus = DBSTATUS_S_OK;
    CHandlersOff off(m_bNotify);
    wxTextCtrl* edit = Edit(IDC_EDIT_NUMERO);
    edit->ChangeValue(numero);
    // What the user typed stays typed once cleaned: a new activation does not renumber it.
    if (typed)
        edit->MarkDirty();
    else
        edit->DiscardEdits();
}

// The modified flag is the only mark of a typed number. DoDataExchange clears it after loading and
// WriteNumber sets or clears it, so other code that changes this field should go through
// WriteNumber.
bool CSecondMov::IsNumberTyped() const
{
    return Edit(IDC_EDIT_NUMERO)->IsModified();
}

// Takes the number settled at saving. A replaced one counts as proposed from then on, even if the
// user had typed the former; an unreplaced one keeps its typed or proposed state.
void CSecondMov::ShowConfirmedNumber(const wxString& numero, bool replaced)
{
    MOVIMENTI::DocumentColumns* r = Record();
    if (!r)
        return;
    WriteNumber(*r, numero, !replaced && IsNumberTyped());
    if (replaced)
        m_strNumeroProposto = numero;
}

void CSecondMov::FocusNumber()
{
    // Once the sheet has shown this page again: showing it moves the focus, and a selection
    // made before could be lost with it.
    CallAfter([this] {
        wxTextCtrl* numero = Edit(IDC_EDIT_NUMERO);
        numero->SetFocus();
        numero->SelectAll();
    });
}

// Sets both labels and the enabling of both sides from the kinds. An origin without a party is
// also emptied; with vehicles, both sides are disabled and the destination is emptied.
void CSecondMov::ShowSideLabels()
{
    // Origin kinds count from 1, because DA_NESSUNO comes before them, and destination kinds from
    // 0. Origin 2 and destination 1 therefore both give "F&ornitori:", hence the -1 for the origin
    // only.
    static const wchar_t* const kLabels[] = {L"&Clienti:", L"F&ornitori:", L"Ma&gazzini:", L"Autome&zzi:", L"&Cantieri:"};
    CHandlersOff off(m_bNotify);
    if (m_nTipoDa > DA_NESSUNO) {
        Label(IDC_STATIC_DA)->SetLabel(kLabels[m_nTipoDa - 1]);
        for (int id : {int(IDC_STATIC_DA), int(IDC_EDIT_CODDA), int(IDC_COMBOBOXEX_DA)})
            FindWindow(id)->Enable(!m_bAutomezzi);
    } else {
        Label(IDC_STATIC_DA)->SetLabel(m_nTipoFatt == 3 ? L"" : L"Car.in.mag.:");
        Label(IDC_STATIC_DA)->Enable(false);
        Edit(IDC_EDIT_CODDA)->ChangeValue(wxString());
        Edit(IDC_EDIT_CODDA)->Enable(false);
        m_cbDa->ResetContentEx();
        m_cbDa->Enable(false);
    }
    Label(IDC_STATIC_A)->SetLabel(m_nTipoA >= A_CLIENTE && m_nTipoA <= A_CANTIERE ? kLabels[m_nTipoA] : L"");
    Label(IDC_STATIC_A)->Enable(!m_bAutomezzi);
    if (m_bAutomezzi) {
        // Vehicles are chosen row by row on the rows page.
        Label(IDC_STATIC_A)->SetLabel(L"Autome&zzi");
        Edit(IDC_EDIT_CODA)->ChangeValue(wxString());
        m_cbA->ResetContentEx();
    }
    Edit(IDC_EDIT_CODA)->Enable(!m_bAutomezzi);
    m_cbA->Enable(!m_bAutomezzi);
}

// Changes only the controls, not the record. The disabled combo also matters when saving:
// CheckParties asks for a party only where the combo is enabled.
void CSecondMov::DisableSide(bool bDa)
{
    CHandlersOff off(m_bNotify);
    const int code = bDa ? IDC_EDIT_CODDA : IDC_EDIT_CODA;
    Combo(bDa)->ResetContentEx();
    Combo(bDa)->Enable(false);
    Label(bDa ? IDC_STATIC_DA : IDC_STATIC_A)->Enable(false);
    Edit(code)->ChangeValue(wxString());
    Edit(code)->Enable(false);
}

// Lists what can be fulfilled for the current party. A customer destination is tested first, so
// with a supplier origin as well the customer's list is shown; a party not yet chosen is passed as
// id 0.
void CSecondMov::SetFulfilmentList()
{
    const MOVIMENTI::DocumentColumns* r = Record();
    // Enabled when the origin is a supplier or the destination a customer, except with vehicles or
    // m_nTipoFatt 3. From a warehouse to a building site, for instance, neither holds and the list
    // is emptied.
    const bool enable = !((m_nTipoDa != DA_FORNITORE && m_nTipoA != A_CLIENTE) || m_bAutomezzi || m_nTipoFatt == 3);
    Label(IDC_STATIC_EVASIONE)->Enable(enable);
    m_lcEvasione->Enable(enable);
    if (!enable)
        m_lcEvasione->DeleteAllItems();
    else if (m_nTipoA == A_CLIENTE)
        FillOrdini(r->m_IDAStatus == DBSTATUS_S_OK ? r->m_IDA : 0, true);
    else
        FillOrdini(r->m_IDDaStatus == DBSTATUS_S_OK ? r->m_IDDa : 0, false);
}

void CSecondMov::UpdateEnabled(int enable)
{
    const bool on = enable > 0;
    for (int id : {int(IDC_STATIC_PAG), int(IDC_EDIT_CODPAG), int(IDC_COMBO_PAG)})
        FindWindow(id)->Enable(on);
    EnableTool(ID_GEST_PAG, on);
    // The agent needs both an invoiceable causal and a customer destination. With a supplier,
    // payment can be on while the agent stays off; OnSetActive then clears the agent's code and
    // choice.
    const bool agente = on && m_nTipoA == A_CLIENTE;
    for (int id : {int(IDC_STATIC_AG), int(IDC_EDIT_CODAG), int(IDC_COMBO_AG)})
        FindWindow(id)->Enable(agente);
    EnableTool(ID_NEW_AGENTE, agente);
    for (int id : {int(IDC_STATIC_SCFINALE), int(IDC_EDIT_SCFINALE), int(IDC_STATIC_SCNOTE), int(IDC_STATIC_RIFFATT),
                   int(IDC_EDIT_RIFFATT)})
        FindWindow(id)->Enable(on);
    if (!on) {
        CHandlersOff off(m_bNotify);
        Edit(IDC_EDIT_CODAG)->ChangeValue(wxString());
        Edit(IDC_EDIT_CODPAG)->ChangeValue(wxString());
    }
}

// Runs in both directions. Loading leaves out the party combos, which OnSetActive fills through
// FillSide; saving reads them into the record first, then checks, then completes it.
void CSecondMov::DoDataExchange(CDataExchange* pDX)
{
    MOVIMENTI::DocumentColumns* r = Record();
    if (!r)
        return;
    CHandlersOff off(m_bNotify);
    DDX_OleDBText(pDX, IDC_EDIT_NUMERO, r->m_Numero, r->m_NumeroLength, r->m_NumeroStatus, 10, 1);
    if (!pDX->m_bSaveAndValidate)
        Edit(IDC_EDIT_NUMERO)->DiscardEdits(); // what the user types next is told apart
    DDX_OleDBText(pDX, IDC_EDIT_DESCRIZIONE, r->m_Descrizione, r->m_DescrizioneLength, r->m_DescrizioneStatus, 200, 1);
    DDX_OleDBDate(pDX, IDC_DATA, r->m_Data, r->m_DataStatus, FALSE, PeriodStart().Format("%d/%m/%Y"),
                  PeriodEnd().Format("%d/%m/%Y"));
    DDX_OleDBComboData(pDX, IDC_COMBO_PAG, r->m_IDPagamento, r->m_IDPagamentoStatus, 1);
    DDX_OleDBComboData(pDX, IDC_COMBO_AG, r->m_IDAgente, r->m_IDAgenteStatus, 1);
    if (!pDX->m_bSaveAndValidate) {
        ShowChoiceCode(false);
        ShowChoiceCode(true);
    } else {
        DDX_OleDBComboExt(pDX, IDC_COMBOBOXEX_DA, r->m_IDDa, r->m_IDDaOther, r->m_IDDaStatus, r->m_IDDaOtherStatus, true,
                          false);
        DDX_OleDBComboExt(pDX, IDC_COMBOBOXEX_A, r->m_IDA, r->m_IDAOther, r->m_IDAStatus, r->m_IDAOtherStatus, true,
                          false);
        // Has to follow the combo exchange, which writes the same fields. The locked building-site
        // side is stored as 0 with a valid status, so it reads as a value present and not as a
        // missing party.
        if (m_bContoLav && m_nTipoDa == DA_CANTIERE) {
            r->m_IDDa = r->m_IDDaOther = 0;
            r->m_IDDaStatus = r->m_IDDaOtherStatus = DBSTATUS_S_OK;
        }
        if (m_bContoLav && m_nTipoA == A_CANTIERE) {
            r->m_IDA = r->m_IDAOther = 0;
            r->m_IDAStatus = r->m_IDAOtherStatus = DBSTATUS_S_OK;
        }
        // The parties are checked before CompleteBank, which uses their ids to find the bank.
        CheckParties(pDX, *r);
        CheckNumber(pDX, *r);
        CompleteBank(*r);
    }
    // The discount is held as a fraction: 100% is 1.0 and still passes the check below, while 110%
    // would be 1.1 and is refused.
    DDX_OleDBFloat(pDX, IDC_EDIT_SCFINALE, r->m_ScFinale, r->m_ScFinaleStatus, 1);
    // The final discount takes at most the whole document ("100% tutto gratis"): more would make
    // its totals negative.
    if (pDX->m_bSaveAndValidate && r->m_ScFinaleStatus == DBSTATUS_S_OK && r->m_ScFinale > 1.0f) {
        pDX->PrepareEditCtrl(IDC_EDIT_SCFINALE);
        AfxMessageBox("Inserire uno sconto finale valido, non oltre il 100%!", MB_OK, this);
        pDX->Fail();
    }
}

// Refuses a side that is open to the user but has no party. The test is on the status and not on
// the id, so an id of 0 with a valid status counts as present. The messages are indexed like the
// labels: origin kind less one, destination kind as it is.
void CSecondMov::CheckParties(CDataExchange* pDX, const MOVIMENTI::DocumentColumns& r)
{
    static const wchar_t* const kDa[] = {
        L"Cliente di prelievo non selezionato, cliccare su 'Nuovo Cliente' per inserirne uno nuovo!",
        L"Fornitore di prelievo non selezionato, cliccare su 'Nuovo Fornitore' per inserirne uno nuovo!",
        L"Magazzino di prelievo non selezionato, cliccare su 'Visualizza Magazzini' per inserirne uno nuovo!",
        L"Automezzo di prelievo non selezionato, cliccare su 'Nuovo Automezzo' per inserirne uno nuovo!",
        L"Cantiere di prelievo non selezionato, cliccare su 'Nuovo Cantiere' per inserirne uno nuovo!"};
    static const wchar_t* const kA[] = {
        L"Cliente di destinazione non selezionato, cliccare su 'Nuovo Cliente' per inserirne uno nuovo!",
        L"Fornitore di destinazione non selezionato, cliccare su 'Nuovo Fornitore' per inserirne uno nuovo!",
        L"Magazzino di destinazione non selezionato, cliccare su 'Visualizza Magazzini' per inserirne uno nuovo!",
        L"Automezzo di destinazione non selezionato, cliccare su 'Nuovo Automezzo' per inserirne uno nuovo!",
        L"Cantiere di destinazione non selezionato, cliccare su 'Nuovo Cantiere' per inserirne uno nuovo!"};
    if (m_cbDa->IsEnabled() && m_nTipoDa > DA_NESSUNO && m_nTipoDa <= DA_CANTIERE && r.m_IDDaStatus != DBSTATUS_S_OK) {
        pDX->PrepareCtrl(IDC_COMBOBOXEX_DA);
        AfxMessageBox(kDa[m_nTipoDa - 1], MB_OK, this);
        pDX->Fail();
    }
    if (m_cbA->IsEnabled() && m_nTipoA >= A_CLIENTE && m_nTipoA <= A_CANTIERE && r.m_IDAStatus != DBSTATUS_S_OK) {
        pDX->PrepareCtrl(IDC_COMBOBOXEX_A);
        AfxMessageBox(kA[m_nTipoA], MB_OK, this);
        pDX->Fail();
    }
}

// Cleans the number and, when this page is the active one or there is no sheet, refuses an empty
// or duplicate one. From another page even an empty number passes here without a message.
void CSecondMov::CheckNumber(CDataExchange* pDX, MOVIMENTI::DocumentColumns& r)
{
    const wxString typed = r.m_NumeroStatus == DBSTATUS_S_OK ? shvw::Text(r.m_Numero) : wxString();
    const wxString numero = CleanDocNumber(typed);
    // Finish or OK pressed on another page takes this one's data too: the number is then
    // confirmed under the series' lock, where a proposed number another workstation took is
    // replaced rather than refused.
    const CPropSheetEx* sheet = GetSheet();
    if (!sheet || sheet->GetActivePage() == this) {
        const bool invoice = IsInvoice();
        // A refusal leaves the number as typed, for the user to correct.
        if (numero.empty()) {
            pDX->PrepareEditCtrl(IDC_EDIT_NUMERO);
            AfxMessageBox(invoice ? "Numero della fattura mancante!" : "Numero del D.D.T. mancante!", MB_OK, this);
            pDX->Fail();
        }
        short numerazione = 0;
        // The duplicate is looked for in the year of the document's own date, which DoDataExchange
        // has just stored, and not in today's year.
        const LONG id = invoice ? m_pFattura->m_IDFattura : m_pBolla->m_IDBolla;
        // Leaving the page: a check that cannot run lets the number pass; the save confirms it.
        if (ReadNumerazione(m_session, r.m_IDCausaleStatus == DBSTATUS_S_OK ? r.m_IDCausale : 0, numerazione) &&
            FindDocNumber(m_session, invoice, m_lIDDitta, id, COleDateTime(r.m_Data).GetYear(), numerazione,
                          numero) == NumberUse::Taken) {
            pDX->PrepareEditCtrl(IDC_EDIT_NUMERO);
            AfxMessageBox(invoice ? "Numero della fattura duplicato!" : "Numero del D.D.T. duplicato!", MB_OK, this);
            pDX->Fail();
        }
    }
    // Only a number that cleaning has changed is written back. The modified flag is handed
    // through, so a typed number remains typed and a proposed one remains proposed.
    if (!numero.empty() && numero != typed)
        WriteNumber(r, numero, Edit(IDC_EDIT_NUMERO)->IsModified());
}

// Proposes the party's bank and account for a document with a payment. It gives up without a
// message as soon as a condition or a query fails, leaving the record as it is; a bank already set
// is not replaced.
void CSecondMov::CompleteBank(MOVIMENTI::DocumentColumns& r)
{
    if (r.m_IDBancaAppStatus == DBSTATUS_S_OK || r.m_IDPagamentoStatus != DBSTATUS_S_OK ||
        (m_nTipoDa != DA_FORNITORE && m_nTipoA != A_CLIENTE))
        return;
    // A payment whose Rate is null, zero or negative needs no bank, so the party is not even read.
    shvw::CBoundQuery rate;
    short rateCount = 0;
    if (shvw::OpenBound(rate, m_session, L"SELECT Rate FROM Pagamenti WHERE IDDitta = ? AND IDPagamento = ?",
                        {m_lIDDitta, r.m_IDPagamento}) != S_OK ||
        rate.MoveFirst() != S_OK || rate.GetValue(1, rateCount) != DBSTATUS_S_OK || rateCount <= 0)
        return;
    // Here a supplier origin comes before a customer destination, the reverse of
    // SetFulfilmentList.
    const bool fornitore = m_nTipoDa == DA_FORNITORE;
    shvw::CBoundQuery bank;
    if (shvw::OpenBound(bank, m_session,
                        fornitore ? L"SELECT IDBanca, ContoBanca FROM Fornitori WHERE IDFornitore = ?"
                                  : L"SELECT IDBanca, ContoBanca FROM Clienti WHERE IDCliente = ?",
                        {fornitore ? r.m_IDDa : r.m_IDA}) != S_OK ||
        bank.MoveFirst() != S_OK)
        return;
    LONG idBanca = 0;
    if (bank.GetValue(1, idBanca) == DBSTATUS_S_OK) {
        r.m_IDBancaApp = idBanca;
        r.m_IDBancaAppStatus = DBSTATUS_S_OK;
    }
    std::wstring conto;
    // Independent of the bank id: the account is filled even if the party has no bank, but one
    // already in the record is kept.
    if (bank.GetValue(2, conto) == DBSTATUS_S_OK && r.m_ContoBancaStatus != DBSTATUS_S_OK) {
        const std::wstring cut = conto.substr(0, 20);
        // At most 20 characters are kept, so an account of 23 loses its last three. With a count
        // of 27, wcsncpy fills the remaining places with zeros, which also terminates the text.
        std::wcsncpy(r.m_ContoBanca, cut.c_str(), 27);
        r.m_ContoBancaLength = cut.size() * sizeof(wchar_t);
        r.m_ContoBancaStatus = DBSTATUS_S_OK;
    }
}

// Lets the other pages read or set the heading-changed flag. Returning 1 says the query was
// answered, 0 that it is not for this page.
LRESULT CSecondMov::OnQuerySiblings(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    // Here lParam carries the address of the caller's int, written without a check, whereas the
    // next case takes the new value in lParam itself.
    case QUERYSIB_INTESTAZIONE:
        *reinterpret_cast<int*>(lParam) = m_bIntestazioneCambiata ? 1 : 0;
        return 1;
    case QUERYSIB_SETINTESTAZIONE:
        m_bIntestazioneCambiata = lParam != 0;
        return 1;
    default: return 0;
    }
}
