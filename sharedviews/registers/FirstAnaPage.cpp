/*
 * Builds and runs the first card page shared by the customer and supplier registers, with the
 * differences (control ids, captions, key column, SQL) taken from m_def. The record m_pSet is the
 * source on load and the target on save, both through DoDataExchange. Between the two, the
 * handlers work on the controls: they switch between company and person, compose the fiscal code
 * from the personal data, or read those data back out of a typed code. m_bGuard is the state they
 * share: while it is false, most typing handlers stand still, so values written by the code are
 * not taken for typing.
 */
#include "registers/FirstAnaPage.h"

#include "data/ClientiSet.h"
#include "data/FornitoriSet.h"

#include "CustDrawButton.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "framework/BoundQuery.h"
#include "registers/CodeProposal.h"
#include "tables/TableDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"
#include "utl/FiscalCode.h"
#include "utl/Link.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

template <class TSet>
CFirstAnaPage<TSet>::CFirstAnaPage(int nIDTemplate, const wxString& caption, const Def& def)
    : CCardPage(nIDTemplate, caption), m_def(def)
{
}

// The cast is unchecked, so id must belong to one of the page's plain text controls.
template <class TSet>
wxTextCtrl* CFirstAnaPage<TSet>::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

template <class TSet>
void CFirstAnaPage<TSet>::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* names = FieldGrid();
    m_pPerSoc = new CCustDrawButton(this, m_def.ids.perSoc, "Im&presa");
    m_pPerSoc->SetToggle(true);
    auto* codice = new wxTextCtrl(this, m_def.ids.codice);
    SetEditStyle(codice, ES_UPPERCASE);
    WatchHeldKeys(codice);
    // Either branch fills one whole row: two fields when the code has its own label, otherwise one
    // field and two blank cells, so the rows below keep their columns.
    if (m_def.codeLabel) {
        AddField(names, m_pPerSoc, Label(wxString()));
        AddField(names, Label(m_def.codeLabel), codice);
    } else {
        AddField(names, m_pPerSoc, codice);
        names->Add(Label(wxString()));
        names->Add(Label(wxString()));
    }
    AddField(names, Label("Ra&g.Soc.:", m_def.ids.staticRagSoc), new wxTextCtrl(this, m_def.ids.ragSoc));
    AddField(names, Label("Deno&m.:", m_def.ids.staticNome), new wxTextCtrl(this, m_def.ids.nome));
    main->Add(names, 0, wxEXPAND | wxBOTTOM, 6);

    auto* domicilio = CreateDomicilio(m_def.ids.indirizzo, m_def.ids.comune, m_def.ids.cap, m_def.ids.prov, m_pComune, m_pCAP,
                                     m_def.indirizzoLabel);
    main->Add(domicilio, 0, wxEXPAND | wxBOTTOM, 6);

    auto* fiscale = new wxStaticBoxSizer(wxVERTICAL, this, " Fiscale ");
    auto* fis = FieldGrid();
    m_pSesso = new CCustDrawButton(this, m_def.ids.sesso, "&Donna");
    m_pSesso->SetToggle(true);
    auto* partIva = new wxTextCtrl(this, m_def.ids.partIva);
    SetEditStyle(partIva, ES_NUMBER);
    // The change handler of this edit asks IsDeleteHeld before it completes the number, which is
    // why the edit's keys are watched; the fiscal code below works the same way.
    WatchHeldKeys(partIva);
    AddField(fis, m_pSesso, new wxStaticText(this, wxID_ANY, wxString()));
    AddField(fis, Label("Partita Iva:"), partIva);
    m_pComNasc = new CEditSel(this, m_def.ids.comNasc);
    AddField(fis, Label("Comune di n&ascita:", m_def.ids.staticComNasc), FieldWithTool(m_pComNasc, ID_GEST_COM_NASC, TTI_FIND));
    m_pDataNasc = new CDatePickerNone(this, m_def.ids.dataNasc);
    AddField(fis, Label("Data di nasci&ta:", m_def.ids.staticDataNasc), m_pDataNasc);
    auto* codFisc = new wxTextCtrl(this, m_def.ids.codFisc);
    SetEditStyle(codFisc, ES_UPPERCASE);
    WatchHeldKeys(codFisc);
    AddField(fis, Label("Cod&ice Fiscale:"), codFisc);
    auto* nazione = new wxTextCtrl(this, m_def.ids.nazione);
    SetEditStyle(nazione, ES_UPPERCASE);
    AddField(fis, Label("Naz."), nazione);
    // The check box exists only when the definition names a carrier column. DoDataExchange tests
    // the same condition, so the two must stay in step.
    if (m_def.carrier.column) {
        AddField(fis, new wxCheckBox(this, m_def.carrier.id, m_def.carrier.text), new wxStaticText(this, wxID_ANY, wxString()));
        fis->Add(Label(wxString()));
        fis->Add(Label(wxString()));
    }
    fiscale->Add(fis, 1, wxEXPAND | wxALL, 4);
    main->Add(fiscale, 0, wxEXPAND | wxBOTTOM, 6);

    const ContactIds contactIds{m_def.ids.telUff, m_def.ids.fax, m_def.ids.telCel, m_def.ids.mail,
                                m_def.ids.web,    m_def.ids.istat, m_def.ids.istatEdit};
    main->Add(CreateContatti(contactIds, m_contacts), 0, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_CHECKBOX, &CFirstAnaPage::OnBnClickedCheckPersoc, this, m_def.ids.perSoc);
    Bind(wxEVT_CHECKBOX, &CFirstAnaPage::OnBnClickedCheckSesso, this, m_def.ids.sesso);
    m_pDataNasc->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& e) {
        e.Skip();
        OnDtnDatetimechangeDatetimepickerDatanasc();
    });
    // Handlers bound later run first, so at this point the picker has not yet dealt with its own
    // check box. CallAfter delays the update until it has, and the fiscal code is then composed
    // from the new date state.
    m_pDataNasc->GetCheckBox()->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        e.Skip();
        CallAfter([this] { OnDtnDatetimechangeDatetimepickerDatanasc(); });
    });
    Bind(wxEVT_TEXT, &CFirstAnaPage::OnEnChangeEditComnasc, this, m_def.ids.comNasc);
    Bind(wxEVT_TEXT, &CFirstAnaPage::OnEnChangeEditRagsoc, this, m_def.ids.ragSoc);
    // Surname and name share one handler because both go into the fiscal code.
    Bind(wxEVT_TEXT, &CFirstAnaPage::OnEnChangeEditRagsoc, this, m_def.ids.nome);
    Bind(wxEVT_TEXT, &CFirstAnaPage::OnEnChangeEditCodFisc, this, m_def.ids.codFisc);
    Bind(wxEVT_TEXT, &CFirstAnaPage::OnEnChangeEditPartIva, this, m_def.ids.partIva);
    Bind(wxEVT_TEXT, &CFirstAnaPage::OnEnChangeEditCodice, this, m_def.ids.codice);
    Bind(wxEVT_TOOL, &CFirstAnaPage::OnGestCom, this, ID_GEST_COM);
    Bind(wxEVT_TOOL, &CFirstAnaPage::OnGestComNasc, this, ID_GEST_COM_NASC);
    Bind(wxEVT_TOOL, &CFirstAnaPage::OnPhone, this, ID_PHONE);
    Bind(wxEVT_TOOL, &CFirstAnaPage::OnCell, this, ID_CELL);
    BindMessage(this, WM_SELVAL, &CFirstAnaPage::OnSelVal);

    m_pComNasc->SetSession(m_session);
    // The shortcut letters send the same command ids as the tool buttons, so one handler serves
    // both.
    SetKeys({{'M', ID_GEST_COM}, {'N', ID_GEST_COM_NASC}, {'K', ID_PHONE}, {'L', ID_CELL}});
}

