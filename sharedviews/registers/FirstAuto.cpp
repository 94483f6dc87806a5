/*
 * Wires the vehicle card's controls to the shared record and keeps the insurer's box in step with
 * the chosen supplier. The item data of the insurer list holds the supplier's id, 0 for none, and
 * is the one source for what is shown, dialled, opened and stored. Picking from the list, typing a
 * code and returning from the host's supplier card all end in ShowAssicuratore, which reads the
 * supplier again from the database. The list must be filled before a stored insurer can be
 * selected in it. While a record is loaded m_bGuard is down, so that the writes of the load are
 * not taken for typing.
 */
#include "registers/FirstAuto.h"

#include "DdxRecord.h"
#include "FotoWnd.h"
#include "HyperEdit.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/FornitoriSet.h"
#include "framework/BoundQuery.h"
#include "registers/CodeProposal.h"
#include "tables/TableDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>

// BuildControls appends these names in this order to an unsorted list, so a name's position is its
// entry. Moving or inserting one would change the kind shown for vehicles already stored.
const wchar_t* const CFirstAuto::kTipi[10] = {
    L"Automobile",           L"Furgone",
    L"Camioncino",           L"Autocarro",
    L"Escavatrice con Gomma", L"Escavatrice a Cingoli",
    L"Macchina per Lavoro in Cantiere", L"Rimorchio",
    L"Altro con Motore",     L"Altro senza Motore",
};

namespace {

// The insurer by company and id (a large record: photo and notes); null after an error shown
// or when there is no such supplier.
std::unique_ptr<ANAGRAFICHE::CFornitoriSet> ReadFornitore(db::CSession& session, long idDitta, long id)
{
    // Both parameters must be set before OpenRowset, which runs the query with them.
    auto fornitore = std::make_unique<ANAGRAFICHE::CFornitoriSet>();
    fornitore->m_IDDittaParam = idDitta;
    fornitore->m_IDFornitoreParam = id;
    HRESULT hr = fornitore->OpenRowset(session);
    if (hr == S_OK)
        hr = fornitore->MoveFirst();
    // A query without rows ends in a success code other than S_OK, so FAILED alone would let it
    // pass as a supplier. That code is reported as E_FAIL, while a real failure keeps its own.
    if (hr != S_OK) {
        GetOleError(FAILED(hr) ? hr : E_FAIL);
        return nullptr;
    }
    return fornitore;
}

template <std::size_t N>
wxString TextOf(const wchar_t (&value)[N], DBSTATUS status)
{
    // The status decides, not the buffer: a null column gives an empty string whatever characters
    // the array holds.
    return status == DBSTATUS_S_OK ? shvw::Text(value) : wxString();
}

} // namespace

void InitNewAutomezzo(ANAGRAFICHE::CAutomezziSet& record, long idDitta)
{
    auto& r = record;
    // Only the statuses change here, and the value fields keep whatever they held. Code that reads
    // a new record must therefore test a column's status before its value. A column added to the
    // record needs its status in this list too.
    for (DBSTATUS* status : {&r.m_AnniDopoRevStatus, &r.m_AnniPrimaRevStatus, &r.m_CodiceStatus, &r.m_DataAcqStatus,
                             &r.m_DataAssStatus, &r.m_DataBolloStatus, &r.m_DataCambioOlioStatus, &r.m_DataImmStatus,
                             &r.m_FotoStatus, &r.m_IDAssicuratoreStatus, &r.m_IDContoStatus, &r.m_KmCambioOlioStatus,
                             &r.m_MesiAssStatus, &r.m_MesiBolloStatus, &r.m_NomeStatus, &r.m_NotesStatus,
                             &r.m_TargaStatus, &r.m_TipoStatus, &r.m_DareStatus, &r.m_AvereStatus, &r.m_SaldoStatus})
        *status = DBSTATUS_S_ISNULL;
    r.m_IDDitta = idDitta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    r.m_Dismesso = 0;
    r.m_DismessoStatus = DBSTATUS_S_OK;
}

CFirstAuto::CFirstAuto() : CCardPage(IDD, "Dati Anagrafici") {}

