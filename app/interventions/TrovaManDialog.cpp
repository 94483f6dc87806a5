/*
 * Builds a small search form and carries its two values between the controls and the public
 * members. DoDataExchange works in both directions, chosen by m_bSaveAndValidate, and an invalid
 * date stands for no date either way.
 */
#include "interventions/TrovaManDialog.h"

#include "ui/DatePickerNone.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CTrovaManDialog::CTrovaManDialog(wxWindow* parent)
    : CDataExchangeWindow<wxDialog>(parent, IDD, "Trova Intervento")
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Numero"), 0, wxALIGN_CENTER_VERTICAL);
    auto* numero = new wxTextCtrl(this, IDC_NUMERO, wxString(), wxDefaultPosition, wxSize(200, -1));
    numero->SetMaxLength(50);
    grid->Add(numero, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Data"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new CDatePickerNone(this, IDC_DATA));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Cerca"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"));
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 10);
    main->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);
}

void CTrovaManDialog::DoDataExchange(CDataExchange* pDX)
{
    // Both controls are looked up by the ids the constructor gave them, so ids and cast types have
    // to change in both places together.
    auto* numero = static_cast<wxTextCtrl*>(FindWindow(IDC_NUMERO));
    auto* data = static_cast<wxDatePickerCtrl*>(FindWindow(IDC_DATA));
    if (pDX->m_bSaveAndValidate) {
        // SetMaxLength restrains typing only; the cut keeps the member within 50 characters
        // however the text got into the box.
        m_strNumero = numero->GetValue().Left(50);
        m_dtData = data->GetValue();
        return;
    }
    // ChangeValue, unlike SetValue, sends no text event.
    numero->ChangeValue(m_strNumero.Left(50));
    // No date: the box cleared; its calendar opens on today.
    data->SetValue(m_dtData.IsValid() ? m_dtData : wxInvalidDateTime);
}
