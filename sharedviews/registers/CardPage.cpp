/*
 * Supplies what the register cards' property pages share: labelled field rows with small toolbars,
 * the contact, address, bank and activity-code blocks, and the queries that fill their lists. The
 * Create methods build and wire the controls; the Exchange, Pick and Show methods then move values
 * between those controls and variables the caller owns. The database work goes through m_session,
 * and the company-bound lookups also use m_nIDDitta. Text handlers that complete what the user
 * types obey m_bGuard, which is lowered while the code itself writes into a box. CreateIstat has
 * to run before the other activity-code methods, because they use the two controls it creates.
 */
#include "registers/CardPage.h"

#include <memory>

#include "ComuniDialog.h"
#include "DialogPhone.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "HelpVideo.h"
#include "HyperEdit.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "company/DittaCalendar.h"
#include "db/Parking.h"
#include "data/ComuniSet.h"
#include "data/DipendentiSet.h"
#include "framework/BoundQuery.h"
#include "registers/CodeProposal.h"
#include "registers/ContactLists.h"
#include "tables/BancheDialog.h"
#include "tables/BancheList.h"
#include "tables/TableDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/Color.h"
#include "utl/DdxOleDB.h"
#include "utl/Link.h"
#include "win/hostapp.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

CCardPage::CCardPage(int nIDTemplate, const wxString& strCaption) : CPropertyPage(nIDTemplate, strCaption)
{
    m_psp.dwFlags |= PSP_HASHELP;
    Bind(wxEVT_MENU, &CCardPage::OnHelp, this, ID_HELP);
    BindMessage(this, PSM_QUERYSIBLINGS, &CCardPage::OnQuerySiblings);
}

BOOL CCardPage::OnSetActive()
{
    // The sheet may be null, and the Help button is looked up and set again at each activation, so
    // its state follows HasHelpVideos at that moment.
    CPropSheetEx* sheet = GetSheet();
    if (wxWindow* help = sheet ? sheet->FindWindow(wxID_HELP) : nullptr)
        help->Enable(HasHelpVideos()); // the videos live on the site host
    return CPropertyPage::OnSetActive();
}

void CCardPage::SetWizardButtons(DWORD buttons)
{
    // The message is posted, so the sheet handles it after the current event has finished; on a
    // sheet that is not a wizard nothing is sent.
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
}

// The address and phone commands have two texts: with an empty field the tip says there is nothing
// to call or open, otherwise it quotes the field. The two town commands ignore fieldText, and an
// unknown id gives an empty tip.
wxString CCardPage::CommandToolTip(int id, const wxString& fieldText)
{
    const bool empty = fieldText.empty();
    switch (id) {
    case ID_GEST_COM: return "Visualizza comuni (Ctrl+M)";
    case ID_GEST_COM_NASC: return "Visualizza comuni (Ctrl+N)";
    case ID_PHONE:
        return empty ? wxString("Nessun numero di telefono da chiamare (Ctrl+K)")
                     : wxString::Format("Chiama il numero di telefono: %s (Ctrl+K)", fieldText);
    case ID_CELL:
        return empty ? wxString("Nessun numero di cellulare da chiamare (Ctrl+L)")
                     : wxString::Format("Chiama il numero di cellulare: %s (Ctrl+L)", fieldText);
    case ID_MAIL:
        return empty ? wxString("Nessun indirizzo mail per invio (Ctrl+E)")
                     : wxString::Format("Invia mail all'indirizzo: %s (Ctrl+E)", fieldText);
    case ID_WEB:
        return empty ? wxString("Nessun indirizzo internet da contattare (Ctrl+W)")
                     : wxString::Format("Apri indirizzo internet: %s (Ctrl+W)", fieldText);
    default: return wxString();
    }
}

namespace {

// The card's work set aside on the server while it waited for its user (MariaDB), run again
// before the page's exchange reads or writes anything: otherwise the first of those reads (a
// code's uniqueness, say) would meet another workstation's change and fail with it, untold as
// such. A change met is asked about (saveretry::Run: Sì writes the card's work over it), a lock
// offers Riprova. S_OK to go on; S_FALSE when the user gave up waiting or left the other's change
// (`dropped`: the card's earlier work is gone); a failure told.
HRESULT TakeUpParkedWork(const db::CSession& session, wxWindow* parent, bool& dropped)
{
    bool busy = false;
    bool met = false;
    const HRESULT hr = saveretry::Run(
        session, parent,
        [&] {
            const HRESULT resumed = db::ResumeServerTransaction(session);
            // Overwritten on each attempt, so only the last one counts: a change met at the first
            // try and resumed at the second leaves this false. The session is asked right after
            // the failure, before anything else runs on it.
            met = FAILED(resumed) && db::MetChangeMeanwhile(session);
            return resumed;
        },
        &busy);
    // Sì tries again: a change met by the last attempt was left to the other workstation.
    dropped = FAILED(hr) && met;
    if (SUCCEEDED(hr))
        return S_OK;
    if (busy)
        return S_FALSE;
    saveretry::TellFailure(session, parent, hr);
    return hr;
}

} // namespace

