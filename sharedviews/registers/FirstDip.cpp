/*
 * Builds the employee's personal data page and moves values between its controls and the record
 * m_pSet points to. BuildControls creates the controls and binds their events, DoDataExchange then
 * loads or saves them, and the handlers keep derived values in step while the user types. The
 * fiscal code is recomposed from what the controls show, not from the record, so unsaved edits
 * count. Handlers that need the record test m_pSet first, because it stays null until an owner
 * sets it.
 */
#include "registers/FirstDip.h"

#include "CustDrawButton.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "HyperEdit.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "framework/BoundQuery.h"
#include "registers/CodeProposal.h"
#include "registers/DipendentiView.h"
#include "tables/TableDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/Color.h"
#include "utl/DdxOleDB.h"
#include "utl/Link.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

CFirstDip::CFirstDip() : CCardPage(IDD, "Dati Anagrafici") {}

// The cast is unchecked, so the id must belong to a wxTextCtrl. FindWindow gives null for a
// control that does not exist, and the callers here use the result at once, so they must run after
// BuildControls has created it.
wxTextCtrl* CFirstDip::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

void CFirstDip::BuildControls()
{
    // Zero for the style or the length means that nothing is set. The lengths given below repeat
    // those passed in DoDataExchange, for example 10 for the code, 50 for the names and 5 for the
    // level, so change both places together.
    auto edit = [this](int id, long editStyle = 0, int maxChars = 0) {
        auto* e = new wxTextCtrl(this, id);
        if (editStyle)
            SetEditStyle(e, editStyle);
        if (maxChars)
            e->SetMaxLength(maxChars);
        return e;
    };
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* names = FieldGrid();
    auto* codice = edit(IDC_EDIT_CODICE, ES_UPPERCASE, 10);
    WatchHeldKeys(codice);
    AddField(names, Label("Codice:"), codice);
    AddField(names, Label("Matricola:"), edit(IDC_EDIT_MATRICOLA, ES_UPPERCASE, 10));
    AddField(names, Label("Cognome:"), edit(IDC_EDIT_COGNOME, 0, 50));
    AddField(names, Label("Nome:"), edit(IDC_EDIT_NOME, 0, 50));
    AddField(names, Label("Contratto:"), edit(IDC_EDIT_CONTRATTO, 0, 50));
    AddField(names, Label("Qualifica:"), edit(IDC_EDIT_QUALIFICA, 0, 50));
    AddField(names, Label("Livello:"), edit(IDC_EDIT_LIVELLO, 0, 5));
    // Seven fields were added above; two empty labels stand in for the label and control of an
    // eighth. The contacts grid, with three fields, is filled up to four in the same way.
    names->Add(Label(wxString()));
    names->Add(Label(wxString()));
    main->Add(names, 0, wxEXPAND | wxBOTTOM, 6);

    main->Add(CreateDomicilio(IDC_EDIT_INDIRIZZO, IDC_EDIT_COMUNE, IDC_EDIT_CAP, IDC_EDIT_PROV, m_pComune, m_pCAP,
                              "Indirizzo:"),
              0, wxEXPAND | wxBOTTOM, 6);

    auto* contatti = new wxStaticBoxSizer(wxVERTICAL, this, " Contatti ");
    auto* con = FieldGrid();
    AddField(con, Label("Telefono:"), FieldWithTool(edit(IDC_EDIT_TELEFONO, 0, 15), ID_PHONE, TTI_PHONE));
    AddField(con, Label("Cellulare:"), FieldWithTool(edit(IDC_EDIT_CELLULARE, 0, 15), ID_CELL, TTI_MOBILE));
    m_pMail = new CHyperEdit(this, IDC_EDIT_MAIL);
    const COLORREF text = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // The link takes the normal text colour, so the address looks like ordinary text and only the
    // underline under the mouse shows that it can be followed.
    m_pMail->SetColours(text, text, CHyperEdit::kNoColour);
    // The link target is kept apart from the text: the edit shows the bare address, and the
    // handler below sets the target with "mailto:" in front.
    m_pMail->SetURLIsText(false);
    m_pMail->SetLinkOption(CHyperEdit::HE_LINK_URL);
    m_pMail->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_HOVER);
    AddField(con, Label("EMail:"), m_pMail);
    con->Add(Label(wxString()));
    con->Add(Label(wxString()));
    contatti->Add(con, 1, wxEXPAND | wxALL, 4);
    main->Add(contatti, 0, wxEXPAND | wxBOTTOM, 6);

    auto* fiscale = new wxStaticBoxSizer(wxVERTICAL, this, " Fiscale ");
    auto* fis = FieldGrid();
    m_pSesso = new CCustDrawButton(this, IDC_CHECK_SESSO, "&Donna");
    m_pSesso->SetToggle(true);
    // The toggle takes the label's place in the grid and an empty text the control's, because the
    // button carries its own caption.
    AddField(fis, m_pSesso, new wxStaticText(this, wxID_ANY, wxString()));
    m_pComNasc = new CEditSel(this, IDC_EDIT_COMNASC);
    AddField(fis, Label("Comune Nasc.:"), FieldWithTool(m_pComNasc, ID_GEST_COM_NASC, TTI_FIND));
    m_pDataNasc = new CDatePickerNone(this, IDC_DATETIMEPICKER_DATANASC);
    AddField(fis, Label("Data di nascita:"), m_pDataNasc);
    AddField(fis, Label("Codice Fiscale:"), edit(IDC_EDIT_CODFISC, ES_UPPERCASE));
    AddField(fis, Label("Data di Assunzione:"), new CDatePickerNone(this, IDC_DATETIMEPICKER_DATAASS));
    AddField(fis, Label("Data di Licenziamento:"), new CDatePickerNone(this, IDC_DATETIMEPICKER_DATALIC));
    fiscale->Add(fis, 1, wxEXPAND | wxALL, 4);
    main->Add(fiscale, 0, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_pSet)
            OfferCode(Edit(IDC_EDIT_CODICE), m_pSet->m_CodiceStatus == DBSTATUS_S_OK, ProposeEmployeeCode);
    }, IDC_EDIT_CODICE);
    // The target is rebuilt on each text event, so the link follows the address as typed. Skip
    // lets other handlers of the event run too.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        m_pMail->SetURL("mailto:" + m_pMail->GetValue());
    }, IDC_EDIT_MAIL);
    // The caption names the current state: pressed is "Uomo", released is "Donna". The sex is part
    // of the fiscal code, so the code is composed again after each change.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_pSesso->SetLabel(m_pSesso->GetValue() ? "Uomo" : "Donna");
        UpdateCodFisc();
    }, IDC_CHECK_SESSO);
    // These three edits and the birth date are the other inputs of the fiscal code; the sex has
    // its own handler above. An input added to UpdateCodFisc needs a trigger here as well.
    RecomposeCodFiscOnChange({IDC_EDIT_COGNOME, IDC_EDIT_NOME, IDC_EDIT_COMNASC}, m_pDataNasc,
                             [this] { UpdateCodFisc(); });
    // The result of the pick is ignored, since the town of residence plays no part in the fiscal
    // code. The birthplace pick below recomposes the code, but only when PickComune returns true.
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (m_pSet)
            PickComune(m_pComune, m_pSet->m_IDComune, m_pSet->m_IDComuneStatus, m_bComuneOnly);
    }, ID_GEST_COM);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (m_pSet && PickComune(m_pComNasc, m_pSet->m_IDComNasc, m_pSet->m_IDComNascStatus, m_bComNascOnly))
            UpdateCodFisc();
    }, ID_GEST_COM_NASC);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(IDC_EDIT_TELEFONO); }, ID_PHONE);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(IDC_EDIT_CELLULARE); }, ID_CELL);

    m_pComNasc->SetSession(m_session);
    // The letters are repeated as Ctrl shortcuts in ToolTipText, so a key changed here must be
    // changed there too.
    SetKeys({{'M', ID_GEST_COM}, {'N', ID_GEST_COM_NASC}, {'K', ID_PHONE}, {'L', ID_CELL}});
    UpdateToolTips();
}

