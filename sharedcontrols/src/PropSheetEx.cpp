#include "PropSheetEx.h"

#include "win/msgbox.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>

CPropertyPage::CPropertyPage(int nIDTemplate, const wxString& strCaption)
    : m_nIDTemplate(nIDTemplate), m_strCaption(strCaption)
{
}

bool CPropertyPage::CreatePage(wxWindow* pBook)
{
    if (m_bCreated)
        return true;
    if (!Create(pBook, m_nIDTemplate))
        return false;
    m_bCreated = true;
    BuildControls();
    TransferDataToWindow();
    OnInitDialog();
    return true;
}

CPropSheetEx::CPropSheetEx(const wxString& strCaption, wxWindow* pParentWnd, unsigned iSelectPage)
    : m_strCaption(strCaption), m_pParentWnd(pParentWnd), m_iSelectPage(iSelectPage)
{
}

CPropSheetEx::~CPropSheetEx()
{
    // Created pages belong to the book, which the window's destruction deletes; the others
    // were never parented.
    for (CPropertyPage* page : m_pages)
        if (!page->IsCreated())
            delete page;
}

void CPropSheetEx::AddPage(CPropertyPage* pPage)
{
    m_pages.push_back(pPage);
    if (m_bSheetCreated && pPage->CreatePage(GetBookCtrl()))
        GetBookCtrl()->AddPage(pPage, pPage->GetCaption());
}

CPropertyPage* CPropSheetEx::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

CPropertyPage* CPropSheetEx::GetActivePage() const
{
    if (!m_bSheetCreated)
        return GetPage(static_cast<int>(m_iSelectPage));
    return dynamic_cast<CPropertyPage*>(GetBookCtrl()->GetCurrentPage());
}

bool CPropSheetEx::CreateSheet()
{
    if (m_bSheetCreated)
        return true;
    if (!Create(m_pParentWnd, wxID_ANY, m_strCaption, wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    m_bSheetCreated = true;
    for (CPropertyPage* page : m_pages)
        if (page->CreatePage(GetBookCtrl()))
            GetBookCtrl()->AddPage(page, page->GetCaption());

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    AddButtons(row);
    GetInnerSizer()->Add(row, 0, wxEXPAND | wxALL, 6);

    Bind(wxEVT_BUTTON, &CPropSheetEx::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnHelp, this, wxID_HELP);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CPropSheetEx::OnPageChanging, this);

    LayoutDialog();
    if (m_iSelectPage < GetBookCtrl()->GetPageCount())
        GetBookCtrl()->ChangeSelection(m_iSelectPage);
    return true;
}

void CPropSheetEx::AddButtons(wxBoxSizer* pRow)
{
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    pRow->Add(ok, 0, wxLEFT, 6);
    pRow->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxLEFT, 6);
    pRow->Add(new wxButton(this, wxID_HELP, "&Aiuto"), 0, wxLEFT, 6);
}

bool CPropSheetEx::ExchangeFromPages()
{
    for (size_t n = 0; n < m_pages.size(); ++n) {
        CPropertyPage* page = m_pages[n];
        if (!page->IsCreated())
            continue;
        if (!page->Validate() || !page->TransferDataFromWindow()) {
            GetBookCtrl()->ChangeSelection(n);
            return false;
        }
    }
    return true;
}

void CPropSheetEx::OnOK(wxCommandEvent&)
{
    if (!ExchangeFromPages())
        return;
    m_bExchanged = true;
    EndModal(wxID_OK);
}

void CPropSheetEx::OnHelp(wxCommandEvent&)
{
    if (CPropertyPage* page = GetActivePage()) {
        wxCommandEvent help(wxEVT_MENU, ID_HELP);
        help.SetEventObject(this);
        page->GetEventHandler()->ProcessEvent(help);
    }
}

void CPropSheetEx::OnPageChanging(wxBookCtrlEvent& event)
{
    // Leaving a page takes its controls back first, so a refused value keeps it shown.
    auto* page = dynamic_cast<CPropertyPage*>(GetBookCtrl()->GetCurrentPage());
    if (page && (!page->Validate() || !page->TransferDataFromWindow()))
        event.Veto();
}

int CPropSheetEx::DoModal()
{
    if (!CreateSheet())
        return IDCANCEL;
    m_bExchanged = false;
    const int result = ShowModal();
    if (result != wxID_OK)
        return IDCANCEL;
    // A sheet closed with OK by other means than its button still hands the values over.
    if (!m_bExchanged && !ExchangeFromPages())
        return IDCANCEL;
    return IDOK;
}