template <class TSet>
void CFirstAnaPage<TSet>::OnInitDialog()
{
    if (m_pSet && m_pSet->m_IDISTATStatus == DBSTATUS_S_OK) {
        SelectIstat(m_pSet->m_IDISTAT);
        ShowIstatCode(m_pSet->m_IDISTAT);
    }
    ReloadContacts();
    UpdateToolTips();
}

// Loads the contact lists for the record's present key, with the record's own five columns as the
// current values. It has to run again whenever the record moves, or the boxes would still show the
// previous record's contacts.
template <class TSet>
void CFirstAnaPage<TSet>::ReloadContacts()
{
    if (!m_pSet)
        return;
    // A null column counts as an empty text, so whatever its buffer still holds is not shown.
    auto current = [](const auto& value, DBSTATUS status) {
        return status == DBSTATUS_S_OK ? shvw::Text(value) : wxString();
    };
    std::array<wxString, CK_COUNT> values;
    values[CK_TELUFF] = current(m_pSet->m_TelUff, m_pSet->m_TelUffStatus);
    values[CK_TELCEL] = current(m_pSet->m_TelCel, m_pSet->m_TelCelStatus);
    values[CK_FAX] = current(m_pSet->m_Fax, m_pSet->m_FaxStatus);
    values[CK_EMAIL] = current(m_pSet->m_EMail, m_pSet->m_EMailStatus);
    values[CK_WEB] = current(m_pSet->m_Web, m_pSet->m_WebStatus);
    m_contacts.Load(m_session, m_def.tipoAna, m_pSet->*m_def.key, values);
}