wxTextCtrl* CFirstAuto::Edit(int id) const
{
    // The cast is unchecked, so the id must be that of a text control created in BuildControls.
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

void CFirstAuto::BuildControls()
{
    auto edit = [this](int id, long editStyle = 0) {
        auto* e = new wxTextCtrl(this, id);
        if (editStyle)
            SetEditStyle(e, editStyle);
        return e;
    };
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxGridBagSizer(4, 6);
    // Labels keep their own width, while fields stretch over their cells. The last argument is the
    // number of columns a field covers: the description starts in column 1 and spans 3, up to the
    // plate's column.
    auto place = [grid](wxWindow* window, int row, int col, int span = 1) {
        const bool label = dynamic_cast<wxStaticText*>(window) != nullptr;
        grid->Add(window, wxGBPosition(row, col), wxGBSpan(1, span), wxALIGN_CENTER_VERTICAL | (label ? 0 : wxEXPAND));
    };
    auto* codice = edit(IDC_EDIT_CODICE, ES_UPPERCASE);
    codice->SetMaxLength(10);
    WatchHeldKeys(codice);
    place(Label("Codice:"), 0, 0);
    place(codice, 0, 1);
    auto* targa = edit(IDC_EDIT_TARGA, ES_UPPERCASE);
    targa->SetMaxLength(20);
    place(Label("Targa:"), 0, 2);
    place(targa, 0, 3);
    place(Label("Descrizione:"), 1, 0);
    place(edit(IDC_EDIT_NOME), 1, 1, 3);
    auto* tipo = new wxChoice(this, IDC_COMBO_TIPO);
    for (const wchar_t* name : kTipi)
        tipo->Append(name);
    place(Label("Tipo:"), 2, 0);
    place(tipo, 2, 1, 3);
    place(Label("Data di Acquisto:"), 3, 0);
    auto* acquisto = new wxDatePickerCtrl(this, IDC_DATETIMEPICKER_DATACQ, wxDefaultDateTime, wxDefaultPosition,
                                          wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    place(acquisto, 3, 1);
    place(Label("Data Immatricolazione:"), 3, 2);
    auto* immatricolazione = new CDatePickerNone(this, IDC_DATETIMEPICKER_DATIMM);
    // A date shown whole beside its check box.
    immatricolazione->SetMinSize(wxSize(acquisto->GetBestSize().x + FromDIP(40), -1));
    place(immatricolazione, 3, 3);
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableCol(3, 1);
    top->Add(grid, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    top->Add(new CFotoWnd(this, IDC_STATIC_FOTO, wxDefaultPosition, FromDIP(wxSize(140, 105))), 0);
    main->Add(top, 0, wxEXPAND | wxBOTTOM, 6);

    auto* assicuratore = new wxStaticBoxSizer(wxVERTICAL, this, " Assicuratore ");
    auto* scelta = new wxBoxSizer(wxHORIZONTAL);
    auto* codass = edit(IDC_EDIT_CODASS, ES_UPPERCASE);
    codass->SetMinSize(wxSize(FromDIP(90), -1));
    WatchHeldKeys(codass);
    scelta->Add(Label("Codice:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    scelta->Add(codass, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Because the list sorts itself, an entry's position is known only from what Append returns,
    // and it can shift with later entries. The code therefore identifies suppliers by item data
    // and not by position.
    m_pAssicuratore = new wxChoice(this, IDC_COMBO_ASSICURATORE, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                   wxCB_SORT);
    scelta->Add(FieldWithTools(m_pAssicuratore, {{ID_NEW_ASSICURATORE, TTI_INSERT}, {ID_OPEN_ASSICURATORE, TTI_TABLE}}),
                1, wxALIGN_CENTER_VERTICAL);
    assicuratore->Add(scelta, 0, wxEXPAND | wxALL, 4);
    auto* ass = FieldGrid();
    // These boxes belong to the supplier and not to the vehicle: ShowAssicuratore fills them and
    // DoDataExchange leaves them out.
    AddField(ass, Label("Telefono:"), FieldWithTool(ReadOnlyEdit(IDC_EDIT_TELUFF), ID_PHONE_ASSICURATORE, TTI_PHONE));
    AddField(ass, Label("Cellulare:"), FieldWithTool(ReadOnlyEdit(IDC_EDIT_TELCEL), ID_CELL_ASSICURATORE, TTI_MOBILE));
    m_pMail = CreateMailLink(IDC_EDIT_EMAIL);
    AddField(ass, Label("EMail:"), m_pMail);
    assicuratore->Add(ass, 1, wxEXPAND | wxALL, 4);
    main->Add(assicuratore, 0, wxEXPAND | wxBOTTOM, 6);

    main->Add(Label("Note:"), 0, wxBOTTOM, 2);
    main->Add(new wxTextCtrl(this, IDC_EDIT_NOTES, wxString(), wxDefaultPosition, wxSize(-1, FromDIP(90)),
                             wxTE_MULTILINE | wxVSCROLL),
              1, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditCodice(); }, IDC_EDIT_CODICE);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditCodass(); }, IDC_EDIT_CODASS);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowAssicuratore(); }, IDC_COMBO_ASSICURATORE);
    // The lParam carries the supplier's id, so a new card is asked for with 0.
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { AskAssicuratore(WM_RECORDNEW, 0); }, ID_NEW_ASSICURATORE);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (m_pAssicuratore->GetSelection() != wxNOT_FOUND)
            AskAssicuratore(WM_RECORDOPEN, SelectedAssicuratore());
    }, ID_OPEN_ASSICURATORE);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(IDC_EDIT_TELUFF); }, ID_PHONE_ASSICURATORE);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(IDC_EDIT_TELCEL); }, ID_CELL_ASSICURATORE);
    // The letters are repeated as text in ToolTipText, so change both together.
    SetKeys({{'N', ID_NEW_ASSICURATORE}, {'O', ID_OPEN_ASSICURATORE}, {'K', ID_PHONE_ASSICURATORE},
             {'W', ID_CELL_ASSICURATORE}});
    UpdateToolTips();
}

