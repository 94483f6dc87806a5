// "Collegamento Causali": chooses the accounting-movement causal that an accounting line of a
// causal links to, or "<Nessuna>". The caller sets the session, the current link (0 none) and the
// company; after OK m_nIDCausale holds the choice (0 for "<Nessuna>"). When the causals cannot be
// read the error is shown and the dialog ends as cancelled, so that the caller changes nothing.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/dialog.h>

class wxListBox;

class CCollCauDlg : public wxDialog {
public:
    enum {
        IDD = 578,
        IDC_LIST_CAUSALI = 3534,
        IDC_AIUTO = 3098,
    };
    static constexpr int kHelpMovie = 7;

    explicit CCollCauDlg(wxWindow* parent = nullptr);

    db::CSession m_session;
    LONG m_nIDCausale = 0;
    LONG m_nIDDitta = 0;

    wxListBox* GetList() const { return m_pList; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    bool FillList();
    void OnOK(wxCommandEvent& event);

    wxListBox* m_pList = nullptr;
};