// Moves the data between controls and record, in the direction given by m_bSaveAndValidate. The
// order matters: the code is transferred before it is checked, the captions follow the company or
// person flag, and the contact lists are saved last.
template <class TSet>
void CFirstAnaPage<TSet>::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    // The two flags are the ones handed to PickComune. While one is set, only that town is
    // exchanged, so choosing a town neither validates the rest of the card nor overwrites what has
    // been typed there.
    if (m_bComuneOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(m_def.ids.prov));
        return;
    }
    if (m_bComNascOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
        return;
    }
    // The load writes the controls itself: no typing handler may react meanwhile.
    struct GuardOff {
        bool& guard;
        bool saved;
        ~GuardOff() { guard = saved; }
    } guardOff{m_bGuard, m_bGuard};
    // Only a load lowers the guard. The destructor of guardOff puts the earlier value back on
    // every way out, an exception from a failed exchange included.
    if (!pDX->m_bSaveAndValidate)
        m_bGuard = false;
    DDX_OleDBCustCheck(pDX, m_def.ids.perSoc, d.m_PerSoc, d.m_PerSocStatus);
    DDX_OleDBText(pDX, m_def.ids.codice, d.m_Codice, d.m_CodiceLength, d.m_CodiceStatus, 10, FALSE, FALSE);
    // The check reads the code from the record, not from the control, so it must come after the
    // exchange of the code.
    if (pDX->m_bSaveAndValidate)
        CheckCodeUnique(pDX);
    DDX_OleDBText(pDX, m_def.ids.ragSoc, d.m_RagSoc, d.m_RagSocLength, d.m_RagSocStatus, 100, FALSE, TRUE, wxString(),
                  m_def.ragSocRequired);
    DDX_OleDBText(pDX, m_def.ids.indirizzo, d.m_Indirizzo, d.m_IndirizzoLength, d.m_IndirizzoStatus, 150, TRUE, FALSE);
    DDX_OleDBCodice(pDX, m_def.ids.partIva, d.m_PartIva, d.m_PartIvaLength, d.m_PartIvaStatus, 11, TRUE, m_def.partIvaKey);
    DDX_OleDBText(pDX, m_def.ids.mail, d.m_EMail, d.m_EMailLength, d.m_EMailStatus, 40, TRUE, FALSE);
    DDX_OleDBText(pDX, m_def.ids.telUff, d.m_TelUff, d.m_TelUffLength, d.m_TelUffStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, m_def.ids.telCel, d.m_TelCel, d.m_TelCelLength, d.m_TelCelStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, m_def.ids.fax, d.m_Fax, d.m_FaxLength, d.m_FaxStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, m_def.ids.web, d.m_Web, d.m_WebLength, d.m_WebStatus, 100, TRUE, FALSE);
    DDX_OleDBCustCheck(pDX, m_def.ids.sesso, d.m_Sesso, d.m_SessoStatus);
    DDX_OleDBText(pDX, m_def.ids.nome, d.m_Nome, d.m_NomeLength, d.m_NomeStatus, 50, TRUE, FALSE);
    DDX_OleDBDate(pDX, m_def.ids.dataNasc, d.m_DataNasc, d.m_DataNascStatus, TRUE);
    DDX_OleDBCodice(pDX, m_def.ids.codFisc, d.m_CodFisc, d.m_CodFiscLength, d.m_CodFiscStatus, 16, TRUE, m_def.codFiscKey);
    DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(m_def.ids.prov));
    DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
    // The carrier is described by pointers to members, which may be dereferenced only when the
    // definition has set them.
    if (m_def.carrier.column)
        DDX_OleDBCheck(pDX, m_def.carrier.id, d.*m_def.carrier.column, d.*m_def.carrier.status);
    DDX_OleDBText(pDX, m_def.ids.nazione, d.m_Nazione, d.m_NazioneLength, d.m_NazioneStatus, 2, FALSE, TRUE, wxString(),
                  m_def.nazioneRequired);
    // Reads m_PerSoc and m_Sesso from the record, so it comes after both have been exchanged.
    ShowPerSoc();
    ExchangeIstat(pDX, d.m_IDISTAT, d.m_IDISTATStatus);
    // The lists go with the record, all or none; a failure is told (a wait offers "Riprova") and
    // keeps the page.
    if (pDX->m_bSaveAndValidate) {
        if (!SaveContactValues(m_session, this, m_def.tipoAna, d.*m_def.key, m_contacts.Values()))
            pDX->Fail();
    }
}

