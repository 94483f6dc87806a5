/*
 * Lets the user choose which columns of a list are shown, and writes the choice straight into the
 * caller's column descriptors. OnInitDialog adds one line per descriptor in array order, and OnOK
 * relies on that: line i stands for element i. OnOK checks the whole choice before it changes
 * anything, so a refused or cancelled dialog leaves the descriptors as they were. m_pArray has to
 * be set before the dialog is shown.
 */
#include "PropertiesDlg.h"

#include "ViewProtocol.h"

#include "utl/ListObject.h"
#include "win/hostapp.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/object.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

CListObject* Descriptor(const CObArray& array, INT_PTR i)
{
    // The cast isn't checked at run time: the array must hold CListObject elements only.
    return static_cast<CListObject*>(array.GetAt(i));
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CPropertiesDlg, wxDialog)
    EVT_INIT_DIALOG(CPropertiesDlg::OnInitDialog)
    EVT_BUTTON(wxID_OK, CPropertiesDlg::OnOK)
    EVT_BUTTON(CPropertiesDlg::IDC_AIUTO, CPropertiesDlg::OnBnClickedHelp)
wxEND_EVENT_TABLE()
// clang-format on

CPropertiesDlg::CPropertiesDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Selezione Colonne", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Scegliere le colonne da visualizzare.\nAlmeno una deve essere visibile!"),
             0, wxALL, 10);
    m_list = new wxCheckListBox(this, IDC_LIST, wxDefaultPosition, FromDIP(wxSize(260, 190)), 0, nullptr,
                                wxLB_SINGLE | wxLB_HSCROLL | wxLB_ALWAYS_SB);
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
}

void CPropertiesDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    if (!m_pArray)
        return;
    for (INT_PTR i = 0; i < m_pArray->GetSize(); ++i) {
        const CListObject* column = Descriptor(*m_pArray, i);
        const int line = m_list->Append(column->m_strTitle);
        m_list->Check(static_cast<unsigned>(line), column->m_bVisible);
    }
}

void CPropertiesDlg::OnOK(wxCommandEvent&)
{
    if (!m_pArray) {
        EndDialog(wxID_OK);
        return;
    }
    // The smaller of the two counts keeps the index valid in both the array and the list.
    const INT_PTR count = std::min<INT_PTR>(m_pArray->GetSize(), m_list->GetCount());
    auto checked = [this](INT_PTR i) { return m_list->IsChecked(static_cast<unsigned>(i)); };

    bool anyChecked = false;
    bool sorted = false;
    for (INT_PTR i = 0; i < count; ++i) {
        if (checked(i)) {
            anyChecked = true;
            // Only a checked column counts here, since a column that gets hidden loses its sort
            // below.
            sorted = sorted || Descriptor(*m_pArray, i)->m_nSort > 0;
        }
    }
    if (!anyChecked) {
        AfxMessageBox("Occorre selezionare almeno un campo!", MB_OK, this);
        return;
    }

    // Shown columns are numbered without gaps. With A, B and C where B is unchecked, A gets 0 and
    // C gets 1; if neither A nor C carried a sort, A gets sort 2.
    UINT order = 0;
    for (INT_PTR i = 0; i < count; ++i) {
        CListObject* column = Descriptor(*m_pArray, i);
        if (checked(i)) {
            // Some column must carry the sort: without one, the first shown column takes it.
            if (!sorted && order == 0)
                column->m_nSort = 2;
            column->m_bVisible = true;
            column->m_nOrder = order++;
        } else {
            column->m_bVisible = false;
            column->m_nOrder = 0;
            column->m_nSort = CListObject::kHidden;
        }
    }
    EndDialog(wxID_OK);
}

void CPropertiesDlg::OnBnClickedHelp(wxCommandEvent&)
{
    // Help is left to the window that owns the dialog: the top-level window above the parent, or
    // the host's main window when there is no parent. With neither, the button does nothing.
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, kHelpTopic, 0);
}