// Returning false here stops the transfer before a single field is read. Without an open session
// and an active transaction there is nothing to take up, and the exchange starts at once.
bool CCardPage::TransferDataFromWindow()
{
    if (m_session.IsOpen() && m_session.IsTransactionActive()) {
        bool dropped = false;
        // Compared with S_OK rather than tested with SUCCEEDED: S_FALSE counts as a success code,
        // and would let the exchange go on after the user gave up.
        if (TakeUpParkedWork(m_session, this, dropped) != S_OK) {
            // The callback is optional, and runs only when the last attempt ended on another
            // workstation's change; in the other refusals the page just stays as it is.
            if (dropped && m_workDropped)
                m_workDropped();
            return false;
        }
    }
    return CPropertyPage::TransferDataFromWindow();
}

LRESULT CCardPage::OnQuerySiblings(WPARAM wParam, LPARAM lParam)
{
    return OnSelVal(wParam, lParam);
}

// With wParam 1 the page gathers its controls into its fields; with any other value it goes the
// opposite way, filling the controls first so that RefreshAfterLoad finds them already loaded.
LRESULT CCardPage::OnSelVal(WPARAM wParam, LPARAM)
{
    if (wParam == 1) {
        UpdateData(true); // the first page has decided already; a refusal here changes nothing
    } else {
        UpdateData(false);
        RefreshAfterLoad();
    }
    // By the Win32 rule for PSM_QUERYSIBLINGS a nonzero answer ends the round, so 0 lets the
    // message go on to the remaining pages.
    return 0;
}

wxSizer* CCardPage::FieldWithTool(wxWindow* field, int command, int image)
{
    return FieldWithTools(field, {{command, image}});
}

// Each pair is a command and its image. The toolbars made here share one window id, so they cannot
// be told apart by it; the pointers kept in m_toolBars are how UpdateToolTips reaches them.
wxSizer* CCardPage::FieldWithTools(wxWindow* field, const std::vector<std::pair<int, int>>& commandImages)
{
    std::vector<TableTool> tools;
    for (const auto& [command, image] : commandImages)
        tools.push_back({command, L"", image, L""});
    wxToolBar* toolbar = CreateFieldToolBar(this, IDC_FIELD_TOOLBAR, tools);
    ToolBarCustomDraw(toolbar, 1);
    m_toolBars.push_back(toolbar);
    return PlaceBesideField(field, toolbar);
}

// The sheet's parent may itself be a child window, so its top-level window is taken; a page
// without a sheet, or a sheet without a parent, falls back to the host's main window.
wxWindow* CCardPage::HostFrame() const
{
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->GetParent())
        return wxGetTopLevelParent(sheet->GetParent());
    return HostMainWindow();
}

void CCardPage::SetKeys(const std::vector<std::pair<int, int>>& keyCommands)
{
    std::vector<wxAcceleratorEntry> entries;
    for (const auto& [key, command] : keyCommands)
        entries.emplace_back(wxACCEL_CTRL, key, command);
    // Setting a table replaces the one before, so a page has to pass all its shortcuts in a single
    // call. A pair of 'M' and ID_GEST_COM, for example, makes Ctrl+M send that command.
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

// The tips quote field contents, so they go stale when a field changes; CreateContatti hangs this
// method on the contact lists' m_changed for that reason.
void CCardPage::UpdateToolTips()
{
    for (wxToolBar* toolbar : m_toolBars)
        for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
            const int id = toolbar->GetToolByPos(static_cast<int>(i))->GetId();
            toolbar->SetToolShortHelp(id, ToolTipText(id));
        }
}

wxFlexGridSizer* CCardPage::FieldGrid()
{
    // Four columns hold label, field, label, field. Only columns 1 and 3 grow, so widening the
    // page stretches the fields and leaves the labels at their own width.
    auto* grid = new wxFlexGridSizer(4, wxSize(6, 4));
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableCol(3, 1);
    return grid;
}

