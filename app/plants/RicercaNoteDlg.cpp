/*
 * Builds the prompt for a note search: the constructor lays out a label, one edit and two buttons,
 * and a text validator copies the typed text into m_strText when the dialog is accepted, so a
 * caller reads that member after ShowModal returns wxID_OK.
 */
#include "plants/RicercaNoteDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

CRicercaNoteDlg::CRicercaNoteDlg(wxWindow* parent) : wxDialog(parent, IDD, "Ricerca Note")
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(new wxStaticText(this, wxID_ANY,
                               wxString::FromUTF8("&Inserire il testo da ricercare sapendo che il carattere jolly è '*'")),
              0, wxALL, 8);
    // The validator is the dialog's data exchange: the edit to m_strText when "Ricerca" ends it.
    auto* edit = new wxTextCtrl(this, IDC_TESTO, wxString(), wxDefaultPosition, wxSize(320, -1), 0,
                                wxTextValidator(wxFILTER_NONE, &m_strText));
    main->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "Ricerca");
    // Enter in the edit then acts as wxID_OK, so the search runs from the keyboard.
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"));
    main->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(main);
    CentreOnParent();
    edit->SetFocus();
}
