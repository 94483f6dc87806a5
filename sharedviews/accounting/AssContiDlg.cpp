#include "accounting/AssContiDlg.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "SaveRetry.h"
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

struct Register {
    const wchar_t* select;
    const wchar_t* update;
    // The entry's text from the columns after the two ids.
    wxString (*text)(const std::array<wxString, 3>& columns);
};

wxString PersonText(const std::array<wxString, 3>& c)
{
    return c[2].empty() ? wxString::Format(L"[%s] %s", c[0], c[1]) : wxString::Format(L"[%s] %s %s", c[0], c[1], c[2]);
}

const Register kRegisters[] = {
    {L"SELECT IDCliente, IDConto, Codice, RagSoc, Nome FROM Clienti WHERE IDDitta = ? ORDER BY RagSoc, Nome",
     L"UPDATE Clienti SET IDConto = ? WHERE IDCliente = ?", PersonText},
    {L"SELECT IDFornitore, IDConto, Codice, RagSoc, Nome FROM Fornitori WHERE IDDitta = ? ORDER BY RagSoc, Nome",
     L"UPDATE Fornitori SET IDConto = ? WHERE IDFornitore = ?", PersonText},
    {L"SELECT IDIva, IDConto, Codice, Descrizione FROM Iva WHERE IDDitta = ? ORDER BY Descrizione",
     L"UPDATE Iva SET IDConto = ? WHERE IDIva = ?",
     [](const std::array<wxString, 3>& c) {
         return c[1].empty() ? c[0] : wxString::Format(L"[%s] %s", c[0], c[1]);
     }},
    {L"SELECT IDDipendente, IDConto, Codice, Cognome, Nome FROM Dipendenti WHERE IDDitta = ? ORDER BY Cognome, Nome",
     L"UPDATE Dipendenti SET IDConto = ? WHERE IDDipendente = ?",
     [](const std::array<wxString, 3>& c) { return wxString::Format(L"[%s] %s %s", c[0], c[1], c[2]); }},
    {L"SELECT IDAutomezzo, IDConto, Codice, Targa, Nome FROM Automezzi WHERE IDDitta = ? ORDER BY Nome, Targa",
     L"UPDATE Automezzi SET IDConto = ? WHERE IDAutomezzo = ?",
     [](const std::array<wxString, 3>& c) { return wxString::Format(L"[%s] %s (%s)", c[0], c[2], c[1]); }},
    {L"SELECT IDCantiere, IDConto, Codice, Descrizione FROM Cantieri WHERE IDDitta = ? ORDER BY Descrizione, Codice",
     L"UPDATE Cantieri SET IDConto = ? WHERE IDCantiere = ?",
     [](const std::array<wxString, 3>& c) { return wxString::Format(L"[%s] %s", c[0], c[1]); }},
};

const Register* RegisterOf(short associa)
{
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
        shvw::CWaitCursor wait;
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, *m_session, reg->select, {static_cast<LONG>(m_lIDDitta)}) == S_OK) {
            const DBORDINAL columns = query.GetColumnCount();
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
                LONG id = 0, conto = 0;
                if (query.GetValue(1, id) != DBSTATUS_S_OK)
                    continue;
                if (query.GetValue(2, conto) != DBSTATUS_S_OK)
                    conto = 0;
                std::array<wxString, 3> texts;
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
                m_ids.push_back(id);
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

void CAssContiDlg::OnOK(wxCommandEvent&)
{
    bool busy = false;
    if (Save(busy))
        EndModal(wxID_OK);
    else if (!busy)
        EndModal(wxID_CANCEL);
}

bool CAssContiDlg::Save(bool& busy)
{
    busy = false;
    const Register* reg = RegisterOf(m_nAssocia);
    if (!reg || !m_session)
        return false;
    db::CSession& session = *m_session;
    const HRESULT hr = saveretry::Run(
        session, this,
        [&] {
            HRESULT step = session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
            if (FAILED(step))
                return step;
            for (unsigned i = 0; i < m_ids.size() && SUCCEEDED(step); ++i) {
                const LONG conto = m_lbAnagrafiche->IsChecked(i) ? static_cast<LONG>(m_lIDConto) : 0;
                step = shvw::ExecuteBound(session, reg->update, {conto, static_cast<LONG>(m_ids[i])});
            }
            if (SUCCEEDED(step))
                step = session.Commit();
            // Nothing of a failed attempt is kept, nor held while the user reads why.
            if (session.IsTransactionActive())
                session.Abort();
            return step;
        },
        &busy);
    if (FAILED(hr) && !busy)
        GetOleError(hr);
    return SUCCEEDED(hr);
}
