/*
 * Builds the page with a company's name, address, tax and contact data and moves those fields to
 * and from the shared record. Edits to the name, kind, sex, birth date or birthplace lead through
 * their handlers to UpdateCodFisc, which reads the controls and rewrites the tax code. The two
 * municipality commands hand PickComune a flag that narrows DoDataExchange to one municipality
 * while it is set. Dialling takes the number from the edit but the name and logo from the record.
 */
#include "company/FirstDitta.h"

#include "CustDrawButton.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "HyperEdit.h"
#include "company/DittaCalendar.h"
#include "framework/BoundQuery.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/Color.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>


CFirstDitta::CFirstDitta() : CDittaPage(IDD, "Dati Anagrafici") {}

// Controls are created in reading order, which wxWidgets also takes as the tab order, so a new
// field belongs at its place in the sequence and not at the end. The handlers are bound last, when
// the controls they read exist.
void CFirstDitta::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    // Five columns make a single row: label, edit, label, edit, button. Spare width goes two parts
    // to the first edit and one to the second, so 90 extra pixels are split 60 and 30.
    auto* names = new wxFlexGridSizer(5, wxSize(6, 4));
    names->AddGrowableCol(1, 2);
    names->AddGrowableCol(3, 1);
    names->Add(Label("C&ognome:", IDC_STATIC_RAGSOC), 0, wxALIGN_CENTER_VERTICAL);
    names->Add(new wxTextCtrl(this, IDC_EDIT_RAGSOC), 1, wxEXPAND);
    names->Add(Label("&Nome:", IDC_STATIC_NOME), 0, wxALIGN_CENTER_VERTICAL);
    names->Add(new wxTextCtrl(this, IDC_EDIT_NOME), 1, wxEXPAND);
    m_pPersona = new CCustDrawButton(this, IDC_CHECK_PERSOC, "Im&presa");
    m_pPersona->SetToggle(true);
    names->Add(m_pPersona, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(names, 0, wxEXPAND | wxBOTTOM, 6);

    auto* domicilio = CreateDomicilio(IDC_EDIT_INDIRIZZO, IDC_EDIT_COMUNE, IDC_EDIT_CAP, IDC_EDIT_PROV, m_pComune, m_pCAP);
    main->Add(domicilio, 0, wxEXPAND | wxBOTTOM, 6);

    auto* fiscale = new wxStaticBoxSizer(wxVERTICAL, this, " Fiscale ");
    auto* fis = FieldGrid();
    auto* partIva = new wxTextCtrl(this, IDC_EDIT_PARTIVA);
    // Keeps typing to digits; the length is left to the exchange, which passes 11.
    SetEditStyle(partIva, ES_NUMBER);
    AddField(fis, Label("Partita Iva:"), partIva);
    m_pSesso = new CCustDrawButton(this, IDC_CHECK_SESSO, "&Donna");
    m_pSesso->SetToggle(true);
    // A sizer fills its cells in order: the empty text takes the label's cell, so that the button
    // stands in the field column.
    fis->Add(new wxStaticText(this, wxID_ANY, wxString()));
    fis->Add(m_pSesso, 0, wxALIGN_LEFT);
    m_pComNasc = new CEditSel(this, IDC_EDIT_COMNASC);
    AddField(fis, Label("Comune di n&ascita:", IDC_STATIC_COMNASC), FieldWithTool(m_pComNasc, ID_GEST_COM_NASC, TTI_FIND));
    m_pDataNasc = new CDatePickerNone(this, IDC_DATANASC);
    AddField(fis, Label("Data di nasci&ta:", IDC_STATIC_DATANASC), m_pDataNasc);
    auto* codFisc = new wxTextCtrl(this, IDC_EDIT_CODFISC);
    SetEditStyle(codFisc, ES_UPPERCASE);
    AddField(fis, Label("Cod&ice Fiscale:"), codFisc);
    fiscale->Add(fis, 1, wxEXPAND | wxALL, 4);
    main->Add(fiscale, 0, wxEXPAND | wxBOTTOM, 6);

    auto* contatti = new wxStaticBoxSizer(wxVERTICAL, this, " Contatti ");
    auto* con = FieldGrid();
    AddField(con, Label("Tele&fono:"), FieldWithTool(new wxTextCtrl(this, IDC_EDIT_TELEFONO), ID_PHONE, TTI_PHONE));
    AddField(con, Label("Fa&x:"), new wxTextCtrl(this, IDC_EDIT_FAX));
    AddField(con, Label("C&ellulare:"), FieldWithTool(new wxTextCtrl(this, IDC_EDIT_CELLULARE), ID_CELL, TTI_MOBILE));
    m_pEMail = new CHyperEdit(this, IDC_EDIT_EMAIL);
    AddField(con, Label("E&Mail:"), m_pEMail);
    m_pWeb = new CHyperEdit(this, IDC_EDIT_WEB);
    AddField(con, Label("Web:"), m_pWeb);
    con->Add(new wxStaticText(this, wxID_ANY, wxString()));
    con->Add(new wxStaticText(this, wxID_ANY, wxString()));
    con->Add(Label("Attività Principale:"), 0, wxALIGN_CENTER_VERTICAL);
    con->Add(CreateIstat(IDC_COMBO_ISTAT, IDC_EDIT_ISTAT), 1, wxEXPAND);
    contatti->Add(con, 1, wxEXPAND | wxALL, 4);
    main->Add(contatti, 0, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_CHECKBOX, &CFirstDitta::OnBnClickedCheckPersoc, this, IDC_CHECK_PERSOC);
    Bind(wxEVT_CHECKBOX, &CFirstDitta::OnBnClickedCheckSesso, this, IDC_CHECK_SESSO);
    Bind(wxEVT_TEXT, &CFirstDitta::OnEnChangeEditEmail, this, IDC_EDIT_EMAIL);
    Bind(wxEVT_TEXT, &CFirstDitta::OnEnChangeEditWeb, this, IDC_EDIT_WEB);
    // The surname, name and birthplace all enter the tax code, so they share one handler.
    for (int id : {IDC_EDIT_RAGSOC, IDC_EDIT_NOME, IDC_EDIT_COMNASC})
        Bind(wxEVT_TEXT, &CFirstDitta::OnEnChangeEditRagsoc, this, id);
    m_pDataNasc->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& e) { e.Skip(); UpdateCodFisc(); });
    // The tick is put off with CallAfter so that the picker handles the click first; the tax code
    // is then composed from the date as it stands after the change.
    m_pDataNasc->GetCheckBox()->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { e.Skip(); CallAfter([this] { UpdateCodFisc(); }); });
    for (int id : {IDC_EDIT_TELEFONO, IDC_EDIT_CELLULARE})
        Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { e.Skip(); UpdateToolTips(); }, id);
    Bind(wxEVT_TOOL, &CFirstDitta::OnGestCom, this, ID_GEST_COM);
    Bind(wxEVT_TOOL, &CFirstDitta::OnGestComNasc, this, ID_GEST_COM_NASC);
    Bind(wxEVT_TOOL, &CFirstDitta::OnPhone, this, ID_PHONE);
    Bind(wxEVT_TOOL, &CFirstDitta::OnCell, this, ID_CELL);

    // The links: the text is shown, the address follows it.
    for (CHyperEdit* edit : {m_pEMail, m_pWeb}) {
        // The height is borrowed from an ordinary edit, and -1 leaves the width to the sizer.
        edit->SetMinSize(wxSize(-1, partIva->GetBestSize().y)); // as high as the other edits
        const COLORREF text = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        edit->SetColours(text, text);
        edit->SetURLIsText(false);
        edit->SetLinkOption(CHyperEdit::HE_LINK_URL);
        edit->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_HOVER);
    }
    // The sheet sets m_session before it adds the page, so the session is already there for the
    // birthplace field's lookups.
    m_pComNasc->SetSession(m_session);
    SetKeys({{'M', ID_GEST_COM}, {'N', ID_GEST_COM_NASC}, {'K', ID_PHONE}, {'L', ID_CELL}});
}

