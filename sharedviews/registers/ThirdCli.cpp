/*
 * Exchanges a customer's bank, billing address, company data and credit limit between the record
 * m_pSet points to and the page's controls. The first load proposes the destination as billing
 * address before anything is shown. Choosing a bank or a town runs the same exchange cut down to
 * that one part, through the flags m_bBancaOnly and m_bComuneOnly. The credit limit stands apart:
 * DoDataExchange only stores it, while ShowFido writes it with its currency symbol each time the
 * page becomes active.
 */
#include "registers/ThirdCli.h"

#include "DdxRecord.h"
#include "EditSel.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "data/CambiSet.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>

CThirdCli::CThirdCli() : CCardPage(IDD, "Banca, Fatturazione e Dati Azienda") {}

void CThirdCli::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(CreateBanca({IDC_EDIT_BANCA, IDC_EDIT_CONTO, IDC_EDIT_ABI, IDC_EDIT_CAB, IDC_EDIT_CIN, IDC_EDIT_AGENZIA,
                           IDC_EDIT_INDBANCA, IDC_EDIT_COMBANCA},
                          ID_GEST_BANCA, m_bank),
              0, wxEXPAND | wxBOTTOM, 6);

    auto* fatt = new wxStaticBoxSizer(wxVERTICAL, this, " Fatturazione ");
    auto* fat = FieldGrid();
    AddField(fat, Label("&Indirizzo:"), new wxTextCtrl(this, IDC_EDIT_INDFATT));
    m_pComFatt = new CEditSel(this, IDC_EDIT_COMFATT);
    AddField(fat, Label("Com&une:"), FieldWithTool(m_pComFatt, ID_GEST_COMFATT, TTI_FIND));
    m_pCAPFatt = new CEditSel(this, IDC_EDIT_CAPFATT);
    SetEditStyle(m_pCAPFatt, ES_NUMBER);
    AddField(fat, Label("C.A.&P.:"), m_pCAPFatt);
    auto* prov = new wxTextCtrl(this, IDC_EDIT_PROVFATT, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    SetEditStyle(prov, ES_UPPERCASE);
    // The province follows from the town and cannot be typed, so the Tab key skips it.
    prov->DisableFocusFromKeyboard();
    AddField(fat, Label("Provincia:"), prov);
    fatt->Add(fat, 1, wxEXPAND | wxALL, 4);
    main->Add(fatt, 0, wxEXPAND | wxBOTTOM, 6);

    auto* azienda = new wxStaticBoxSizer(wxVERTICAL, this, " Dati Azienda ");
    auto* az = FieldGrid();
    AddField(az, Label("Num. I&scr. R.E.A.:"), new wxTextCtrl(this, IDC_EDIT_REA));
    auto* camCom = new wxTextCtrl(this, IDC_EDIT_CAMCOM);
    SetEditStyle(camCom, ES_NUMBER);
    AddField(az, Label("Ca&mera di commercio:"), camCom);
    AddField(az, Label("Num. Isc&r. Trib.:"), new wxTextCtrl(this, IDC_EDIT_TRIB));
    AddField(az, Label("&Fido:"), new wxTextCtrl(this, IDC_EDIT_FIDO));
    azienda->Add(az, 1, wxEXPAND | wxALL, 4);
    main->Add(azienda, 0, wxEXPAND);
    EndLayout(main);

    // Ties the three controls of the town together, so it has to wait until all of them exist.
    LinkComune(m_pComFatt, m_pCAPFatt, prov);

    Bind(wxEVT_TOOL, &CThirdCli::OnGestBanca, this, ID_GEST_BANCA);
    Bind(wxEVT_TOOL, &CThirdCli::OnGestCom, this, ID_GEST_COMFATT);
    SetKeys({{'M', ID_GEST_COMFATT}, {'H', ID_GEST_BANCA}});
    UpdateToolTips();
}

// Works on the record and not on the controls, so it has to run before a load writes the fields.
// The destination may itself come from the customer's own address: the second page proposes that
// one in the same way.
void CThirdCli::DefaultBilling()
{
    auto& d = *m_pSet;
    DefaultFrom(d.m_IndirFatt, d.m_IndirFattLength, d.m_IndirFattStatus, d.m_IndirDest, d.m_IndirDestLength,
                d.m_IndirDestStatus);
    DefaultFrom(d.m_IDComFatt, d.m_IDComFattStatus, d.m_IDComDest, d.m_IDComDestStatus);
}

