/*
 * Builds two top-level frames that hold the controls under test and keep a record of what those
 * controls send. Handlers bound in the constructors append to public vectors, while update-UI
 * requests are answered from maps a test fills beforehand. Each frame makes itself the
 * application's top window and gives that role up when destroyed.
 */
#include "OutlookHost.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

namespace testenv {

COutlookHost::COutlookHost() : wxFrame(nullptr, wxID_ANY, "Barra", wxPoint(100, 60), wxSize(520, 560))
{
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    rest = new wxPanel(this, wxID_ANY);
    m_sizer->Add(rest, 1, wxEXPAND);
    SetSizer(m_sizer);

    Bind(wxEVT_VMR_MESSAGE,
         [this](VmrMessageEvent& e) {
             // Recorded before the switch, so a request shows up even when switchFolders is off
             // and the bar stays on its folder.
             folderChanges.push_back(e.GetWParam());
             if (switchFolders && bar)
                 bar->SetCurFolder(static_cast<int>(e.GetWParam()));
         },
         static_cast<int>(WM_FOLDERCHANGE));
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); }, kFirstCommand, kLastCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             const auto check = checked.find(e.GetId());
             // An entry enables the command whatever its value: false gives enabled and unchecked,
             // while a missing id sets neither state.
             if (check != checked.end()) {
                 e.Enable(true);
                 e.Check(check->second);
             }
             const auto text = texts.find(e.GetId());
             if (text != texts.end())
                 e.SetText(text->second);
         },
         kFirstCommand, kLastCommand);

    Show();
    if (wxTheApp)
        wxTheApp->SetTopWindow(this);
}

COutlookHost::~COutlookHost()
{
    // Another frame may have become the top window since, and its registration must survive this
    // destructor.
    if (wxTheApp && wxTheApp->GetTopWindow() == this)
        wxTheApp->SetTopWindow(nullptr);
}

COutlookCtrl* COutlookHost::NewBar()
{
    if (bar) {
        m_sizer->Detach(bar);
        bar->Destroy();
        bar = nullptr;
    }
    bar = new COutlookCtrl;
    if (!bar->Create(this, kBarId))
        return nullptr;
    // Index 0 puts the bar left of rest; proportion 0 keeps its own width and rest takes what
    // remains.
    m_sizer->Insert(0, bar, 0, wxEXPAND);
    Layout();
    return bar;
}

CComboHost::CComboHost() : wxFrame(nullptr, wxID_ANY, "Combo", wxPoint(100, 60), wxSize(400, 300))
{
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    combo = new CComboBoxXP;
    combo->Create(panel, kComboId, wxDefaultPosition, wxSize(200, -1));
    other = new wxButton(panel, wxID_ANY, "Altro");
    sizer->Add(combo, 0, wxALL, 10);
    sizer->Add(other, 0, wxALL, 10);
    panel->SetSizer(sizer);
    panel->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizer(frameSizer);
    Layout();
    Show();
    if (wxTheApp)
        wxTheApp->SetTopWindow(this);
}

CComboHost::~CComboHost()
{
    if (wxTheApp && wxTheApp->GetTopWindow() == this)
        wxTheApp->SetTopWindow(nullptr);
}

} // namespace testenv
