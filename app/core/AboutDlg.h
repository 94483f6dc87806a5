// The About box: product name and version, and the system information.
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    enum { IDD = 1, IDC_EDIT_SYSTEM = 1308 };

    explicit CAboutDlg(wxWindow* parent = nullptr);

private:
    bool OnInitDialog();
};
