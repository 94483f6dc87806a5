/*
 * Runs the dialog from a table of SQL statements, one row per register, picked by m_nAssocia.
 * ShowModal calls Fill, which loads the list and remembers each entry's id and link in m_ids and
 * m_shown, at the same index as the entry. OK goes through Save, which runs WriteChanges in a
 * transaction and, when it refuses, updates the list and the remembered links before the user
 * tries again. The caller has to set the session, the ids and the association before ShowModal.
 */
#include "accounting/AssContiDlg.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "SaveRetry.h"
#include "db/RowImage.h"
#include "registers/CardSnapshot.h"
#include "ViewProtocol.h"
#include "utl/ControlHelpers.h"
#include "win/message.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <array>

namespace {

// The three statements must agree on the key: the select returns it first and the link second, the
// update takes the new link and then the key, and the current one takes the key alone.
struct Register {
    const wchar_t* select;
    const wchar_t* update;
    // The record's link as stored now, held for the write that follows (the lock clause added).
    const wchar_t* current;
    // The entry's text from the columns after the two ids.
    wxString (*text)(const std::array<wxString, 3>& columns);
};

wxString PersonText(const std::array<wxString, 3>& c)
{
    // Without the third column the text ends after the second, with no trailing space.
    return c[2].empty() ? wxString::Format(L"[%s] %s", c[0], c[1]) : wxString::Format(L"[%s] %s %s", c[0], c[1], c[2]);
}

// The position is the association number less one, so the order of the rows must not change. A
// select may return fewer than three text columns; the missing ones reach the text function as
// empty strings.
const Register kRegisters[] = {
    {L"SELECT IDCliente, IDConto, Codice, RagSoc, Nome FROM Clienti WHERE IDDitta = ? ORDER BY RagSoc, Nome",
     L"UPDATE Clienti SET IDConto = ? WHERE IDCliente = ?",
     L"SELECT IDConto FROM Clienti WHERE IDCliente = ?", PersonText},
    {L"SELECT IDFornitore, IDConto, Codice, RagSoc, Nome FROM Fornitori WHERE IDDitta = ? ORDER BY RagSoc, Nome",
     L"UPDATE Fornitori SET IDConto = ? WHERE IDFornitore = ?",
     L"SELECT IDConto FROM Fornitori WHERE IDFornitore = ?", PersonText},
    {L"SELECT IDIva, IDConto, Codice, Descrizione FROM Iva WHERE IDDitta = ? ORDER BY Descrizione",
     L"UPDATE Iva SET IDConto = ? WHERE IDIva = ?",
     L"SELECT IDConto FROM Iva WHERE IDIva = ?",
     [](const std::array<wxString, 3>& c) {
         // With no description the code stands alone, without brackets, so this text is empty when
         // both columns are. The other registers' texts contain at least the brackets.
         return c[1].empty() ? c[0] : wxString::Format(L"[%s] %s", c[0], c[1]);
     }},
    {L"SELECT IDDipendente, IDConto, Codice, Cognome, Nome FROM Dipendenti WHERE IDDitta = ? ORDER BY Cognome, Nome",
     L"UPDATE Dipendenti SET IDConto = ? WHERE IDDipendente = ?",
     L"SELECT IDConto FROM Dipendenti WHERE IDDipendente = ?",
     [](const std::array<wxString, 3>& c) { return wxString::Format(L"[%s] %s %s", c[0], c[1], c[2]); }},
    {L"SELECT IDAutomezzo, IDConto, Codice, Targa, Nome FROM Automezzi WHERE IDDitta = ? ORDER BY Nome, Targa",
     L"UPDATE Automezzi SET IDConto = ? WHERE IDAutomezzo = ?",
     L"SELECT IDConto FROM Automezzi WHERE IDAutomezzo = ?",
     [](const std::array<wxString, 3>& c) { return wxString::Format(L"[%s] %s (%s)", c[0], c[2], c[1]); }},
    {L"SELECT IDCantiere, IDConto, Codice, Descrizione FROM Cantieri WHERE IDDitta = ? ORDER BY Descrizione, Codice",
     L"UPDATE Cantieri SET IDConto = ? WHERE IDCantiere = ?",
     L"SELECT IDConto FROM Cantieri WHERE IDCantiere = ?",
     [](const std::array<wxString, 3>& c) { return wxString::Format(L"[%s] %s", c[0], c[1]); }},
};

const Register* RegisterOf(short associa)
{
    // Association 1 gives the first row and 6 the last; 0, 7 or a negative number gives null,
    // which the callers treat as nothing to do.
    return associa >= 1 && associa <= 6 ? &kRegisters[associa - 1] : nullptr;
}

} // namespace

