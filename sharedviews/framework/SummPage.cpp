/*
 * Lets the user view and edit a document's descriptive texts, with the application's name shown
 * above them as a plain label. One table ties the edit controls to their captions and string
 * members, and both the layout and the two-way data exchange walk it. The application name stays
 * outside the table because it is shown but not edited.
 */
#include "SummPage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

struct Field {
    int id;
    const char* label;
    wxString CSummPage::*member;
    bool multiline;
};

const Field kFields[] = {
    {CSummPage::IDC_EDIT_TITLE, "Titolo:", &CSummPage::m_strTitle, false},
    {CSummPage::IDC_EDIT_SUBJECT, "Soggetto:", &CSummPage::m_strSubject, false},
    {CSummPage::IDC_EDIT_AUTHOR, "Autore:", &CSummPage::m_strAuthor, false},
    {CSummPage::IDC_EDIT_KEYWORDS, "Parola Chiave:", &CSummPage::m_strKeywords, false},
    {CSummPage::IDC_EDIT_TEMPLATE, "Modello:", &CSummPage::m_strTemplate, false},
    {CSummPage::IDC_EDIT_COMMENTS, "Commenti:", &CSummPage::m_strComments, true},
};

} // namespace

CSummPage::CSummPage() : CPropertyPage(IDD, "Sommario") {}

void CSummPage::BuildControls()
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_STATIC, "Applicazione:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, IDC_STATIC_APPNAME, wxString()), 1, wxEXPAND);
    for (const Field& f : kFields) {
        // The caption of a tall box sits at its top, beside the first line of text, rather than at
        // mid-height.
        grid->Add(new wxStaticText(this, wxID_STATIC, f.label), 0, f.multiline ? wxALIGN_TOP : wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, f.id, wxString(), wxDefaultPosition, f.multiline ? wxSize(-1, 80) : wxDefaultSize,
                                 f.multiline ? wxTE_MULTILINE : 0),
                  1, wxEXPAND);
    }
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizer(main);
}

void CSummPage::DoDataExchange(CDataExchange* pDX)
{
    for (const Field& f : kFields) {
        auto* edit = dynamic_cast<wxTextCtrl*>(pDX->PrepareEditCtrl(f.id));
        // A control that is missing or of another kind is skipped, and its member keeps its value.
        if (!edit)
            continue;
        // Saving copies edits to members; loading uses ChangeValue, which sends no text-changed
        // event, so filling the page does not look like typing.
        if (pDX->m_bSaveAndValidate)
            this->*f.member = edit->GetValue();
        else
            edit->ChangeValue(this->*f.member);
    }
    if (!pDX->m_bSaveAndValidate)
        if (auto* app = dynamic_cast<wxStaticText*>(pDX->PrepareCtrl(IDC_STATIC_APPNAME)))
            app->SetLabelText(m_strAppname);
}
