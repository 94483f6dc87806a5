#include "registers/FirstCli.h"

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

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

CFirstCli::CFirstCli() : CCardPage(IDD, "Dati Anagrafici e Contatti") {}

wxTextCtrl* CFirstCli::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

void CFirstCli::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* names = FieldGrid();
    m_pPerSoc = new CCustDrawButton(this, IDC_CHECK_PERSOC, "Im&presa");
    m_pPerSoc->SetToggle(true);
    auto* codice = new wxTextCtrl(this, IDC_EDIT_CODICE);
    SetEditStyle(codice, ES_UPPERCASE);
    WatchHeldKeys(codice);
    AddField(names, m_pPerSoc, codice);
    names->Add(Label(wxString()));
    names->Add(Label(wxString()));
    AddField(names, Label("Ra&g.Soc.:", IDC_STATIC_RAGSOC), new wxTextCtrl(this, IDC_EDIT_RAGSOC));
    AddField(names, Label("Deno&m.:", IDC_STATIC_NOME), new wxTextCtrl(this, IDC_EDIT_NOME));
    main->Add(names, 0, wxEXPAND | wxBOTTOM, 6);

    auto* domicilio = CreateDomicilio(IDC_EDIT_INDIRIZZO, IDC_EDIT_COMUNE, IDC_EDIT_CAP, IDC_EDIT_PROV, m_pComune, m_pCAP);
    main->Add(domicilio, 0, wxEXPAND | wxBOTTOM, 6);

    auto* fiscale = new wxStaticBoxSizer(wxVERTICAL, this, " Fiscale ");
    auto* fis = FieldGrid();
    m_pSesso = new CCustDrawButton(this, IDC_CHECK_SESSO, "&Donna");
    m_pSesso->SetToggle(true);
    auto* partIva = new wxTextCtrl(this, IDC_EDIT_PARTIVA);
    SetEditStyle(partIva, ES_NUMBER);
    WatchHeldKeys(partIva);
    AddField(fis, m_pSesso, new wxStaticText(this, wxID_ANY, wxString()));
    AddField(fis, Label("Partita Iva:"), partIva);
    m_pComNasc = new CEditSel(this, IDC_EDIT_COMNASC);
    AddField(fis, Label("Comune di n&ascita:", IDC_STATIC_COMNASC), FieldWithTool(m_pComNasc, ID_GEST_COM_NASC, TTI_FIND));
    m_pDataNasc = new CDatePickerNone(this, IDC_DATANASC);
    AddField(fis, Label("Data di nasci&ta:", IDC_STATIC_DATANASC), m_pDataNasc);
    auto* codFisc = new wxTextCtrl(this, IDC_EDIT_CODFISC);
    SetEditStyle(codFisc, ES_UPPERCASE);
    WatchHeldKeys(codFisc);
    AddField(fis, Label("Cod&ice Fiscale:"), codFisc);
    auto* nazione = new wxTextCtrl(this, IDC_EDIT_NAZIONE);
    SetEditStyle(nazione, ES_UPPERCASE);
    AddField(fis, Label("Naz."), nazione);
    fiscale->Add(fis, 1, wxEXPAND | wxALL, 4);
    main->Add(fiscale, 0, wxEXPAND | wxBOTTOM, 6);

    auto* contatti = new wxStaticBoxSizer(wxVERTICAL, this, " Contatti ");
    auto* con = FieldGrid();
    auto combo = [this](int id) {
        return new wxComboBox(this, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxCB_DROPDOWN | wxCB_SORT);
    };
    std::array<wxComboBox*, CK_COUNT> boxes{};
    boxes[CK_TELUFF] = combo(IDC_COMBO_TELUFF);
    boxes[CK_FAX] = combo(IDC_COMBO_FAX);
    boxes[CK_TELCEL] = combo(IDC_COMBO_TELCEL);
    boxes[CK_EMAIL] = combo(IDC_COMBO_MAIL);
    boxes[CK_WEB] = combo(IDC_COMBO_WEB);
    AddField(con, Label("&Telefono:"), FieldWithTool(boxes[CK_TELUFF], ID_PHONE, TTI_PHONE));
    AddField(con, Label("Fa&x:"), boxes[CK_FAX]);
    AddField(con, Label("Ce&llulare:"), FieldWithTool(boxes[CK_TELCEL], ID_CELL, TTI_MOBILE));
    AddField(con, Label("EMa&il:"), FieldWithTool(boxes[CK_EMAIL], ID_MAIL, TTI_MAIL));
    AddField(con, Label("&Web:"), FieldWithTool(boxes[CK_WEB], ID_WEB, TTI_WEB));
    con->Add(Label(wxString()));
    con->Add(Label(wxString()));
    contatti->Add(con, 0, wxEXPAND | wxALL, 4);
    auto* istat = new wxBoxSizer(wxHORIZONTAL);
    istat->Add(Label("Attivit&à Principale:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    istat->Add(CreateIstat(IDC_COMBO_ISTAT, IDC_EDIT_ISTAT), 1, wxEXPAND);
    contatti->Add(istat, 0, wxEXPAND | wxALL, 4);
    main->Add(contatti, 0, wxEXPAND);
    EndLayout(main);

    m_contacts.Attach(boxes);
    m_contacts.m_changed = [this] { UpdateToolTips(); };

    Bind(wxEVT_CHECKBOX, &CFirstCli::OnBnClickedCheckPersoc, this, IDC_CHECK_PERSOC);
    Bind(wxEVT_CHECKBOX, &CFirstCli::OnBnClickedCheckSesso, this, IDC_CHECK_SESSO);
    m_pDataNasc->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& e) {
        e.Skip();
        OnDtnDatetimechangeDatetimepickerDatanasc();
    });
    m_pDataNasc->GetCheckBox()->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        e.Skip();
        CallAfter([this] { OnDtnDatetimechangeDatetimepickerDatanasc(); });
    });
    Bind(wxEVT_TEXT, &CFirstCli::OnEnChangeEditComnasc, this, IDC_EDIT_COMNASC);
    Bind(wxEVT_TEXT, &CFirstCli::OnEnChangeEditRagsoc, this, IDC_EDIT_RAGSOC);
    Bind(wxEVT_TEXT, &CFirstCli::OnEnChangeEditRagsoc, this, IDC_EDIT_NOME);
    Bind(wxEVT_TEXT, &CFirstCli::OnEnChangeEditCodFisc, this, IDC_EDIT_CODFISC);
    Bind(wxEVT_TEXT, &CFirstCli::OnEnChangeEditPartIva, this, IDC_EDIT_PARTIVA);
    Bind(wxEVT_TEXT, &CFirstCli::OnEnChangeEditCodice, this, IDC_EDIT_CODICE);
    Bind(wxEVT_TOOL, &CFirstCli::OnGestCom, this, ID_GEST_COM);
    Bind(wxEVT_TOOL, &CFirstCli::OnGestComNasc, this, ID_GEST_COM_NASC);
    Bind(wxEVT_TOOL, &CFirstCli::OnPhone, this, ID_PHONE);
    Bind(wxEVT_TOOL, &CFirstCli::OnCell, this, ID_CELL);
    Bind(wxEVT_TOOL, &CFirstCli::OnMail, this, ID_MAIL);
    Bind(wxEVT_TOOL, &CFirstCli::OnWeb, this, ID_WEB);
    BindMessage(this, WM_SELVAL, &CFirstCli::OnSelVal);

    m_pComNasc->SetSession(m_session);
    SetKeys({{'M', ID_GEST_COM}, {'N', ID_GEST_COM_NASC}, {'K', ID_PHONE}, {'L', ID_CELL}});
}

