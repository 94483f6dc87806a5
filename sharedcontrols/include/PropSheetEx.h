// The record sheet: the one modal property sheet in which every record is edited, in three
// looks chosen when it runs: tabs (the default), a list on the left (SetLook) or a wizard
// (PSH_WIZARD or PSH_WIZARD97 in m_psh.dwFlags).
//
//   CPropSheetEx sheet("Impianto", view);
//   sheet.m_psh.dwFlags |= PSH_WIZARD;      // before DoModal
//   CMyPage first;                          // pages belong to the caller
//   first.m_nValue = 3;
//   sheet.AddPage(&first);
//   if (sheet.DoModal() == ID_WIZFINISH)
//       use(first.m_nValue);
//
// DoModal answers IDOK (OK of tabs or list), ID_WIZFINISH (Finish of a wizard) or IDCANCEL.
// The sheet never deletes its pages and lets go of their windows when DoModal ends, so pages
// and sheet may be destroyed in either order. The Help button "&Aiuto" (PSH_HASHELP, set after
// construction, or a page's PSP_HASHELP) sends the command ID_HELP to the page shown.
//
// With m_bNavigation set before DoModal, four buttons at the bottom left walk the list of the
// active view of the sheet's frame (see RecordSheetMessages.h): the view moves its selection,
// the first page keeps the record shown and loads the new one. Without a frame or an active
// view the buttons stay disabled and send nothing.
#pragma once

#include "PropertyPage.h"
#include "RecordSheetMessages.h"
#include "win/msgbox.h"

#include <wx/propdlg.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxBookCtrlEvent;
class wxBoxSizer;
class wxButton;
class CNavToolBar;

// The sheet header's flags the callers use (the class library's values).
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080; // there is no Apply button: accepted and ignored
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_WIZARD97 = 0x01000000;

// Messages between pages and sheet (the class library's numbers).
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108; // sheet to page: wParam, lParam of QuerySiblings
constexpr UINT PSM_PRESSBUTTON = WM_USER + 111;   // page to sheet: wParam one of PSBTN_
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112; // page to sheet: lParam PSWIZB_ flags

constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

constexpr WPARAM PSBTN_BACK = 0;
constexpr WPARAM PSBTN_NEXT = 1;
constexpr WPARAM PSBTN_FINISH = 2;
constexpr WPARAM PSBTN_OK = 3;
constexpr WPARAM PSBTN_CANCEL = 5;
constexpr WPARAM PSBTN_HELP = 6;

// The wizard's buttons, and DoModal's answer for Finish.
constexpr int ID_WIZBACK = 12323;
constexpr int ID_WIZNEXT = 12324;
constexpr int ID_WIZFINISH = 12325;

// The navigation toolbar and its commands.
constexpr int IDC_NAVTOOLBAR = 100;
constexpr int ID_FIRSTRECORD = 2024;
constexpr int ID_PREVRECORD = 2025;
constexpr int ID_NEXTRECORD = 2026;
constexpr int ID_LASTRECORD = 2027;

enum PropSheetLook { PropSheetLook_Tabs = 0, PropSheetLook_List = 4 };

class CPropSheetEx : public wxPropertySheetDialog {
public:
    CPropSheetEx();
    CPropSheetEx(const wxString& strCaption, wxWindow* pParentWnd = nullptr, unsigned iSelectPage = 0);
    ~CPropSheetEx() override;

    // The sheet's header; PSH_HASHELP after construction.
    struct Header {
        DWORD dwFlags = PSH_HASHELP;
    } m_psh;

    // What the owner's wrap of OK and Finish answers: close the sheet with OK or Finish, keep it
    // open on the page shown, or close it as cancelled (the owner having said why).
    enum FinishAnswer { kFinishStay = 0, kFinishClose = 1, kFinishAbandon = -1 };
    // The owner's wrap around the pages' finish steps at OK and Finish (after every page's
    // exchange): it runs `finishPages` (false: a page refused and is shown) and whatever must
    // happen before the sheet closes, such as storing the record. Unset: the pages' steps alone.
    std::function<int(const std::function<bool()>& finishPages)> m_onFinish;