void CFirstAuto::OnInitDialog()
{
    if (!m_pSet)
        return;
    if (m_pSet->m_TipoStatus != DBSTATUS_S_OK)
        static_cast<wxChoice*>(FindWindow(IDC_COMBO_TIPO))->SetSelection(0);
    // An id of 0 matches no supplier and leaves the empty entry selected. The second call then
    // fills the boxes for whatever entry the first one chose.
    FillAssicuratori(m_pSet->m_IDAssicuratoreStatus == DBSTATUS_S_OK ? m_pSet->m_IDAssicuratore : 0);
    ShowAssicuratore();
}

void CFirstAuto::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    // The load writes the controls itself: no typing handler may react meanwhile.
    const bool guard = m_bGuard;
    if (!pDX->m_bSaveAndValidate)
        m_bGuard = false;
    const wxString today = wxDateTime::Today().Format("%d/%m/%Y");
    DDX_OleDBFoto(pDX, IDC_STATIC_FOTO, d.m_Foto, d.m_FotoLength, d.m_FotoStatus);
    // The limits 10 for the code and 20 for the plate repeat those given to SetMaxLength in
    // BuildControls and must change with them.
    DDX_OleDBText(pDX, IDC_EDIT_CODICE, d.m_Codice, d.m_CodiceLength, d.m_CodiceStatus, 10);
    DDX_OleDBText(pDX, IDC_EDIT_NOME, d.m_Nome, d.m_NomeLength, d.m_NomeStatus, 100);
    DDX_OleDBText(pDX, IDC_EDIT_TARGA, d.m_Targa, d.m_TargaLength, d.m_TargaStatus, 20);
    DDX_OleDBComboShort(pDX, IDC_COMBO_TIPO, d.m_Tipo, d.m_TipoStatus);
    // The FALSE and TRUE flags follow the controls: the plain picker for the purchase holds a date
    // at all times, while CDatePickerNone can also stand for no registration date.
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATACQ, d.m_DataAcq, d.m_DataAcqStatus, FALSE, wxString(), today);
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATIMM, d.m_DataImm, d.m_DataImmStatus, TRUE, wxString(), today);
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTES, d.m_Notes, d.m_NotesLength, d.m_NotesStatus);
    // The insurer is exchanged by item data, so the list has to hold its entries by the time a
    // record is loaded.
    DDX_OleDBComboData(pDX, IDC_COMBO_ASSICURATORE, d.m_IDAssicuratore, d.m_IDAssicuratoreStatus, TRUE);
    // The former value is put back instead of true, so that a load started while the guard was
    // already down does not raise it early.
    m_bGuard = guard;
}