void CFirstDitta::OnInitDialog()
{
    // A NULL activity leaves the code unshown, since the value behind a status other than OK means
    // nothing.
    if (m_pDitta && m_pDitta->m_IDISTATStatus == DBSTATUS_S_OK)
        ShowIstatCode(m_pDitta->m_IDISTAT);
    UpdateToolTips();
}

void CFirstDitta::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pDitta)
        return;
    auto& d = *m_pDitta;
    // With either flag set, a single municipality is exchanged and the other fields are left
    // alone: reloading them from the record here would wipe out what the user has typed but not
    // yet stored.
    if (m_bComuneOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(IDC_EDIT_PROV));
    } else if (m_bComNascOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
    } else {
        DDX_OleDBCustCheck(pDX, IDC_CHECK_PERSOC, d.m_PerSoc, d.m_PerSocStatus);
        DDX_OleDBText(pDX, IDC_EDIT_RAGSOC, d.m_RagSoc, d.m_RagSocLength, d.m_RagSocStatus, 100, FALSE, FALSE);
        DDX_OleDBText(pDX, IDC_EDIT_INDIRIZZO, d.m_Indirizzo, d.m_IndirizzoLength, d.m_IndirizzoStatus, 150, TRUE, FALSE);
        DDX_OleDBCodice(pDX, IDC_EDIT_PARTIVA, d.m_PartIva, d.m_PartIvaLength, d.m_PartIvaStatus, 11, TRUE, "DittaPartIva");
        DDX_OleDBMail(pDX, IDC_EDIT_EMAIL, d.m_EMail, d.m_EMailLength, d.m_EMailStatus, 40, TRUE);
        DDX_OleDBText(pDX, IDC_EDIT_TELEFONO, d.m_TelUff, d.m_TelUffLength, d.m_TelUffStatus, 15, TRUE, FALSE);
        DDX_OleDBText(pDX, IDC_EDIT_CELLULARE, d.m_TelCel, d.m_TelCelLength, d.m_TelCelStatus, 15, TRUE, FALSE);
        DDX_OleDBText(pDX, IDC_EDIT_FAX, d.m_Fax, d.m_FaxLength, d.m_FaxStatus, 15, TRUE, FALSE);
        DDX_OleDBWeb(pDX, IDC_EDIT_WEB, d.m_Web, d.m_WebLength, d.m_WebStatus, 100, TRUE);
        DDX_OleDBCustCheck(pDX, IDC_CHECK_SESSO, d.m_Sesso, d.m_SessoStatus);
        DDX_OleDBText(pDX, IDC_EDIT_NOME, d.m_Nome, d.m_NomeLength, d.m_NomeStatus, 50, TRUE, FALSE);
        DDX_OleDBDate(pDX, IDC_DATANASC, d.m_DataNasc, d.m_DataNascStatus, TRUE);
        DDX_OleDBCodice(pDX, IDC_EDIT_CODFISC, d.m_CodFisc, d.m_CodFiscLength, d.m_CodFiscStatus, 16, TRUE, "DittaCodFisc");
        DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(IDC_EDIT_PROV));
        DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
        // This follows the exchange of the buttons because ShowPerson reads the state of the sex
        // button for its label. A NULL kind counts as a business, just as 0 does.
        ShowPerson(d.m_PerSocStatus == DBSTATUS_S_OK && d.m_PerSoc != 0);
        ExchangeIstat(pDX, d.m_IDISTAT, d.m_IDISTATStatus);
    }
    // Asked on saving only, after the fields have reached the record. A company prepared by
    // PrepareNew passes both checks from the start, since its 08:00 opening hour and its 3 VAT
    // months already have status OK.
    if (pDX->m_bSaveAndValidate)
        CheckHoursAndMonths(pDX, true, true);
}