    bool m_bNavigation = false; // the navigation buttons
    wxString m_strRecordName;    // the record noun of their tooltips ("Cliente")

    // List look: the pages' captions in a list of this width on the left.
    void SetLook(PropSheetLook look, int nNavControlWidth = 100);
    bool IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }

    // Pages in display order; the caller keeps ownership.
    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;

    // Leaves the page shown (its exchange may refuse: false) and shows this one.
    bool SetActivePage(int nPage);
    bool SetActivePage(CPropertyPage* pPage);

    // The wizard's buttons, as PSM_SETWIZBUTTONS sets them.
    void SetWizardButtons(DWORD dwFlags);

    // Makes the window, shows it modally and answers IDOK, ID_WIZFINISH or IDCANCEL.
    int DoModal();

    // PSM_QUERYSIBLINGS to every initialised page but `pFrom`, in order, until one answers
    // non-zero; that answer or 0.
    LRESULT QuerySiblings(const CPropertyPage* pFrom, WPARAM wParam, LPARAM lParam);

    // The tooltip of a navigation button with the record noun, at most 79 characters.
    static wxString NavigationToolTip(int nID, const wxString& strRecordName);

    // The pages exchange their own data, each when it is left: the dialog's recursive
    // exchange would also reach pages never shown.
    bool TransferDataToWindow() override { return true; }
    bool TransferDataFromWindow() override { return true; }
    bool Validate() override { return true; }

protected:
    wxBookCtrlBase* CreateBookCtrl() override;

    // Makes the window, its pages and its buttons (once).
    virtual bool CreateSheet();
    // After the first page is shown: the Help label, the navigation toolbar and its states.
    virtual BOOL OnInitDialog();
    // The row of buttons at the bottom right.
    virtual void AddButtons(wxBoxSizer* pRow);

    void UpdateTool();
    void OnFirstRecord(wxCommandEvent& event);
    void OnPrevRecord(wxCommandEvent& event);
    void OnNextRecord(wxCommandEvent& event);
    void OnLastRecord(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    // Lets go of the pages' windows and the toolbar (from the destructor).
    void OnDestroy();

private:
    friend class CPropertyPage;

    void OnOK(wxCommandEvent& event);
    void OnWizBack(wxCommandEvent& event);
    void OnWizNext(wxCommandEvent& event);
    void OnWizFinish(wxCommandEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    LRESULT OnSetWizButtons(WPARAM wParam, LPARAM lParam);
    LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnQuerySiblingsMsg(WPARAM wParam, LPARAM lParam);

    bool HasHelp() const;
    wxWindow* GetActiveView() const;
    void Navigate(UINT nMove);
    // Initialises the page at its first showing and runs its OnSetActive.
    void ActivatePage(int nPage);
    // Leaves the page shown for `nPage` without asking the page shown again.
    void ShowPage(int nPage);
    bool LeaveActivePage();
    // OK and Finish: the page shown, then every other initialised page.
    bool ExchangeAllPages();
    // Each initialised page's OnSheetFinish, in order; a refusal shows the page it names.
    bool FinishAllPages();
    // The pages' steps inside the owner's wrap; false keeps the sheet open. `cancelled` is set
    // when the wrap closes the sheet as cancelled.
    bool RunFinish(bool& cancelled);
    void DefaultWizardButtons();
    void ReleasePages();
    void ForgetPage(CPropertyPage* pPage);
    bool IsButtonUsable(int id) const;

    wxString m_strCaption;
    wxWindow* m_pParentWnd = nullptr;
    unsigned m_iSelectPage = 0;
    PropSheetLook m_look = PropSheetLook_Tabs;
    int m_nNavControlWidth = 100;
    std::vector<CPropertyPage*> m_pages;
    bool m_bSheetCreated = false;
    bool m_bLeftByButton = false;
    int m_nActive = -1;
    CNavToolBar* m_pToolBar = nullptr;
    wxButton* m_pBack = nullptr;
    wxButton* m_pNext = nullptr;
    wxButton* m_pFinish = nullptr;
};
