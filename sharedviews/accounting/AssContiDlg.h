// Links the records of one register (customers, suppliers, VAT codes, employees, vehicles or
// sites) to one account: the records that are free or already linked to it are listed, checked
// when linked, and OK writes the links the user changed in one transaction (an unchecked one
// becomes 0). The register follows from the account's association. Another workstation may link
// or delete a listed record, or delete the account, while the list is shown: OK compares each
// changed link with the one shown and asks before writing over another's, and refuses a record or
// an account gone meanwhile.
#pragma once

#include "db/Session.h"

#include <wx/dialog.h>

#include <vector>

class wxCheckListBox;

class CAssContiDlg : public wxDialog {
public:
    enum { IDD = 552, IDC_LIST_ANAGRAFICHE = 3352, IDC_AIUTO = 3100 };

    explicit CAssContiDlg(wxWindow* parent);

    db::CSession* m_session = nullptr;
    long m_lIDDitta = 0;
    long m_lIDConto = 0;
    short m_nAssocia = 0;
    wxCheckListBox* m_lbAnagrafiche = nullptr;

    int ShowModal() override;
    // The register record's id of each entry, in the list's order.
    const std::vector<long>& GetRecordIds() const { return m_ids; }

private:
    // False when there is nothing to show (the dialog then ends with cancel).
    bool Fill();
    void OnOK(wxCommandEvent& event);
    // Writes the links in one transaction, tried again while the user asks after a wait for
    // another workstation; false when nothing was kept (a failure reported, or `busy`: the wait
    // told and "Annulla" chosen, the dialog staying as checked).
    bool Save(bool& busy);

    // Refused at OK: the account gone, a listed record gone or linked elsewhere meanwhile.
    enum class Refusal { None, AccountGone, RecordGone, Changed };
    // One attempt inside the caller's transaction: S_OK written; S_FALSE refused, with the entries
    // linked elsewhere meanwhile (`met`, with their links `now`) and those gone (`gone`).
    HRESULT WriteChanges(Refusal& refusal, std::vector<unsigned>& met, std::vector<long>& now,
                         std::vector<unsigned>& gone);

    std::vector<long> m_ids;
    // Each entry's account as the list showed it (0: none).
    std::vector<long> m_shown;
};