void CThirdCli::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    // Runs once for each page object and only on a load. A billing address the user empties later
    // is therefore not filled in again.
    if (!m_bDefaulted && !pDX->m_bSaveAndValidate) {
        // At the page's first showing: the destination the second page holds by now.
        m_bDefaulted = true;
        DefaultBilling();
    }
    wxWindow* prov = FindWindow(IDC_EDIT_PROVFATT);
    // Both partial exchanges return early, so text typed in the other fields and not yet saved
    // stays as it is. The bank flag is tested first and wins if both are set.
    if (m_bBancaOnly) {
        ExchangeBanca(pDX, d.m_IDBanca, d.m_IDBancaStatus, m_bank);
        return;
    }
    if (m_bComuneOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComFatt, d.m_IDComFattStatus, m_session, m_pComFatt, m_pCAPFatt, prov);
        return;
    }
    ExchangeBanca(pDX, d.m_IDBanca, d.m_IDBancaStatus, m_bank);
    DDX_OleDBText(pDX, IDC_EDIT_INDFATT, d.m_IndirFatt, d.m_IndirFattLength, d.m_IndirFattStatus, 150, TRUE, FALSE);
    DDX_OleDBComuni(pDX, d.m_IDComFatt, d.m_IDComFattStatus, m_session, m_pComFatt, m_pCAPFatt, prov);
    DDX_OleDBText(pDX, IDC_EDIT_REA, d.m_REA, d.m_REALength, d.m_REAStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_TRIB, d.m_Trib, d.m_TribLength, d.m_TribStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_CAMCOM, d.m_CamCom, d.m_CamComLength, d.m_CamComStatus, 15, TRUE, FALSE);
    // Not loaded here, because the amount is shown with a symbol that depends on the customer's
    // currency; ShowFido does that.
    if (pDX->m_bSaveAndValidate)
        DDX_OleDBCurrency(pDX, IDC_EDIT_FIDO, d.m_Fido, d.m_FidoStatus, 1);
    DDX_OleDBText(pDX, IDC_EDIT_CONTO, d.m_ContoBanca, d.m_ContoBancaLength, d.m_ContoBancaStatus, 27, TRUE, FALSE);
}

BOOL CThirdCli::OnSetActive()
{
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_BACK | PSWIZB_NEXT));
    // Done at each activation, since the currency may have been changed on another page in the
    // meantime.
    ShowFido();
    return CCardPage::OnSetActive();
}

// Needs m_pSet, which ShowFido has checked. A customer without a currency, a currency that is not
// found and one without a symbol all give an empty string, and the amount is then formatted
// without a symbol.
wxString CThirdCli::CurrencySymbol()
{
    if (m_pSet->m_IDValutaStatus != DBSTATUS_S_OK)
        return wxString();
    TABELLE::CCambiSet cambio;
    cambio.m_IDCambioParam = m_pSet->m_IDValuta;
    if (cambio.OpenRowset(m_session) != S_OK || cambio.MoveFirst() != S_OK || cambio.m_SimboloStatus != DBSTATUS_S_OK)
        return wxString();
    return shvw::Text(cambio.m_Simbolo);
}

// Writes what the record holds, so an amount typed but not yet stored would be replaced. A limit
// that is not set shows as an empty edit, not as zero. ChangeValue raises no text event.
void CThirdCli::ShowFido()
{
    if (!m_pSet)
        return;
    auto* fido = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_FIDO));
    if (m_pSet->m_FidoStatus != DBSTATUS_S_OK) {
        fido->ChangeValue(wxString());
        return;
    }
    fido->ChangeValue(FormatCurrency(COleCurrency(m_pSet->m_Fido), CurrencySymbol()));
}

wxString CThirdCli::ToolTipText(int id) const
{
    switch (id) {
    case ID_GEST_BANCA: return "Visualizza banche (Ctrl+H)";
    case ID_GEST_COMFATT: return "Visualizza comuni (Ctrl+M)";
    default: return wxString();
    }
}

// The record's bank id and status are handed over together with the flag that limits the exchange
// to the bank.
void CThirdCli::OnGestBanca(wxCommandEvent&)
{
    if (m_pSet)
        PickBanca(m_bank, m_pSet->m_IDBanca, m_pSet->m_IDBancaStatus, m_bBancaOnly);
}

// Same scheme for the billing town, with its own flag, so the bank and the company data stay as
// typed.
void CThirdCli::OnGestCom(wxCommandEvent&)
{
    if (m_pSet)
        PickComune(m_pComFatt, m_pSet->m_IDComFatt, m_pSet->m_IDComFattStatus, m_bComuneOnly);
}
