/*
 * Edits one account record in a dialog and checks its code for duplicates before the save is
 * accepted. DoDataExchange moves data both ways between the record and the controls, and on saving
 * it asks TestCode whether the code is taken. While the user types a code, OnEnChangeCodice gets a
 * completion from ProposeContoCode and rebuilds the full code through CompleteCode. The exchange
 * and the typing handler share m_bAutoCodice, which keeps text set by the program from being
 * treated as typing. Without a record in m_pConto nothing is exchanged.
 */
#include "accounting/ContiDialog.h"

#include "framework/BoundQuery.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "tables/CausaleModel.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The position in this list is the value kept in the low 16 bits of m_Tipo, so reordering entries
// would change the meaning of stored accounts. Position 0 is the blank choice.
const wchar_t* const kNature[] = {L"", L"Patrimoniale Attivo", L"Patrimoniale Passivo", L"Economico Attivo",
                                  L"Economico Passivo", L"Transitorio"};
// The position here is kept in the high 16 bits of m_Tipo, so new entries belong at the end.
const wchar_t* const kAssociazioni[] = {L"", L"Clienti", L"Fornitori", L"Registro Iva", L"Dipendenti", L"Macchine",
                                        L"Cantieri"};

template <std::size_t N>
wxChoice* MakeChoice(wxWindow* parent, int id, const wchar_t* const (&entries)[N])
{
    // The parent window owns the control and destroys it, so callers keep a plain pointer.
    auto* choice = new wxChoice(parent, id);
    for (const wchar_t* entry : entries)
        choice->Append(entry);
    return choice;
}

} // namespace

// Proposes a code from the accounts of the same company and master that match the typed text. It
// passes the highest matching code and the number of matches plus one to BuildCausaleCode, so four
// matches pass 5. An empty result means no proposal: nothing matched, or a query or read failed.
wxString ProposeContoCode(db::CSession& session, long idDitta, long idMastro, const wxString& typed)
{
    // Both queries bind this one list by position, so their placeholders must stay in the order
    // pattern, company, master.
    const std::vector<SqlParam> values{shvw::LikePattern(typed.ToStdWstring()), static_cast<LONG>(idDitta),
                                       static_cast<LONG>(idMastro)};
    LONG found = 0;
    {
        shvw::CBoundQuery count;
        if (shvw::OpenBound(count, session,
                            L"SELECT COUNT(Codice) AS Totale FROM Conti WHERE Type = 0 AND Codice LIKE ? ESCAPE '\\' "
                            L"AND IDDitta = ? AND IDMastro = ?",
                            values) != S_OK ||
            count.MoveFirst() != S_OK || count.GetValue(1, found) != DBSTATUS_S_OK || found < 1)
            return wxString();
    }
    shvw::CBoundQuery highest;
    std::wstring model;
    if (shvw::OpenBound(highest, session,
                        L"SELECT Codice FROM Conti WHERE Type = 0 AND Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
                        L"AND IDMastro = ? ORDER BY Codice DESC",
                        values) != S_OK ||
        highest.MoveFirst() != S_OK || highest.GetValue(1, model) != DBSTATUS_S_OK || model.empty())
        return wxString();
    // The accounts number their codes as the causals do.
    return BuildCausaleCode(wxString(model).Left(10), found + 1);
}

// Replaces whatever follows the last dot and keeps the rest: "10.20.05" with code "07" finds the
// dot at 5, keeps the first six characters and gives "10.20.07". With no dot, the code alone is
// returned.
wxString CompleteCode(const wxString& shown, const wxString& codice)
{
    const int dot = shown.Find('.', true);
    return dot == wxNOT_FOUND ? codice : shown.Left(static_cast<size_t>(dot) + 1) + codice;
}