CAssContiDlg::CAssContiDlg(wxWindow* parent)
    : wxDialog(parent, IDD, L"Associazioni Conti", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, L"Spuntare le anagrafiche che si intendono inserire in questo conto."),
             0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_lbAnagrafiche = new wxCheckListBox(this, IDC_LIST_ANAGRAFICHE, wxDefaultPosition, FromDIP(wxSize(320, 260)), 0,
                                         nullptr, wxLB_SINGLE | wxLB_HSCROLL | wxLB_ALWAYS_SB);
    top->Add(m_lbAnagrafiche, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CAssContiDlg::OnOK, this, wxID_OK);
    // Both the button and the help key send the request to the top-level window above the dialog's
    // parent; without a parent nothing happens.
    const auto help = [this] {
        if (wxWindow* frame = wxGetTopLevelParent(GetParent()))
            SendMessage(frame, WM_ONLINEHELP, 0, 0);
    };
    Bind(wxEVT_BUTTON, [help](wxCommandEvent&) { help(); }, IDC_AIUTO);
    Bind(wxEVT_HELP, [help](wxHelpEvent&) { help(); });
}

int CAssContiDlg::ShowModal()
{
    // Nothing to link: the dialog does not appear.
    if (!Fill())
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

bool CAssContiDlg::Fill()
{
    const Register* reg = RegisterOf(m_nAssocia);
    if (!reg || !m_session)
        return false;
    {
        // The inner block ends the wait cursor and the query before the message box below can
        // open.
        shvw::CWaitCursor wait;
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, *m_session, reg->select, {static_cast<LONG>(m_lIDDitta)}) == S_OK) {
            const DBORDINAL columns = query.GetColumnCount();
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
                LONG id = 0, conto = 0;
                // A record whose id cannot be read is left out, since the update finds its row by
                // that id.
                if (query.GetValue(1, id) != DBSTATUS_S_OK)
                    continue;
                // A null link counts as 0, meaning free, so it compares equal to a stored 0 later
                // on.
                if (query.GetValue(2, conto) != DBSTATUS_S_OK)
                    conto = 0;
                std::array<wxString, 3> texts;
                // Text columns run from 3 to 5 and land in texts[0] to texts[2]. A null leaves its
                // text empty.
                for (DBORDINAL c = 3; c <= columns && c < 6; ++c) {
                    std::wstring value;
                    if (query.GetValue(c, value) == DBSTATUS_S_OK)
                        texts[c - 3] = value;
                }
                const wxString text = reg->text(texts);
                // Records linked to another account are not offered.
                if (text.empty() || (conto >= 1 && conto != m_lIDConto))
                    continue;
                const int entry = m_lbAnagrafiche->Append(text);
                m_lbAnagrafiche->Check(static_cast<unsigned>(entry), conto == m_lIDConto);
                // Pushed only for entries really appended, which keeps both vectors in step with
                // the list's indexes.
                m_ids.push_back(id);
                m_shown.push_back(conto);
            }
        }
    }
    if (m_ids.empty()) {
        AfxMessageBox(L"Nessuna associazione da visualizzare!", MB_ICONINFORMATION, GetParent());
        return false;
    }
    SetListBoxExtent(m_lbAnagrafiche);
    return true;
}

// The event is not skipped, so the dialog closes only through the EndModal calls here. It stays
// open when Save returns false with busy set.
void CAssContiDlg::OnOK(wxCommandEvent&)
{
    bool busy = false;
    if (Save(busy))
        EndModal(wxID_OK);
    else if (!busy)
        EndModal(wxID_CANCEL);
}

