/*
 * Creates the controls of the box, lays them out and fills in the system text, all within the
 * constructor. The constructor calls OnInitDialog itself once the edit exists, and that method
 * finds the edit by its id, so no pointer to it is kept.
 */
#include "core/AboutDlg.h"

#include "core/SystemInfo.h"
#include "Version.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Informazioni su Brivolta", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
              wxALL, 8);
    head->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Brivolta Ver. %d.%d", BRIVOLTA_VERSION_MAJOR, BRIVOLTA_VERSION_MINOR)), 0, wxALL | wxALIGN_CENTER_VERTICAL, 8);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, " Sistema ");
    // Proportion 1 here and for the group below gives the edit the spare height.
    group->Add(new wxTextCtrl(group->GetStaticBox(), IDC_EDIT_SYSTEM, wxString(), wxDefaultPosition, wxSize(460, 220),
                              wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxTE_DONTWRAP),
               1, wxEXPAND | wxALL, 4);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(head, 0);
    main->Add(group, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    main->Add(ok, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(main);
    // A direct call, not an event handler: it must stay after the edit's creation, or FindWindow
    // finds nothing and the text stays empty.
    OnInitDialog();
    CentreOnParent();
}

bool CAboutDlg::OnInitDialog()
{
    // FindWindow also searches nested children, so the edit is found inside the static box.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_SYSTEM)))
        edit->ChangeValue(BuildSystemInfoText());
    return true;
}
