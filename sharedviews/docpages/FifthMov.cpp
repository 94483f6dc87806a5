/*
 * Builds and runs the sheet page with the pick-up dates and second carrier, the bank, the
 * surcharge or withholding lines, the charges and the totals. ExchangeAmounts moves the money
 * between record and controls, converting it to and from the party's currency; the totals are then
 * worked out from the texts in the controls and the document's rows. Text events drive the
 * recalculation: RecalcLine writes a line's value, and that change runs UpdateTotal. m_bNotify
 * silences the handlers during loading and m_bInCalcolo stops UpdateTotal from entering itself.
 * ReadKinds has to run before a currency is looked up, because the kinds choose the party.
 */
#include "docpages/FifthMov.h"

#include "DdxRecord.h"
#include "EditSel.h"
#include "PropSheetEx.h"
#include "data/ConvertValuta.h"
#include "tables/BancheDialog.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

using namespace docpages;
using D = MOVIMENTI::DocumentColumns;

namespace {

// The labels, each with its id.
enum {
    IDC_STATIC_BANCA = 3587,
    IDC_STATIC_ABI = 3588,
    IDC_STATIC_CAB = 3590,
    IDC_STATIC_INDIRIZZO = 3593,
    IDC_STATIC_AGENZIA = 3595,
    IDC_STATIC_COMUNEBANCA = 3597,
    IDC_STATIC_CONTO = 3599,
    IDC_STATIC_CIN = 3057,
    IDC_STATIC_SPESETRASP = 3052,
    IDC_STATIC_SPESEVARIE = 3038,
    IDC_STATIC_SPESEINCASSO = 3042,
    IDC_STATIC_ESENZBOLLI = 3025,
    IDC_STATIC_LINES = 3866, // line n: "Tipo:", "Perc.:", "su", "Valore:" from 3866 + 4 × (n - 1)
    IDC_STATIC_IMPONIBILE_L = 3606,
    IDC_STATIC_IMPOSTA_L = 3607,
    IDC_STATIC_TOTALE_L = 3608,
    IDC_STATIC_TOTALI = 3611,
};

// The second carrier with its pick-up date, and the first pick-up date.
constexpr int kCarrierIds[] = {CFifthMov::IDC_STATIC_VETTORE2, CFifthMov::IDC_EDIT_CODVETT,
                               CFifthMov::IDC_COMBO_VETTORE2};
constexpr int kPickUp1Ids[] = {CFifthMov::IDC_STATIC_RITIRO1, CFifthMov::IDC_DATA_RITIRO1, CFifthMov::IDC_ORA_RITIRO1};
constexpr int kPickUp2Ids[] = {CFifthMov::IDC_STATIC_RITIRO2, CFifthMov::IDC_DATA_RITIRO2, CFifthMov::IDC_ORA_RITIRO2};

// What invoicing enables: the bank, the charges and the lines, with their labels.
constexpr int kInvoicingIds[] = {
    IDC_STATIC_BANCA, CFifthMov::IDC_EDIT_BANCA, IDC_STATIC_ABI, CFifthMov::IDC_EDIT_ABI, IDC_STATIC_CAB,
    CFifthMov::IDC_EDIT_CAB, IDC_STATIC_INDIRIZZO, CFifthMov::IDC_EDIT_INDIRIZZO, IDC_STATIC_AGENZIA,
    CFifthMov::IDC_EDIT_AGENZIA, IDC_STATIC_COMUNEBANCA, CFifthMov::IDC_EDIT_COMUNEBANCA, IDC_STATIC_CONTO,
    CFifthMov::IDC_EDIT_CONTO, IDC_STATIC_CIN, CFifthMov::IDC_EDIT_CIN, IDC_STATIC_SPESETRASP,
    CFifthMov::IDC_EDIT_SPESETRASP, IDC_STATIC_SPESEVARIE, CFifthMov::IDC_EDIT_SPESEVARIE, IDC_STATIC_SPESEINCASSO,
    CFifthMov::IDC_EDIT_SPESEINCASSO, IDC_STATIC_ESENZBOLLI, CFifthMov::IDC_EDIT_ESENZBOLLI};

// The position of a name is the type number LineType returns and the calculation receives, so the
// order matters; the empty first entry is type 0, a line not in use.
const wxString kTipi[] = {"", "Iva", "Irpef", "Inps", "Conai", "Rit.Acc."};
// RecalcLine passes the selected position to LineValue as the base, so these cannot be reordered
// on their own.
const wxString kBasi[] = {"Imponibile", "Imposta", "Totale", "Imponibile+Imposta"};

// Here n counts from 0: the value of the third line is IDC_EDIT_TOTVAL1 + 2 * kLineStep, the same
// id kAmounts spells out.
int LineId(int first, int n)
{
    return first + CFifthMov::kLineStep * n;
}

wxColour SysColour(wxSystemColour colour)
{
    return wxSystemSettings::GetColour(colour);
}

// The record's amounts are in currency 0. A party without a currency has id 0 too, and its amounts
// pass through unconverted. ExchangeAmounts makes the opposite call, with the two ids swapped,
// when it saves.
COleCurrency InParty(db::CSession& session, const PartyCurrency& currency, const COleCurrency& amount)
{
    return currency.id > 0 ? ConvertValuta(amount, currency.id, 0, session) : amount;
}

} // namespace

