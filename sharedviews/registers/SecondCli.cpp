/*
 * Runs the customer card's page for the delivery address, the agent and the notes. DoDataExchange
 * moves the values between controls and record, filling in a default destination on its first
 * load. The agent choice is the source for the code, telephone, mobile and mail shown beside it:
 * whenever its list is refilled or its selection changes, OnCbnSelendokComboAgente refreshes them.
 * Creating or opening an agent goes through AskAgente, whose answer leads back to refilling the
 * list. The methods that use the record first check m_pSet, except DefaultDestination, which
 * relies on its caller.
 */
#include "registers/SecondCli.h"

#include "DdxRecord.h"
#include "EditSel.h"
#include "HyperEdit.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/DipendentiSet.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>

CSecondCli::CSecondCli() : CCardPage(IDD, "Destinazione Merce, Agente e Note") {}

void CSecondCli::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* destinazione = new wxStaticBoxSizer(wxVERTICAL, this, " Destinazione Merce ");
    auto* dest = FieldGrid();
    AddField(dest, Label("&Indirizzo:"), new wxTextCtrl(this, IDC_EDIT_INDIRIZZO));
    m_pComune = new CEditSel(this, IDC_EDIT_COMUNE);
    AddField(dest, Label("&Comune:"), FieldWithTool(m_pComune, ID_GEST_COM, TTI_FIND));
    m_pCAP = new CEditSel(this, IDC_EDIT_CAP);
    SetEditStyle(m_pCAP, ES_NUMBER);
    AddField(dest, Label("C.A.&P.:"), m_pCAP);
    // The province is not typed: it is tied to the comune and postcode by LinkComune below, so it
    // is read-only and the Tab key passes over it.
    auto* prov = new wxTextCtrl(this, IDC_EDIT_PROV, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    SetEditStyle(prov, ES_UPPERCASE);
    prov->DisableFocusFromKeyboard();
    AddField(dest, Label("Provincia:"), prov);
    destinazione->Add(dest, 1, wxEXPAND | wxALL, 4);
    main->Add(destinazione, 0, wxEXPAND | wxBOTTOM, 6);

    auto* agente = new wxStaticBoxSizer(wxVERTICAL, this, " Agente ");
    auto* ag = FieldGrid();
    auto* codice = new wxTextCtrl(this, IDC_EDIT_CODAGENTE);
    SetEditStyle(codice, ES_UPPERCASE);
    AddField(ag, Label("Co&dice:"), codice);
    // The choice sorts its entries, so a position says nothing about which agent it is; the id is
    // kept as item data and read by SelectedAgente.
    m_pAgente = new wxChoice(this, IDC_COMBO_AGENTE, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    m_pAgente->SetMinSize(wxSize(FromDIP(170), -1)); // a surname and a name shown whole
    AddField(ag, Label("Co&gnome e Nome:"), FieldWithTools(m_pAgente, {{ID_NEW_AGENTE, TTI_INSERT}, {ID_OPEN_AGENTE, TTI_TABLE}}));
    AddField(ag, Label("Telefono:"), FieldWithTool(ReadOnlyEdit(IDC_EDIT_TELAGENTE), ID_CALL_TEL, TTI_PHONE));
    AddField(ag, Label("Cellulare:"), FieldWithTool(ReadOnlyEdit(IDC_EDIT_CELAGENTE), ID_CALL_CELL, TTI_MOBILE));
    m_pMail = CreateMailLink(IDC_EDIT_MAILAGENTE);
    AddField(ag, Label("EMail:"), m_pMail);
    agente->Add(ag, 1, wxEXPAND | wxALL, 4);
    main->Add(agente, 0, wxEXPAND | wxBOTTOM, 6);

    auto* note = new wxTextCtrl(this, IDC_EDIT_NOTE, wxString(), wxDefaultPosition, wxSize(-1, 110),
                                wxTE_MULTILINE | wxVSCROLL);
    main->Add(note, 1, wxEXPAND);
    EndLayout(main);

    // The text is a prompt for an empty note. DoDataExchange has to call m_notes around the memo's
    // exchange to keep prompt and stored note apart.
    m_notes.Attach(note, "Inserire le note sul cliente qui...\r\nPer andare a nuova riga premere INVIO.");

    LinkComune(m_pComune, m_pCAP, prov);

    // wxWidgets sends this event only for the user's own choice, not for SetSelection, which is
    // why FillAgenti calls the handler itself.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboAgente(); }, IDC_COMBO_AGENTE);
    Bind(wxEVT_TOOL, &CSecondCli::OnGestCom, this, ID_GEST_COM);
    Bind(wxEVT_TOOL, &CSecondCli::OnPhone, this, ID_CALL_TEL);
    Bind(wxEVT_TOOL, &CSecondCli::OnCell, this, ID_CALL_CELL);
    Bind(wxEVT_TOOL, &CSecondCli::OnNewAgente, this, ID_NEW_AGENTE);
    Bind(wxEVT_TOOL, &CSecondCli::OnOpenAgente, this, ID_OPEN_AGENTE);
    SetKeys({{'M', ID_GEST_COM}, {'K', ID_CALL_TEL}, {'L', ID_CALL_CELL}, {'N', ID_NEW_AGENTE}, {'O', ID_OPEN_AGENTE}});
}

// Offers the customer's own address and comune as the destination. The two are handled separately,
// so one can be defaulted without the other.
void CSecondCli::DefaultDestination()
{
    auto& d = *m_pSet;
    DefaultFrom(d.m_IndirDest, d.m_IndirDestLength, d.m_IndirDestStatus, d.m_Indirizzo, d.m_IndirizzoLength,
                d.m_IndirizzoStatus);
    DefaultFrom(d.m_IDComDest, d.m_IDComDestStatus, d.m_IDComune, d.m_IDComuneStatus);
}

// Serves both loading and saving. The order matters: defaults come before any field is loaded, the
// comune before the early return, and the note's calls on either side of its exchange.
void CSecondCli::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    // Only a load may do this, and only once: otherwise a destination the user has cleared could
    // be filled in again at the next refresh.
    if (!m_bDefaulted && !pDX->m_bSaveAndValidate) {
        // At the page's first showing: what page 1 holds by now is the default.
        m_bDefaulted = true;
        DefaultDestination();
    }
    DDX_OleDBComuni(pDX, d.m_IDComDest, d.m_IDComDestStatus, m_session, m_pComune, m_pCAP, FindWindow(IDC_EDIT_PROV));
    // Set while only the comune is being exchanged, so that the other fields, which may hold text
    // not yet saved, are not overwritten from the record.
    if (m_bComuneOnly)
        return;
    DDX_OleDBText(pDX, IDC_EDIT_INDIRIZZO, d.m_IndirDest, d.m_IndirDestLength, d.m_IndirDestStatus, 150, TRUE, FALSE);
    DDX_OleDBComboData(pDX, IDC_COMBO_AGENTE, d.m_IDAgente, d.m_IDAgenteStatus, TRUE);
    if (!pDX->m_bSaveAndValidate && m_pAgente->GetCount() > 0 && m_pAgente->GetSelection() == wxNOT_FOUND)
        m_pAgente->SetSelection(0); // an agent no longer offered shows as none, and is stored so
    // Must run before the memo is read from the control, just as AfterLoad must run after it has
    // been written there.
    if (pDX->m_bSaveAndValidate)
        m_notes.BeforeSave();
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTE, d.m_Notes, d.m_NotesLength, d.m_NotesStatus);
    // Tells the notes object whether the record lacks a note, judged by the column's status and
    // not by the text.
    if (!pDX->m_bSaveAndValidate)
        m_notes.AfterLoad(d.m_NotesStatus != DBSTATUS_S_OK);
}

