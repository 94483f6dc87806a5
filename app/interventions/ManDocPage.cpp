/*
 * Builds a page of document rows, each a two-way choice with a note beside it, and moves the rows
 * between the controls and the buffers a derived page passes in. The row table given to the
 * constructor drives both the layout and the choice handler, which finds the note to change
 * through the ids in that table. The exchange looks the controls up by id and uses them at once,
 * so BuildControls has to run first.
 */
#include "interventions/ManDocPage.h"

#include "utl/DdxOleDB.h"
#include "win/profile.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The order carries meaning: index 0 is read as present when saving and in OnSelendok, so swapping
// the two strings would invert what is stored.
const wxString kChoices[] = {"Presente", "Assente"};
}

CManDocPage::CManDocPage(int nIDTemplate, const wxString& strCaption, int nPositionF, int nHelpTopic, int nStripId,
                         const wxString& group, std::vector<Row> rows)
    : CManPage(nIDTemplate, strCaption, nPositionF, nPositionF, nHelpTopic, nStripId), m_rows(std::move(rows)),
      m_strGroup(group)
{
}

void CManDocPage::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    wxStaticBoxSizer* box = Group(m_strGroup);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    // Columns count from zero: 2 is the note, which takes the spare width.
    grid->AddGrowableCol(2, 1);
    for (const Row& row : m_rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(row.label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* combo = new wxChoice(this, row.nCombo, wxDefaultPosition, wxDefaultSize, 2, kChoices);
        combo->Bind(wxEVT_CHOICE, &CManDocPage::OnSelendok, this);
        grid->Add(combo, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, row.nNote), 1, wxEXPAND);
    }
    box->Add(grid, 0, wxEXPAND | wxALL, 4);
    main->Add(box, 0, wxEXPAND);
    EndLayout(main);
}

void CManDocPage::ExchangeRowBuffer(CDataExchange* pDX, const Row& row, short& value, DBSTATUS& status,
                                    wchar_t* note, std::size_t capacity, DBLENGTH& noteLength, DBSTATUS& noteStatus)
{
    auto* combo = static_cast<wxChoice*>(FindWindow(row.nCombo));
    auto* edit = static_cast<wxTextCtrl*>(FindWindow(row.nNote));
    if (pDX->m_bSaveAndValidate) {
        const bool present = combo->GetSelection() == 0;
        value = present ? 1 : 0;
        // The status is set on every save, so an absent document is stored as 0, not as null.
        status = DBSTATUS_S_OK;
        // With DocTecnica at 1, also the default, flag is FALSE for a present document and TRUE
        // for an absent one; with another value it is TRUE for both.
        const BOOL flag = GetAppProfile().GetProfileInt("Settings", "DocTecnica", 1) == 1 ? !present : TRUE;
        DDX_OleDBTextBuffer(pDX, row.nNote, note, capacity, noteLength, noteStatus, 50, flag, FALSE, wxString(),
                            wxString());
        return;
    }
    // A null column shows as absent, just like a stored 0.
    const bool present = status == DBSTATUS_S_OK && value != 0;
    combo->SetSelection(present ? 0 : 1);
    DDX_OleDBTextBuffer(pDX, row.nNote, note, capacity, noteLength, noteStatus, 50, TRUE, FALSE, wxString(),
                        wxString());
    // This comes after the text exchange so that a note still held in the record is not shown for
    // an absent document.
    if (!present) {
        edit->ChangeValue(wxString());
        edit->Disable();
    }
}

void CManDocPage::OnSelendok(wxCommandEvent& event)
{
    for (const Row& row : m_rows) {
        if (row.nCombo != event.GetId())
            continue;
        auto* edit = static_cast<wxTextCtrl*>(FindWindow(row.nNote));
        const bool present = event.GetSelection() == 0;
        // Going to absent discards the typed note; going back to present gives an empty, enabled
        // field.
        if (!present)
            edit->ChangeValue(wxString());
        edit->Enable(present);
    }
}