// Compares every entry the user changed with its stored link and updates it if they match. After
// the first refusal it writes nothing more but goes on comparing, so that met and gone list all
// the entries concerned. Updates already made are left for the caller to roll back. S_OK also
// covers the case where no entry was changed.
HRESULT CAssContiDlg::WriteChanges(Refusal& refusal, std::vector<unsigned>& met, std::vector<long>& now,
                                   std::vector<unsigned>& gone)
{
    const Register* reg = RegisterOf(m_nAssocia);
    db::CSession& session = *m_session;
    // Cleared on each call because a retried attempt must not keep the findings of the one before.
    refusal = Refusal::None;
    met.clear();
    now.clear();
    gone.clear();
    // The account held first: a delete of it waits for the links, or has removed it already.
    HRESULT step = db::RowExists(session, "Conti", "IDConto", m_lIDConto, db::RowLock::Share);
    if (step == S_FALSE)
        refusal = Refusal::AccountGone;
    const std::wstring current =
        std::wstring(reg->current) + wxString::FromUTF8(db::LockClause(session, db::RowLock::Update)).ToStdWstring();
    for (unsigned i = 0; i < m_ids.size() && step == S_OK; ++i) {
        const LONG conto = m_lbAnagrafiche->IsChecked(i) ? static_cast<LONG>(m_lIDConto) : 0;
        // With account 12, an entry shown as 12 and still checked is skipped, and so is one shown
        // as 0 and still unchecked; one shown as 0 and now checked goes on to the comparison.
        const bool shownLinked = m_shown[i] == m_lIDConto;
        if (m_lbAnagrafiche->IsChecked(i) == shownLinked)
            continue; // left as shown: another workstation's link, if any, is kept
        shvw::CBoundQuery query;
        step = shvw::OpenBound(query, session, current.c_str(), {static_cast<LONG>(m_ids[i])});
        if (FAILED(step))
            break;
        step = query.MoveFirst();
        if (FAILED(step))
            break;
        // The open succeeded but there is no row, so the record was deleted. This outranks a
        // changed link, and step returns to S_OK so that the loop goes on.
        if (step != S_OK) {
            if (refusal != Refusal::AccountGone)
                refusal = Refusal::RecordGone;
            gone.push_back(i);
            step = S_OK;
            continue;
        }
        LONG stored = 0;
        if (query.GetValue(1, stored) != DBSTATUS_S_OK)
            stored = 0;
        // Closed before the session runs the update on the same row.
        query.Close();
        if (stored != m_shown[i]) {
            if (refusal == Refusal::None)
                refusal = Refusal::Changed;
            met.push_back(i);
            now.push_back(stored);
            continue;
        }
        if (refusal == Refusal::None)
            step = shvw::ExecuteBound(session, reg->update, {conto, static_cast<LONG>(m_ids[i])});
    }
    return FAILED(step) ? step : (refusal == Refusal::None ? S_OK : S_FALSE);
}

// Each pass of the loop is one full attempt, and only a Yes to the question about changed links
// starts another. On return, busy tells OnOK whether a false result keeps the dialog open.
bool CAssContiDlg::Save(bool& busy)
{
    busy = false;
    const Register* reg = RegisterOf(m_nAssocia);
    if (!reg || !m_session)
        return false;
    db::CSession& session = *m_session;
    for (;;) {
        Refusal refusal = Refusal::None;
        std::vector<unsigned> met;
        std::vector<long> now;
        std::vector<unsigned> gone;
        const HRESULT hr = saveretry::Run(
            session, this,
            [&] {
                HRESULT step = session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
                if (FAILED(step))
                    return step;
                step = WriteChanges(refusal, met, now, gone);
                // Only S_OK commits. A refusal comes back as S_FALSE and is rolled back, so if
                // entry 0 was updated before entry 3 was found changed, entry 0 is undone too and
                // written again on the next pass.
                if (step == S_OK)
                    step = session.Commit();
                // Nothing of a failed or refused attempt is kept, nor held while the user reads why.
                if (session.IsTransactionActive())
                    session.Abort();
                return step;
            },
            &busy);
        if (FAILED(hr)) {
            if (!busy)
                GetOleError(hr);
            return false;
        }
        if (hr == S_OK)
            return true;
        busy = true; // refused: the dialog stays
        switch (refusal) {
        case Refusal::None:
            return false;
        case Refusal::AccountGone:
            GetOleError(DB_E_DELETEDROW);
            return false;
        case Refusal::RecordGone:
            // Told, and no longer offered: nothing writes a link of a record gone.
            GetOleError(DB_E_DELETEDROW);
            // Indexes were collected in ascending order and are removed from the last: with 2 and
            // 5 gone, removing 5 first leaves 2 pointing at the right entry. The list and both
            // vectors shrink together.
            for (std::size_t n = gone.size(); n-- > 0;) {
                const unsigned entry = gone[n];
                m_lbAnagrafiche->Delete(entry);
                m_ids.erase(m_ids.begin() + entry);
                m_shown.erase(m_shown.begin() + entry);
            }
            return false;
        case Refusal::Changed: {
            wxString record = L"il dato «" + m_lbAnagrafiche->GetString(met.front()) + L"»";
            // The first entry is named and the rest are counted: three changed entries give the
            // first one's text and "con altri 2".
            if (met.size() > 1)
                record += wxString::Format(L" (con altri %zu)", met.size() - 1);
            const bool over =
                AfxMessageBox(registers::ChangedElsewhereQuestion(record, L"finestra"), MB_YESNO | MB_ICONQUESTION,
                              this) == IDYES;
            // Compared from now on with what the other workstation stored; No shows it.
            for (std::size_t n = 0; n < met.size(); ++n) {
                // After a Yes, an entry shown as 0, checked, and now stored as 7 matches on the
                // next pass and is written. One the user unchecked that is now stored as 7 counts
                // as unchanged, so that link is kept.
                m_shown[met[n]] = now[n];
                if (!over)
                    m_lbAnagrafiche->Check(met[n], now[n] == m_lIDConto);
            }
            if (!over)
                return false;
            continue;
        }
        }
    }
}
