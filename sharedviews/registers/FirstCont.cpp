/*
 * Builds the contact's page and moves data between its controls and the record behind m_pSet,
 * which the sheet's pages share. OnSelVal drives the navigation: it either stores the page through
 * DoDataExchange or moves the record to another key and refreshes controls, lists and tooltips
 * from it. Changes to names, birth data, sex or the person toggle pass through UpdateCodFisc,
 * which works on the controls, not on the record. Without a record the page still builds, but
 * exchange, lists and town pickers do nothing.
 */
#include "registers/FirstCont.h"

#include "CustDrawButton.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"
#include "utl/Link.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

CFirstCont::CFirstCont() : CCardPage(IDD, "Dati Anagrafici") {}

// The cast is unchecked: pass only ids created here as wxTextCtrl, not those of the contact boxes
// or the toggles.
wxTextCtrl* CFirstCont::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

void CFirstCont::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* names = FieldGrid();
    // Pressed means person, released means company; the caption names the current state.
    // ShowPerson keeps the two in step.
    m_pPerSoc = new CCustDrawButton(this, IDC_CHECK_PERSOC, "Im&presa");
    m_pPerSoc->SetToggle(true);
    AddField(names, m_pPerSoc, new wxStaticText(this, wxID_ANY, wxString()));
    names->Add(Label(wxString()));
    names->Add(Label(wxString()));
    AddField(names, Label("Co&gnome:", IDC_STATIC_RAGSOC), new wxTextCtrl(this, IDC_EDIT_RAGSOC));
    AddField(names, Label("No&me:", IDC_STATIC_NOME), new wxTextCtrl(this, IDC_EDIT_NOME));
    main->Add(names, 0, wxEXPAND | wxBOTTOM, 6);

    main->Add(CreateDomicilio(IDC_EDIT_INDIRIZZO, IDC_EDIT_COMUNE, IDC_EDIT_CAP, IDC_EDIT_PROV, m_pComune, m_pCAP), 0,
              wxEXPAND | wxBOTTOM, 6);

    auto* fiscale = new wxStaticBoxSizer(wxVERTICAL, this, " Fiscale ");
    auto* fis = FieldGrid();
    // Pressed means man, released means woman, and the caption follows in the click handler and in
    // ShowPerSoc.
    m_pSesso = new CCustDrawButton(this, IDC_CHECK_SESSO, "&Donna");
    m_pSesso->SetToggle(true);
    auto* partIva = new wxTextCtrl(this, IDC_EDIT_PARTIVA);
    SetEditStyle(partIva, ES_NUMBER);
    AddField(fis, m_pSesso, new wxStaticText(this, wxID_ANY, wxString()));
    AddField(fis, Label("Partita I&va:"), partIva);
    m_pComNasc = new CEditSel(this, IDC_EDIT_COMNASC);
    AddField(fis, Label("Comun&e Nasc.:", IDC_STATIC_COMNASC), FieldWithTool(m_pComNasc, ID_GEST_COM_NASC, TTI_FIND));
    m_pDataNasc = new CDatePickerNone(this, IDC_DATANASC);
    AddField(fis, Label("Data di &Nascita:", IDC_STATIC_DATANASC), m_pDataNasc);
    auto* codFisc = new wxTextCtrl(this, IDC_EDIT_CODFISC);
    SetEditStyle(codFisc, ES_UPPERCASE);
    AddField(fis, Label("Codice &Fiscale:"), codFisc);
    auto* nazione = new wxTextCtrl(this, IDC_EDIT_NAZIONE);
    SetEditStyle(nazione, ES_UPPERCASE);
    AddField(fis, Label("Naz."), nazione);
    fiscale->Add(fis, 1, wxEXPAND | wxALL, 4);
    main->Add(fiscale, 0, wxEXPAND | wxBOTTOM, 6);

    main->Add(CreateContatti({IDC_COMBO_TELUFF, IDC_COMBO_FAX, IDC_COMBO_TELCEL, IDC_COMBO_MAIL, IDC_COMBO_WEB,
                              IDC_COMBO_ISTAT, IDC_EDIT_ISTAT},
                             m_contacts),
              0, wxEXPAND);
    EndLayout(main);

    // The captions and enabled fields change first, then the code is composed again, because the
    // toggle's value is one of its inputs.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        ShowPerson(m_pPerSoc->GetValue());
        UpdateCodFisc();
    }, IDC_CHECK_PERSOC);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_pSesso->SetLabel(m_pSesso->GetValue() ? "&Uomo" : "&Donna");
        UpdateCodFisc();
    }, IDC_CHECK_SESSO);
    // Only fields that enter the fiscal code are watched; address and residence are not among
    // them.
    RecomposeCodFiscOnChange({IDC_EDIT_COMNASC, IDC_EDIT_NOME, IDC_EDIT_RAGSOC}, m_pDataNasc,
                             [this] { UpdateCodFisc(); });
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (m_pSet)
            PickComune(m_pComune, m_pSet->m_IDComune, m_pSet->m_IDComuneStatus, m_bComuneOnly);
    }, ID_GEST_COM);
    // The record is tested at click time, since the handlers are bound whether or not there is
    // one. Unlike the town of residence, a picked birth town also recomposes the code, and only
    // when the pick succeeds.
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (m_pSet && PickComune(m_pComNasc, m_pSet->m_IDComNasc, m_pSet->m_IDComNascStatus, m_bComNascOnly))
            UpdateCodFisc();
    }, ID_GEST_COM_NASC);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(CK_TELUFF); }, ID_PHONE);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(CK_TELCEL); }, ID_CELL);
    BindMessage(this, WM_SELVAL, &CFirstCont::OnSelVal);

    m_pComNasc->SetSession(m_session);
    SetKeys({{'M', ID_GEST_COM}, {'N', ID_GEST_COM_NASC}, {'K', ID_PHONE}, {'L', ID_CELL}});
}