void CFirstCli::OnInitDialog()
{
    if (m_pSet)
        ShowRecordIstat(m_pSet->m_IDISTAT, m_pSet->m_IDISTATStatus);
    ReloadContacts();
    UpdateToolTips();
}

void CFirstCli::ReloadContacts()
{
    if (!m_pSet)
        return;
    m_contacts.Load(m_session, ANA_CLIENTI, m_pSet->m_IDCliente, CurrentContactValues(*m_pSet));
}

void CFirstCli::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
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
    DDX_OleDBText(pDX, IDC_EDIT_CODICE, d.m_Codice, d.m_CodiceLength, d.m_CodiceStatus, 10, FALSE, FALSE);
    if (pDX->m_bSaveAndValidate)
        CheckCodeUnique(pDX);
    DDX_OleDBText(pDX, IDC_EDIT_RAGSOC, d.m_RagSoc, d.m_RagSocLength, d.m_RagSocStatus, 100, FALSE, TRUE, wxString(),
                  "Ragione sociale del cliente");
    DDX_OleDBText(pDX, IDC_EDIT_INDIRIZZO, d.m_Indirizzo, d.m_IndirizzoLength, d.m_IndirizzoStatus, 150, TRUE, FALSE);
    DDX_OleDBCodice(pDX, IDC_EDIT_PARTIVA, d.m_PartIva, d.m_PartIvaLength, d.m_PartIvaStatus, 11, TRUE, "CliPartIva");
    DDX_OleDBText(pDX, IDC_COMBO_MAIL, d.m_EMail, d.m_EMailLength, d.m_EMailStatus, 40, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_TELUFF, d.m_TelUff, d.m_TelUffLength, d.m_TelUffStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_TELCEL, d.m_TelCel, d.m_TelCelLength, d.m_TelCelStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_FAX, d.m_Fax, d.m_FaxLength, d.m_FaxStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_WEB, d.m_Web, d.m_WebLength, d.m_WebStatus, 100, TRUE, FALSE);
    DDX_OleDBCustCheck(pDX, IDC_CHECK_SESSO, d.m_Sesso, d.m_SessoStatus);
    DDX_OleDBText(pDX, IDC_EDIT_NOME, d.m_Nome, d.m_NomeLength, d.m_NomeStatus, 50, TRUE, FALSE);
    DDX_OleDBDate(pDX, IDC_DATANASC, d.m_DataNasc, d.m_DataNascStatus, TRUE);
    DDX_OleDBCodice(pDX, IDC_EDIT_CODFISC, d.m_CodFisc, d.m_CodFiscLength, d.m_CodFiscStatus, 16, TRUE, "CliCodFisc");
    DDX_OleDBComuni(pDX, d.m_IDComune, d.m_IDComuneStatus, m_session, m_pComune, m_pCAP, FindWindow(IDC_EDIT_PROV));
    DDX_OleDBComuni(pDX, d.m_IDComNasc, d.m_IDComNascStatus, m_session, m_pComNasc);
    DDX_OleDBText(pDX, IDC_EDIT_NAZIONE, d.m_Nazione, d.m_NazioneLength, d.m_NazioneStatus, 2, FALSE, TRUE, wxString(),
                  "La nazionalità del cliente");
    ShowPerSoc();
    ExchangeIstat(pDX, d.m_IDISTAT, d.m_IDISTATStatus);
    if (pDX->m_bSaveAndValidate)
        StoreContactValues(m_session, ANA_CLIENTI, d.m_IDCliente, m_contacts.Values());
}

