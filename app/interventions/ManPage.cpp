/*
 * Builds the frame that the pages of the intervention sheet share, so that a page adds just its
 * own lines. A page calls BeginLayout, fills groups and grids with Question lines and ends with
 * EndLayout; OnInitDialog then writes the page's position into the strip that BeginLayout made.
 * The public members, above all m_bNew and m_bAllegatoF, have to be set before these methods read
 * them.
 */
#include "interventions/ManPage.h"

#include "InfoWizard.h"
#include "PropSheetEx.h"
#include "core/records/InterventiSet.h"
#include "core/records/ProvaFumiSet.h"
#include "plants/MainMessages.h"

#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CManPage::CManPage(int nIDTemplate, const wxString& strCaption, int nPosition, int nPositionF, int nHelpTopic,
                   int nStripId, DWORD dwWizButtons)
    : CPropertyPage(nIDTemplate, strCaption), m_nPosition(nPosition), m_nPositionF(nPositionF),
      m_nHelpTopic(nHelpTopic), m_nStripId(nStripId), m_dwWizButtons(dwWizButtons)
{
    m_psp.dwFlags |= PSP_HASHELP;
}

wxBoxSizer* CManPage::BeginLayout()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    m_pInfo = new CInfoWizard(this, m_nStripId);
    main->Add(m_pInfo, 0, wxEXPAND | wxBOTTOM, 6);
    Bind(wxEVT_MENU, &CManPage::OnHelp, this, ID_HELP);
    return main;
}

// Called last, because the fit takes the page's size from what pMain already holds.
void CManPage::EndLayout(wxBoxSizer* pMain)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(pMain, 1, wxEXPAND | wxALL, 6);
    SetSizerAndFit(border);
}

wxStaticBoxSizer* CManPage::Group(const wxString& caption)
{
    return new wxStaticBoxSizer(wxVERTICAL, this, caption);
}

wxFlexGridSizer* CManPage::Grid(int columns)
{
    auto* grid = new wxFlexGridSizer(columns, 2, 8);
    // The label column takes the spare width, so the radios of a grid line up at its right.
    grid->AddGrowableCol(0, 1);
    return grid;
}

// id3 alone decides on the third radio: with 0 there is none, whatever t3 says. wxRB_GROUP on the
// first radio separates its answers from those of the question above.
void CManPage::Question(wxFlexGridSizer* grid, const wxString& label, int id1, int id2, int id3, const wxString& t1,
                        const wxString& t2, const wxString& t3)
{
    wxWindow* parent = this;
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxRadioButton(parent, id1, t1, wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxRadioButton(parent, id2, t2), 0, wxALIGN_CENTER_VERTICAL);
    // A row of the default grid has four cells. With two radios the spacer is the fourth; without
    // it the next label would land in this row.
    if (id3 != 0)
        grid->Add(new wxRadioButton(parent, id3, t3), 0, wxALIGN_CENTER_VERTICAL);
    else
        grid->AddSpacer(0);
}

void CManPage::OnInitDialog()
{
    if (m_pInfo)
        m_pInfo->SetCurrentPage(GetPosition(), m_bAllegatoF ? kPagesF : kPages);
}

BOOL CManPage::OnSetActive()
{
    // Posted, so the sheet handles it after this call has returned.
    if (m_bNew && GetSheet())
        PostMessage(GetSheet(), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(m_dwWizButtons));
    return CPropertyPage::OnSetActive();
}

wxWindow* CManPage::GetMainFrame() const
{
    wxWindow* sheet = wxGetTopLevelParent(const_cast<CManPage*>(this));
    wxWindow* owner = sheet ? sheet->GetParent() : nullptr;
    wxWindow* frame = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (!frame && wxTheApp)
        frame = wxTheApp->GetTopWindow();
    // Null when the search ends at the sheet itself, so OnHelp does not send it the help message.
    return frame != sheet ? frame : nullptr;
}

void CManPage::OnHelp(wxCommandEvent&)
{
    if (wxWindow* frame = GetMainFrame())
        SendMessage(frame, WM_ONLINEHELP, static_cast<WPARAM>(m_nHelpTopic), 0);
}

void CManPage::SetEarlierTestParams(_CProvaFumiSetAccessor& earlier, LONG nTipoImp) const
{
    earlier.m_TipoImpParam = nTipoImp;
    earlier.m_IDImpiantoParam = m_nIDImpianto;
    earlier.m_IDBruciatoreParam = m_nIDBruciatore;
    // An intervention without a key yet passes 0, which leaves out no stored one.
    earlier.m_IDInterventoParam =
        !m_bNew && m_pSet && m_pSet->m_IDInterventoStatus == DBSTATUS_S_OK ? m_pSet->m_IDIntervento : 0;
}
