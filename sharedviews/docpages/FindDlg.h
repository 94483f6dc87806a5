// "Ricerca": the small dialog in which the document pages ask for the text of a search (a
// party, an agent, a building site). It only collects the text; the callers build the query.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class CFindDlg : public wxDialog {
public:
    enum { IDD = 600, IDC_EDIT_FIND = 3678 };

    explicit CFindDlg(wxWindow* pParent = nullptr);

    // The search text: read after OK; "Annulla" leaves it as it was.
    wxString m_strFind;

    // Shows the dialog modally: wxID_OK or wxID_CANCEL.
    int DoModal();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
};
