// Host windows of the folder bar and flat combo tests: a frame that docks the bar at its left
// in a sizer slot, plays the application's top window (commands and their update-UI answers)
// and the bar's parent (folder changes), and a frame that hosts a combo box.
#pragma once

#include "ComboBoxXP.h"
#include "OutlookCtrl.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <map>
#include <vector>

namespace testenv {

class COutlookHost : public wxFrame {
public:
    static constexpr int kBarId = 3001;
    static constexpr int kFirstCommand = 1000;
    static constexpr int kLastCommand = 1999;

    COutlookHost();
    ~COutlookHost() override;

    // A new bar in the slot (the old one, if any, destroyed first: the program's restart).
    COutlookCtrl* NewBar();

    COutlookCtrl* bar = nullptr;
    wxPanel* rest = nullptr;

    // What the bar sent.
    std::vector<WPARAM> folderChanges;
    std::vector<int> commands;
    // The answers of the update-UI handler, per command id; ids missing are left unanswered.
    std::map<int, bool> checked;
    std::map<int, wxString> texts;
    // The frame switches folders when asked, as a host does.
    bool switchFolders = false;

private:
    wxBoxSizer* m_sizer = nullptr;
};

class CComboHost : public wxFrame {
public:
    static constexpr int kComboId = 3101;

    CComboHost();
    ~CComboHost() override;

    CComboBoxXP* combo = nullptr;
    wxWindow* other = nullptr;
    std::vector<int> commands;
};

} // namespace testenv
