/*
 * Loads a contact's currency, agent, notes and photo from the record m_pSet points to, and stores
 * them back when the page is saved. Agent and currency each pair a list with a code edit: choosing
 * an entry writes its code, and typing a code looks up the first match and selects its entry. Both
 * typing handlers do nothing while m_bGuard is false, which is how loading and the agent
 * completion write codes without starting a lookup. The record pointer has to be set before
 * OnInitDialog runs, or the lists stay unfilled.
 */
#include "registers/SecondCont.h"

#include "DdxRecord.h"
#include "EditSel.h"
#include "FotoWnd.h"
#include "HyperEdit.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "framework/BoundQuery.h"
#include "tables/CambiDlg.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// The value of Dipendenti.Tipo that marks an agent. It has to stay equal to the place of "Agente"
// in the employee page's list of kinds: third entry, index 2.
constexpr long kTipoAgente = 2;
// Written for the entry with id 0, for which SelectValuta reads no row of Cambi.
constexpr const wchar_t* kEuroCode = L"UE";

// Searches by the id kept as item data, because a position says nothing about the id: the agent
// list is sorted by its text. If the entries hold the ids 0, 7 and 3, id 3 gives 2 and id 5 gives
// wxNOT_FOUND.
int EntryOf(const wxChoice* list, long id)
{
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (GetComboItemData(list, i) == id)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

// Gives 0 both for no selection and for the entry whose data is 0. Callers take 0 as no agent or
// as the euro, and check GetSelection themselves where the difference matters.
long DataOf(const wxChoice* list)
{
    const int selected = list->GetSelection();
    return selected == wxNOT_FOUND ? 0 : GetComboItemData(list, static_cast<unsigned>(selected));
}

} // namespace

CSecondCont::CSecondCont() : CCardPage(IDD, "Valuta, Agente e Note") {}