// Switches the page between a person and a business. The captions of the two name fields change
// while the fields stay the same, so the text typed in them survives the switch.
void CFirstDitta::ShowPerson(bool person)
{
    m_pPersona->SetLabel(person ? "&Persona" : "Im&presa");
    FindWindow(IDC_STATIC_RAGSOC)->SetLabel(person ? "Cognome:" : "Rag.Soc.:");
    FindWindow(IDC_STATIC_NOME)->SetLabel(person ? "Nome:" : "Denom.:");
    m_pSesso->Enable(person);
    // Pressed means a man; the caption names the current state, not what a click would do.
    m_pSesso->SetLabel(m_pSesso->GetValue() ? "Uomo" : "Donna");
    // The birth labels and fields are reached as a range of ids. Every id from IDC_STATIC_COMNASC
    // to IDC_DATANASC must belong to a control of this page, because the result of FindWindow is
    // used without a test; keep this in mind when renumbering or adding ids.
    for (int id = IDC_STATIC_COMNASC; id <= IDC_DATANASC; ++id)
        FindWindow(id)->Enable(person);
    // The new captions differ in width, so the sizers have to place the fields again.
    Layout();
}

void CFirstDitta::OnBnClickedCheckPersoc(wxCommandEvent&)
{
    // Taken from the button and not from the record, which learns of the click only at the next
    // saving exchange.
    ShowPerson(m_pPersona->GetValue());
    UpdateCodFisc();
}