BOOL CFirstAuto::OnSetActive()
{
    SetWizardButtons(PSWIZB_NEXT);
    return CCardPage::OnSetActive();
}

wxString CFirstAuto::ToolTipText(int id) const
{
    switch (id) {
    case ID_NEW_ASSICURATORE: return "Nuovo Assicuratore (Ctrl+N)";
    case ID_OPEN_ASSICURATORE: return "Visualizza Assicuratore (Ctrl+O)";
    case ID_PHONE_ASSICURATORE: return "Chiama Numero (Ctrl+K)";
    case ID_CELL_ASSICURATORE: return "Chiama Cellulare (Ctrl+W)";
    default: return wxString();
    }
}

void CFirstAuto::FillAssicuratori(long idToSelect)
{
    m_pAssicuratore->Clear();
    // Item data 0 marks "no insurer". It stays with the entry even if sorting moves it, which is
    // why later code looks for the 0 and not for an empty text.
    SetComboItemData(m_pAssicuratore, m_pAssicuratore->Append(wxString()), 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDFornitore, RagSoc, Nome FROM Fornitori "
                        L"WHERE IDDitta = ? AND IDFornitore > ? AND Vettore = 0 ORDER BY RagSoc, Nome",
                        {static_cast<LONG>(m_nIDDitta), LONG(0)}) == S_OK) {
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring ragSoc, nome;
            if (query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, ragSoc) != DBSTATUS_S_OK)
                continue; // a supplier without a name is not offered
            wxString text = ragSoc;
            // The first name is optional: RagSoc "AB" with Nome "C" is listed as "AB C", and with
            // a null Nome as "AB".
            if (query.GetValue(3, nome) == DBSTATUS_S_OK)
                text += wxString::Format(" %s", wxString(nome));
            SetComboItemData(m_pAssicuratore, m_pAssicuratore->Append(text), id);
        }
    }
    // Position 0 also means "nothing found yet". With the entries "", "AB" (id 7) and "CD" (id 9),
    // asking for 9 gives position 2 and the second loop does not run. Asking for 5, which is not
    // listed, leaves 0, and the second loop then looks for the entry with data 0. A supplier that
    // has since become a carrier takes this second way.
    int selected = 0;
    for (unsigned i = 0; i < m_pAssicuratore->GetCount(); ++i)
        if (idToSelect > 0 && GetComboItemData(m_pAssicuratore, i) == idToSelect)
            selected = static_cast<int>(i);
    for (unsigned i = 0; i < m_pAssicuratore->GetCount() && selected == 0; ++i)
        if (GetComboItemData(m_pAssicuratore, i) == 0)
            selected = static_cast<int>(i); // the sorted list may hold the empty entry anywhere
    m_pAssicuratore->SetSelection(selected);
    SetComboDropWidth(m_pAssicuratore);
}

long CFirstAuto::SelectedAssicuratore() const
{
    const int selected = m_pAssicuratore->GetSelection();
    // No selection and the empty entry both come back as 0, so callers need a single test for a
    // real insurer.
    return selected == wxNOT_FOUND ? 0 : GetComboItemData(m_pAssicuratore, static_cast<unsigned>(selected));
}

void CFirstAuto::ShowAssicuratore()
{
    wxString tel, cell, mail, code;
    // With the empty entry nothing is read, and the four strings, still empty, clear the boxes
    // below.
    if (const long id = SelectedAssicuratore(); id > 0) {
        const auto fornitore = ReadFornitore(m_session, m_nIDDitta, id);
        if (!fornitore)
            return; // the fields keep what they showed
        tel = TextOf(fornitore->m_TelUff, fornitore->m_TelUffStatus);
        cell = TextOf(fornitore->m_TelCel, fornitore->m_TelCelStatus);
        mail = TextOf(fornitore->m_EMail, fornitore->m_EMailStatus);
        code = TextOf(fornitore->m_Codice, fornitore->m_CodiceStatus);
    }
    // ChangeValue sends no text event, unlike SetValue, so filling the boxes starts no handler.
    Edit(IDC_EDIT_TELUFF)->ChangeValue(tel);
    Edit(IDC_EDIT_TELCEL)->ChangeValue(cell);
    ShowMailLink(m_pMail, mail);
    // After typing in the code box this replaces the typed beginning with the supplier's whole
    // code. OnEnChangeEditCodass then selects the part that was added.
    WriteSelected(Edit(IDC_EDIT_CODASS), code);
}