void CSecondCont::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* valuta = FieldGrid();
    auto* codValuta = new wxTextCtrl(this, IDC_EDIT_CODVALUTA);
    SetEditStyle(codValuta, ES_UPPERCASE);
    // Goes with the IsDeleteHeld test in the text handlers of both code edits.
    WatchHeldKeys(codValuta);
    m_pValuta = new wxChoice(this, IDC_COMBO_VALUTA);
    AddField(valuta, Label("&Valuta:"), codValuta);
    AddField(valuta, Label(wxString()), FieldWithTool(m_pValuta, ID_GEST_CAMBIO, TTI_FIND));
    main->Add(valuta, 0, wxEXPAND | wxBOTTOM, 6);

    auto* agente = new wxStaticBoxSizer(wxVERTICAL, this, " Agente ");
    auto* ag = FieldGrid();
    auto* codice = new wxTextCtrl(this, IDC_EDIT_CODAGENTE);
    SetEditStyle(codice, ES_UPPERCASE);
    WatchHeldKeys(codice);
    AddField(ag, Label("&Codice:"), codice);
    m_pAgente = new wxChoice(this, IDC_COMBO_AGENTE, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    m_pAgente->SetMinSize(wxSize(FromDIP(170), -1)); // a surname and a name shown whole
    AddField(ag, Label("Co&gnome e Nome:"),
             FieldWithTools(m_pAgente, {{ID_NEW_AGENTE, TTI_INSERT}, {ID_OPEN_AGENTE, TTI_TABLE}}));
    // Telephone, mobile and e-mail belong to the agent's card, not to the contact, so they cannot
    // be typed here and DoDataExchange leaves them out.
    AddField(ag, Label("Telefono:"), FieldWithTool(ReadOnlyEdit(IDC_EDIT_TELAGENTE), ID_CALL_TEL, TTI_PHONE));
    AddField(ag, Label("Cellulare:"), FieldWithTool(ReadOnlyEdit(IDC_EDIT_CELAGENTE), ID_CALL_CELL, TTI_MOBILE));
    m_pMail = CreateMailLink(IDC_EDIT_MAILAGENTE);
    AddField(ag, Label("EMail:"), m_pMail);
    agente->Add(ag, 1, wxEXPAND | wxALL, 4);
    main->Add(agente, 0, wxEXPAND | wxBOTTOM, 6);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* notes = new wxBoxSizer(wxVERTICAL);
    notes->Add(Label("&Note:"), 0, wxBOTTOM, 2);
    auto* note = new wxTextCtrl(this, IDC_EDIT_NOTE, wxString(), wxDefaultPosition, wxSize(-1, 110),
                                wxTE_MULTILINE | wxVSCROLL);
    notes->Add(note, 1, wxEXPAND);
    lower->Add(notes, 1, wxEXPAND | wxRIGHT, 6);
    auto* foto = new wxBoxSizer(wxVERTICAL);
    foto->Add(Label("&Foto:"), 0, wxBOTTOM, 2);
    m_pFoto = new CFotoWnd(this, IDC_FOTO, wxDefaultPosition, FromDIP(wxSize(160, 120)));
    foto->Add(m_pFoto, 0);
    lower->Add(foto, 0);
    main->Add(lower, 1, wxEXPAND);
    EndLayout(main);

    m_notes.Attach(note, kNotesHint);

    // wxEVT_CHOICE comes only from the user. SetSelection raises no event, so code that selects an
    // entry itself also has to refresh what depends on it.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboAgente(); }, IDC_COMBO_AGENTE);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditCodage(); }, IDC_EDIT_CODAGENTE);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboValuta(); }, IDC_COMBO_VALUTA);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditCodvaluta(); }, IDC_EDIT_CODVALUTA);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(IDC_EDIT_TELAGENTE); }, ID_CALL_TEL);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { Call(IDC_EDIT_CELAGENTE); }, ID_CALL_CELL);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { AskAgente(WM_RECORDNEW, 0); }, ID_NEW_AGENTE);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (const long id = SelectedAgente(); id > 0)
            AskAgente(WM_RECORDOPEN, id);
    }, ID_OPEN_AGENTE);
    Bind(wxEVT_TOOL, &CSecondCont::OnGestCambio, this, ID_GEST_CAMBIO);
    SetKeys({{'K', ID_CALL_TEL}, {'L', ID_CALL_CELL}, {'N', ID_NEW_AGENTE}, {'O', ID_OPEN_AGENTE}});
}

void CSecondCont::OnInitDialog()
{
    if (!m_pSet)
        return;
    FillAgenti(m_pSet->m_IDAgenteStatus == DBSTATUS_S_OK ? m_pSet->m_IDAgente : 0);
    // Writing the currency code must not be taken for typing. The stored currency is selected
    // first, as DefaultValuta may then replace that selection.
    m_bGuard = false;
    FillValute();
    SelectValuta(m_pSet->m_IDValutaStatus == DBSTATUS_S_OK ? m_pSet->m_IDValuta : 0);
    DefaultValuta();
    SetComboDropWidth(m_pValuta);
    m_bGuard = true;
    UpdateToolTips();
}

// Only ids are exchanged for agent and currency, never the codes. After a load the codes and the
// agent's details have to be written again from the selected entries, as OnSelVal does.
void CSecondCont::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    DDX_OleDBComboData(pDX, IDC_COMBO_AGENTE, d.m_IDAgente, d.m_IDAgenteStatus, TRUE);
    if (!pDX->m_bSaveAndValidate && m_pAgente->GetCount() > 0 && m_pAgente->GetSelection() == wxNOT_FOUND)
        m_pAgente->SetSelection(0); // an agent no longer offered shows as none, and is stored so
    // Has to come before the memo exchange reads the edit, or the hint shown in an empty edit
    // could be stored as a note.
    if (pDX->m_bSaveAndValidate)
        m_notes.BeforeSave();
    // A stored currency that the list does not offer leaves nothing selected. Skipping the
    // exchange on saving then keeps its id in the record.
    if (!pDX->m_bSaveAndValidate || m_pValuta->GetSelection() != wxNOT_FOUND)
        DDX_OleDBComboData(pDX, IDC_COMBO_VALUTA, d.m_IDValuta, d.m_IDValutaStatus, TRUE);
    if (!pDX->m_bSaveAndValidate && d.m_IDValutaStatus != DBSTATUS_S_OK && m_pValuta->GetCount() > 0)
        m_pValuta->SetSelection(0); // none: the euro
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTE, d.m_Notes, d.m_NotesLength, d.m_NotesStatus);
    DDX_OleDBFoto(pDX, IDC_FOTO, d.m_Foto, d.m_FotoLength, d.m_FotoStatus);
    if (!pDX->m_bSaveAndValidate)
        m_notes.AfterLoad(d.m_NotesStatus != DBSTATUS_S_OK);
}