void CFirstDitta::OnBnClickedCheckSesso(wxCommandEvent&)
{
    m_pSesso->SetLabel(m_pSesso->GetValue() ? "Uomo" : "Donna");
    UpdateCodFisc();
}

void CFirstDitta::OnEnChangeEditEmail(wxCommandEvent&)
{
    // Rebuilt at each change of the text, so that the link leads to the address as it now reads.
    m_pEMail->SetURL("mailto:" + m_pEMail->GetValue());
}

void CFirstDitta::OnEnChangeEditWeb(wxCommandEvent&)
{
    m_pWeb->SetURL("http:" + m_pWeb->GetValue());
}

void CFirstDitta::OnEnChangeEditRagsoc(wxCommandEvent& event)
{
    // Skipping lets the edits' own handling of the text change go on, which the birthplace field
    // may need.
    event.Skip();
    UpdateCodFisc();
}

void CFirstDitta::UpdateCodFisc()
{
    auto* codFisc = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODFISC));
    // The values come from the controls because the record still holds those of the last exchange.
    // The present code goes in as well, next to the person state and the birth data.
    const wxString code = ComposeCodFisc(m_pPersona->GetValue(), codFisc->GetValue(),
                                         static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_RAGSOC))->GetValue(),
                                         static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NOME))->GetValue(),
                                         m_pDataNasc->GetValue(), m_pComNasc->GetValue(), m_pSesso->GetValue());
    // An empty result leaves the code in the field as it is. ChangeValue, unlike SetValue, sends
    // no text event, so writing the code sets off no further handlers.
    if (!code.empty())
        codFisc->ChangeValue(code);
}

void CFirstDitta::OnGestCom(wxCommandEvent&)
{
    if (m_pDitta)
        PickComune(m_pComune, m_pDitta->m_IDComune, m_pDitta->m_IDComuneStatus, m_bComuneOnly);
}

void CFirstDitta::OnGestComNasc(wxCommandEvent&)
{
    // The tax code is composed again only when PickComune reports success. OnGestCom has no such
    // step, as the municipality of the address does not enter the code.
    if (m_pDitta && PickComune(m_pComNasc, m_pDitta->m_IDComNasc, m_pDitta->m_IDComNascStatus, m_bComNascOnly))
        UpdateCodFisc();
}

wxString CFirstDitta::PhoneDigits(int idEdit) const
{
    return DigitsOnly(static_cast<wxTextCtrl*>(FindWindow(idEdit))->GetValue());
}

// Joins the names as last stored, not as typed: "Alfa" and "Beta" give "Alfa Beta", and a NULL
// second name gives "Alfa" alone. Without a record or a first name the result is empty.
wxString CFirstDitta::CallName() const
{
    if (!m_pDitta || m_pDitta->m_RagSocStatus != DBSTATUS_S_OK)
        return wxString();
    wxString name = shvw::Text(m_pDitta->m_RagSoc);
    if (m_pDitta->m_NomeStatus == DBSTATUS_S_OK)
        name += " " + shvw::Text(m_pDitta->m_Nome);
    return name;
}

void CFirstDitta::Call(int idEdit)
{
    // The logo is used only when its status is OK; otherwise Dial gets a null pointer and length
    // 0. The length is capped at the size of the record's buffer, so that a larger recorded length
    // cannot lead to reading past its end.
    const bool logo = m_pDitta && m_pDitta->m_LogoStatus == DBSTATUS_S_OK;
    Dial(static_cast<wxTextCtrl*>(FindWindow(idEdit))->GetValue(), CallName(), logo ? m_pDitta->m_Logo : nullptr,
         logo ? std::min<size_t>(m_pDitta->m_LogoLength, sizeof m_pDitta->m_Logo) : 0);
}

void CFirstDitta::OnPhone(wxCommandEvent&)
{
    Call(IDC_EDIT_TELEFONO);
}

void CFirstDitta::OnCell(wxCommandEvent&)
{
    Call(IDC_EDIT_CELLULARE);
}

wxString CFirstDitta::ToolTipText(int id) const
{
    // The two phone tips carry the number now in the edit, which is why a change in either edit
    // calls UpdateToolTips. The other commands have no text to add.
    switch (id) {
    case ID_PHONE: return CommandToolTip(id, static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_TELEFONO))->GetValue());
    case ID_CELL: return CommandToolTip(id, static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CELLULARE))->GetValue());
    default: return CommandToolTip(id, wxString());
    }
}