void CFirstCli::CheckCodeUnique(CDataExchange* pDX)
{
    const auto& d = *m_pSet;
    const std::wstring code = d.m_CodiceStatus == DBSTATUS_S_OK ? std::wstring(shvw::Text(d.m_Codice).ToStdWstring())
                                                                : std::wstring();
    if (IsUnique(&m_session, "SELECT IDCliente FROM Clienti WHERE Codice = ? AND IDDitta = ? AND IDCliente <> ?",
                 {code, static_cast<LONG>(m_nIDDitta), d.m_IDCliente}) != 0)
        return;
    if (AfxMessageBox("Il codice scelto per il cliente è duplicato, si desidera continuare ugualmente?",
                      MB_YESNO | MB_ICONQUESTION) == IDYES)
        return;
    pDX->PrepareEditCtrl(IDC_EDIT_CODICE);
    pDX->Fail();
}

void CFirstCli::ShowPerson(bool person)
{
    m_pPerSoc->SetLabel(person ? "Per&sona" : "Im&presa");
    FindWindow(IDC_STATIC_RAGSOC)->SetLabel(person ? "Co&gnome:" : "Ra&g.Soc.:");
    FindWindow(IDC_STATIC_NOME)->SetLabel(person ? "No&me:" : "Deno&m.:");
    for (int id : {IDC_CHECK_SESSO, IDC_STATIC_COMNASC, IDC_EDIT_COMNASC, IDC_STATIC_DATANASC, IDC_DATANASC})
        FindWindow(id)->Enable(person);
    for (wxToolBar* toolbar : m_toolBars)
        if (toolbar->FindById(ID_GEST_COM_NASC))
            toolbar->EnableTool(ID_GEST_COM_NASC, person);
    Layout();
}