// A wParam of 1 stores the controls in the record, any other value loads them. The two calls after
// a load add what the exchange does not cover: the agent's details and the currency code.
LRESULT CSecondCont::OnSelVal(WPARAM wParam, LPARAM)
{
    if (wParam == 1) {
        UpdateData(true);
        return 1;
    }
    m_bGuard = false;
    UpdateData(false);
    m_bGuard = true;
    OnCbnSelendokComboAgente();
    OnCbnSelendokComboValuta();
    return 1;
}

BOOL CSecondCont::OnSetActive()
{
    // Posted, not sent, so the buttons are set after the activation in progress has finished.
    // Outside a wizard there is nothing to set.
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_BACK | PSWIZB_FINISH));
    return CCardPage::OnSetActive();
}

wxString CSecondCont::ToolTipText(int id) const
{
    switch (id) {
    case ID_CALL_TEL: return "Chiama numero (Ctrl+K)";
    case ID_CALL_CELL: return "Chiama cellulare (Ctrl+L)";
    case ID_NEW_AGENTE: return "Nuovo agente (Ctrl+N)";
    case ID_OPEN_AGENTE: return "Visualizza agente (Ctrl+O)";
    case ID_GEST_CAMBIO: return "Visualizza Valute (Ctrl+R)";
    default: return wxString();
    }
}

// ---- the agent ---------------------------------------------------------------------------

void CSecondCont::FillAgenti(long idToSelect)
{
    FillAgents(m_pAgente, idToSelect);
    OnCbnSelendokComboAgente();
}

long CSecondCont::SelectedAgente() const
{
    return DataOf(m_pAgente);
}

void CSecondCont::OnCbnSelendokComboAgente()
{
    if (ShowAgent(SelectedAgente(), IDC_EDIT_TELAGENTE, IDC_EDIT_CELAGENTE, m_pMail, IDC_EDIT_CODAGENTE))
        UpdateToolTips();
}

// While a delete key is held no lookup runs, since the completion would put back the characters
// just removed.
void CSecondCont::OnEnChangeEditCodage()
{
    auto* edit = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODAGENTE));
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    if (typed.empty())
        return;
    shvw::CBoundQuery query;
    LONG id = 0;
    // Restricted to agents of the current company. Several codes can share the typed start, and
    // the ordering makes the first of them the match; no match leaves the page as it is.
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDDipendente, Codice FROM Dipendenti WHERE IDDitta = ? AND Tipo = ? AND Codice LIKE ? "
                        L"ORDER BY Codice",
                        {static_cast<LONG>(m_nIDDitta), static_cast<LONG>(kTipoAgente),
                         CEditSel::MakePrefixPattern(typed)}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, id) != DBSTATUS_S_OK)
        return;
    // The refresh below writes the code edit, which would otherwise call this handler again in the
    // middle of the completion.
    m_bGuard = false;
    if (const int entry = EntryOf(m_pAgente, id); entry != wxNOT_FOUND)
        m_pAgente->SetSelection(entry);
    OnCbnSelendokComboAgente();
    // The refresh wrote the agent's whole code: what it adds to the typed text is selected.
    const wxString code = edit->GetValue();
    // Typing "AB" with the first match "ABC1" selects positions 2 to 4, so "C1" is replaced by the
    // next key. The minimum keeps the start inside a code shorter than the typed text.
    if (!code.empty())
        edit->SetSelection(static_cast<long>(std::min(typed.length(), code.length())), static_cast<long>(code.length()));
    m_bGuard = true;
}