// The field comes as a wxObject because it may be a bare control or the sizer FieldWithTool
// returns. Whatever is not a sizer is cast to wxWindow without a check, so nothing else may be
// passed.
void CCardPage::AddField(wxFlexGridSizer* grid, wxWindow* label, wxObject* field)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    if (auto* sizer = dynamic_cast<wxSizer*>(field))
        grid->Add(sizer, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    else
        grid->Add(static_cast<wxWindow*>(field), 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
}

wxWindow* CCardPage::Label(const wxString& text, int id)
{
    return new wxStaticText(this, id, text);
}

// Call it last, once the controls are in their sizers: the page's size and minimum size are
// computed here from what main holds at that moment.
void CCardPage::EndLayout(wxSizer* main)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(main, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(border);
}

wxSizer* CCardPage::CreateContatti(const ContactIds& ids, CContactLists& contacts)
{
    auto* contatti = new wxStaticBoxSizer(wxVERTICAL, this, " Contatti ");
    auto* con = FieldGrid();
    auto combo = [this](int id) {
        return new wxComboBox(this, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxCB_DROPDOWN | wxCB_SORT);
    };
    std::array<wxComboBox*, CK_COUNT> boxes{};
    boxes[CK_TELUFF] = combo(ids.telUff);
    boxes[CK_FAX] = combo(ids.fax);
    boxes[CK_TELCEL] = combo(ids.telCel);
    boxes[CK_EMAIL] = combo(ids.mail);
    boxes[CK_WEB] = combo(ids.web);
    AddField(con, Label("&Telefono:"), FieldWithTool(boxes[CK_TELUFF], ID_PHONE, TTI_PHONE));
    AddField(con, Label("Fa&x:"), boxes[CK_FAX]);
    AddField(con, Label("Ce&llulare:"), FieldWithTool(boxes[CK_TELCEL], ID_CELL, TTI_MOBILE));
    AddField(con, Label("EMa&il:"), FieldWithTool(boxes[CK_EMAIL], ID_MAIL, TTI_MAIL));
    AddField(con, Label("&Web:"), FieldWithTool(boxes[CK_WEB], ID_WEB, TTI_WEB));
    // The five fields fill ten cells of the four-column grid; these two empty labels complete the
    // third row, 12 cells in all.
    con->Add(Label(wxString()));
    con->Add(Label(wxString()));
    contatti->Add(con, 0, wxEXPAND | wxALL, 4);
    auto* istat = new wxBoxSizer(wxHORIZONTAL);
    istat->Add(Label("Attivit&à Principale:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    istat->Add(CreateIstat(ids.istat, ids.istatEdit), 1, wxEXPAND);
    contatti->Add(istat, 0, wxEXPAND | wxALL, 4);

    // The lists receive the boxes only now that all five exist; the handlers below and
    // ContactToolTip reach them through contacts.Box.
    contacts.Attach(boxes);
    contacts.m_changed = [this] { UpdateToolTips(); };
    // The lambda keeps a reference to contacts, which therefore has to live as long as the page's
    // handlers. The address is read at the click, so an edit not yet saved is used, and an empty
    // URL opens nothing.
    Bind(wxEVT_TOOL, [&contacts](wxCommandEvent&) {
        if (const wxString url = MakeMailUrl(contacts.Box(CK_EMAIL)->GetValue()); !url.empty())
            LaunchAddress(url);
    }, ID_MAIL);
    Bind(wxEVT_TOOL, [&contacts](wxCommandEvent&) {
        if (const wxString url = MakeWebUrl(contacts.Box(CK_WEB)->GetValue()); !url.empty())
            LaunchAddress(url);
    }, ID_WEB);
    return contatti;
}

wxString CCardPage::ContactToolTip(const CContactLists& contacts, int id)
{
    switch (id) {
    case ID_PHONE: return CommandToolTip(id, contacts.Box(CK_TELUFF)->GetValue());
    case ID_CELL: return CommandToolTip(id, contacts.Box(CK_TELCEL)->GetValue());
    case ID_MAIL: return CommandToolTip(id, contacts.Box(CK_EMAIL)->GetValue());
    case ID_WEB: return CommandToolTip(id, contacts.Box(CK_WEB)->GetValue());
    default: return CommandToolTip(id, wxString());
    }
}

void CCardPage::CancelWithoutRecord()
{
    GetOleError(E_FAIL);
    if (CPropSheetEx* sheet = GetSheet())
        PostMessage(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

// Lists the company's agents as surname and name, with the record id as item data. If the query
// fails the list stays empty, without even the blank row.
void CCardPage::FillAgents(wxChoice* list, long idToSelect)
{
    constexpr LONG kTipoAgente = 2;
    list->Clear();
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDDipendente, Cognome, Nome FROM Dipendenti "
                        L"WHERE IDDitta = ? AND IDDipendente > ? AND Tipo = ? ORDER BY Cognome, Nome",
                        {static_cast<LONG>(m_nIDDitta), LONG(0), kTipoAgente}) != S_OK)
        return;
    SetComboItemData(list, list->Append(wxString()), 0);
    // Row 0 is the blank entry with id 0, so it stays selected when idToSelect is zero, negative
    // or not among the agents offered.
    int selected = 0;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        std::wstring cognome, nome;
        if (query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, cognome) != DBSTATUS_S_OK ||
            query.GetValue(3, nome) != DBSTATUS_S_OK)
            continue; // an agent without both names is not offered
        const int item = list->Append(wxString::Format("%s %s", wxString(cognome), wxString(nome)));
        SetComboItemData(list, item, id);
        if (idToSelect > 0 && id == idToSelect)
            selected = item;
    }
    list->SetSelection(selected);
}

wxSizer* CCardPage::CreateDomicilio(int idIndirizzo, int idComune, int idCAP, int idProv, CEditSel*& comune,
                                    CEditSel*& cap, const wxString& indirizzoLabel)
{
    auto* domicilio = new wxStaticBoxSizer(wxVERTICAL, this, " Domicilio ");
    auto* dom = FieldGrid();
    AddField(dom, Label(indirizzoLabel), new wxTextCtrl(this, idIndirizzo));
    comune = new CEditSel(this, idComune);
    AddField(dom, Label("Com&une:"), FieldWithTool(comune, ID_GEST_COM, TTI_FIND));
    cap = new CEditSel(this, idCAP);
    SetEditStyle(cap, ES_NUMBER);
    AddField(dom, Label("&C.A.P.:"), cap);
    auto* prov = new wxTextCtrl(this, idProv, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    SetEditStyle(prov, ES_UPPERCASE);
    AddField(dom, Label("Prov.:"), prov);
    domicilio->Add(dom, 1, wxEXPAND | wxALL, 4);
    // Linking waits until all three controls exist; comune and cap are also handed back to the
    // caller through the reference parameters.
    LinkComune(comune, cap, prov);
    return domicilio;
}

// The town and postcode boxes point at each other and share the province box, so either can be the
// one searched from. Only cap is switched to the kComuniCAP search; comune keeps its default.
void CCardPage::LinkComune(CEditSel* comune, CEditSel* cap, wxWindow* prov)
{
    cap->m_nSearch = CEditSel::kComuniCAP;
    comune->m_pEdit1 = cap;
    comune->m_pWnd1 = prov;
    cap->m_pEdit1 = comune;
    cap->m_pWnd1 = prov;
    for (CEditSel* edit : {comune, cap})
        edit->SetSession(m_session);
}

wxSizer* CCardPage::CreateBanca(const BankIds& ids, int command, BankEdits& edits)
{
    auto* banca = new wxStaticBoxSizer(wxVERTICAL, this, " Banca ");
    auto* ban = FieldGrid();
    auto readOnly = [this](int id) {
        return new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    };
    edits.banca = new CEditSel(this, ids.banca);
    edits.banca->SetMinSize(wxSize(FromDIP(150), -1));
    AddField(ban, Label("&Denom.:"), FieldWithTool(edits.banca, command, TTI_FIND));
    auto* conto = new wxTextCtrl(this, ids.conto);
    SetEditStyle(conto, ES_UPPERCASE);
    conto->SetMaxLength(27); // an Italian IBAN, shown whole
    // The width is that of 27 zeros in the control's own font plus 28 DPI-scaled pixels, so it
    // follows both the font and the screen scale.
    conto->SetMinSize(wxSize(conto->GetTextExtent(wxString('0', 27)).x + FromDIP(28), -1));
    AddField(ban, Label("&Conto/IBAN:"), conto);
    edits.abi = new CEditSel(this, ids.abi);
    SetEditStyle(edits.abi, ES_NUMBER);
    AddField(ban, Label("&ABI:"), edits.abi);
    edits.cab = new CEditSel(this, ids.cab);
    SetEditStyle(edits.cab, ES_NUMBER);
    AddField(ban, Label("CA&B:"), edits.cab);
    edits.cin = readOnly(ids.cin);
    AddField(ban, Label("Cin:"), edits.cin);
    edits.agenzia = readOnly(ids.agenzia);
    AddField(ban, Label("Agenzia:"), edits.agenzia);
    edits.indirizzo = readOnly(ids.indirizzo);
    AddField(ban, Label("Indirizzo:"), edits.indirizzo);
    edits.comune = new CEditSel(this, ids.comune);
    AddField(ban, Label("C&omune:"), edits.comune);
    banca->Add(ban, 1, wxEXPAND | wxALL, 4);

    // All seven controls must exist before they are linked. Only the four CEditSel boxes take the
    // session; branch, address and Cin are read-only text.
    CEditSel::LinkBanks(edits.banca, edits.abi, edits.cab, edits.comune, edits.agenzia, edits.indirizzo, edits.cin);
    for (CEditSel* edit : {edits.banca, edits.abi, edits.cab, edits.comune})
        edit->SetSession(m_session);
    return banca;
}

void CCardPage::ExchangeBanca(CDataExchange* pDX, LONG& id, DBSTATUS& status, const BankEdits& e)
{
    DDX_OleDBBanche(pDX, id, status, m_session, e.banca, e.abi, e.cab, e.agenzia, e.indirizzo, e.comune, e.cin);
}

// The dialog opens on the bank the box currently holds. On cancel the method returns false and
// leaves id, status and the box untouched.
bool CCardPage::PickBanca(const BankEdits& edits, LONG& id, DBSTATUS& status, bool& only)
{
    CBancheDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDBanca = edits.banca->m_nID;
    if (dialog.ShowModal() != wxID_OK)
        return false;
    TakePicked(edits.banca, dialog.m_nIDBanca, id, status, only);
    return true;
}

// Makes a picked row the field's value and shows it. The status is set together with the id, as a
// field that was null before would otherwise still count as null.
void CCardPage::TakePicked(CEditSel* edit, LONG picked, LONG& id, DBSTATUS& status, bool& only)
{
    id = picked;
    status = DBSTATUS_S_OK;
    edit->m_nID = picked;
    // The flag is up only while UpdateData runs, so the page's exchange can tell a single pick
    // from a full load. It belongs to the caller and has to be lowered again straight after.
    only = true;
    UpdateData(false);
    only = false;
}

bool CCardPage::PickComune(CEditSel* edit, LONG& id, DBSTATUS& status, bool& only)
{
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDComune = edit->m_nID;
    if (dialog.ShowModal() != wxID_OK)
        return false;
    TakePicked(edit, dialog.m_nIDComune, id, status, only);
    return true;
}

// Text without a digit starts no call. The stream reads the caller's photo bytes in place, so they
// must stay valid until the image is loaded.
void CCardPage::Dial(const wxString& text, const wxString& name, const BYTE* photo, size_t photoLength)
{
    const wxString digits = DigitsOnly(text);
    if (digits.empty())
        return;
    // The photo goes to the dialog from its bytes in memory, never through a file.
    wxImage image;
    if (photo && photoLength > 0) {
        wxMemoryInputStream stream(photo, photoLength);
        image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    }
    // A photo that cannot be decoded does not stop the call: the dialog then gets a null picture.
    // The image is a local of this method, so the pointer is valid only during PlaceCall.
    PlaceCall(digits, name, image.IsOk() ? &image : nullptr);
}

void CCardPage::PlaceCall(const wxString& digits, const wxString& name, wxImage* photo)
{
    CDialogPhone dialog;
    dialog.m_strNumber = digits;
    dialog.m_strName = name;
    dialog.m_pPhoto = photo;
    dialog.Create(CDialogPhone::IDD, this);
}

// Writes a text and selects its tail from position from, so that the next key replaces the
// completed part. With "AB" typed and "ABC01" written from 2, "C01" is selected. A negative from
// leaves the selection alone.
void CCardPage::WriteSelected(wxTextCtrl* edit, const wxString& text, long from)
{
    // The earlier guard value is put back, not simply true, so a caller that had already lowered
    // the guard finds it still lowered.
    const bool guard = m_bGuard;
    m_bGuard = false;
    edit->ChangeValue(text);
    m_bGuard = guard;
    if (from >= 0)
        edit->SetSelection(std::min(from, edit->GetLastPosition()), edit->GetLastPosition());
}

// Completes a code while the user types it. Nothing is offered for the code's own writes, for a
// record that already has a code, or while Delete is held, since the completion would bring back
// what is being erased.
void CCardPage::OfferCode(wxTextCtrl* edit, bool recordHasCode,
                          wxString (*propose)(db::CSession& session, long idDitta, const wxString& typed))
{
    if (!m_bGuard || recordHasCode || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    if (!CodeGetsProposal(typed))
        return;
    const wxString proposal = propose(m_session, m_nIDDitta, typed);
    // The selection begins at the typed length, which takes for granted that the proposal starts
    // with the typed text.
    if (!proposal.empty())
        WriteSelected(edit, proposal, static_cast<long>(typed.length()));
}

wxTextCtrl* CCardPage::ReadOnlyEdit(int id)
{
    auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    // Tab passes over the box, while the mouse can still enter it to select and copy.
    edit->DisableFocusFromKeyboard();
    return edit;
}

CHyperEdit* CCardPage::CreateMailLink(int id)
{
    auto* mail = new CHyperEdit(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    mail->SetMinSize(wxSize(mail->GetTextExtent(wxString('w', 26)).x, -1)); // an address shown whole
    const COLORREF text = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    mail->SetColours(text, text, CHyperEdit::kNoColour);
    // The box shows the bare address while its link is the one MakeMailUrl builds, so text and URL
    // are set apart in ShowMailLink.
    mail->SetURLIsText(false);
    mail->SetLinkOption(CHyperEdit::HE_LINK_URL);
    mail->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_HOVER);
    return mail;
}

void CCardPage::ShowMailLink(CHyperEdit* edit, const wxString& mail)
{
    // An empty address clears the link as well as the text; otherwise the box would look empty and
    // still open the previous record's address.
    edit->SetURL(mail.empty() ? wxString() : MakeMailUrl(mail));
    edit->ChangeValue(mail);
}

void CCardPage::WatchHeldKeys(wxWindow* edit)
{
    m_heldKeys.Watch(edit);
}

bool CCardPage::IsDeleteHeld(const wxWindow* edit) const
{
    return m_heldKeys.IsDeleteHeld(edit);
}

void CCardPage::RecomposeCodFiscOnChange(const std::vector<int>& textIds, CDatePickerNone* birth,
                                         const std::function<void()>& recompose)
{
    // The handlers capture recompose by value because they outlive this call, while the parameter
    // is only a reference. Skip lets the controls' other handlers see the event too.
    birth->Bind(wxEVT_DATE_CHANGED, [recompose](wxDateEvent& e) {
        e.Skip();
        recompose();
    });
    // The box's own handler empties or fills the date first.
    birth->GetCheckBox()->Bind(wxEVT_CHECKBOX, [this, recompose](wxCommandEvent& e) {
        e.Skip();
        CallAfter(recompose);
    });
    // The type-ahead birthplace searches on its own text change too.
    for (int id : textIds)
        Bind(wxEVT_TEXT, [recompose](wxCommandEvent& e) {
            e.Skip();
            recompose();
        }, id);
}

// Returns an empty string whenever no code can be made: ShouldComputeCodFisc says no, the
// birthplace is not found by its exact name, or its CF column is null.
wxString CCardPage::ComposeCodFisc(bool person, const wxString& codFisc, const wxString& cognome, const wxString& nome,
                                   const wxDateTime& nascita, const wxString& luogo, bool male)
{
    if (!ditta::ShouldComputeCodFisc(person, codFisc, cognome, nome, nascita.IsValid(), luogo))
        return wxString();
    // The birthplace by its name, bound: an apostrophe in it is plain text.
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, L"SELECT IDComune, CF FROM Comuni WHERE Comune = ?",
                        {luogo.ToStdWstring()}) != S_OK ||
        query.MoveFirst() != S_OK)
        return wxString();
    LONG idComune = 0;
    std::wstring cf;
    query.GetValue(1, idComune);
    if (query.GetValue(2, cf) != DBSTATUS_S_OK)
        return wxString();
    // wxDateTime counts months from 0 and COleDateTime from 1, hence the + 1: January is 0 in the
    // first and 1 in the second.
    const COleDateTime data(nascita.GetYear(), nascita.GetMonth() + 1, nascita.GetDay(), 0, 0, 0);
    return MakeCodFisc(cognome, nome, idComune, data, &m_session, male);
}

wxSizer* CCardPage::CreateIstat(int idList, int idEdit)
{
    // The list sorts itself, and the blank row stays at index 0 because an empty text sorts first.
    // The handlers below rely on that: index 0 means no activity.
    m_pIstat = new wxChoice(this, idList, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    m_pIstatEdit = new wxTextCtrl(this, idEdit, wxString(), wxDefaultPosition, wxSize(70, -1));
    SetEditStyle(m_pIstatEdit, ES_UPPERCASE);
    m_pIstatEdit->SetMaxLength(5);
    // Registered so that OnEnChangeEditIstat can ask whether Delete is held in this box.
    WatchHeldKeys(m_pIstatEdit);
    Bind(wxEVT_CHOICE, &CCardPage::OnCbnSelendokComboIstat, this, idList);
    Bind(wxEVT_TEXT, &CCardPage::OnEnChangeEditIstat, this, idEdit);
    // Needs m_pIstat created and m_session usable, as the rows are read at once. If the query
    // fails only the blank row remains.
    FillIstat();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pIstat, 1, wxEXPAND | wxRIGHT, 6);
    row->Add(m_pIstatEdit, 0);
    return row;
}

void CCardPage::FillIstat()
{
    m_pIstat->Clear();
    SetComboItemData(m_pIstat, m_pIstat->Append(wxString()), 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT Codice, Descrizione, IDCodice, Sigla FROM CodIstat ORDER BY Descrizione", {}) == S_OK) {
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring codice, descrizione;
            LONG id = 0;
            if (query.GetValue(1, codice) != DBSTATUS_S_OK || query.GetValue(2, descrizione) != DBSTATUS_S_OK)
                continue;
            query.GetValue(3, id);
            SetComboItemData(m_pIstat, m_pIstat->Append(descrizione), id);
        }
    }
    SetComboDropWidth(m_pIstat);
}