void CFirstCli::ShowPerSoc()
{
    const bool person = m_pSet->m_PerSocStatus == DBSTATUS_S_OK && m_pSet->m_PerSoc != 0;
    ShowPerson(person);
    if (person)
        m_pSesso->SetLabel(m_pSet->m_SessoStatus == DBSTATUS_S_OK && m_pSet->m_Sesso != 0 ? "&Uomo" : "&Donna");
}

LRESULT CFirstCli::OnSelVal(WPARAM wParam, LPARAM lParam)
{
    if (lParam <= 0)
        return 0;
    if (wParam == 1) {
        if (!UpdateData(true))
            return 0;
        QuerySiblings(1, lParam);
        return 1;
    }
    if (!m_pSet || m_pSet->SetData(1) != S_OK)
        return 0;
    const LONG left = m_pSet->m_IDCliente;
    m_pSet->Close();
    auto reopen = [this](LONG id) {
        m_pSet->m_IDClienteParam = id;
        m_pSet->m_IDDittaParam = m_nIDDitta;
        return m_pSet->OpenRowset(m_session) == S_OK && m_pSet->MoveFirst() == S_OK;
    };
    if (!reopen(lParam)) {
        // The card goes back to the record it left, so that it never stays without one.
        m_pSet->Close();
        if (!reopen(left)) {
            GetOleError(E_FAIL);
            if (CPropSheetEx* sheet = GetSheet())
                PostMessage(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        }
        return 0;
    }
    UpdateData(false);
    wxCommandEvent none;
    OnCbnSelendokComboIstat(none);
    ReloadContacts();
    UpdateToolTips();
    QuerySiblings(wParam, lParam);
    return 1;
}

BOOL CFirstCli::OnSetActive()
{
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_NEXT));
    return CCardPage::OnSetActive();
}

wxString CFirstCli::ToolTipText(int id) const
{
    switch (id) {
    case ID_PHONE: return CommandToolTip(id, m_contacts.Box(CK_TELUFF)->GetValue());
    case ID_CELL: return CommandToolTip(id, m_contacts.Box(CK_TELCEL)->GetValue());
    case ID_MAIL: return CommandToolTip(id, m_contacts.Box(CK_EMAIL)->GetValue());
    case ID_WEB: return CommandToolTip(id, m_contacts.Box(CK_WEB)->GetValue());
    default: return CommandToolTip(id, wxString());
    }
}

void CFirstCli::UpdateCodFisc()
{
    wxTextCtrl* codFisc = Edit(IDC_EDIT_CODFISC);
    const wxString code = ComposeCodFisc(m_pPerSoc->GetValue(), codFisc->GetValue(), Edit(IDC_EDIT_RAGSOC)->GetValue(),
                                         Edit(IDC_EDIT_NOME)->GetValue(), m_pDataNasc->GetValue(),
                                         m_pComNasc->GetValue(), m_pSesso->GetValue());
    if (code.empty())
        return;
    m_bGuard = false;
    codFisc->ChangeValue(code);
    m_bGuard = true;
}

wxString CFirstCli::CallName() const
{
    if (!m_pSet || m_pSet->m_RagSocStatus != DBSTATUS_S_OK)
        return wxString();
    wxString name = shvw::Text(m_pSet->m_RagSoc);
    if (m_pSet->m_NomeStatus == DBSTATUS_S_OK)
        name += " " + shvw::Text(m_pSet->m_Nome);
    return name;
}

void CFirstCli::OnBnClickedCheckPersoc(wxCommandEvent&)
{
    const bool person = m_pPerSoc->GetValue();
    ShowPerson(person);
    m_bGuard = false;
    if (person) {
        Edit(IDC_EDIT_PARTIVA)->ChangeValue(wxString());
    } else {
        m_pComNasc->SetTextQuiet(wxString());
        m_pDataNasc->SetValue(wxDefaultDateTime);
        Edit(IDC_EDIT_CODFISC)->ChangeValue(wxString());
    }
    m_bGuard = true;
}

