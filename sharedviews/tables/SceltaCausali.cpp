/*
 * Shows a modal list of descriptions with check boxes and writes the ticks into the caller's
 * flags. The constructor only builds the controls; the rows come with the init event, so the
 * caller sets the public members after construction and before showing the dialog.
 */
#include "tables/SceltaCausali.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

CSceltaCausali::CSceltaCausali(wxWindow* parent)
    : wxDialog(parent, IDD, L"Categoria in Causali", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, L"Spuntare le causali in cui si desidera la categoria"), 0,
             wxLEFT | wxRIGHT | wxTOP, 7);
    // Left unsorted, since OnOK matches rows to flags by position.
    m_pList = new wxCheckListBox(this, IDC_LIST_CAUSALI, wxDefaultPosition, wxSize(300, 260), 0, nullptr,
                                 wxLB_SINGLE | wxLB_NEEDED_SB);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    // The button is there and answers nothing.
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 7);
    SetSizerAndFit(top);
    Bind(wxEVT_INIT_DIALOG, &CSceltaCausali::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CSceltaCausali::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, IDC_AIUTO);
}

void CSceltaCausali::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // A missing array or unequal lengths leave the list empty, and OK then changes no flag.
    if (!m_pArrIDCausali || !m_pArrScelte || m_pArrIDCausali->size() != m_arrDescrizioni.size() ||
        m_pArrScelte->size() != m_arrDescrizioni.size() || m_arrDescrizioni.empty())
        return;
    for (std::size_t i = 0; i < m_arrDescrizioni.size(); ++i) {
        const int row = m_pList->Append(m_arrDescrizioni[i]);
        // Each entry starts ticked: the user clears those not wanted.
        m_pList->Check(static_cast<unsigned>(row));
    }
}

// An unticked entry keeps the flag it came with, it is not reset to 0: with rows 0 and 2 of three
// ticked, {0, 0, 0} becomes {1, 0, 1}.
void CSceltaCausali::OnOK(wxCommandEvent&)
{
    // The list was filled only when the arrays match, so its positions are the arrays'.
    for (unsigned i = 0; m_pArrScelte && i < m_pList->GetCount(); ++i)
        if (m_pList->IsChecked(i))
            (*m_pArrScelte)[i] = 1;
    EndModal(wxID_OK);
}