// Rows are found by their item data, since the sorted list does not keep a row's position tied to
// its id. Id 0 finds the blank row; an id not in the list returns -1 and leaves the previous
// selection standing.
int CCardPage::SelectIstat(LONG id)
{
    for (unsigned i = 0; i < m_pIstat->GetCount(); ++i)
        if (GetComboItemData(m_pIstat, i) == id) {
            m_pIstat->SetSelection(static_cast<int>(i));
            return static_cast<int>(i);
        }
    return -1;
}

wxString CCardPage::IstatCode(LONG id)
{
    shvw::CBoundQuery query;
    std::wstring code;
    if (shvw::OpenBound(query, m_session, L"SELECT Codice FROM CodIstat WHERE IDCodice = ?", {id}) == S_OK &&
        query.MoveFirst() == S_OK)
        query.GetValue(1, code);
    // Cut to five characters, the limit CreateIstat sets on the text box; when no row is found the
    // result is empty.
    return wxString(code).Left(5);
}

// Writes the code without setting off the type-ahead. The guard always ends up true here, unlike
// in WriteSelected, which puts back the earlier value.
void CCardPage::SetIstatText(const wxString& text)
{
    m_bGuard = false;
    m_pIstatEdit->ChangeValue(text);
    m_bGuard = true;
}

