// The header page's agent and payment terms, and its toolbars, keys and tooltips by the kinds
// of the two parties.
#include "docpages/SecondMov.h"

#include "EditSel.h"
#include "ViewProtocol.h"
#include "docpages/FindDlg.h"
#include "framework/BoundQuery.h"
#include "tables/PagamentiDialog.h"
#include "tables/TableDialog.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

// The Ctrl keys of the page and their commands, in the table's order.
constexpr std::pair<int, int> kKeys[] = {
    {'A', CSecondMov::ID_NEW_DA},      {'B', CSecondMov::ID_OPEN_DA},    {'D', CSecondMov::ID_FIND_DA},
    {'E', CSecondMov::ID_NEW_A},       {'F', CSecondMov::ID_OPEN_A},     {'G', CSecondMov::ID_FIND_A},
    {'H', CSecondMov::ID_GEST_PAG},    {'I', CSecondMov::ID_NEW_AGENTE}, {'L', CSecondMov::ID_OPEN_AGENTE},
    {'M', CSecondMov::ID_FIND_AGENTE}, {'O', CSecondMov::ID_EVAD_ORD},
};

} // namespace

// Gives 0 both when nothing is selected and when the blank first row is, since that row carries 0
// as its data. Callers therefore test for an id above 0 and need not tell the two cases apart.
LONG CSecondMov::ChoiceData(const wxChoice* choice) const
{
    const int sel = choice->GetSelection();
    return sel == wxNOT_FOUND ? 0 : static_cast<LONG>(GetComboItemData(choice, static_cast<unsigned>(sel)));
}

// Walks the rows for the one carrying id and leaves the selection as it was when none does, so the
// caller picks the fallback. SetSelection sends no choice event in wxWidgets, so the code field
// and the agent tool must be brought up to date by the caller.
bool CSecondMov::SelectChoiceData(wxChoice* choice, LONG id)
{
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (GetComboItemData(choice, i) == id) {
            choice->SetSelection(static_cast<int>(i));
            return true;
        }
    return false;
}

// Rebuilds the agent list behind a blank row and selects idWanted. The two SQL texts differ only
// in the order of their conditions: both take the company first and the lower id bound second, so
// one parameter list serves both, and a change to one filter belongs in the other too.
void CSecondMov::FillAgenti(LONG idWanted, bool refill)
{
    // The choice and code handlers do nothing while m_bNotify is false, so the half-filled list is
    // not acted on.
    CHandlersOff off(m_bNotify);
    m_cbAgente->Clear();
    m_cbAgente->Append(wxString());
    SetComboItemData(m_cbAgente, 0, 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        refill ? L"SELECT IDDipendente, Cognome, Nome FROM Dipendenti WHERE IDDitta = ? AND Tipo = 2 AND "
                                 L"IDDipendente > ? ORDER BY Cognome, Nome"
                               : L"SELECT IDDipendente, Cognome, Nome FROM Dipendenti WHERE IDDitta = ? AND IDDipendente "
                                 L"> ? AND Tipo = 2 ORDER BY Cognome, Nome",
                        {m_lIDDitta, LONG{0}}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring cognome, nome;
            query.GetValue(1, id);
            // A row whose surname or name is NULL gets no entry, so that agent cannot be selected
            // here and asking for it ends on the blank row.
            if (query.GetValue(2, cognome) != DBSTATUS_S_OK || query.GetValue(3, nome) != DBSTATUS_S_OK)
                continue;
            const unsigned index = m_cbAgente->Append(cognome + L" " + nome);
            SetComboItemData(m_cbAgente, index, id);
        }
    // An id of 0, or one that is no longer in the list, falls back to the blank row, so the choice
    // is never left without a selection.
    if (idWanted <= 0 || !SelectChoiceData(m_cbAgente, idWanted))
        m_cbAgente->SetSelection(0);
    // Has to follow the selection, because it reads the chosen id back from the control.
    ShowChoiceCode(true);
    SetComboDropWidth(m_cbAgente);
}