void CFirstCont::OnInitDialog()
{
    if (m_pSet)
        ShowRecordIstat(m_pSet->m_IDISTAT, m_pSet->m_IDISTATStatus);
    FillComboData();
    UpdateToolTips();
}

// Needs the record already on the right contact, as both the key and the current values come from
// it. OnInitDialog and OnSelVal therefore call it after loading and before the tooltips, whose
// text is taken from these lists.
void CFirstCont::FillComboData()
{
    if (!m_pSet)
        return;
    m_contacts.Load(m_session, ANA_CONTATTI, m_pSet->m_IDContatto, CurrentContactValues(*m_pSet));
}

void CFirstCont::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    // While one of the two town flags is set, the exchange is cut down to that town's controls and
    // returns. A full pass here would overwrite edits not yet stored elsewhere on the page when
    // loading.
    if (m_bComuneOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(IDC_EDIT_PROV));
        return;
    }
    if (m_bComNascOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
        return;
    }
    // The load writes the controls itself: no typing handler may react meanwhile.
    const CLoadGuard loading(*this, !pDX->m_bSaveAndValidate);
    DDX_OleDBCustCheck(pDX, IDC_CHECK_PERSOC, d.m_PerSoc, d.m_PerSocStatus);
    // Neither the name nor the nationality is required of a contact.
    DDX_OleDBText(pDX, IDC_EDIT_RAGSOC, d.m_RagSoc, d.m_RagSocLength, d.m_RagSocStatus, 100, FALSE, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_INDIRIZZO, d.m_Indirizzo, d.m_IndirizzoLength, d.m_IndirizzoStatus, 150, TRUE, FALSE);
    DDX_OleDBCodice(pDX, IDC_EDIT_PARTIVA, d.m_PartIva, d.m_PartIvaLength, d.m_PartIvaStatus, 11, TRUE, "ContPartIva");
    DDX_OleDBText(pDX, IDC_COMBO_MAIL, d.m_EMail, d.m_EMailLength, d.m_EMailStatus, 40, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_TELUFF, d.m_TelUff, d.m_TelUffLength, d.m_TelUffStatus, 100, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_TELCEL, d.m_TelCel, d.m_TelCelLength, d.m_TelCelStatus, 100, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_FAX, d.m_Fax, d.m_FaxLength, d.m_FaxStatus, 100, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_WEB, d.m_Web, d.m_WebLength, d.m_WebStatus, 100, TRUE, FALSE);
    DDX_OleDBCustCheck(pDX, IDC_CHECK_SESSO, d.m_Sesso, d.m_SessoStatus);
    DDX_OleDBText(pDX, IDC_EDIT_NOME, d.m_Nome, d.m_NomeLength, d.m_NomeStatus, 50, TRUE, FALSE);
    DDX_OleDBDate(pDX, IDC_DATANASC, d.m_DataNasc, d.m_DataNascStatus, TRUE);
    DDX_OleDBCodice(pDX, IDC_EDIT_CODFISC, d.m_CodFisc, d.m_CodFiscLength, d.m_CodFiscStatus, 16, TRUE, "ContCodFisc");
    DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(IDC_EDIT_PROV));
    DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
    DDX_OleDBText(pDX, IDC_EDIT_NAZIONE, d.m_Nazione, d.m_NazioneLength, d.m_NazioneStatus, 2, FALSE, FALSE);
    // Reads the record, not the controls, so it has to follow the exchange of both toggles.
    ShowPerSoc();
    ExchangeIstat(pDX, d.m_IDISTAT, d.m_IDISTATStatus);
    // The lists go with the record, all or none; a failure is told (a wait offers "Riprova") and
    // keeps the page.
    if (pDX->m_bSaveAndValidate) {
        if (!SaveContactValues(m_session, this, ANA_CONTATTI, d.m_IDContatto, m_contacts.Values()))
            pDX->Fail();
    }
}

