/*
 * Asks for the text of a search in a small modal box, with one edit between two explanatory
 * labels. The text travels through m_strFind: the dialog's standard data transfer copies it into
 * the edit when the box is shown and back from it when OK is pressed.
 */
#include "docpages/FindDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CFindDlg::CFindDlg(wxWindow* pParent) : wxDialog(pParent, IDD, "Ricerca")
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* above = new wxStaticText(
        this, wxID_ANY,
        "Inserire nella casella di testo sottostante i dati da ricercare. Non è necessario inserire il testo "
        "completo: basta una parte di esso. Il carattere \"*\" è il carattere jolly; ad esempio per cercare "
        "\"Rossi Mario\" si può inserire \"Ros*Mar\".");
    // The wrapping comes before SetSizerAndFit, as an unwrapped label would make the dialog as
    // wide as its whole text.
    above->Wrap(380);
    main->Add(above, 0, wxALL, 10);
    auto* edit = new wxTextCtrl(this, IDC_EDIT_FIND);
    main->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* below = new wxStaticText(this, wxID_ANY,
                                   "Si può anche inserire il codice da ricercare e per quanto riguarda i cantieri "
                                   "anche il numero progressivo o l'indirizzo.");
    below->Wrap(380);
    main->Add(below, 0, wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Annulla"));
    buttons->Realize();
    main->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(main);
    edit->SetFocus();
}

int CFindDlg::DoModal()
{
    // Slightly translucent where a compositor draws it; opaque otherwise.
    SetTransparent(242);
    CentreOnParent();
    return ShowModal();
}

bool CFindDlg::TransferDataToWindow()
{
    static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_FIND))->ChangeValue(m_strFind);
    return true;
}

bool CFindDlg::TransferDataFromWindow()
{
    // The text is taken as typed: nothing is trimmed, "*" stays in it, and an empty text is
    // accepted too.
    m_strFind = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_FIND))->GetValue();
    return true;
}