// Looks for the same code elsewhere through m_def.uniqueSql, whose parameters must come in this
// order: code, company, key of this record. A null code is looked up as an empty text. Only a
// result of 0 from IsUnique leads to the question.
template <class TSet>
void CFirstAnaPage<TSet>::CheckCodeUnique(CDataExchange* pDX)
{
    const auto& d = *m_pSet;
    const std::wstring code = d.m_CodiceStatus == DBSTATUS_S_OK ? std::wstring(shvw::Text(d.m_Codice).ToStdWstring())
                                                                : std::wstring();
    if (IsUnique(&m_session, m_def.uniqueSql, {code, static_cast<LONG>(m_nIDDitta), d.*m_def.key}) != 0)
        return;
    // A duplicate is allowed if the user says so. Any other answer marks the code edit as the one
    // at fault and fails the exchange, which keeps the card open.
    if (AfxMessageBox(m_def.duplicateQuestion,
                      MB_YESNO | MB_ICONQUESTION) == IDYES)
        return;
    pDX->PrepareEditCtrl(m_def.ids.codice);
    pDX->Fail();
}

// Adapts captions and enabled fields to a person or a company; it changes no values. The sex,
// birth town and birth date apply to a person only.
template <class TSet>
void CFirstAnaPage<TSet>::ShowPerson(bool person, const char* surname)
{
    m_pPerSoc->SetLabel(person ? m_def.personCaption : "Im&presa");
    FindWindow(m_def.ids.staticRagSoc)->SetLabel(person ? surname : "Ra&g.Soc.:");
    FindWindow(m_def.ids.staticNome)->SetLabel(person ? "No&me:" : "Deno&m.:");
    for (int id : {m_def.ids.sesso, m_def.ids.staticComNasc, m_def.ids.comNasc, m_def.ids.staticDataNasc, m_def.ids.dataNasc})
        FindWindow(id)->Enable(person);
    // The birth town's button sits in one of several toolbars, so each is asked for it before the
    // button is switched along with its field.
    for (wxToolBar* toolbar : m_toolBars)
        if (toolbar->FindById(ID_GEST_COM_NASC))
            toolbar->EnableTool(ID_GEST_COM_NASC, person);
    // The new captions differ in width, so the sizers have to place the controls again.
    Layout();
}