void CFirstCont::ShowPerson(bool person)
{
    m_pPerSoc->SetLabel(person ? "&Persona" : "Im&presa");
    FindWindow(IDC_STATIC_RAGSOC)->SetLabel(person ? "Cognome:" : "Rag.Soc.:");
    FindWindow(IDC_STATIC_NOME)->SetLabel(person ? "Nome:" : "Denom.:");
    // Greyed only: a company keeps what the person's fields hold, and stores it.
    for (int id : {IDC_CHECK_SESSO, IDC_STATIC_COMNASC, IDC_EDIT_COMNASC, IDC_STATIC_DATANASC, IDC_DATANASC})
        FindWindow(id)->Enable(person);
    // The new captions differ in width, so the sizers must place the fields again.
    Layout();
}

// A null person flag counts as company and a null sex as woman, matching the released state of the
// toggles.
void CFirstCont::ShowPerSoc()
{
    const bool person = m_pSet->m_PerSocStatus == DBSTATUS_S_OK && m_pSet->m_PerSoc != 0;
    ShowPerson(person);
    if (person)
        m_pSesso->SetLabel(m_pSet->m_SessoStatus == DBSTATUS_S_OK && m_pSet->m_Sesso != 0 ? "&Uomo" : "&Donna");
}

// A key of zero or less is refused before anything is stored or loaded. When storing, a failed
// exchange returns 0 and the siblings are not asked; when loading, they are told only once the
// shared record holds the new contact.
LRESULT CFirstCont::OnSelVal(WPARAM wParam, LPARAM lParam)
{
    if (lParam <= 0)
        return 0;
    if (wParam == 1) {
        if (!UpdateData(true))
            return 0;
        QuerySiblings(1, lParam);
        return 1;
    }
    // Only the key changes: the company stays as the view set it.
    if (!MoveRecord(m_pSet, &ANAGRAFICHE::CContattiSet::m_IDContatto, &ANAGRAFICHE::CContattiSet::m_IDContattoParam,
                    static_cast<LONG>(lParam), false))
        return 0;
    UpdateData(false);
    // The handler wants an event but is run here by hand, to bring the activity's controls in line
    // with the contact just loaded.
    wxCommandEvent none;
    OnCbnSelendokComboIstat(none);
    FillComboData();
    UpdateToolTips();
    QuerySiblings(wParam, lParam);
    return 1;
}

BOOL CFirstCont::OnSetActive()
{
    // Posted rather than sent, so the buttons are set after the activation now running has
    // returned.
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_NEXT));
    return CCardPage::OnSetActive();
}

wxString CFirstCont::ToolTipText(int id) const
{
    return ContactToolTip(m_contacts, id);
}

// An empty result, as with incomplete data, leaves the code shown untouched. ChangeValue raises no
// text event, so writing the code does not set off further change handlers.
void CFirstCont::UpdateCodFisc()
{
    wxTextCtrl* codFisc = Edit(IDC_EDIT_CODFISC);
    const wxString code = ComposeCodFisc(m_pPerSoc->GetValue(), codFisc->GetValue(), Edit(IDC_EDIT_RAGSOC)->GetValue(),
                                         Edit(IDC_EDIT_NOME)->GetValue(), m_pDataNasc->GetValue(),
                                         m_pComNasc->GetValue(), m_pSesso->GetValue());
    if (!code.empty())
        codFisc->ChangeValue(code);
}

// Taken from the stored record, so names typed but not yet saved do not appear. A null surname or
// company name gives an empty string even if the second name is filled.
wxString CFirstCont::CallName() const
{
    if (!m_pSet || m_pSet->m_RagSocStatus != DBSTATUS_S_OK)
        return wxString();
    wxString name = shvw::Text(m_pSet->m_RagSoc);
    if (m_pSet->m_NomeStatus == DBSTATUS_S_OK)
        name += " " + shvw::Text(m_pSet->m_Nome);
    return name;
}

// The number comes from the box as it reads now, the name and photo from the record. The length is
// capped at the buffer, as the reported one may exceed it: with a buffer of 1000 bytes and a
// length of 1500, 1000 are passed. Without a photo, null and 0 go together.
void CFirstCont::Call(int kind)
{
    const bool photo = m_pSet && m_pSet->m_FotoStatus == DBSTATUS_S_OK;
    Dial(m_contacts.Box(kind)->GetValue(), CallName(), photo ? m_pSet->m_Foto : nullptr,
         photo ? std::min<size_t>(m_pSet->m_FotoLength, sizeof m_pSet->m_Foto) : 0);
}