void CFirstAuto::AskAssicuratore(UINT message, LPARAM lParam)
{
    wxWindow* frame = HostFrame();
    // The host answers with the id of the supplier to select. Zero or less, as well as a page
    // without a host frame, leaves the list and the boxes untouched.
    const LRESULT result = frame ? SendMessage(frame, message, kViewKindFornitori, lParam) : 0;
    if (result <= 0)
        return;
    // The list is read again before selecting, since a supplier just created is not in it and an
    // opened one may have a new name.
    FillAssicuratori(static_cast<long>(result));
    ShowAssicuratore();
}

void CFirstAuto::Call(int fieldId)
{
    const wxString text = Edit(fieldId)->GetValue();
    const long id = SelectedAssicuratore();
    // A box without a single digit or a vehicle without an insurer has nothing to dial. The digits
    // serve for this test alone, and Dial receives the text as shown.
    if (DigitsOnly(text).empty() || id <= 0)
        return;
    const auto fornitore = ReadFornitore(m_session, m_nIDDitta, id);
    if (!fornitore)
        return;
    wxString name;
    if (fornitore->m_RagSocStatus == DBSTATUS_S_OK) {
        name = shvw::Text(fornitore->m_RagSoc);
        if (fornitore->m_NomeStatus == DBSTATUS_S_OK)
            name += " " + shvw::Text(fornitore->m_Nome);
    }
    const bool photo = fornitore->m_FotoStatus == DBSTATUS_S_OK;
    // The length is capped at the size of the buffer, so that Dial is not told of more bytes than
    // m_Foto has. The pointer leads into fornitore, which is freed when this method returns.
    Dial(text, name, photo ? fornitore->m_Foto : nullptr,
         photo ? std::min<size_t>(fornitore->m_FotoLength, sizeof fornitore->m_Foto) : 0);
}

void CFirstAuto::OnEnChangeEditCodice()
{
    // The second argument tells OfferCode that the record already has a code. The asset page
    // passes false in its place to get proposals in that case too.
    if (m_pSet)
        OfferCode(Edit(IDC_EDIT_CODICE), m_pSet->m_CodiceStatus == DBSTATUS_S_OK, ProposeVehicleCode);
}

void CFirstAuto::OnEnChangeEditCodass()
{
    wxTextCtrl* edit = Edit(IDC_EDIT_CODASS);
    // While Delete is held, completing the code would put back the characters being removed. The
    // guard keeps out the changes made by a load.
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    if (typed.empty())
        return;
    // Only the suppliers the list offers can be chosen by their code: no carriers, and the
    // first code in order when several begin with the text.
    shvw::CBoundQuery query;
    LONG id = 0;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDFornitore FROM Fornitori WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\' "
                        L"AND Vettore = 0 AND RagSoc IS NOT NULL ORDER BY Codice",
                        {static_cast<LONG>(m_nIDDitta), shvw::LikePattern(typed.ToStdWstring())}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, id) != DBSTATUS_S_OK)
        return; // no supplier found: nothing changes
    // The query and the list are read at different times, so a supplier stored since the last fill
    // may be found here and yet be missing from the list. Nothing is selected then.
    for (unsigned i = 0; i < m_pAssicuratore->GetCount(); ++i)
        if (GetComboItemData(m_pAssicuratore, i) == id) {
            m_pAssicuratore->SetSelection(static_cast<int>(i));
            ShowAssicuratore();
            // Typing "AB" for the code "AB012" selects positions 2 to 5, so the next key replaces
            // "012". If the supplier could not be read, the box still holds "AB", and the minimum
            // keeps the start within the text.
            edit->SetSelection(std::min(static_cast<long>(typed.length()), edit->GetLastPosition()),
                               edit->GetLastPosition());
            return;
        }
}
