/*
 * Gives the plant sheet's pages their common frame: an info strip on top, a border, the wizard
 * buttons and the help command. A page calls BeginLayout, adds its controls to the sizer it gets
 * back and hands that sizer to EndLayout.
 */
#include "plants/PlantSheetPage.h"

#include "InfoWizard.h"
#include "PropSheetEx.h"
#include "plants/MainMessages.h"

#include <wx/app.h>
#include <wx/sizer.h>

CPlantSheetPage::CPlantSheetPage(int nIDTemplate, const wxString& strCaption, int nPage, int nHelpTopic,
                                 int nStripId, DWORD dwWizButtons)
    : CPropertyPage(nIDTemplate, strCaption), m_nPage(nPage), m_nHelpTopic(nHelpTopic), m_nStripId(nStripId),
      m_dwWizButtons(dwWizButtons)
{
    m_psp.dwFlags |= PSP_HASHELP;
}

wxBoxSizer* CPlantSheetPage::BeginLayout()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    m_pInfo = new CInfoWizard(this, m_nStripId);
    main->Add(m_pInfo, 0, wxEXPAND | wxBOTTOM, 8);
    Bind(wxEVT_MENU, &CPlantSheetPage::OnHelp, this, ID_HELP);
    return main;
}

void CPlantSheetPage::EndLayout(wxBoxSizer* pMain)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(pMain, 1, wxEXPAND | wxALL, 8);
    // The pages' dialogs are 350 x 240 dialog units.
    border->SetMinSize(ConvertDialogToPixels(wxSize(350, 240)));
    SetSizerAndFit(border);
}

void CPlantSheetPage::OnInitDialog()
{
    // The strip exists only once BeginLayout has run.
    if (m_pInfo)
        m_pInfo->SetCurrentPage(m_nPage, kPageCount);
}

BOOL CPlantSheetPage::OnSetActive()
{
    // Posted, so the sheet handles it after this activation has returned; outside a wizard there
    // are no such buttons to set.
    if (m_bWizard && GetSheet())
        PostMessage(GetSheet(), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(m_dwWizButtons));
    return CPropertyPage::OnSetActive();
}

wxWindow* CPlantSheetPage::GetMainFrame() const
{
    // The sheet's parent is a view (or the frame itself); the frame is its top-level window.
    wxWindow* sheet = wxGetTopLevelParent(const_cast<CPlantSheetPage*>(this));
    wxWindow* owner = sheet ? sheet->GetParent() : nullptr;
    wxWindow* frame = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (!frame && wxTheApp)
        frame = wxTheApp->GetTopWindow();
    // The application's top window may be the sheet itself; null is returned then, and OnHelp
    // sends nothing.
    return frame != sheet ? frame : nullptr;
}

void CPlantSheetPage::OnHelp(wxCommandEvent&)
{
    if (wxWindow* frame = GetMainFrame())
        SendMessage(frame, WM_ONLINEHELP, static_cast<WPARAM>(m_nHelpTopic), 0);
}
