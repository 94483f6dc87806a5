/*
 * Collects the register records assigned to an account and its sub-accounts and lets the user pick
 * one. ChooseAnaOfConto derives the register kind from the account's type and opens either the VAT
 * dialog or CSceltaAnaDlg, whose ShowModal reads the records, fills the list and returns at once
 * if there are none. The list entries and m_ids run in parallel, with "<Nessuno>" and id 0 in
 * front, so the selected index leads directly to the record. AnaChoiceAsks answers beforehand, by
 * the same reading, whether a window would appear.
 */
#include "accounting/SceltaAnaDlg.h"

#include "accounting/PNLines.h"
#include "framework/BoundQuery.h"
#include "tables/CauFattDlg.h"
#include "tables/IvaDialog.h"
#include "tables/CausaleEditor.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <set>

namespace {

// Each query returns the id in column 1 and three texts in columns 2 to 4, and takes the account
// first and the company second. AddRecords relies on this shape, so a new register must follow it.
// A kind without a query gives a null pointer.
const wchar_t* RecordsQuery(int kind)
{
    switch (kind) {
    case pn::ANA_CLIENTI:
        return L"SELECT IDCliente, Codice, RagSoc, Nome FROM Clienti WHERE IDConto = ? AND IDDitta = ? ORDER BY "
               L"IDCliente";
    case pn::ANA_FORNITORI:
        return L"SELECT IDFornitore, Codice, RagSoc, Nome FROM Fornitori WHERE IDConto = ? AND IDDitta = ? ORDER BY "
               L"IDFornitore";
    case pn::ANA_DIPENDENTI:
        return L"SELECT IDDipendente, Codice, Cognome, Nome FROM Dipendenti WHERE IDConto = ? AND IDDitta = ? ORDER BY "
               L"IDDipendente";
    case pn::ANA_AUTOMEZZI:
        return L"SELECT IDAutomezzo, Codice, Nome, Targa FROM Automezzi WHERE IDConto = ? AND IDDitta = ? ORDER BY "
               L"IDAutomezzo";
    case pn::ANA_CANTIERI:
        return L"SELECT IDCantiere, Codice, Descrizione, Zona FROM Cantieri WHERE IDConto = ? AND IDDitta = ? ORDER BY "
               L"IDCantiere";
    default:
        return nullptr;
    }
}

// Appends the account's own records, then those of each sub-account before going on to the next.
// If account 10 has subs 11 and 12, and 11 has sub 20, the order is 10, 11, 20, 12. The set and
// the output are shared by the whole recursion.
void AddRecords(db::CSession& session, LONG idDitta, LONG idConto, const wchar_t* sql, std::set<LONG>& seen,
                std::vector<AnaChoice>& out)
{
    if (!seen.insert(idConto).second)
        return; // a damaged chart whose accounts loop
    shvw::CBoundQuery query;
    // A failed query ends this branch, sub-accounts included, while the records already collected
    // stay.
    if (shvw::OpenBound(query, session, sql, {idConto, idDitta}) != S_OK)
        return;
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG id = 0;
        std::wstring texts[3];
        bool present[3];
        query.GetValue(1, id);
        // Remembers which texts were really read, so that a missing one is passed on as a null
        // pointer and not as an empty text.
        for (int c = 0; c < 3; ++c)
            present[c] = query.GetValue(static_cast<DBORDINAL>(c + 2), texts[c]) == DBSTATUS_S_OK;
        const wxString a(texts[0]), b(texts[1]), c(texts[2]);
        const wxString text =
            pn::RegisterRowText(present[0] ? &a : nullptr, present[1] ? &b : nullptr, present[2] ? &c : nullptr);
        // A record with nothing to show would be a blank line in the list, so it is left out.
        if (!text.empty())
            out.push_back({id, text});
    }
    // Closed before the sub-accounts are read, so that recursion does not pile up open statements.
    query.Close();
    std::vector<LONG> subs;
    if (!shvw::ReadIds(session, L"SELECT IDConto FROM Conti WHERE IDMastro = ? ORDER BY IDConto", {idConto}, subs))
        return;
    for (LONG sub : subs)
        AddRecords(session, idDitta, sub, sql, seen, out);
}

const wchar_t* Caption(int kind)
{
    switch (kind) {
    case pn::ANA_CLIENTI:
        return L"Scelta Cliente";
    case pn::ANA_FORNITORI:
        return L"Scelta Fornitore";
    case pn::ANA_DIPENDENTI:
        return L"Scelta Dipendente";
    case pn::ANA_AUTOMEZZI:
        return L"Scelta Automezzo";
    case pn::ANA_CANTIERI:
        return L"Scelta Cantiere";
    default:
        return L"Scelta Anagrafica";
    }
}

} // namespace

std::vector<AnaChoice> ReadAnaChoices(db::CSession& session, LONG idDitta, LONG idConto, int kind)
{
    std::vector<AnaChoice> choices;
    const wchar_t* sql = RecordsQuery(kind);
    std::set<LONG> seen;
    // A kind without a register query, the VAT kind included, leaves the list empty.
    if (sql)
        AddRecords(session, idDitta, idConto, sql, seen, choices);
    return choices;
}