// A positive reply is the id of the agent to select. The list is filled again because a new or
// edited card can add an entry or change a name; any other reply leaves it alone.
void CSecondCont::AskAgente(UINT message, LPARAM lParam)
{
    if (const LRESULT result = AskAgent(message, lParam); result > 0)
        FillAgenti(static_cast<long>(result));
}

void CSecondCont::Call(int id)
{
    if (m_pSet)
        DialFor(id, *m_pSet);
}

// ---- the currency ------------------------------------------------------------------------

void CSecondCont::FillValute()
{
    FillCurrencies(m_pValuta);
}

// An id that is not listed clears the selection and leaves the code edit untouched. A positive id
// has its code read from Cambi, and if that fails the old code stays.
void CSecondCont::SelectValuta(long id)
{
    const int entry = EntryOf(m_pValuta, id);
    m_pValuta->SetSelection(entry);
    auto* code = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODVALUTA));
    if (entry == wxNOT_FOUND)
        return;
    if (id <= 0) {
        WriteSelected(code, kEuroCode);
        return;
    }
    shvw::CBoundQuery query;
    std::wstring stato;
    if (shvw::OpenBound(query, m_session, L"SELECT Stato FROM Cambi WHERE IDCambio = ?", {static_cast<LONG>(id)}) ==
            S_OK &&
        query.MoveFirst() == S_OK && query.GetValue(1, stato) == DBSTATUS_S_OK)
        WriteSelected(code, stato);
}

// Only a proposal: it needs a contact with a town and no currency of its own, and it changes the
// list and the code edit. The record gets the currency when the page is saved.
void CSecondCont::DefaultValuta()
{
    if (!m_pSet || m_pSet->m_IDValutaStatus == DBSTATUS_S_OK || m_pSet->m_IDComuneStatus != DBSTATUS_S_OK)
        return;
    // A contact in a foreign state pays in that state's currency.
    if (const LONG id = ForeignCurrency(m_pSet->m_IDComune); id > 0 && EntryOf(m_pValuta, id) != wxNOT_FOUND)
        SelectValuta(id);
}

void CSecondCont::OnCbnSelendokComboValuta()
{
    if (m_pValuta->GetSelection() == wxNOT_FOUND)
        return;
    const bool guard = m_bGuard;
    SelectValuta(DataOf(m_pValuta));
    m_bGuard = guard;
}

// The first code in order that begins with the typed text wins, and the typed length is passed on
// as the point where the completion starts. A failed lookup changes neither control.
void CSecondCont::OnEnChangeEditCodvaluta()
{
    auto* edit = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODVALUTA));
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    shvw::CBoundQuery query;
    LONG id = 0;
    std::wstring stato;
    if (shvw::OpenBound(query, m_session, L"SELECT IDCambio, Stato FROM Cambi WHERE Stato LIKE ? ORDER BY Stato",
                        {CEditSel::MakePrefixPattern(typed)}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, stato) != DBSTATUS_S_OK)
        return;
    WriteSelected(edit, stato, static_cast<long>(typed.length()));
    const int entry = EntryOf(m_pValuta, id);
    m_pValuta->SetSelection(entry != wxNOT_FOUND ? entry : 0); // a currency the list leaves out: the euro
}

void CSecondCont::OnGestCambio(wxCommandEvent&)
{
    CCambiDlg dialog;
    dialog.m_session = m_session;
    // Entry 0 is the euro and -1 is no selection; both open the dialog with id 0.
    dialog.m_nIDCambio = m_pValuta->GetSelection() > 0 ? DataOf(m_pValuta) : 0;
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog may have changed the currencies, so the list is filled again before the chosen id
    // is looked up in it.
    FillValute();
    SelectValuta(dialog.m_nIDCambio);
    SetComboDropWidth(m_pValuta);
}