// Ties each money control to its value and status in the record, so that one loop in
// ExchangeAmounts serves them all. m_loaded uses the same positions, so an entry added here needs
// a place there as well.
const CFifthMov::Amount CFifthMov::kAmounts[7] = {
    {IDC_EDIT_SPESETRASP, &D::m_SpeseTrasp, &D::m_SpeseTraspStatus},
    {IDC_EDIT_SPESEVARIE, &D::m_SpeseVarie, &D::m_SpeseVarieStatus},
    {IDC_EDIT_SPESEINCASSO, &D::m_SpeseIncasso, &D::m_SpeseIncassoStatus},
    {IDC_EDIT_ESENZBOLLI, &D::m_EsenzBolli, &D::m_EsenzBolliStatus},
    {IDC_EDIT_TOTVAL1, &D::m_ValVal1, &D::m_ValVal1Status},
    {IDC_EDIT_TOTVAL1 + kLineStep, &D::m_ValVal2, &D::m_ValVal2Status},
    {IDC_EDIT_TOTVAL1 + 2 * kLineStep, &D::m_ValVal3, &D::m_ValVal3Status},
};

CFifthMov::CFifthMov() : CDocPage(IDD, "Vettore e Fatturazione")
{
    Bind(wxEVT_MENU, &CFifthMov::OnGestBanca, this, ID_GEST_BANCA);
    Bind(wxEVT_MENU, &CFifthMov::OnNewVett, this, ID_NEW_VETT);
    Bind(wxEVT_MENU, &CFifthMov::OnOpenVett, this, ID_OPEN_VETT);
}

// The cast is unchecked: the id must be that of a text control BuildControls has already created.
wxTextCtrl* CFifthMov::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