void CSecondCli::OnInitDialog()
{
    if (!m_pSet)
        return;
    // A null agent column is passed as 0, so no stale id left in the field is selected.
    FillAgenti(m_pSet->m_IDAgenteStatus == DBSTATUS_S_OK ? m_pSet->m_IDAgente : 0);
    // The agent changes only through the agent card of the host.
    FindWindow(IDC_EDIT_CODAGENTE)->Disable();
    m_pAgente->Disable();
    UpdateToolTips();
}

BOOL CSecondCli::OnSetActive()
{
    // The buttons are requested only when the sheet is a wizard. The message is posted, so it is
    // handled after this activation has finished.
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_BACK | PSWIZB_NEXT));
    return CCardPage::OnSetActive();
}

wxString CSecondCli::ToolTipText(int id) const
{
    switch (id) {
    case ID_GEST_COM: return "visualizza comuni (Ctrl+M)";
    case ID_CALL_TEL: return "Chiama numero (Ctrl+K)";
    case ID_CALL_CELL: return "Chiama cellulare (Ctrl+L)";
    case ID_NEW_AGENTE: return "Nuovo agente (Ctrl+N)";
    case ID_OPEN_AGENTE: return "Visualizza agente (Ctrl+O)";
    default: return wxString();
    }
}

// Refilling the list does not raise the choice event, so the agent's details are refreshed
// explicitly.
void CSecondCli::FillAgenti(long idToSelect)
{
    FillAgents(m_pAgente, idToSelect);
    OnCbnSelendokComboAgente();
}

// Returns 0 when nothing is selected, the value the callers treat as no agent.
long CSecondCli::SelectedAgente() const
{
    const int selected = m_pAgente->GetSelection();
    return selected == wxNOT_FOUND ? 0 : GetComboItemData(m_pAgente, static_cast<unsigned>(selected));
}

// Tooltips are rebuilt only when ShowAgent returns true.
void CSecondCli::OnCbnSelendokComboAgente()
{
    if (ShowAgent(SelectedAgente(), IDC_EDIT_TELAGENTE, IDC_EDIT_CELAGENTE, m_pMail, IDC_EDIT_CODAGENTE))
        UpdateToolTips();
}

// A positive answer is the id of the agent to select after the list is refilled; zero or less
// leaves the list and the selection as they were.
void CSecondCli::AskAgente(UINT message, LPARAM lParam)
{
    if (const LRESULT result = AskAgent(message, lParam); result > 0)
        FillAgenti(static_cast<long>(result));
}

void CSecondCli::OnNewAgente(wxCommandEvent&)
{
    AskAgente(WM_RECORDNEW, 0);
}

// Without a selected agent there is no card to open, so nothing is sent.
void CSecondCli::OnOpenAgente(wxCommandEvent&)
{
    const long id = SelectedAgente();
    if (id > 0)
        AskAgente(WM_RECORDOPEN, id);
}

// Passes m_bComuneOnly along with the destination's comune, the flag that cuts DoDataExchange
// short after the comune fields.
void CSecondCli::OnGestCom(wxCommandEvent&)
{
    if (m_pSet)
        PickComune(m_pComune, m_pSet->m_IDComDest, m_pSet->m_IDComDestStatus, m_bComuneOnly);
}

// The id of the telephone or mobile field tells DialFor which number is wanted; the record goes
// with it.
void CSecondCli::Call(int id)
{
    if (m_pSet)
        DialFor(id, *m_pSet);
}

void CSecondCli::OnPhone(wxCommandEvent&)
{
    Call(IDC_EDIT_TELAGENTE);
}

void CSecondCli::OnCell(wxCommandEvent&)
{
    Call(IDC_EDIT_CELAGENTE);
}