CContiDialog::CContiDialog(wxWindow* parent)
    : CDataExchangeWindow<wxDialog>(parent, IDD, L"Gestione Conti")
{
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1, 1);
    // Fills the first of the two grid columns, so each call must be followed by exactly one Add
    // for the second column.
    const auto label = [this, grid](const wchar_t* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(L"&Nome:");
    auto* nome = new wxTextCtrl(this, IDC_EDIT_NOME, wxString(), wxDefaultPosition, FromDIP(wxSize(300, -1)));
    SetEditStyle(nome, ES_UPPERCASE);
    grid->Add(nome, 1, wxEXPAND);

    label(L"&Codice:");
    // The code, its second caption and the full code share one grid cell through this nested
    // sizer, which keeps the two-column layout intact.
    auto* codeRow = new wxBoxSizer(wxHORIZONTAL);
    auto* codice = new wxTextCtrl(this, IDC_EDIT_CODICE, wxString(), wxDefaultPosition, FromDIP(wxSize(60, -1)));
    // Digits from the keyboard; a pasted "*" still reaches the code proposal as its wild card.
    SetEditStyle(codice, ES_NUMBER | ES_PASTEASIS);
    codeRow->Add(codice, 0, wxALIGN_CENTER_VERTICAL);
    codeRow->Add(new wxStaticText(this, wxID_ANY, L"Co&dice\nCompleto:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    auto* completo = new wxTextCtrl(this, IDC_EDIT_CODICE_COMPLETO, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_READONLY);
    completo->Disable();
    codeRow->Add(completo, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    grid->Add(codeRow, 1, wxEXPAND);

    label(L"D&escrizione:");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_DESCRIZIONE), 1, wxEXPAND);
    label(L"&Tipo:");
    grid->Add(MakeChoice(this, IDC_COMBO_TIPO, kNature), 1, wxEXPAND);
    label(L"A&ssocia a :");
    grid->Add(MakeChoice(this, IDC_COMBO_ASSOCIA, kAssociazioni), 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_INIT_DIALOG, &CContiDialog::OnInitDialog, this);
    // Text events also arrive when the program fills the box, and the flag lets only the user's
    // edits through.
    codice->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_bAutoCodice)
            OnEnChangeCodice();
    });
    // The held key is remembered because a text event doesn't tell whether characters were added
    // or deleted. Skip is needed for the key to reach the edit box.
    codice->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        m_nHeldKey = event.GetKeyCode();
        event.Skip();
    });
    codice->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        m_nHeldKey = 0;
        event.Skip();
    });
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpVideo(7); }, IDC_AIUTO);
    Bind(wxEVT_HELP, [](wxHelpEvent&) { OpenHelpVideo(7); });
}

void CContiDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip(); // the exchange loads the controls
    // The trailing dot matters later: CompleteCode keeps only what stands up to the last dot, so
    // it is what makes the prefix survive the first typed code.
    if (m_bPunto && !m_strPrefisso.empty())
        m_strPrefisso += ".";
    static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODICE_COMPLETO))->ChangeValue(m_strPrefisso);
    // A nonzero lock only disables the choice; its selection is still loaded, shown and saved.
    FindWindow(IDC_COMBO_TIPO)->Enable(m_wLockNatura == 0);
    FindWindow(IDC_COMBO_ASSOCIA)->Enable(m_wLockAssocia == 0);
}

// Loads the controls from the record, or on saving writes them back and then tests the code. The
// test comes last because it reads the code from the record, so a refused save has already changed
// the record in memory.
void CContiDialog::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pConto)
        return;
    ANAGRAFICHE::CContiSet& conto = *m_pConto;
    // The codes are written by the card's own handler only when the user types.
    m_bAutoCodice = false;
    DDX_OleDBText(pDX, IDC_EDIT_NOME, conto.m_Nome, conto.m_NomeLength, conto.m_NomeStatus, 100, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_CODICE, conto.m_Codice, conto.m_CodiceLength, conto.m_CodiceStatus, 4, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_DESCRIZIONE, conto.m_Descrizione, conto.m_DescrizioneLength,
                  conto.m_DescrizioneStatus, 250, TRUE);
    m_bAutoCodice = true;

    auto* natura = static_cast<wxChoice*>(pDX->PrepareCtrl(IDC_COMBO_TIPO));
    auto* associa = static_cast<wxChoice*>(pDX->PrepareCtrl(IDC_COMBO_ASSOCIA));
    if (!pDX->m_bSaveAndValidate) {
        const bool present = conto.m_TipoStatus == DBSTATUS_S_OK;
        // Splits the packed value: 0x00020003 gives low 3, "Economico Attivo", and high 2,
        // "Fornitori". A record without a value shows both blanks.
        const int low = present ? static_cast<int>(conto.m_Tipo & 0xFFFF) : 0;
        const int high = present ? static_cast<int>((static_cast<unsigned long>(conto.m_Tipo) >> 16) & 0xFFFF) : 0;
        // A stored position beyond the end of the list leaves the choice unselected instead of
        // indexing past it.
        natura->SetSelection(low < static_cast<int>(natura->GetCount()) ? low : wxNOT_FOUND);
        associa->SetSelection(high < static_cast<int>(associa->GetCount()) ? high : wxNOT_FOUND);
        return;
    }
    // An unselected choice reports -1, which is raised to 0 so that it can't spill into the other
    // half of the packed value.
    conto.m_Tipo = PackContoTipo(std::max(associa->GetSelection(), 0), std::max(natura->GetSelection(), 0));
    conto.m_TipoStatus = DBSTATUS_S_OK;

    const wxString codice = conto.m_CodiceStatus == DBSTATUS_S_OK ? wxString(conto.m_Codice) : wxString();
    // Makes the code box the last prepared control, as in MFC, so that a failure points there and
    // not to the choice prepared before it.
    pDX->PrepareEditCtrl(IDC_EDIT_CODICE);
    switch (TestCode(codice)) {
    case CodeTest::Free:
        return;
    case CodeTest::Duplicate:
        AfxMessageBox(L"Impossibile salvare un conto con codice duplicato!", MB_ICONINFORMATION, this);
        pDX->Fail();
    case CodeTest::Failed:
        pDX->Fail(); // reported already
    }
}

