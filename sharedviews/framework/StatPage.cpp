/*
 * Shows a document's statistics as read-only labels beside their captions. One table pairs a
 * control id, a caption and a string member, and both the layout and the data exchange walk it, so
 * a new row there is enough to add a line. Data goes from the members to the labels, so the
 * strings must be filled before the exchange runs.
 */
#include "StatPage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

struct Field {
    int id;
    const char* label;
    wxString CStatPage::*member;
};

const Field kFields[] = {
    {CStatPage::IDC_STATIC_LASTAUTHOR, "Autore Ultimo Salvataggio:", &CStatPage::m_strSavedBy},
    {CStatPage::IDC_STATIC_REVNUM, "Numero Revisione:", &CStatPage::m_strRevNum},
    {CStatPage::IDC_STATIC_EDITTIME, "Tempo Totale di Modifica:", &CStatPage::m_strEditTime},
    {CStatPage::IDC_STATIC_LASTPRINT, "Ultima Stampa:", &CStatPage::m_strLastPrint},
    {CStatPage::IDC_STATIC_CREATED, "Creato:", &CStatPage::m_strCreateDate},
    {CStatPage::IDC_STATIC_LASTSAVE, "Ultimo Salvataggio:", &CStatPage::m_strLastSave},
    {CStatPage::IDC_STATIC_NUMPAGES, "Numero Pagine:", &CStatPage::m_strNumPages},
    {CStatPage::IDC_STATIC_NUMWORDS, "Numero Parole:", &CStatPage::m_strNumWords},
    {CStatPage::IDC_STATIC_NUMCHARS, "Numero Caratteri:", &CStatPage::m_strNumChars},
    {CStatPage::IDC_STATIC_SECURITY, "Levello di Sicurezza:", &CStatPage::m_strSecurity},
};

} // namespace

CStatPage::CStatPage() : CPropertyPage(IDD, "Statistiche") {}

void CStatPage::BuildControls()
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    // Columns count from 0, so the values take the spare width and the captions keep theirs.
    grid->AddGrowableCol(1);
    for (const Field& f : kFields) {
        grid->Add(new wxStaticText(this, wxID_STATIC, f.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, f.id, wxString()), 1, wxEXPAND);
    }
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizer(main);
}

void CStatPage::DoDataExchange(CDataExchange* pDX)
{
    // Labels hold nothing to read back, so the members stay unchanged on saving.
    if (pDX->m_bSaveAndValidate)
        return;
    for (const Field& f : kFields)
        if (auto* text = dynamic_cast<wxStaticText*>(pDX->PrepareCtrl(f.id)))
            text->SetLabelText(this->*f.member);
}
