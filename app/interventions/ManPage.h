// What the pages of the intervention sheet share: the intervention record they bind (m_pSet)
// and, where form F applies, its documentation record (m_pSetF), the plant, the program's
// session, the wizard flag, the page-counter strip "Scheda n di 9" (or "di 11" with form F),
// the wizard buttons each page asks for when it is shown, and the help topic of "&Aiuto".
#pragma once

#include "PropSheetEx.h"
#include "PropertyPage.h"
#include "db/Session.h"

#include <wx/string.h>

class CInterventiSet;
class CInterventiFSet;
class _CProvaFumiSetAccessor;
class CInfoWizard;
class wxBoxSizer;
class wxCommandEvent;
class wxFlexGridSizer;
class wxSizer;
class wxStaticBoxSizer;

class CManPage : public CPropertyPage {
public:
    // The sheet's page counts: without and with the two documentation pages of form F.
    static constexpr int kPages = 9;
    static constexpr int kPagesF = 11;

    CInterventiSet* m_pSet = nullptr;   // the sheet's intervention record
    CInterventiFSet* m_pSetF = nullptr; // its documentation record, only where form F applies
    LONG m_nIDImpianto = 0;             // the plant of the intervention
    LONG m_nIDBruciatore = 0;           // its burner; 0 for a plant without burners
    db::CSession m_session;             // the program's session (the sheet's transaction)
    bool m_bNew = false;                // a new intervention: the sheet runs as a wizard
    bool m_bAllegatoF = false;          // form F applies to the plant

    int GetHelpTopic() const { return m_nHelpTopic; }
    CInfoWizard* GetInfoWizard() const { return m_pInfo; }
    // The position the strip shows.
    int GetPosition() const { return m_bAllegatoF ? m_nPositionF : m_nPosition; }

protected:
    // nPosition and nPositionF: the page's place among 9 and among 11 pages; dwWizButtons the
    // buttons it shows in a wizard (PSWIZB_...).
    CManPage(int nIDTemplate, const wxString& strCaption, int nPosition, int nPositionF, int nHelpTopic,
             int nStripId, DWORD dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT);

    // The page's sizer with the strip at its top; the page adds its lines below it.
    wxBoxSizer* BeginLayout();
    void EndLayout(wxBoxSizer* pMain);
    // A group box of lines "label ...... Si No Nc" on the page.
    wxStaticBoxSizer* Group(const wxString& caption);
    wxFlexGridSizer* Grid(int columns = 4);
    // One question line of a grid: its label and two or three radios with their ids, the
    // first starting the group. An empty third text: no third radio.
    void Question(wxFlexGridSizer* grid, const wxString& label, int id1, int id2, int id3 = 0,
                  const wxString& t1 = "Si", const wxString& t2 = "No", const wxString& t3 = "Nc");

    void OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnHelp(wxCommandEvent& event);

    wxWindow* GetMainFrame() const;

    // The earlier tests a test page proposes from: this plant's (and this burner's), the
    // intervention being edited left out.
    void SetEarlierTestParams(_CProvaFumiSetAccessor& earlier, LONG nTipoImp) const;

private:
    int m_nPosition;
    int m_nPositionF;
    int m_nHelpTopic;
    int m_nStripId;
    DWORD m_dwWizButtons;
    CInfoWizard* m_pInfo = nullptr;
};

// The texts of the check questions.
inline const wxString kSi = "Si";
inline const wxString kNo = "No";
inline const wxString kNc = "Nc";
