// The main window's notification pop-up (news and maintenance reminders): a modeless window
// created hidden at start, filled and shown by the main frame.
#pragma once

#include <wx/dialog.h>

class CInfoDlg : public wxDialog {
public:
    CInfoDlg() = default;

    // Creates the (hidden) window with the main window as parent.
    bool Create(int id, wxWindow* parent);
};