// Creates the controls under fixed ids, lays them out by group and binds their events. The other
// methods find most controls again through FindWindow, so an id changed here must change in the
// tables at the top and in the exchange too.
void CFifthMov::BuildControls()
{
    auto label = [this](int id, const wxString& text) { return new wxStaticText(this, id, text); };
    auto grid = [] {
        auto* g = new wxFlexGridSizer(4, 4, 6);
        g->AddGrowableCol(1, 1);
        g->AddGrowableCol(3, 1);
        return g;
    };
    // `field` may be a window or a sizer, and the dynamic_cast tells them apart: a sizer goes into
    // the grid as it is, a window is wrapped in one first.
    auto add = [](wxFlexGridSizer* g, wxWindow* l, wxObject* field) {
        g->Add(l, 0, wxALIGN_CENTER_VERTICAL);
        auto* sizer = dynamic_cast<wxSizer*>(field);
        if (!sizer) {
            // Full width, its own height, in a row that a toolbar may make taller.
            sizer = new wxBoxSizer(wxHORIZONTAL);
            sizer->Add(static_cast<wxWindow*>(field), 1, wxALIGN_CENTER_VERTICAL);
        }
        g->Add(sizer, 1, wxEXPAND);
    };
    auto dateTime = [this](int dateId, int timeId) {
        auto* s = new wxBoxSizer(wxHORIZONTAL);
        // wxDP_ALLOWNONE lets the date be left empty, for a pick-up that is not fixed.
        s->Add(new wxDatePickerCtrl(this, dateId, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxDP_DROPDOWN | wxDP_SHOWCENTURY | wxDP_ALLOWNONE),
               1, wxRIGHT, 4);
        s->Add(new wxTimePickerCtrl(this, timeId), 1);
        return s;
    };
    auto readOnly = [this](int id) {
        return new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    };

    // Pick-up and second carrier.
    auto* ritiro = grid();
    add(ritiro, label(IDC_STATIC_RITIRO1, "&Data e Ora Ritiro Merce:"), dateTime(IDC_DATA_RITIRO1, IDC_ORA_RITIRO1));
    add(ritiro, label(IDC_STATIC_RITIRO2, "D&ata e Ora Ritiro Merce 2:"), dateTime(IDC_DATA_RITIRO2, IDC_ORA_RITIRO2));
    auto* codVett = new wxTextCtrl(this, IDC_EDIT_CODVETT);
    SetEditStyle(codVett, ES_UPPERCASE);
    codVett->SetMaxLength(10);
    m_cbVettore2 = new wxChoice(this, IDC_COMBO_VETTORE2);
    auto* vettore = new wxBoxSizer(wxHORIZONTAL);
    vettore->Add(codVett, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    vettore->Add(FieldWithTools(m_cbVettore2, {{ID_NEW_VETT, IMG_NUOVO}, {ID_OPEN_VETT, IMG_VISUALIZZA}}), 3, wxEXPAND);
    add(ritiro, label(IDC_STATIC_VETTORE2, "&Vettore 2:"), vettore);

    // The bank.
    auto* banca = grid();
    m_edBanca = new CEditSel(this, IDC_EDIT_BANCA);
    add(banca, label(IDC_STATIC_BANCA, "&Banca:"), FieldWithTools(m_edBanca, {{ID_GEST_BANCA, IMG_TABELLA}}));
    auto* conto = new wxTextCtrl(this, IDC_EDIT_CONTO);
    SetEditStyle(conto, ES_UPPERCASE);
    add(banca, label(IDC_STATIC_CONTO, "Co&nto:"), conto);
    m_edAbi = new CEditSel(this, IDC_EDIT_ABI);
    SetEditStyle(m_edAbi, ES_NUMBER);
    add(banca, label(IDC_STATIC_ABI, "AB&I:"), m_edAbi);
    m_edCab = new CEditSel(this, IDC_EDIT_CAB);
    SetEditStyle(m_edCab, ES_NUMBER);
    add(banca, label(IDC_STATIC_CAB, "CA&B:"), m_edCab);
    m_edComuneBanca = new CEditSel(this, IDC_EDIT_COMUNEBANCA);
    add(banca, label(IDC_STATIC_COMUNEBANCA, "Co&mune:"), m_edComuneBanca);
    add(banca, label(IDC_STATIC_CIN, "Cin:"), readOnly(IDC_EDIT_CIN));
    add(banca, label(IDC_STATIC_AGENZIA, "Agenzia:"), readOnly(IDC_EDIT_AGENZIA));
    add(banca, label(IDC_STATIC_INDIRIZZO, "Indirizzo:"), readOnly(IDC_EDIT_INDIRIZZO));
    // The read-only fields are fetched by id, so this call must stay after the lines that create
    // them.
    CEditSel::LinkBanks(m_edBanca, m_edAbi, m_edCab, m_edComuneBanca, FindWindow(IDC_EDIT_AGENZIA),
                        FindWindow(IDC_EDIT_INDIRIZZO), FindWindow(IDC_EDIT_CIN));
    // The session is handed on here, so the page must have it before its controls are built.
    for (CEditSel* edit : {m_edBanca, m_edAbi, m_edCab, m_edComuneBanca})
        edit->SetSession(m_session);

    // The surcharge and withholding lines: type, percentage, base, value.
    auto* lines = new wxFlexGridSizer(8, 4, 6);
    lines->AddGrowableCol(1, 1);
    lines->AddGrowableCol(5, 1);
    lines->AddGrowableCol(7, 1);
    for (int n = 0; n < kSurchargeLines; ++n) {
        // An editable combo: the user may type a text that is not in kTipi, which is why LineType
        // compares texts instead of asking for the selection.
        m_cbTipo[n] = new wxComboBox(this, LineId(IDC_COMBO_TIPOVAL1, n), wxString(), wxDefaultPosition, wxDefaultSize,
                                     6, kTipi, wxCB_DROPDOWN);
        m_cbSu[n] = new wxChoice(this, LineId(IDC_COMBO_TIPOTOT1, n), wxDefaultPosition, wxDefaultSize, 4, kBasi);
        auto* perc = new wxTextCtrl(this, LineId(IDC_EDIT_PRECVAL1, n), wxString(), wxDefaultPosition,
                                    wxSize(FromDIP(70), -1), wxTE_RIGHT);
        auto* value = new wxTextCtrl(this, LineId(IDC_EDIT_TOTVAL1, n), wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxTE_RIGHT);
        const wxString texts[] = {"Tipo:", "Perc.:", "su", "Valore:"};
        wxWindow* fields[] = {m_cbTipo[n], perc, m_cbSu[n], value};
        for (int k = 0; k < 4; ++k) {
            // With n = 1, the second line, the labels get ids 3870 to 3873, the run EnableFields
            // walks.
            lines->Add(label(IDC_STATIC_LINES + kLineStep * n + k, texts[k]), 0, wxALIGN_CENTER_VERTICAL);
            lines->Add(fields[k], 1, wxEXPAND);
        }
        // All lines share their handlers, which work out the line from the control's id.
        m_cbTipo[n]->Bind(wxEVT_COMBOBOX, &CFifthMov::OnCbnSelendokComboTipotot, this);
        m_cbSu[n]->Bind(wxEVT_CHOICE, &CFifthMov::OnCbnSelendokComboTipotot, this);
        perc->Bind(wxEVT_TEXT, &CFifthMov::OnEnChangeEditPrecval, this);
        value->Bind(wxEVT_TEXT, &CFifthMov::OnEnChangeEditTotval3, this);
    }

    // The charges.
    auto* spese = grid();
    const struct {
        int labelId, id;
        const char* text;
    } charges[] = {{IDC_STATIC_SPESETRASP, IDC_EDIT_SPESETRASP, "&Spese Trasporto:"},
                   {IDC_STATIC_SPESEVARIE, IDC_EDIT_SPESEVARIE, "Spese Va&rie:"},
                   {IDC_STATIC_SPESEINCASSO, IDC_EDIT_SPESEINCASSO, "S&pese Incasso:"},
                   {IDC_STATIC_ESENZBOLLI, IDC_EDIT_ESENZBOLLI, "Es.Bo&lli Art.15:"}};
    for (const auto& c : charges) {
        auto* edit = new wxTextCtrl(this, c.id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
        // A charge takes no part in the percentages, so its change goes to the totals by the same
        // handler as a line's value.
        edit->Bind(wxEVT_TEXT, &CFifthMov::OnEnChangeEditTotval3, this);
        add(spese, label(c.labelId, c.text), edit);
    }

    // The totals, in the accent colours of the highlighted text.
    auto* totali = new wxBoxSizer(wxHORIZONTAL);
    const wxColour labelColour = ToWxColour(AdjustColor(GetAccentColorEx(ToColorRef(SysColour(wxSYS_COLOUR_INFOBK))), -60, -50));
    const wxColour back = ToWxColour(AdjustColor(GetAccentColorEx(ToColorRef(SysColour(wxSYS_COLOUR_HIGHLIGHT))), -50, -50));
    auto* caption = label(IDC_STATIC_TOTALI, "Totali:");
    caption->SetForegroundColour(labelColour);
    totali->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    const struct {
        int labelId, id;
        const char* text;
    } totals[] = {{IDC_STATIC_IMPONIBILE_L, IDC_STATIC_IMPONIBILE, "Imponibile:"},
                  {IDC_STATIC_IMPOSTA_L, IDC_STATIC_IMPOSTA, "Imposta:"},
                  {IDC_STATIC_TOTALE_L, IDC_STATIC_TOTALE, "Totale:"}};
    for (const auto& t : totals) {
        auto* l = label(t.labelId, t.text);
        l->SetForegroundColour(labelColour);
        auto* field = new wxTextCtrl(this, t.id, wxString(), wxDefaultPosition, wxSize(FromDIP(120), -1),
                                     wxTE_READONLY | wxTE_RIGHT);
        field->SetBackgroundColour(back);
        field->SetForegroundColour(SysColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        totali->Add(l, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        totali->Add(field, 1, wxRIGHT, 8);
    }

    auto group = [this](const wxString& caption, wxSizer* content) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, caption);
        box->Add(content, 1, wxEXPAND | wxALL, 4);
        return box;
    };
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(group(" Ritiro Merce ", ritiro), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    main->Add(group(" Banca d'Appoggio ", banca), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    main->Add(group(" Maggiorazioni e Ritenute ", lines), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    main->Add(group(" Spese ", spese), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    main->Add(totali, 0, wxEXPAND | wxALL, 7);
    SetSizer(main);

    // The carrier handlers bound next forward to m_carrier, so it receives its two controls first.
    m_carrier.Attach(codVett, m_cbVettore2);
    codVett->Bind(wxEVT_TEXT, &CFifthMov::OnEnChangeEditCodvett, this);
    m_cbVettore2->Bind(wxEVT_CHOICE, &CFifthMov::OnCbnSelendokComboVettore2, this);
}

void CFifthMov::OnInitDialog()
{
    // ToolTipText shows the same letters as Ctrl shortcuts; change both together.
    SetKeys({{'A', ID_GEST_BANCA}, {'B', ID_NEW_VETT}, {'T', ID_OPEN_VETT}});
    const D* record = Record();
    FillVettori(record && record->m_IDVettore2Status == DBSTATUS_S_OK ? record->m_IDVettore2 : 0);
    for (wxChoice* su : m_cbSu)
        SetComboDropWidth(su);
}

wxString CFifthMov::ToolTipText(int id) const
{
    switch (id) {
    case ID_GEST_BANCA: return "Visualizza Banche (Ctrl+A)";
    case ID_NEW_VETT: return "Nuovo Vettore (Ctrl+B)";
    case ID_OPEN_VETT: return "Visualizza Vettore (Ctrl+T)";
    default: return wxString();
    }
}

void CFifthMov::FillVettori(LONG idVettore)
{
    m_carrier.Fill(idVettore);
}

// Looks the kinds up for the record's IDCausale, taken as 0 when there is no record or the column
// is empty. It asks again at every call, so an IDCausale changed on another page takes effect at
// the next showing.
void CFifthMov::ReadKinds()
{
    const D* record = Record();
    const LONG idCausale = record && record->m_IDCausaleStatus == DBSTATUS_S_OK ? record->m_IDCausale : 0;
    m_kinds = ReadPartyKinds(m_session, idCausale, IsInvoice());
    m_nTipoDa = m_kinds.tipoDa;
    m_nTipoA = m_kinds.tipoA;
    m_bAutomezzi = m_kinds.automezzi;
}

BOOL CFifthMov::OnSetActive()
{
    // The kinds come first: the reloading and the totals need them to find the currency, and
    // EnableFields takes two of their flags.
    ReadKinds();
    // From the second showing on the record may have changed on the other pages (the party,
    // and so the currency): the controls are reloaded before the totals read them.
    if (m_bActivated)
        UpdateData(false);
    m_bActivated = true;
    // Fields are enabled after the reload because the second carrier's state is read from its
    // list, not from the record.
    EnableFields(m_kinds.pickUp, m_kinds.invoicing);
    UpdateTotal();
    PostWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return TRUE;
}

void CFifthMov::EnableFields(bool pickUp, bool invoicing)
{
    const D* r = Record();
    const bool vettore = r && r->m_MezzoStatus == DBSTATUS_S_OK && r->m_Mezzo == 3;
    // The second carrier is judged by what its list shows, the first by the record's column, as
    // this page has no control for it. Each pick-up date is open only when its own carrier is
    // there.
    const bool second = m_carrier.Selected() > 0;
    const bool first = r && r->m_IDVettore1Status == DBSTATUS_S_OK;
    auto enable = [this](const auto& ids, bool on) {
        for (int id : ids)
            FindWindow(id)->Enable(on);
    };
    enable(kCarrierIds, vettore && pickUp);
    EnableTool(ID_NEW_VETT, vettore && pickUp);
    EnableTool(ID_OPEN_VETT, vettore && pickUp && second);
    enable(kPickUp1Ids, vettore && pickUp && first);
    enable(kPickUp2Ids, vettore && pickUp && second);

    EnableTool(ID_GEST_BANCA, invoicing);
    enable(kInvoicingIds, invoicing);
    // Relies on the four controls of a line, and its four labels, having consecutive ids with
    // kLineStep between lines. A gap would make FindWindow return null, which is not checked here.
    for (int n = 0; n < kSurchargeLines; ++n)
        for (int k = 0; k < kLineStep; ++k) {
            FindWindow(IDC_COMBO_TIPOVAL1 + kLineStep * n + k)->Enable(invoicing);
            FindWindow(IDC_STATIC_LINES + kLineStep * n + k)->Enable(invoicing);
        }
}

void CFifthMov::DoDataExchange(CDataExchange* pDX)
{
    D* r = Record();
    if (!r)
        return;
    // Filling the controls must not start a calculation on fields that are only half loaded;
    // RecalcLine and OnEnChangeEditTotval3 both test m_bNotify.
    CHandlersOff off(m_bNotify);
    // Set by OnGestBanca around its own UpdateData: the bank alone is exchanged and everything
    // below is left out.
    if (m_bSoloBanche) {
        DDX_OleDBBanche(pDX, r->m_IDBancaApp, r->m_IDBancaAppStatus, m_session, m_edBanca, m_edAbi, m_edCab,
                        FindWindow(IDC_EDIT_AGENZIA), FindWindow(IDC_EDIT_INDIRIZZO), m_edComuneBanca,
                        FindWindow(IDC_EDIT_CIN));
        return;
    }
    DDX_OleDBDateTime(pDX, IDC_DATA_RITIRO1, IDC_ORA_RITIRO1, r->m_DataRitMerce1, r->m_DataRitMerce1Status, TRUE);
    DDX_OleDBComboData(pDX, IDC_COMBO_VETTORE2, r->m_IDVettore2, r->m_IDVettore2Status, 1);
    // The exchange selects the carrier in the list only, so the code beside it has to be brought
    // into line. When saving, the list alone gives the carrier.
    if (!pDX->m_bSaveAndValidate)
        m_carrier.ShowSelectedCode();
    DDX_OleDBDateTime(pDX, IDC_DATA_RITIRO2, IDC_ORA_RITIRO2, r->m_DataRitMerce2, r->m_DataRitMerce2Status, TRUE);
    DDX_OleDBBanche(pDX, r->m_IDBancaApp, r->m_IDBancaAppStatus, m_session, m_edBanca, m_edAbi, m_edCab,
                    FindWindow(IDC_EDIT_AGENZIA), FindWindow(IDC_EDIT_INDIRIZZO), m_edComuneBanca,
                    FindWindow(IDC_EDIT_CIN));
    DDX_OleDBText(pDX, IDC_EDIT_CONTO, r->m_ContoBanca, r->m_ContoBancaLength, r->m_ContoBancaStatus, 20, 1);
    DDX_OleDBComboText(pDX, LineId(IDC_COMBO_TIPOVAL1, 0), r->m_TipoVal1, r->m_TipoVal1Length, r->m_TipoVal1Status, 20, 1);
    DDX_OleDBComboText(pDX, LineId(IDC_COMBO_TIPOVAL1, 1), r->m_TipoVal2, r->m_TipoVal2Length, r->m_TipoVal2Status, 20, 1);
    DDX_OleDBComboText(pDX, LineId(IDC_COMBO_TIPOVAL1, 2), r->m_TipoVal3, r->m_TipoVal3Length, r->m_TipoVal3Status, 20, 1);
    DDX_OleDBFloat(pDX, LineId(IDC_EDIT_PRECVAL1, 0), r->m_PercVal1, r->m_PercVal1Status, 1, 1);
    DDX_OleDBFloat(pDX, LineId(IDC_EDIT_PRECVAL1, 1), r->m_PercVal2, r->m_PercVal2Status, 1, 1);
    DDX_OleDBFloat(pDX, LineId(IDC_EDIT_PRECVAL1, 2), r->m_PercVal3, r->m_PercVal3Status, 1, 1);
    DDX_OleDBComboShort(pDX, LineId(IDC_COMBO_TIPOTOT1, 0), r->m_SuVal1, r->m_SuVal1Status);
    DDX_OleDBComboShort(pDX, LineId(IDC_COMBO_TIPOTOT1, 1), r->m_SuVal2, r->m_SuVal2Status);
    DDX_OleDBComboShort(pDX, LineId(IDC_COMBO_TIPOTOT1, 2), r->m_SuVal3, r->m_SuVal3Status);
    ExchangeAmounts(pDX, *r);
}

void CFifthMov::ExchangeAmounts(CDataExchange* pDX, D& r)
{
    // The first loading runs before the first activation: the kinds that choose the party
    // are read here too.
    ReadKinds();
    const PartyCurrency currency = FindValuta();
    for (size_t i = 0; i < std::size(kAmounts); ++i) {
        const Amount& a = kAmounts[i];
        wxTextCtrl* edit = Edit(a.id);
        if (!pDX->m_bSaveAndValidate) {
            // The text is remembered exactly as shown, so that saving can tell an untouched field
            // from an edited one.
            m_loaded[i] = r.*a.status == DBSTATUS_S_OK
                              ? FormatCurrency(InParty(m_session, currency, COleCurrency(r.*a.value)), currency.symbol)
                              : wxString();
            // ChangeValue sends no text event, unlike SetValue, so loading an amount does not run
            // the totals.
            edit->ChangeValue(m_loaded[i]);
            continue;
        }
        const wxString text = edit->GetValue();
        // An untouched amount keeps its stored value. The text is formatted and may be converted,
        // so parsing it and converting back could shift the record by a rounding difference each
        // time the page is saved. An empty column has no value to protect and is parsed again.
        if (r.*a.status == DBSTATUS_S_OK && text == m_loaded[i])
            continue;
        COleCurrency amount = ParseCurrency(text, 1);
        // A text that gives no valid amount empties the column through its status; the old value
        // stays behind it and must not be read without testing the status.
        if (amount.GetStatus() != COleCurrency::valid) {
            r.*a.status = DBSTATUS_S_ISNULL;
        } else {
            // The user typed in the party's currency, so the amount goes back to currency 0 before
            // it is stored.
            if (currency.id > 0)
                amount = ConvertValuta(amount, 0, currency.id, m_session);
            r.*a.value = amount;
            r.*a.status = DBSTATUS_S_OK;
        }
        // The saved text becomes the new reference, so saving again without typing leaves a stored
        // amount alone.
        m_loaded[i] = text;
    }
}

// Uses the kinds left by the last ReadKinds. Nothing is kept between calls, so each one may cost a
// query.
PartyCurrency CFifthMov::FindValuta()
{
    const D* r = Record();
    if (!r)
        return PartyCurrency();
    return DocumentCurrency(m_session, m_lIDDitta, *r, m_nTipoDa, m_nTipoA);
}

// Case is ignored: "IRPEF" gives 2, an empty text 0, and a text not in the list -1. RecalcLine
// treats 0 and -1 alike, as nothing to calculate.
int CFifthMov::LineType(int n) const
{
    const wxString text = m_cbTipo[n]->GetValue();
    for (int i = 0; i < static_cast<int>(std::size(kTipi)); ++i)
        if (text.CmpNoCase(kTipi[i]) == 0)
            return i;
    return -1;
}

// The value comes from the control, not the record, so the totals follow what is typed before it
// is saved.
SurchargeLine CFifthMov::Line(int n, int flag) const
{
    SurchargeLine line;
    line.type = LineType(n);
    line.value = ParseCurrency(Edit(LineId(IDC_EDIT_TOTVAL1, n))->GetValue(), flag);
    return line;
}

void CFifthMov::UpdateTotal()
{
    D* r = Record();
    // RecalcLine below writes values whose text events lead back here; the flag makes those inner
    // calls return, and the outer one goes on to sum the finished lines.
    if (m_bInCalcolo || !r)
        return;
    m_bInCalcolo = true;
    const DBSTATUS* lineStatus[kSurchargeLines][3] = {
        {&r->m_TipoVal1Status, &r->m_PercVal1Status, &r->m_SuVal1Status},
        {&r->m_TipoVal2Status, &r->m_PercVal2Status, &r->m_SuVal2Status},
        {&r->m_TipoVal3Status, &r->m_PercVal3Status, &r->m_SuVal3Status}};
    // A line is recalculated only when its type, percentage and base are all present in the
    // record; otherwise the value in its control stands. The order is ascending because RecalcLine
    // reads the values of the lines before its own, which must be up to date by then.
    for (int n = 0; n < kSurchargeLines; ++n)
        if (*lineStatus[n][0] == DBSTATUS_S_OK && *lineStatus[n][1] == DBSTATUS_S_OK &&
            *lineStatus[n][2] == DBSTATUS_S_OK)
            RecalcLine(n, false);

    // The rows are summed in the party's currency, so that the lines and the charges, shown
    // and typed in that currency, add up with them.
    const PartyCurrency currency = FindValuta();
    // When m_pBolla is null, m_pFattura is used without a test, so a page with a record must have
    // one of the two set.
    const LONG idDocument = m_pBolla ? m_pBolla->m_IDBolla : m_pFattura->m_IDFattura;
    const RowSums sums = SumDocumentRows(m_session, m_lIDDitta, idDocument, IsInvoice(), m_bAutomezzi,
                                         CurrencyRate(m_session, currency.id));
    std::array<SurchargeLine, kSurchargeLines> lines;
    // Read only after the recalculation above, so that the totals use the new values.
    for (int n = 0; n < kSurchargeLines; ++n)
        lines[n] = Line(n, 1);
    Charges charges;
    charges.trasporto = ParseCurrency(Edit(IDC_EDIT_SPESETRASP)->GetValue(), 1);
    charges.varie = ParseCurrency(Edit(IDC_EDIT_SPESEVARIE)->GetValue(), 1);
    charges.incasso = ParseCurrency(Edit(IDC_EDIT_SPESEINCASSO)->GetValue(), 1);
    charges.esenzBolli = ParseCurrency(Edit(IDC_EDIT_ESENZBOLLI)->GetValue(), 1);
    std::optional<double> scFinale;
    // An empty discount is passed on as no value, which keeps it distinct from a discount of 0.
    if (r->m_ScFinaleStatus == DBSTATUS_S_OK)
        scFinale = r->m_ScFinale;
    const Totals totals = DocumentTotals(StartTotals(sums, scFinale), lines, charges);
    // The three totals are read-only text controls despite their IDC_STATIC names, so Edit can
    // find them.
    Edit(IDC_STATIC_IMPONIBILE)->ChangeValue(FormatCurrency(totals.taxable, currency.symbol));
    Edit(IDC_STATIC_IMPOSTA)->ChangeValue(FormatCurrency(totals.tax, currency.symbol));
    Edit(IDC_STATIC_TOTALE)->ChangeValue(FormatCurrency(totals.total, currency.symbol));
    // An early return added above this line must clear the flag too, or later calls would stop at
    // the first test.
    m_bInCalcolo = false;
}

// Works out the value of line n from the document's rows, the final discount and the lines before
// it, then writes it to the control. `rewritePercentage` also puts the percentage back in its
// standard format.
void CFifthMov::RecalcLine(int n, bool rewritePercentage)
{
    D* r = Record();
    if (!m_bNotify || !r)
        return;
    const PartyCurrency currency = FindValuta();
    wxTextCtrl* value = Edit(LineId(IDC_EDIT_TOTVAL1, n));
    const int type = LineType(n);
    const int base = m_cbSu[n]->GetSelection();
    // Without a base, or with type 0 or -1, there is nothing to calculate. A default amount
    // replaces the old value, and its text event brings the totals up to date.
    if (base < 0 || type <= 0) {
        value->SetValue(FormatCurrency(COleCurrency(), currency.symbol));
        return;
    }
    const LONG idDocument = m_pBolla ? m_pBolla->m_IDBolla : m_pFattura->m_IDFattura;
    const RowSums sums = SumDocumentRows(m_session, m_lIDDitta, idDocument, IsInvoice(), m_bAutomezzi,
                                         CurrencyRate(m_session, currency.id));
    std::optional<double> scFinale;
    if (r->m_ScFinaleStatus == DBSTATUS_S_OK)
        scFinale = r->m_ScFinale;
    Totals totals = StartTotals(sums, scFinale);
    for (int k = 0; k < n; ++k)
        ApplyLine(totals, Line(k, 0));
    wxTextCtrl* percEdit = Edit(LineId(IDC_EDIT_PRECVAL1, n));
    const double percentage = ParseNumber(percEdit->GetValue(), 1, 1);
    // Done for a choice in the combos only: reformatting while the user types in the percentage
    // would replace the text under the cursor.
    if (rewritePercentage) {
        // This scope must close before the value is written below, since that event has to find
        // m_bNotify on to reach UpdateTotal.
        CHandlersOff off(m_bNotify);
        percEdit->ChangeValue(FormatNumber(percentage, 1));
    }
    // Its change runs the totals (unless they are running it).
    value->SetValue(FormatCurrency(LineValue(totals, base, percentage), currency.symbol));
}

int CFifthMov::LineOf(const wxCommandEvent& event, int first)
{
    return (event.GetId() - first) / kLineStep;
}

void CFifthMov::OnCbnSelendokComboTipotot(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Both combos of a line arrive here. Only the type combos lie a whole number of steps from
    // IDC_COMBO_TIPOVAL1, at 0, 4 and 8; any other distance means a base combo, counted from its
    // own first id.
    const int first = (id - IDC_COMBO_TIPOVAL1) % kLineStep == 0 ? IDC_COMBO_TIPOVAL1 : IDC_COMBO_TIPOTOT1;
    RecalcLine(LineOf(event, first), true);
}

void CFifthMov::OnEnChangeEditPrecval(wxCommandEvent& event)
{
    RecalcLine(LineOf(event, IDC_EDIT_PRECVAL1), false);
}

void CFifthMov::OnEnChangeEditTotval3(wxCommandEvent&)
{
    // UpdateTotal does not test m_bNotify itself, so this check is what keeps it quiet while the
    // page loads.
    if (m_bNotify)
        UpdateTotal();
}

void CFifthMov::OnCbnSelendokComboVettore2(wxCommandEvent&)
{
    // The carrier handlers only pass the event on: m_carrier holds the code field and the list and
    // keeps the two in step.
    m_carrier.OnSelected();
}

void CFifthMov::OnEnChangeEditCodvett(wxCommandEvent&)
{
    m_carrier.OnCodeTyped();
}

void CFifthMov::OnNewVett(wxCommandEvent&)
{
    m_carrier.OnNew();
}

void CFifthMov::OnOpenVett(wxCommandEvent&)
{
    m_carrier.OnOpen();
}

void CFifthMov::OnGestBanca(wxCommandEvent&)
{
    D* r = Record();
    // The command also has a key, set in OnInitDialog, so the tool's state is tested here and not
    // left to the button alone.
    if (!r || GetToolState(ID_GEST_BANCA) == kToolStateNone)
        return;
    CBancheDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDBanca = m_edBanca->m_nID;
    // A cancelled dialog, or one closed without a bank, leaves both record and controls as they
    // were.
    if (dialog.ShowModal() != wxID_OK || dialog.m_nIDBanca <= 0)
        return;
    m_edBanca->m_nID = dialog.m_nIDBanca;
    // The record gets the bank before UpdateData(false), which fills the controls from it.
    r->m_IDBancaApp = dialog.m_nIDBanca;
    r->m_IDBancaAppStatus = DBSTATUS_S_OK;
    // Limits the reload to the bank, so that what the user has typed elsewhere on the page and not
    // yet saved is not overwritten from the record. It is cleared straight afterwards, or the next
    // saving would store the bank alone.
    m_bSoloBanche = true;
    UpdateData(false);
    m_bSoloBanche = false;
}
