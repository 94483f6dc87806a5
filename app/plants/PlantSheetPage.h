// What the eight pages of the plant sheet share: the plant record they bind (m_pSet, set by the
// caller before the sheet runs; nothing is exchanged while it is null), the program's session,
// the wizard flag, the page-counter strip "Scheda n di 8" at the top, the wizard buttons each
// page asks for when it is shown, and the help topic that "&Aiuto" asks the main frame for.
#pragma once

#include "PropertyPage.h"
#include "db/Session.h"

#include <wx/string.h>

class CImpiantiSet;
class CInfoWizard;
class wxBoxSizer;
class wxCommandEvent;

class CPlantSheetPage : public CPropertyPage {
public:
    // The pages of the plant sheet.
    static constexpr int kPageCount = 8;

    CImpiantiSet* m_pSet = nullptr; // the record of the sheet, shared by its eight pages
    db::CSession m_session;         // the program's session
    bool m_bWizard = true;          // the sheet runs as a wizard (false when a plant is edited)

    int GetPageNumber() const { return m_nPage; }
    int GetHelpTopic() const { return m_nHelpTopic; }
    CInfoWizard* GetInfoWizard() const { return m_pInfo; }

protected:
    // nPage counts from 1; nStripId is the id of the counter strip; dwWizButtons the buttons
    // the page shows in a wizard (PSWIZB_...).
    CPlantSheetPage(int nIDTemplate, const wxString& strCaption, int nPage, int nHelpTopic, int nStripId,
                    DWORD dwWizButtons);

    // The page's sizer with the strip at its top; the page adds its lines below it.
    wxBoxSizer* BeginLayout();
    // Fits the page to its lines, never below the size of the page.
    void EndLayout(wxBoxSizer* pMain);

    void OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnHelp(wxCommandEvent& event);

    // The main frame the help goes to: the frame of the window the sheet belongs to.
    wxWindow* GetMainFrame() const;

private:
    int m_nPage;
    int m_nHelpTopic;
    int m_nStripId;
    DWORD m_dwWizButtons;
    CInfoWizard* m_pInfo = nullptr;
};
