/*
 * Offers two drop-down lists and exchanges their selections with m_nPeriodo and m_nPromemoria as
 * plain indexes. The texts come from PrefRules, and their order there gives each index its
 * meaning.
 */
#include "prefs/PrefScadDlg.h"

#include "prefs/PrefRules.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(CPrefScadDlg, wxPanel);

CPrefScadDlg::CPrefScadDlg() : CPropertyPage(IDD, "Scadenzario") {}

void CPrefScadDlg::BuildControls()
{
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 8)));
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Periodo Scadenze da Notificare:"), 0, wxALIGN_CENTER_VERTICAL);
    // No pointer to the control is kept: DoDataExchange finds it by its id, which must therefore
    // match the one used there.
    grid->Add(new wxChoice(this, IDC_COMBO_PERIODO, wxDefaultPosition, wxDefaultSize,
                           wxArrayString(prefs::ScadPeriodi().size(), prefs::ScadPeriodi().data())),
              1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Promemoria &Ogni:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, IDC_COMBO_PROMEMORIA, wxDefaultPosition, wxDefaultSize,
                           wxArrayString(prefs::ScadPromemoria().size(), prefs::ScadPromemoria().data())),
              1, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(grid, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(border);
}

void CPrefScadDlg::DoDataExchange(CDataExchange* pDX)
{
    const std::pair<int, int*> combos[] = {{IDC_COMBO_PERIODO, &m_nPeriodo}, {IDC_COMBO_PROMEMORIA, &m_nPromemoria}};
    for (const auto& [id, index] : combos) {
        auto* combo = static_cast<wxChoice*>(pDX->PrepareCtrl(id));
        // With nothing selected, GetSelection gives wxNOT_FOUND (-1) and the member takes it. In
        // the other direction an index outside the list, such as 9 for the nine periods, selects
        // nothing instead of reaching the control.
        if (pDX->m_bSaveAndValidate)
            *index = combo->GetSelection();
        else
            combo->SetSelection(*index >= 0 && *index < static_cast<int>(combo->GetCount()) ? *index : wxNOT_FOUND);
    }
}