// Works as FillAgenti does, with a blank row carrying 0 first and the same fallback to it, but the
// rows show the description alone.
void CSecondMov::FillPagamenti(LONG idWanted)
{
    CHandlersOff off(m_bNotify);
    m_cbPagamento->Clear();
    m_cbPagamento->Append(wxString());
    SetComboItemData(m_cbPagamento, 0, 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDPagamento, Descrizione, Codice FROM Pagamenti WHERE IDDitta = ? AND IDPagamento > ? "
                        L"ORDER BY Descrizione",
                        {m_lIDDitta, LONG{0}}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring descrizione, codice;
            query.GetValue(1, id);
            // The code is not put in the list; reading it here keeps out terms whose code is NULL,
            // which the code field could not show.
            if (query.GetValue(2, descrizione) != DBSTATUS_S_OK || query.GetValue(3, codice) != DBSTATUS_S_OK)
                continue;
            const unsigned index = m_cbPagamento->Append(descrizione);
            SetComboItemData(m_cbPagamento, index, id);
        }
    if (idWanted <= 0 || !SelectChoiceData(m_cbPagamento, idWanted))
        m_cbPagamento->SetSelection(0);
    ShowChoiceCode(false);
    SetComboDropWidth(m_cbPagamento);
}

void CSecondMov::RefillTerms()
{
    // Both ids are read before any filling, because Clear drops the selection they come from.
    const LONG agente = ChoiceData(m_cbAgente);
    const LONG pagamento = ChoiceData(m_cbPagamento);
    FillAgenti(agente, true);
    FillPagamenti(pagamento);
}

// Derives the code field from the current selection, the reverse of OnTermCode. For an agent it
// also sets the open tool from the id alone, without looking at whether the choice is enabled as
// SetAgentTools does.
void CSecondMov::ShowChoiceCode(bool agente)
{
    wxChoice* choice = agente ? m_cbAgente : m_cbPagamento;
    const LONG id = ChoiceData(choice);
    std::wstring code;
    shvw::CBoundQuery query;
    // With the blank row selected no query runs and code stays empty, which clears the field
    // below.
    if (id > 0 &&
        shvw::OpenBound(query, m_session,
                        agente ? L"SELECT Codice FROM Dipendenti WHERE IDDipendente = ?"
                               : L"SELECT Codice FROM Pagamenti WHERE IDPagamento = ?",
                        {id}) == S_OK &&
        query.MoveFirst() == S_OK)
        query.GetValue(1, code);
    CHandlersOff off(m_bNotify);
    Edit(agente ? IDC_EDIT_CODAG : IDC_EDIT_CODPAG)->ChangeValue(wxString(code).Left(10));
    if (agente)
        EnableTool(ID_OPEN_AGENTE, id > 0);
}

void CSecondMov::OnCbnSelendokComboAg(wxCommandEvent&)
{
    if (m_bNotify)
        ShowChoiceCode(true);
}

void CSecondMov::OnCbnSelendokComboPag(wxCommandEvent&)
{
    if (m_bNotify)
        ShowChoiceCode(false);
}