void CCardPage::ShowIstatCode(LONG id)
{
    SetIstatText(IstatCode(id));
}

// Only the list is exchanged, not the code beside it, which ShowIstatCode fills. On saving, no
// selection gives 0 with a null status, while the blank row gives 0 with an OK status. On loading,
// a null value selects the blank row.
void CCardPage::ExchangeIstat(CDataExchange* pDX, LONG& id, DBSTATUS& status)
{
    if (pDX->m_bSaveAndValidate) {
        const int sel = m_pIstat->GetSelection();
        id = sel == wxNOT_FOUND ? 0 : GetComboItemData(m_pIstat, static_cast<unsigned>(sel));
        status = sel == wxNOT_FOUND ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    } else {
        SelectIstat(status == DBSTATUS_S_OK ? id : 0);
    }
}

void CCardPage::OnCbnSelendokComboIstat(wxCommandEvent&)
{
    const int sel = m_pIstat->GetSelection();
    // The blank row at index 0, like no selection at all, clears the code instead of running a
    // query.
    SetIstatText(sel > 0 ? IstatCode(GetComboItemData(m_pIstat, static_cast<unsigned>(sel))) : wxString());
}

void CCardPage::OnEnChangeEditIstat(wxCommandEvent&)
{
    // Skipped for text the code wrote itself, and while Delete is held, when completing would undo
    // the deletion.
    if (!m_bGuard || IsDeleteHeld(m_pIstatEdit))
        return;
    const wxString typed = m_pIstatEdit->GetValue();
    if (typed.empty()) {
        m_pIstat->SetSelection(0);
        return;
    }
    shvw::CBoundQuery query;
    LONG id = 0;
    std::wstring code;
    // The typed text becomes an escaped LIKE pattern and the first row returned is taken; a null
    // id or code counts as not found.
    const bool found = shvw::OpenBound(query, m_session,
                                       L"SELECT IDCodice, Codice FROM CodIstat WHERE Codice LIKE ? ESCAPE '\\'",
                                       {BancheFilterPattern(typed)}) == S_OK &&
                       query.MoveFirst() == S_OK && query.GetValue(1, id) == DBSTATUS_S_OK &&
                       query.GetValue(2, code) == DBSTATUS_S_OK;
    // Text matching no code is wiped and the blank row selected, so box and list do not disagree.
    if (!found) {
        m_pIstat->SetSelection(0);
        SetIstatText(wxString());
        return;
    }
    SelectIstat(id);
    SetIstatText(wxString(code).Left(5));
    const long typedLength = static_cast<long>(typed.length());
    // The completed part is left selected for the next key to replace: if "01" finds "01.11", then
    // ".11" is selected. The minimum keeps the start within the text.
    m_pIstatEdit->SetSelection(std::min(typedLength, m_pIstatEdit->GetLastPosition()), m_pIstatEdit->GetLastPosition());
}