void CFirstDip::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    // With one of the two flags set, only that town and its dependent controls are exchanged.
    // Everything else on the page keeps what the user has typed and not yet saved. PickComune is
    // handed the same flags by the tool handlers.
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
    DDX_OleDBText(pDX, IDC_EDIT_CODICE, d.m_Codice, d.m_CodiceLength, d.m_CodiceStatus, 10, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_MATRICOLA, d.m_Matricola, d.m_MatricolaLength, d.m_MatricolaStatus, 10, TRUE);
    DDX_OleDBText(pDX, IDC_EDIT_COGNOME, d.m_Cognome, d.m_CognomeLength, d.m_CognomeStatus, 50, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_NOME, d.m_Nome, d.m_NomeLength, d.m_NomeStatus, 50, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_CONTRATTO, d.m_Contratto, d.m_ContrattoLength, d.m_ContrattoStatus, 50, TRUE);
    DDX_OleDBText(pDX, IDC_EDIT_QUALIFICA, d.m_Qualifica, d.m_QualificaLength, d.m_QualificaStatus, 50, TRUE);
    DDX_OleDBText(pDX, IDC_EDIT_LIVELLO, d.m_Livello, d.m_LivelloLength, d.m_LivelloStatus, 5, TRUE);
    DDX_OleDBText(pDX, IDC_EDIT_INDIRIZZO, d.m_Indirizzo, d.m_IndirizzoLength, d.m_IndirizzoStatus, 150, TRUE);
    DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(IDC_EDIT_PROV));
    DDX_OleDBText(pDX, IDC_EDIT_TELEFONO, d.m_Telefono, d.m_TelefonoLength, d.m_TelefonoStatus, 15, TRUE);
    DDX_OleDBText(pDX, IDC_EDIT_CELLULARE, d.m_Cellulare, d.m_CellulareLength, d.m_CellulareStatus, 15, TRUE);
    DDX_OleDBMail(pDX, IDC_EDIT_MAIL, d.m_EMail, d.m_EMailLength, d.m_EMailStatus, 40, TRUE);
    DDX_OleDBCustCheck(pDX, IDC_CHECK_SESSO, d.m_Sesso, d.m_SessoStatus);
    DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATANASC, d.m_DataNasc, d.m_DataNascStatus, TRUE);
    DDX_OleDBCodice(pDX, IDC_EDIT_CODFISC, d.m_CodFisc, d.m_CodFiscLength, d.m_CodFiscStatus, 16, TRUE, "DipCodFisc");
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATAASS, d.m_DataAss, d.m_DataAssStatus, TRUE);
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATALIC, d.m_DataLic, d.m_DataLicStatus, TRUE);
    // On a load, the caption and the mail link are derived from the fresh values here, so they do
    // not depend on the exchange raising events. On a save they already match the controls.
    if (!pDX->m_bSaveAndValidate) {
        ShowSesso();
        m_pMail->SetURL("mailto:" + m_pMail->GetValue());
    }
}

