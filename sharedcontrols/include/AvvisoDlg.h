// The notice dialog: a message with an icon, an optional "do not repeat" check box, and
// OK (kind warning or information) or Si/No (kind question).
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class CAvvisoDlg : public wxDialog {
public:
    enum { IDD = 950, IDC_STATIC_TEXT = 9005, IDC_CHECK_AVVISO = 9006 };
    enum Kind { KIND_WARNING = 1, KIND_QUESTION = 2, KIND_INFORMATION = 3 };

    explicit CAvvisoDlg(wxWindow* pParent = nullptr);

    // Builds the window from the members and shows it modally: IDOK for a warning or an
    // information (IDCANCEL when Escape or the close box ended it), IDYES or IDNO for a
    // question (Escape answers No).
    int DoModal();

    wxString m_strMessage;
    wxString m_strCheck = "&Non ripetere questo avviso in futuro";
    int m_nCheck = 0;
    int m_nKind = KIND_WARNING;

private:
    void Build();
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
    wxWindow* m_pParent;
};