void CCardPage::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kHelpMovie);
}

// ---- currencies and agents --------------------------------------------------------------------

void CCardPage::FillCurrencies(wxChoice* list)
{
    list->Clear();
    // The euro is a fixed row with id 0, not read from Cambi, so it is offered even when the query
    // fails.
    SetComboItemData(list, list->Append(L"€. (Euro) [Comunità Economica Europea]"), 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDCambio, Simbolo, Descrizione, Valore FROM Cambi ORDER BY Simbolo, Descrizione",
                        {}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        double valore = 0;
        std::wstring simbolo, descrizione;
        if (query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, simbolo) != DBSTATUS_S_OK ||
            query.GetValue(4, valore) != DBSTATUS_S_OK)
            continue; // a currency without a rate or a symbol is not offered
        wxString text = simbolo;
        // The description is optional: symbol "$" with description "Dollaro" shows as "$
        // (Dollaro)", and without one as "$" alone.
        if (query.GetValue(3, descrizione) == DBSTATUS_S_OK)
            text += wxString::Format(" (%s)", wxString(descrizione));
        SetComboItemData(list, list->Append(text), id);
    }
}

// A town record with province "EE" stands for a foreign state, and its name is matched against
// Cambi.Stato: province "EE" with name "SVIZZERA" looks for the currency whose Stato is
// "SVIZZERA". An Italian town, a null column or no match gives 0, the id of the euro row in
// FillCurrencies.
LONG CCardPage::ForeignCurrency(LONG idComune)
{
    ANAGRAFICHE::CComuniSet comune;
    comune.m_IDComuneParam = idComune;
    if (comune.OpenRowset(m_session) != S_OK || comune.MoveFirst() != S_OK ||
        comune.m_ProvinciaStatus != DBSTATUS_S_OK || shvw::Text(comune.m_Provincia) != "EE" ||
        comune.m_ComuneStatus != DBSTATUS_S_OK)
        return 0;
    shvw::CBoundQuery query;
    LONG id = 0;
    if (shvw::OpenBound(query, m_session, L"SELECT IDCambio, Stato FROM Cambi WHERE Stato = ?",
                        {std::wstring(shvw::Text(comune.m_Comune).ToStdWstring())}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, id) != DBSTATUS_S_OK)
        return 0;
    return id;
}

