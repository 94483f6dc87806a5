// The record sheet: a modal property sheet whose pages are made before the sheet is shown
// and read back after it closes.
//
//   CPropSheetEx sheet("Opzioni", parent);
//   auto* page = new CMyPage;         // the sheet owns its pages
//   page->m_nValue = 3;
//   sheet.AddPage(page);
//   if (sheet.DoModal() == IDOK)
//       use(page->m_nValue);          // valid while the sheet lives
//
// A page builds its controls in BuildControls and exchanges its members in the wx way
// (TransferDataToWindow when it is created, Validate and TransferDataFromWindow when the user
// leaves it or presses OK). The sheet's "&Aiuto" button sends the help command ID_HELP to the
// page shown.
#pragma once

#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/string.h>

#include <vector>

class wxBookCtrlEvent;
class wxBoxSizer;

// The class library's help command, as the pages bind it: a menu command event with this id.
constexpr int ID_HELP = 57670;

class CPropertyPage : public wxPanel {
public:
    // The page's dialog id (its window id once created) and its tab caption.
    CPropertyPage(int nIDTemplate, const wxString& strCaption);

    int GetTemplateId() const { return m_nIDTemplate; }
    const wxString& GetCaption() const { return m_strCaption; }

    // Creates the page window in the sheet's book, builds the controls, shows the members in
    // them and runs OnInitDialog. False when the window could not be made.
    bool CreatePage(wxWindow* pBook);
    bool IsCreated() const { return m_bCreated; }

protected:
    virtual void BuildControls() = 0;
    // After the controls show the members: the page's own set-up.
    virtual void OnInitDialog() {}

private:
    int m_nIDTemplate;
    wxString m_strCaption;
    bool m_bCreated = false;
};

class CPropSheetEx : public wxPropertySheetDialog {
public:
    CPropSheetEx(const wxString& strCaption, wxWindow* pParentWnd = nullptr, unsigned iSelectPage = 0);
    ~CPropSheetEx() override;

    // Pages in display order; the sheet takes ownership.
    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const;

    // Shows the sheet modally: IDOK after every page took its controls back into its members,
    // IDCANCEL otherwise.
    int DoModal();

protected:
    // Makes the window, its pages and its buttons (once).
    virtual bool CreateSheet();
    // The row of buttons at the bottom: OK, Annulla, &Aiuto. A sheet with more buttons adds
    // them here.
    virtual void AddButtons(wxBoxSizer* pRow);
    // Every page's Validate and TransferDataFromWindow; on a refusal the page is shown and
    // false returned.
    bool ExchangeFromPages();

    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);

private:
    wxString m_strCaption;
    wxWindow* m_pParentWnd;
    unsigned m_iSelectPage;
    std::vector<CPropertyPage*> m_pages;
    bool m_bSheetCreated = false;
    bool m_bExchanged = false;
};