// Looks for an account that already uses the code, within the master when m_lIDMastro is positive
// and across the whole company otherwise. It needs a non-null m_pConto, which DoDataExchange
// checks first. Without a session no query is made and the code counts as free.
CContiDialog::CodeTest CContiDialog::TestCode(const wxString& codice) const
{
    if (!m_session)
        return CodeTest::Free;
    shvw::CBoundQuery query;
    const std::wstring code = codice.ToStdWstring();
    const HRESULT hr =
        m_lIDMastro <= 0
            ? shvw::OpenBound(query, *m_session,
                              L"SELECT IDConto FROM Conti WHERE Codice = ? AND IDDitta = ? AND Type = 0",
                              {code, static_cast<LONG>(m_lIDDitta)})
            : shvw::OpenBound(query, *m_session,
                              L"SELECT IDConto FROM Conti WHERE Codice = ? AND IDMastro = ? AND IDDitta = ? AND Type = 0",
                              {code, static_cast<LONG>(m_lIDMastro), static_cast<LONG>(m_lIDDitta)});
    // An open error is carried into the row result, so one check below handles both. A success
    // code other than S_OK means that no row was found.
    const HRESULT row = SUCCEEDED(hr) ? query.MoveFirst() : hr;
    if (FAILED(row)) {
        // A test that cannot run must not let a duplicate through.
        GetOleError(row);
        return CodeTest::Failed;
    }
    if (row != S_OK)
        return CodeTest::Free;
    LONG found = 0;
    query.GetValue(1, found);
    // An account being edited finds its own row, which is no duplicate: record 12 finding 12 is
    // free, finding 15 is not. A record with no valid ID yet can't own the row, so a match is a
    // duplicate.
    const bool isNew = m_pConto->m_IDContoStatus != DBSTATUS_S_OK || m_pConto->m_IDConto < 1;
    return isNew || found != m_pConto->m_IDConto ? CodeTest::Duplicate : CodeTest::Free;
}

// Completes the code as the user types and refreshes the full code, with the flag lowered
// meanwhile so that its own changes don't call it again.
void CContiDialog::OnEnChangeCodice()
{
    m_bAutoCodice = false;
    // No proposal is made while a delete key is held, since it would put back the characters just
    // removed.
    const bool deleting = m_nHeldKey == WXK_BACK || m_nHeldKey == WXK_DELETE || m_nHeldKey == WXK_NUMPAD_DELETE;
    auto* edit = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODICE));
    wxString codice = edit->GetValue();
    if (!deleting && m_session) {
        const wxString proposal = ProposeContoCode(*m_session, m_lIDDitta, m_lIDMastro, codice);
        if (!proposal.empty()) {
            const long typed = static_cast<long>(codice.length());
            edit->ChangeValue(proposal);
            // Selects only the proposed tail, so the next key overwrites it: "1" completed to
            // "105" selects from 1 to 3, and typing "2" then gives "12". The minimum covers a
            // proposal shorter than the typed text.
            edit->SetSelection(std::min<long>(typed, static_cast<long>(proposal.length())),
                               static_cast<long>(proposal.length()));
            codice = proposal;
        }
    }
    auto* completo = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODICE_COMPLETO));
    // Runs even without a proposal, so the full code also follows deletions.
    completo->ChangeValue(CompleteCode(completo->GetValue(), codice));
    m_bAutoCodice = true;
}