template <class TSet>
void CFirstAnaPage<TSet>::ShowPerSoc()
{
    // A null flag counts as a company.
    const bool person = m_pSet->m_PerSocStatus == DBSTATUS_S_OK && m_pSet->m_PerSoc != 0;
    ShowPerson(person, "Co&gnome:");
    if (person)
        m_pSesso->SetLabel(m_pSet->m_SessoStatus == DBSTATUS_S_OK && m_pSet->m_Sesso != 0 ? "&Uomo" : "&Donna");
}

// Answers a selection made elsewhere in the sheet; 0 means refused or failed, 1 done. An id of
// zero or less is refused.
template <class TSet>
LRESULT CFirstAnaPage<TSet>::OnSelVal(WPARAM wParam, LPARAM lParam)
{
    if (lParam <= 0)
        return 0;
    // With wParam 1 the page first saves its own fields and passes the id to the sibling pages
    // only if that worked; its record does not move.
    if (wParam == 1) {
        if (!UpdateData(true))
            return 0;
        QuerySiblings(1, lParam);
        return 1;
    }
    // Otherwise the page moves to the chosen record. If the move fails, nothing is reloaded and
    // the siblings are not told.
    if (!MoveRecord(m_pSet, m_def.key, m_def.keyParam, static_cast<LONG>(lParam), m_def.selValSetsCompany))
        return 0;
    // From here on everything reads the new record, so the controls are filled first. The ISTAT
    // handler is called by hand because a selection set by code sends no event.
    UpdateData(false);
    wxCommandEvent none;
    OnCbnSelendokComboIstat(none);
    ReloadContacts();
    UpdateToolTips();
    QuerySiblings(wParam, lParam);
    return 1;
}

template <class TSet>
BOOL CFirstAnaPage<TSet>::OnSetActive()
{
    // A wizard gets only the Next button here, as there is no page to go back to. Outside a
    // wizard, or without a sheet, the buttons are left alone.
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_NEXT));
    return CCardPage::OnSetActive();
}

template <class TSet>
wxString CFirstAnaPage<TSet>::ToolTipText(int id) const
{
    return ContactToolTip(m_contacts, id);
}

// Composes the code from what the controls show, not from the record, so it follows unsaved
// typing.
template <class TSet>
void CFirstAnaPage<TSet>::UpdateCodFisc()
{
    wxTextCtrl* codFisc = Edit(m_def.ids.codFisc);
    const wxString code = ComposeCodFisc(m_pPerSoc->GetValue(), codFisc->GetValue(), Edit(m_def.ids.ragSoc)->GetValue(),
                                         Edit(m_def.ids.nome)->GetValue(), m_pDataNasc->GetValue(),
                                         m_pComNasc->GetValue(), m_pSesso->GetValue());
    // An empty result means there is nothing to write, and the code already in the edit stays.
    if (code.empty())
        return;
    m_bGuard = false;
    // ChangeValue sends no text event, so this write does not set off OnEnChangeEditCodFisc, which
    // would try to read the data back out of the code.
    codFisc->ChangeValue(code);
    m_bGuard = true;
}

// Uses the record's values, so a name typed but not yet saved is not shown. Without a surname or
// company name the result is empty, even if there is a first name.
template <class TSet>
wxString CFirstAnaPage<TSet>::CallName() const
{
    if (!m_pSet || m_pSet->m_RagSocStatus != DBSTATUS_S_OK)
        return wxString();
    wxString name = shvw::Text(m_pSet->m_RagSoc);
    if (m_pSet->m_NomeStatus == DBSTATUS_S_OK)
        name += " " + shvw::Text(m_pSet->m_Nome);
    return name;
}

