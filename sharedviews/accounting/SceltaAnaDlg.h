// "Scelta Anagrafica": the register record (customer, supplier, employee, vehicle or building
// site) that a journal line posts to, among those assigned to the line's account or to any of its
// sub-accounts. The first-note entry dialog and an invoice's posting open it; with nothing to
// choose it answers at once, without a window.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <vector>

class wxListBox;
class wxTextCtrl;

struct AnaChoice {
    LONG id = 0;
    wxString text;
};

// The records of the account's register kind assigned to the account and then, depth first, to
// its sub-accounts, as the chooser lists them after "<Nessuno>". Empty for a kind without a
// register; a branch that cannot be read is left out.
std::vector<AnaChoice> ReadAnaChoices(db::CSession& session, LONG idDitta, LONG idConto, int kind);
// The first entry from 1 on whose text contains `typed` in any letter case; -1 when none does
// or `typed` is empty. Entry 0 ("<Nessuno>") is never found.
int FindAnaChoice(const std::vector<wxString>& texts, const wxString& typed);

class CSceltaAnaDlg : public wxDialog {
public:
    enum {
        IDD = 593,
        IDC_CERCA = 3668,
        IDC_LISTA = 3669,
        IDC_AIUTO = 3102,
    };

    explicit CSceltaAnaDlg(wxWindow* parent = nullptr);

    // Set by the caller: the company, the session and the account's register kind; m_lID is the
    // account going in and the chosen record coming out (0 for none).
    LONG m_lIDDitta = 0;
    db::CSession m_session;
    LONG m_lID = 0;
    int m_nKind = 0;

    // wxID_OK with m_lID set, or wxID_CANCEL; wxID_OK and 0 at once when there is no record.
    int ShowModal() override;

    wxListBox* GetList() const { return m_pList; }
    wxTextCtrl* GetCerca() const { return m_pCerca; }
    // The search as typing runs it.
    void OnCercaChanged();

private:
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_pCerca = nullptr;
    wxListBox* m_pList = nullptr;
    std::vector<LONG> m_ids;
    bool m_bErasing = false;
};

// The register record a line on the account refers to, chosen by the user: a VAT code in the VAT
// codes dialog for a VAT-register account, a record of the account's register otherwise. 0 for
// none, -1 when the user cancels. The entry dialog and the invoice posting ask the same way.
LONG ChooseAnaOfConto(wxWindow* parent, db::CSession& session, LONG idDitta, LONG idConto);
// Whether ChooseAnaOfConto would show a window for the account (a VAT-register account, or a
// register with records to choose from), rather than answer 0 at once.
bool AnaChoiceAsks(db::CSession& session, LONG idDitta, LONG idConto);
