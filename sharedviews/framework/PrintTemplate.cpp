/*
 * Lets the user pick a print template by name and hands back its path. ShowModal reads the paths
 * from the application profile and opens the dialog only when there are two or more to choose
 * from. The list box and m_arrPath run in parallel, so a selected line is also the index of its
 * path. The caller sets m_nEntity before ShowModal and reads m_strPath after wxID_OK.
 */
#include "PrintTemplate.h"

#include "HelpVideo.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>

bool TemplateNameOf(const wxString& path, wxString& name)
{
    // The last five characters are cut whatever they are, and the name is what follows the last
    // slash: "/m/Lista.abcd" gives "/m/Lista", then "Lista". A path with no slash, or with its
    // only slash in front, is refused.
    if (path.length() < 5)
        return false;
    const wxString stem = path.Left(path.length() - 5);
    const int slash = stem.Find('/', true);
    if (slash == wxNOT_FOUND || slash == 0)
        return false;
    name = stem.Mid(static_cast<size_t>(slash) + 1);
    return true;
}

CPrintTemplate::CPrintTemplate(wxWindow* parent)
    : wxDialog(parent, IDD, L"Scelta Stampa", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListBox(this, IDC_LIST, wxDefaultPosition, FromDIP(wxSize(280, 180)), 0, nullptr,
                            wxLB_SINGLE | wxLB_SORT | wxLB_NEEDED_SB);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"))->GetWindow()->Enable(HasHelpVideos());
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CPrintTemplate::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CPrintTemplate::OnHelp, this, IDC_AIUTO);
    // The Help command (F1) does what "&Aiuto" does.
    wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, wxID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(1, &help));
    Bind(wxEVT_MENU, &CPrintTemplate::OnHelp, this, wxID_HELP);
    m_pList->Bind(wxEVT_LISTBOX_DCLICK, &CPrintTemplate::OnDblClk, this);
}

CPrintTemplate::~CPrintTemplate()
{
    m_arrPath.clear();
}

void CPrintTemplate::FillList()
{
    m_pList->Clear();
    m_arrPath.clear();
    CProfile& profile = GetAppProfile();
    // The keys count from 1: for entity 3, "t3" holds the count and "t3n1", "t3n2" the paths.
    // Entries whose file is gone are passed over, so the list can be shorter than the count.
    const int count = profile.GetProfileInt("Modelli", wxString::Format("t%d", m_nEntity), 0);
    for (int i = 1; i <= count; ++i) {
        const wxString path = profile.GetProfileString("Modelli", wxString::Format("t%dn%d", m_nEntity, i));
        wxString name;
        if (path.empty() || !wxFileName::FileExists(path) || !TemplateNameOf(path, name))
            continue;
        // The list keeps its entries sorted: the path goes where its name went.
        const int index = m_pList->Append(name);
        m_arrPath.insert(m_arrPath.begin() + std::min<size_t>(index, m_arrPath.size()), path);
    }
}

int CPrintTemplate::ShowModal()
{
    // Cleared first, so a cancelled run can't leave the path of an earlier one.
    m_strPath.clear();
    FillList();
    // A single template needs no choice: its path is returned as if the user had pressed OK.
    if (m_arrPath.size() == 1) {
        m_strPath = m_arrPath.front();
        return wxID_OK;
    }
    if (m_arrPath.empty()) {
        AfxMessageBox(L"Modello per stampa richiesta non presente!", MB_OK, GetParent());
        return wxID_CANCEL;
    }
    m_pList->SetSelection(0);
    return wxDialog::ShowModal();
}

bool CPrintTemplate::TransferDataFromWindow()
{
    const int selected = m_pList->GetSelection();
    // Without a valid selection OnOK leaves the dialog open.
    if (selected == wxNOT_FOUND || static_cast<size_t>(selected) >= m_arrPath.size())
        return false;
    m_strPath = m_arrPath[static_cast<size_t>(selected)];
    return true;
}

void CPrintTemplate::OnOK(wxCommandEvent&)
{
    if (TransferDataFromWindow())
        EndModal(wxID_OK);
}

void CPrintTemplate::OnDblClk(wxCommandEvent& event)
{
    OnOK(event);
}

void CPrintTemplate::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kHelpVideo);
}
