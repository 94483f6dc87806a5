// "Ricerca Note": asks for the text to look for in the plants' notes ('*' stands for any text).
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class CRicercaNoteDlg : public wxDialog {
public:
    enum { IDD = 313, IDC_TESTO = 506 };

    explicit CRicercaNoteDlg(wxWindow* parent = nullptr);

    // The text typed, once the dialog ended with "Ricerca".
    wxString m_strText;
};