// Shows the agent's contacts, or clears the four boxes when idAgente is 0 or less, which also
// returns true. If the record cannot be read it returns false before touching a box, so the old
// values stay; an open error is told, a missing row is not.
bool CCardPage::ShowAgent(long idAgente, int telId, int cellId, CHyperEdit* mail, int codeId)
{
    wxString tel, cell, address, code;
    if (idAgente > 0) {
        auto agente = std::make_unique<ANAGRAFICHE::CDipendentiSet>(); // photo and notes: a large record
        agente->m_IDDittaParam = m_nIDDitta;
        agente->m_IDDipendenteParam = idAgente;
        const HRESULT hr = agente->OpenRowset(m_session);
        if (hr != S_OK) {
            GetOleError(hr);
            return false;
        }
        if (agente->MoveFirst() != S_OK)
            return false;
        auto text = [](const auto& value, DBSTATUS status) {
            // A null column becomes empty text, so nothing of the agent shown before remains in
            // its box.
            return status == DBSTATUS_S_OK ? shvw::Text(value) : wxString();
        };
        tel = text(agente->m_Telefono, agente->m_TelefonoStatus);
        cell = text(agente->m_Cellulare, agente->m_CellulareStatus);
        address = text(agente->m_EMail, agente->m_EMailStatus);
        code = text(agente->m_Codice, agente->m_CodiceStatus);
    }
    // The ids are looked up and cast without a check, so telId, cellId and codeId must name text
    // boxes that exist on this page.
    static_cast<wxTextCtrl*>(FindWindow(telId))->ChangeValue(tel);
    static_cast<wxTextCtrl*>(FindWindow(cellId))->ChangeValue(cell);
    ShowMailLink(mail, address);
    static_cast<wxTextCtrl*>(FindWindow(codeId))->ChangeValue(code);
    return true;
}

// Passes the request to the host frame and returns its answer, or 0 without a frame. Only a
// positive answer counts as a change and is announced to the other views of this kind.
LRESULT CCardPage::AskAgent(UINT message, LPARAM lParam)
{
    constexpr int kViewKindDipendenti = 4;
    wxWindow* frame = HostFrame();
    const LRESULT result = frame ? SendMessage(frame, message, kViewKindDipendenti, lParam) : 0;
    if (result > 0)
        NotifyDataChanged(kViewKindDipendenti);
    return result;
}

wxString CCardPage::EditText(int id) const
{
    // The cast is checked here, so an id that is absent or is not a text box reads as empty text.
    const auto* edit = dynamic_cast<const wxTextCtrl*>(FindWindow(id));
    return edit ? edit->GetValue() : wxString();
}