// A null sex shows as "Donna", the same as a stored 0; any other stored value shows as "Uomo". It
// reads m_pSet without a test, so call it only once a record is attached, as DoDataExchange does.
void CFirstDip::ShowSesso()
{
    m_pSesso->SetLabel(m_pSet->m_SessoStatus == DBSTATUS_S_OK && m_pSet->m_Sesso != 0 ? "Uomo" : "Donna");
}

BOOL CFirstDip::OnSetActive()
{
    SetWizardButtons(PSWIZB_NEXT);
    return CCardPage::OnSetActive();
}

wxString CFirstDip::ToolTipText(int id) const
{
    switch (id) {
    case ID_GEST_COM: return "Visualizza comuni (Ctrl+M)";
    case ID_GEST_COM_NASC: return "Visualizza comuni (Ctrl+N)";
    case ID_PHONE: return "Chiama numero (Ctrl+K)";
    case ID_CELL: return "Chiama cellulare (Ctrl+L)";
    default: return wxString();
    }
}

// Does nothing while m_bGuard is false. An empty result from ComposeCodFisc means there is nothing
// to write, and the field keeps its text. ChangeValue raises no text event, so writing the code
// does not set off further handlers.
void CFirstDip::UpdateCodFisc()
{
    if (!m_bGuard)
        return;
    wxTextCtrl* codFisc = Edit(IDC_EDIT_CODFISC);
    const wxString code = ComposeCodFisc(true, codFisc->GetValue(), Edit(IDC_EDIT_COGNOME)->GetValue(),
                                         Edit(IDC_EDIT_NOME)->GetValue(), m_pDataNasc->GetValue(),
                                         m_pComNasc->GetValue(), m_pSesso->GetValue());
    if (!code.empty())
        codFisc->ChangeValue(code);
}

// Dials the number as it stands in the edit, even if not saved, while the name and photo come from
// the record. Without a photo it passes null and length 0.
void CFirstDip::Call(int editId)
{
    if (!m_pSet)
        return;
    const bool photo = m_pSet->m_FotoStatus == DBSTATUS_S_OK;
    // The stored length is capped at the size of m_Foto, so Dial is not told of more bytes than
    // the buffer holds.
    Dial(EditText(editId), CDipendentiView::CallName(*m_pSet), photo ? m_pSet->m_Foto : nullptr,
         photo ? std::min<size_t>(m_pSet->m_FotoLength, sizeof m_pSet->m_Foto) : 0);
}