void CFirstCli::OnBnClickedCheckSesso(wxCommandEvent&)
{
    if (!m_bGuard)
        return;
    m_pSesso->SetLabel(m_pSesso->GetValue() ? "&Uomo" : "&Donna");
    UpdateCodFisc();
}

void CFirstCli::OnDtnDatetimechangeDatetimepickerDatanasc()
{
    if (m_bGuard)
        UpdateCodFisc();
}

void CFirstCli::OnEnChangeEditComnasc(wxCommandEvent& event)
{
    event.Skip(); // the type-ahead edit searches on its own text change
    if (m_bGuard)
        UpdateCodFisc();
}

void CFirstCli::OnEnChangeEditRagsoc(wxCommandEvent& event)
{
    event.Skip();
    UpdateCodFisc();
}

void CFirstCli::OnEnChangeEditCodice(wxCommandEvent&)
{
    if (m_pSet)
        OfferCode(Edit(IDC_EDIT_CODICE), m_pSet->m_CodiceStatus == DBSTATUS_S_OK, ProposeClientCode);
}

void CFirstCli::OnEnChangeEditCodFisc(wxCommandEvent&)
{
    wxTextCtrl* edit = Edit(IDC_EDIT_CODFISC);
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString text = edit->GetValue();
    const bool person = m_pPerSoc->GetValue();
    if (text.length() == 10 && !person) {
        const wxString check = GetPartIvaCheck(text);
        if (!check.empty())
            WriteSelected(edit, text + check, 10);
    } else if (text.length() == 11 && person) {
        COleDateTime birth;
        bool male = false;
        const int year = m_nCurrentYear > 0 ? m_nCurrentYear : wxDateTime::Now().GetYear();
        if (!ReadCodFiscData(text, year, birth, male))
            return; // no valid date in it: the picker keeps what it showed
        m_bGuard = false;
        m_pSesso->SetValue(male);
        m_pSesso->SetLabel(male ? "&Uomo" : "&Donna");
        m_pDataNasc->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(birth.GetDay()),
                                         static_cast<wxDateTime::Month>(birth.GetMonth() - 1), birth.GetYear()));
        m_bGuard = true;
    } else if (text.length() == 15) {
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
        const wxString check = GetCodFiscCheck(text);
        if (!check.empty())
            WriteSelected(edit, text + check, 15);
    }
}

void CFirstCli::OnEnChangeEditPartIva(wxCommandEvent&)
{
    wxTextCtrl* edit = Edit(IDC_EDIT_PARTIVA);
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString text = edit->GetValue();
    if (text.length() != 10)
        return;
    const wxString check = GetPartIvaCheck(text);
    if (!check.empty())
        WriteSelected(edit, text + check, 10);
}

void CFirstCli::OnGestCom(wxCommandEvent&)
{
    if (m_pSet)
        PickComune(m_pComune, m_pSet->m_IDComune, m_pSet->m_IDComuneStatus, m_bComuneOnly);
}

void CFirstCli::OnGestComNasc(wxCommandEvent&)
{
    if (m_pSet && PickComune(m_pComNasc, m_pSet->m_IDComNasc, m_pSet->m_IDComNascStatus, m_bComNascOnly))
        UpdateCodFisc();
}

void CFirstCli::Call(int kind)
{
    const bool photo = m_pSet && m_pSet->m_FotoStatus == DBSTATUS_S_OK;
    Dial(m_contacts.Box(kind)->GetValue(), CallName(), photo ? m_pSet->m_Foto : nullptr,
         photo ? std::min<size_t>(m_pSet->m_FotoLength, sizeof m_pSet->m_Foto) : 0);
}

void CFirstCli::OnPhone(wxCommandEvent&)
{
    Call(CK_TELUFF);
}

void CFirstCli::OnCell(wxCommandEvent&)
{
    Call(CK_TELCEL);
}

void CFirstCli::OnMail(wxCommandEvent&)
{
    const wxString url = MakeMailUrl(m_contacts.Box(CK_EMAIL)->GetValue());
    if (!url.empty())
        LaunchAddress(url);
}

void CFirstCli::OnWeb(wxCommandEvent&)
{
    const wxString url = MakeWebUrl(m_contacts.Box(CK_WEB)->GetValue());
    if (!url.empty())
        LaunchAddress(url);
}