// Completes a code while it is being typed: finds a matching row, selects it in the list and
// writes its full code back. The CASE in the ordering puts an exact match first, so typing AB
// picks AB even when ABC exists as well.
void CSecondMov::OnTermCode(bool agente)
{
    wxTextCtrl* edit = Edit(agente ? IDC_EDIT_CODAG : IDC_EDIT_CODPAG);
    // Completing during a deletion would put back the characters just removed.
    if (!m_bNotify || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        agente ? L"SELECT Codice, IDDipendente FROM Dipendenti WHERE IDDitta = ? AND Codice LIKE ? "
                                 L"ESCAPE '\\' AND Tipo = 2 ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice"
                               : L"SELECT Codice, IDPagamento FROM Pagamenti WHERE IDDitta = ? AND Codice LIKE ? "
                                 L"ESCAPE '\\' ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
                        {m_lIDDitta, shvw::LikePattern(typed.ToStdWstring()), typed.ToStdWstring()}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    std::wstring code;
    LONG id = 0;
    query.GetValue(1, code);
    query.GetValue(2, id);
    CHandlersOff off(m_bNotify);
    // The table can hold a row that the list left out, such as one with a NULL name. The typed
    // text and the old selection then stay.
    if (!SelectChoiceData(agente ? m_cbAgente : m_cbPagamento, id))
        return;
    if (agente)
        EnableTool(ID_OPEN_AGENTE, true);
    edit->ChangeValue(wxString(code).Left(10));
    // Selects the completed tail so that the next keystroke replaces it: AB typed and ABC found
    // selects from 2 to 3. The minimum keeps the start inside the field when the code was cut to
    // 10 characters.
    edit->SetSelection(std::min(static_cast<long>(typed.length()), edit->GetLastPosition()), edit->GetLastPosition());
}

void CSecondMov::OnGestPag(wxCommandEvent&)
{
    // KeyCommand keeps this command whatever the state of its tool, so the handler has to check
    // the tool itself.
    if (GetToolState(ID_GEST_PAG) == kToolStateNone)
        return;
    CPagamentiDialog dialog(this);
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_lIDDitta;
    dialog.m_nIDPagamento = ChoiceData(m_cbPagamento);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The list is read again after OK, and the id the dialog holds at that point becomes the
    // selection.
    FillPagamenti(dialog.m_nIDPagamento);
}

void CSecondMov::OnNewAgente(wxCommandEvent&)
{
    if (GetToolState(ID_NEW_AGENTE) == kToolStateNone)
        return;
    AfterAgentCard(AskHost(WM_RECORDNEW, VIEW_KIND_DIPENDENTI, 0));
}

void CSecondMov::OnOpenAgente(wxCommandEvent&)
{
    const LONG current = ChoiceData(m_cbAgente);
    if (GetToolState(ID_OPEN_AGENTE) == kToolStateNone || current <= 0)
        return;
    AfterAgentCard(AskHost(WM_RECORDOPEN, VIEW_KIND_DIPENDENTI, current));
}

void CSecondMov::AfterAgentCard(LRESULT answer)
{
    // Below 1 the host cancelled, as for the parties: the agent stays as it was.
    if (answer < 1)
        return;
    // The host's answer serves as the id of the agent to select. SetAgentTools comes last because
    // FillAgenti, through ShowChoiceCode, has set the open tool by the id alone.
    FillAgenti(static_cast<LONG>(answer), true);
    NotifyDataChanged(VIEW_KIND_DIPENDENTI);
    SetAgentTools();
}

void CSecondMov::OnFindAgente(wxCommandEvent&)
{
    if (GetToolState(ID_FIND_AGENTE) == kToolStateNone)
        return;
    CFindDlg dialog(this);
    if (dialog.DoModal() != wxID_OK)
        return;
    std::vector<LONG> ids;
    shvw::ReadIds(m_session,
                  L"SELECT IDDipendente FROM Dipendenti WHERE IDDitta = ? AND Tipo = 2 AND Cognome + Nome LIKE ?",
                  {m_lIDDitta, CEditSel::MakePrefixPattern(dialog.m_strFind)}, ids);
    // Only the first id found is tried, and an agent missing from the list gets the same message
    // as no match.
    if (ids.empty() || !SelectChoiceData(m_cbAgente, ids.front())) {
        AfxMessageBox(kRicercaNegativa, MB_ICONINFORMATION, this);
        return;
    }
    ShowChoiceCode(true);
}

void CSecondMov::SetAgentTools()
{
    EnableTool(ID_OPEN_AGENTE, m_cbAgente->IsEnabled() && ChoiceData(m_cbAgente) > 0);
    // The blank row is always counted, so a count of 1 means there is no agent to search for.
    EnableTool(ID_FIND_AGENTE, m_cbAgente->IsEnabled() && m_cbAgente->GetCount() > 1 && !m_bAutomezzi);
}

// Sets the three tools of each party from its kind. A warehouse keeps only the first tool, with
// the table image. For invoices with m_nTipoFatt 0 or 3, the origin tools work only for a supplier
// and the destination tools only for a customer.
void CSecondMov::SetPartyTools()
{
    const bool fromDdt = IsInvoice() && (m_nTipoFatt == 0 || m_nTipoFatt == 3);
    // Origin.
    const bool daMag = m_nTipoDa == DA_MAGAZZINO;
    ShowTool(ID_OPEN_DA, !daMag);
    ShowTool(ID_FIND_DA, !daMag);
    SetToolImage(ID_NEW_DA, daMag ? IMG_TABELLA : IMG_NUOVO);
    if (daMag) {
        EnableTool(ID_NEW_DA, !m_bAutomezzi);
    } else if (m_nTipoDa >= DA_CLIENTE) {
        const bool side = !fromDdt || m_nTipoDa == DA_FORNITORE;
        EnableTool(ID_NEW_DA, side && !m_bAutomezzi);
        // While m_bAutomezzi is set, the origin can still be opened but not created or searched;
        // on the destination side all three tools go off unless it is a warehouse.
        EnableTool(ID_OPEN_DA, side);
        EnableTool(ID_FIND_DA, side && !m_bAutomezzi);
    } else {
        for (int id : {int(ID_NEW_DA), int(ID_OPEN_DA), int(ID_FIND_DA)})
            EnableTool(id, false);
    }
    // Destination.
    const bool aMag = m_nTipoA == A_MAGAZZINO;
    ShowTool(ID_OPEN_A, !aMag);
    ShowTool(ID_FIND_A, !aMag);
    SetToolImage(ID_NEW_A, aMag ? IMG_TABELLA : IMG_NUOVO);
    if (aMag) {
        EnableTool(ID_NEW_A, true);
    } else {
        const bool side = !fromDdt || m_nTipoA == A_CLIENTE;
        EnableTool(ID_NEW_A, side && !m_bAutomezzi);
        EnableTool(ID_OPEN_A, side && !m_bAutomezzi);
        EnableTool(ID_FIND_A, side && !m_bAutomezzi);
    }
    // The texts depend on the kinds of both parties, so they are renewed together with the tools.
    RefreshToolTips();
}

// Returns 0 both for a key outside the table and for a command that does not suit the current
// kinds. With a warehouse as origin, A still gives ID_NEW_DA while B and D give 0. Tool states are
// not consulted.
int CSecondMov::KeyCommand(int key) const
{
    const bool refuelling = m_bAutomezzi;
    for (const auto& [k, command] : kKeys) {
        if (k != key)
            continue;
        switch (command) {
        case ID_NEW_DA: return m_nTipoDa == DA_NESSUNO ? 0 : command;
        case ID_OPEN_DA: return m_nTipoDa == DA_NESSUNO || m_nTipoDa == DA_MAGAZZINO ? 0 : command;
        case ID_FIND_DA: return m_nTipoDa == DA_NESSUNO || m_nTipoDa == DA_MAGAZZINO || refuelling ? 0 : command;
        case ID_OPEN_A: return m_nTipoA == A_MAGAZZINO ? 0 : command;
        case ID_FIND_A: return m_nTipoA == A_MAGAZZINO || refuelling ? 0 : command;
        default: return command;
        }
    }
    return 0;
}

// The list passed on is a snapshot, so it must be built again whenever m_nTipoDa, m_nTipoA or
// m_bAutomezzi changes.
void CSecondMov::SetKeysByKind()
{
    std::vector<std::pair<int, int>> keys;
    for (const auto& [key, command] : kKeys)
        if (KeyCommand(key) != 0)
            keys.emplace_back(key, command);
    SetKeys(keys, {ID_EVAD_ORD});
}

wxString CSecondMov::ToolTipText(int id) const
{
    static const wchar_t* const kNames[] = {L"Cliente", L"Fornitore", L"Magazzino", L"Automezzo", L"Cantiere"};
    static const wchar_t* const kNew[] = {L"Nuovo Cliente", L"Nuovo Fornitore", L"Visualizza Magazzini",
                                          L"Nuovo Automezzo", L"Nuovo Cantiere"};
    switch (id) {
    case ID_GEST_PAG: return "Visualizza Pagamenti (Ctrl+H)";
    case ID_NEW_AGENTE: return "Nuovo Agente (Ctrl+I)";
    case ID_OPEN_AGENTE: return "Visualizza Agente (Ctrl+L)";
    case ID_FIND_AGENTE: return "Cerca Agente (Ctrl+M)";
    default: break;
    }
    // The range tests and the arithmetic below need the six party ids to be consecutive: new,
    // open, find for the origin, then the same for the destination.
    const bool da = id >= ID_NEW_DA && id <= ID_FIND_DA;
    const bool a = id >= ID_NEW_A && id <= ID_FIND_A;
    // The origin's tooltips follow kinds 1 to 5, the destination's 0 to 4.
    const int kind = da ? m_nTipoDa - 1 : (a ? m_nTipoA : -1);
    // Catches ids of other tools and an origin kind of 0, both of which give -1, and keeps the
    // index inside the five-entry tables.
    if (kind < 0 || kind > 4)
        return wxString();
    // Repeats the first six letters of kKeys in id order, so a key changed there must be changed
    // here too.
    static const wchar_t kLetters[] = {L'A', L'B', L'D', L'E', L'F', L'G'};
    const wchar_t letter = kLetters[id - ID_NEW_DA];
    // The remainder picks the action for either party. ID_OPEN_DA with m_nTipoDa 2 has offset 1
    // and kind 1, which gives "Visualizza Fornitore (Ctrl+B)".
    switch ((id - ID_NEW_DA) % 3) {
    case 0: return wxString::Format("%s (Ctrl+%c)", kNew[kind], letter);
    case 1: return wxString::Format("Visualizza %s (Ctrl+%c)", kNames[kind], letter);
    default: return wxString::Format("Cerca %s (Ctrl+%c)", kNames[kind], letter);
    }
}