template <class TSet>
void CFirstAnaPage<TSet>::OnBnClickedCheckPersoc(wxCommandEvent&)
{
    const bool person = m_pPerSoc->GetValue();
    ShowPerson(person, m_def.switchSurname);
    // Fields that do not fit the new kind are emptied: the VAT number for a person; the birth
    // town, birth date and fiscal code for a company. The guard is down so that these writes do
    // not compose a new code halfway through. Only the controls change; the record follows at the
    // next save.
    m_bGuard = false;
    if (person) {
        Edit(m_def.ids.partIva)->ChangeValue(wxString());
    } else {
        m_pComNasc->SetTextQuiet(wxString());
        m_pDataNasc->SetValue(wxDefaultDateTime);
        Edit(m_def.ids.codFisc)->ChangeValue(wxString());
    }
    m_bGuard = true;
}

template <class TSet>
void CFirstAnaPage<TSet>::OnBnClickedCheckSesso(wxCommandEvent&)
{
    if (!m_bGuard)
        return;
    // A pressed button means a man, matching a nonzero m_Sesso in ShowPerSoc.
    m_pSesso->SetLabel(m_pSesso->GetValue() ? "&Uomo" : "&Donna");
    UpdateCodFisc();
}

template <class TSet>
void CFirstAnaPage<TSet>::OnDtnDatetimechangeDatetimepickerDatanasc()
{
    if (m_bGuard)
        UpdateCodFisc();
}

template <class TSet>
void CFirstAnaPage<TSet>::OnEnChangeEditComnasc(wxCommandEvent& event)
{
    event.Skip(); // the type-ahead edit searches on its own text change
    if (m_bGuard)
        UpdateCodFisc();
}

template <class TSet>
void CFirstAnaPage<TSet>::OnEnChangeEditRagsoc(wxCommandEvent& event)
{
    event.Skip();
    UpdateCodFisc();
}

template <class TSet>
void CFirstAnaPage<TSet>::OnEnChangeEditCodice(wxCommandEvent&)
{
    // OfferCode is told whether the record already has a code, so it can tell an existing code
    // from a new one.
    if (m_pSet)
        OfferCode(Edit(m_def.ids.codice), m_pSet->m_CodiceStatus == DBSTATUS_S_OK, m_def.propose);
}

