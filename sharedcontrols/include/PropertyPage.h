// A page of the record sheet (CPropSheetEx). The page object belongs to its caller, who fills
// its members before the sheet runs and reads them after; the sheet shows it in whichever look
// it has (tabs, list or wizard).
//
// Life cycle, the same in every look:
// - BuildControls makes the controls when the sheet makes its window;
// - the first time the page is shown it takes its members into the controls
//   (TransferDataToWindow) and runs OnInitDialog; a page never shown never exchanges, so it
//   leaves its members (and the record behind them) untouched;
// - OnSetActive runs at every showing;
// - leaving the page (another tab or list entry, Back, Next, OK or Finish while it is shown)
//   runs OnKillActive, which takes the controls back into the members; false keeps the user
//   on the page;
// - in a wizard OnWizardNext and OnWizardBack run first and may answer -1 to stay (or the
//   template id of the page to go to), OnWizardFinish may answer false to stay.
//
// A page talks to its sheet through GetSheet(): it posts PSM_SETWIZBUTTONS or PSM_PRESSBUTTON
// there, calls SetActivePage, and reaches its sibling pages with QuerySiblings.
#pragma once

#include "utl/DataExchange.h"
#include "win/types.h"

#include <wx/panel.h>
#include <wx/string.h>

class CPropSheetEx;

// A page's flag that asks for the sheet's Help button.
constexpr DWORD PSP_HASHELP = 0x00000020;

// The class library's help command, as the pages bind it: a menu command event with this id.
constexpr int ID_HELP = 57670;

class CPropertyPage : public CDataExchangeWindow<wxPanel> {
public:
    // The page's dialog id (its window id once created) and its caption.
    CPropertyPage(int nIDTemplate, const wxString& strCaption);
    ~CPropertyPage() override;

    CPropertyPage(const CPropertyPage&) = delete;
    CPropertyPage& operator=(const CPropertyPage&) = delete;

    int GetTemplateId() const { return m_nIDTemplate; }
    const wxString& GetCaption() const { return m_strCaption; }

    // The page's header; PSP_HASHELP asks for the sheet's Help button.
    struct Header {
        DWORD dwFlags = 0;
    } m_psp;

    // The sheet the page was added to, null before and after.
    CPropSheetEx* GetSheet() const { return m_pSheet; }

    // True once the page has been shown and initialised in the running sheet.
    bool IsCreated() const { return m_bInitialised; }

    // Sends PSM_QUERYSIBLINGS with these values to the sheet's other initialised pages, in
    // order, until one answers non-zero; that answer, or 0.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    virtual BOOL OnSetActive() { return TRUE; }
    // Takes the controls into the members; false (the exchange told the user why) keeps the
    // page shown.
    virtual BOOL OnKillActive();
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    virtual BOOL OnWizardFinish() { return TRUE; }
    // After OK or Finish has taken every shown page's data, before the sheet closes: false
    // keeps the sheet open on the page pShow names (this page when left null).
    virtual BOOL OnSheetFinish(CPropertyPage*& pShow)
    {
        (void)pShow;
        return TRUE;
    }

protected:
    // Makes the controls, each with its id, on this window.
    virtual void BuildControls() = 0;
    // After the controls show the members, at the first showing: the page's own set-up.
    virtual void OnInitDialog() {}

private:
    friend class CPropSheetEx;

    // The sheet's side of the life cycle.
    bool CreateWindow(wxWindow* pBook);
    void Initialise();
    // Takes the window out of the ended sheet, hidden, so that the sheet's end does not delete it.
    void ParkWindow();

    int m_nIDTemplate;
    wxString m_strCaption;
    CPropSheetEx* m_pSheet = nullptr;
    bool m_bInitialised = false;
};