// With the entries "<Nessuno>", "Ponte" and "Porto", typing "POR" gives 2 and typing "n" gives 1,
// although entry 0 contains an n as well.
int FindAnaChoice(const std::vector<wxString>& texts, const wxString& typed)
{
    if (typed.empty())
        return -1;
    const wxString wanted = typed.Lower();
    for (std::size_t i = 1; i < texts.size(); ++i)
        if (texts[i].Lower().Find(wanted) != wxNOT_FOUND)
            return static_cast<int>(i);
    return -1;
}

CSceltaAnaDlg::CSceltaAnaDlg(wxWindow* parent)
    : wxDialog(parent, IDD, L"Scelta Anagrafica", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* search = new wxBoxSizer(wxHORIZONTAL);
    m_pCerca = new wxTextCtrl(this, IDC_CERCA);
    search->Add(new wxStaticText(this, wxID_ANY, L"&Cerca:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    search->Add(m_pCerca, 1, wxEXPAND);
    top->Add(search, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    m_pList =
        new wxListBox(this, IDC_LISTA, wxDefaultPosition, wxSize(340, 260), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    // The button is there and answers nothing.
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CSceltaAnaDlg::OnOK, this, wxID_OK);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, IDC_AIUTO);
    m_pCerca->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCercaChanged(); });
    // A double click confirms the entry just as the OK button does.
    m_pList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { OnOK(e); });
    // Hands over the flag that OnCercaChanged looks at: while it is true, a change of the text
    // does not move the selection.
    TrackErasingKeys(m_pCerca, m_bErasing);
}

// m_lID has two roles: the account while the list is read, the chosen record afterwards. Set it to
// the account again before another call. After a cancel it still holds the account, so read it
// only on wxID_OK.
int CSceltaAnaDlg::ShowModal()
{
    SetTitle(Caption(m_nKind));
    m_pList->Clear();
    // Id 0 belongs to "<Nessuno>". From here on every entry appended to the list needs its id
    // pushed as well; the list box must stay unsorted or the two would no longer match.
    m_ids.assign(1, 0);
    m_pList->Append(L"<Nessuno>");
    for (const AnaChoice& c : ReadAnaChoices(m_session, m_lIDDitta, m_lID, m_nKind)) {
        m_pList->Append(c.text);
        m_ids.push_back(c.id);
    }
    m_pList->SetSelection(0);
    // Only "<Nessuno>" is there, so the answer can be nothing but 0 and no window is shown.
    if (m_pList->GetCount() <= 1) {
        m_lID = 0;
        return wxID_OK;
    }
    m_pCerca->SetFocus();
    return wxDialog::ShowModal();
}

void CSceltaAnaDlg::OnCercaChanged()
{
    if (m_bErasing || m_pList->GetCount() < 2)
        return;
    std::vector<wxString> texts;
    for (unsigned i = 0; i < m_pList->GetCount(); ++i)
        texts.push_back(m_pList->GetString(i));
    const int found = FindAnaChoice(texts, m_pCerca->GetValue());
    // When nothing matches, the earlier selection stays as it is.
    if (found > 0) {
        m_pList->SetSelection(found);
        m_pList->EnsureVisible(found);
    }
}

void CSceltaAnaDlg::OnOK(wxCommandEvent&)
{
    const int entry = m_pList->GetSelection();
    // No selection counts as "<Nessuno>" and gives 0.
    m_lID = entry == wxNOT_FOUND ? 0 : m_ids[static_cast<std::size_t>(entry)];
    EndModal(wxID_OK);
}

// 0 and -1 must be kept apart: 0 is an answer, "no record", while -1 means the user cancelled.
LONG ChooseAnaOfConto(wxWindow* parent, db::CSession& session, LONG idDitta, LONG idConto)
{
    const int kind = pn::AnaKindOf(CCauFattDlg::GetTipoConto(session, idConto));
    if (kind == pn::ANA_IVA) {
        CIvaDialog dialog(parent);
        dialog.m_session = session;
        dialog.m_nIDDitta = idDitta;
        // As with m_lID below, the field takes the account in and is read back as the result after
        // OK.
        dialog.m_nIDIva = idConto;
        return dialog.ShowModal() == wxID_OK ? dialog.m_nIDIva : -1;
    }
    CSceltaAnaDlg dialog(parent);
    dialog.m_session = session;
    dialog.m_lIDDitta = idDitta;
    dialog.m_lID = idConto;
    dialog.m_nKind = kind;
    return dialog.ShowModal() == wxID_OK ? dialog.m_lID : -1;
}

bool AnaChoiceAsks(db::CSession& session, LONG idDitta, LONG idConto)
{
    const int kind = pn::AnaKindOf(CCauFattDlg::GetTipoConto(session, idConto));
    // Mirrors ShowModal, which skips its window exactly when this list is empty. The records are
    // read in full just to learn whether there is one.
    return kind == pn::ANA_IVA || !ReadAnaChoices(session, idDitta, idConto, kind).empty();
}