// Reacts at the lengths where the typed part is enough to work something out: 10 characters for a
// company, 11 for a person, 15 for either.
template <class TSet>
void CFirstAnaPage<TSet>::OnEnChangeEditCodFisc(wxCommandEvent&)
{
    wxTextCtrl* edit = Edit(m_def.ids.codFisc);
    // Without the delete test, erasing the last of 11 characters would leave 10 and the check
    // digit would come straight back.
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString text = edit->GetValue();
    const bool person = m_pPerSoc->GetValue();
    // A company's fiscal code has the form of a VAT number: 10 digits and a check digit. The 10
    // passed to WriteSelected is the index of the added digit.
    if (text.length() == 10 && !person) {
        const wxString check = GetPartIvaCheck(text);
        if (!check.empty())
            WriteSelected(edit, text + check, 10);
    } else if (text.length() == 11 && person) {
        // After 11 characters a person's code holds three letters each for surname and name, two
        // digits for the year, one letter for the month and two digits for the day, which also
        // carries the sex.
        COleDateTime birth;
        bool male = false;
        // The code has only two digits for the year, so a reference year goes along; today's is
        // used when m_nCurrentYear is not set.
        const int year = m_nCurrentYear > 0 ? m_nCurrentYear : wxDateTime::Now().GetYear();
        if (!ReadCodFiscData(text, year, birth, male))
            return; // no valid date in it: the picker keeps what it showed
        m_bGuard = false;
        m_pSesso->SetValue(male);
        m_pSesso->SetLabel(male ? "&Uomo" : "&Donna");
        // COleDateTime counts months from 1 and wxDateTime::Month from 0, so March goes from 3 to
        // 2.
        m_pDataNasc->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(birth.GetDay()),
                                         static_cast<wxDateTime::Month>(birth.GetMonth() - 1), birth.GetYear()));
        m_bGuard = true;
    } else if (text.length() == 15) {
        // Characters 12 to 15 are the code of the birth town, and the first town found with it is
        // shown. Column 2 of the query is its name. If none is found, the field keeps its text and
        // the check character is still added below.
        if (person) {
            shvw::CBoundQuery query;
            std::wstring comune;
            if (shvw::OpenBound(query, m_session,
                                L"SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni "
                                L"WHERE IDComune > ? AND CF = ?",
                                {LONG(0), text.Right(4).ToStdWstring()}) == S_OK &&
                query.MoveFirst() == S_OK && query.GetValue(2, comune) == DBSTATUS_S_OK) {
                m_bGuard = false;
                m_pComNasc->SetTextQuiet(comune);
                m_bGuard = true;
            }
        }
        // The sixteenth character is computed from the first fifteen; an empty result leaves the
        // typed text as it is.
        const wxString check = GetCodFiscCheck(text);
        if (!check.empty())
            WriteSelected(edit, text + check, 15);
    }
}

template <class TSet>
void CFirstAnaPage<TSet>::OnEnChangeEditPartIva(wxCommandEvent&)
{
    wxTextCtrl* edit = Edit(m_def.ids.partIva);
    // The same two tests as for the fiscal code: writes made by the code are ignored, and a digit
    // being deleted is not put back.
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString text = edit->GetValue();
    if (text.length() != 10)
        return;
    const wxString check = GetPartIvaCheck(text);
    if (!check.empty())
        WriteSelected(edit, text + check, 10);
}

template <class TSet>
void CFirstAnaPage<TSet>::OnGestCom(wxCommandEvent&)
{
    if (m_pSet)
        PickComune(m_pComune, m_pSet->m_IDComune, m_pSet->m_IDComuneStatus, m_bComuneOnly);
}

template <class TSet>
void CFirstAnaPage<TSet>::OnGestComNasc(wxCommandEvent&)
{
    // Unlike the town of residence, the birth town is part of the fiscal code, so a successful
    // choice composes it again.
    if (m_pSet && PickComune(m_pComNasc, m_pSet->m_IDComNasc, m_pSet->m_IDComNascStatus, m_bComNascOnly))
        UpdateCodFisc();
}

// Dials the number now shown in the contact box, which may differ from the record's, while the
// name and photo come from the record.
template <class TSet>
void CFirstAnaPage<TSet>::Call(int kind)
{
    const bool photo = m_pSet && m_pSet->m_FotoStatus == DBSTATUS_S_OK;
    // The length is capped at the size of the photo buffer, so a larger stored length cannot make
    // Dial read past its end. Without a photo, a null pointer and 0 are passed.
    Dial(m_contacts.Box(kind)->GetValue(), CallName(), photo ? m_pSet->m_Foto : nullptr,
         photo ? std::min<size_t>(m_pSet->m_FotoLength, sizeof m_pSet->m_Foto) : 0);
}

template <class TSet>
void CFirstAnaPage<TSet>::OnPhone(wxCommandEvent&)
{
    Call(CK_TELUFF);
}

template <class TSet>
void CFirstAnaPage<TSet>::OnCell(wxCommandEvent&)
{
    Call(CK_TELCEL);
}

// The member functions are defined in this .cpp, so they exist only for the record types
// instantiated here. A page for another type needs its own line, or it will not link.
template class CFirstAnaPage<ANAGRAFICHE::CClientiSet>;
template class CFirstAnaPage<ANAGRAFICHE::CFornitoriSet>;
