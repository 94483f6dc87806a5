/*
 * Runs a modal sheet of property pages, as tabs, a side list or a wizard, inside a wxWidgets book
 * control. CreateSheet builds the book, the windows of the pages and the button row once; DoModal
 * shows the starting page, runs the modal loop and turns its end code into IDOK, ID_WIZFINISH or
 * IDCANCEL. m_nActive is the page now active, or -1, and page changes ask the page being left
 * before another is activated. Closing by OK or Finish passes through ExchangeAllPages and then
 * RunFinish, and a refusal in either keeps the sheet open. With navigation on, the toolbar moves
 * the record in the active view and hands the new record's key to the first page.
 */
#include "PropSheetEx.h"

#include "NavToolBar.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>

#include <algorithm>
#include <array>

namespace {

struct NavigationButton {
    int id;
    UINT update; // asks the view whether the move is possible
    const char* format;
};

// The %s takes the record name. CreateSheet fills its four tooltips from this table by position,
// so the table and that array must keep the same length.
const NavigationButton kNavigation[] = {
    {ID_FIRSTRECORD, WM_UPDATERECORDFIRST, "Primo %s"},
    {ID_PREVRECORD, WM_UPDATERECORDPREV, "%s Precedente"},
    {ID_NEXTRECORD, WM_UPDATERECORDNEXT, "%s Successivo"},
    {ID_LASTRECORD, WM_UPDATERECORDLAST, "Ultimo %s"},
};

// The tooltip buffer of the class library holds 80 characters with the terminator.
constexpr size_t kToolTipLength = 79;
// Pixels between the last button and the sheet's border, as the pages keep round their fields.
constexpr int kButtonsRightMargin = 12;

} // namespace

CPropSheetEx::CPropSheetEx() = default;

CPropSheetEx::CPropSheetEx(const wxString& strCaption, wxWindow* pParentWnd, unsigned iSelectPage)
    : m_strCaption(strCaption), m_pParentWnd(pParentWnd), m_iSelectPage(iSelectPage)
{
}

// The pages are taken out of the book first, while it still exists, so that its destruction does
// not take them along. They are then unlinked from the sheet but not deleted here.
CPropSheetEx::~CPropSheetEx()
{
    OnDestroy();
    for (CPropertyPage* page : m_pages)
        page->m_pSheet = nullptr;
    m_pages.clear();
}

// Takes effect only when called before CreateSheet, because CreateBookCtrl reads both values as
// the book is made.
void CPropSheetEx::SetLook(PropSheetLook look, int nNavControlWidth)
{
    m_look = look;
    m_nNavControlWidth = nNavControlWidth;
}

// Null and a page already in this sheet are ignored. A page belongs to one sheet at a time, so its
// former sheet forgets it first. Once the sheet exists the page's window is made at once; before
// that, CreateSheet does it.
void CPropSheetEx::AddPage(CPropertyPage* pPage)
{
    if (!pPage || GetPageIndex(pPage) >= 0)
        return;
    if (pPage->m_pSheet)
        pPage->m_pSheet->ForgetPage(pPage);
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_bSheetCreated && pPage->CreateWindow(GetBookCtrl()))
        GetBookCtrl()->AddPage(pPage, pPage->GetCaption());
}

// Any index out of range, -1 included, gives null, so callers can pass on an index they have not
// checked.
CPropertyPage* CPropSheetEx::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

int CPropSheetEx::GetPageIndex(const CPropertyPage* pPage) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

CPropertyPage* CPropSheetEx::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

// Before a page has been activated this is the requested starting page, which is not checked
// against the page count; GetPage does that.
int CPropSheetEx::GetActiveIndex() const
{
    return m_nActive >= 0 ? m_nActive : static_cast<int>(m_iSelectPage);
}

bool CPropSheetEx::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

// Returns false for a bad index or when the current page refuses to be left. Asking for the page
// already active succeeds without asking it anything.
bool CPropSheetEx::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return false;
    // With no page active there is none to leave, so only the request is kept; DoModal reads it
    // for the first showing.
    if (!m_bSheetCreated || m_nActive < 0) {
        m_iSelectPage = static_cast<unsigned>(nPage);
        return true;
    }
    if (nPage == m_nActive)
        return true;
    if (!LeaveActivePage())
        return false;
    ShowPage(nPage);
    return true;
}

wxBookCtrlBase* CPropSheetEx::CreateBookCtrl()
{
    // A wxSimplebook has no tabs, so the user can move only by the wizard buttons.
    if (IsWizard())
        return new wxSimplebook(this, wxID_ANY);
    if (m_look == PropSheetLook_List) {
        auto* book = new wxListbook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
        if (wxListView* list = book->GetListView())
            list->SetMinSize(wxSize(m_nNavControlWidth, -1));
        return book;
    }
    return new wxNotebook(this, wxID_ANY);
}

bool CPropSheetEx::HasHelp() const
{
    if (m_psh.dwFlags & PSH_HASHELP)
        return true;
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [](const CPropertyPage* page) { return (page->m_psp.dwFlags & PSP_HASHELP) != 0; });
}

// A second call returns true at once, so a caller may create the sheet ahead of DoModal, which
// calls this too.
bool CPropSheetEx::CreateSheet()
{
    if (m_bSheetCreated)
        return true;
    if (!Create(m_pParentWnd, wxID_ANY, m_strCaption, wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    m_bSheetCreated = true;
    // Every page's window and controls are made now, so that the sheet takes the size of its
    // largest page; their data and set-up wait for their first showing.
    for (CPropertyPage* page : m_pages)
        if (page->CreateWindow(GetBookCtrl()))
            GetBookCtrl()->AddPage(page, page->GetCaption());

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (m_bNavigation) {
        std::array<wxString, 4> tips;
        for (size_t n = 0; n < tips.size(); ++n)
            tips[n] = NavigationToolTip(kNavigation[n].id, m_strRecordName);
        // A depth that cannot be found out is taken as 8 bits.
        int depth = wxDisplayDepth();
        if (depth <= 0)
            depth = 8;
        m_pToolBar = new CNavToolBar(this, IDC_NAVTOOLBAR, ID_FIRSTRECORD, tips, depth);
        row->Add(m_pToolBar, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    }
    // The spacer takes the free width, which keeps the toolbar at the left and the closing buttons
    // at the right.
    row->AddStretchSpacer();
    AddButtons(row);
    // The last button ends where the pages' fields end, not against the sheet's edge; the
    // sheet's own border gives the rest.
    row->AddSpacer(kButtonsRightMargin);
    GetInnerSizer()->Add(row, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);

    Bind(wxEVT_BUTTON, &CPropSheetEx::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnWizBack, this, ID_WIZBACK);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnWizNext, this, ID_WIZNEXT);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnWizFinish, this, ID_WIZFINISH);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnFirstRecord, this, ID_FIRSTRECORD);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnPrevRecord, this, ID_PREVRECORD);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnNextRecord, this, ID_NEXTRECORD);
    Bind(wxEVT_BUTTON, &CPropSheetEx::OnLastRecord, this, ID_LASTRECORD);
    BindMessage(this, PSM_SETWIZBUTTONS, &CPropSheetEx::OnSetWizButtons);
    BindMessage(this, PSM_PRESSBUTTON, &CPropSheetEx::OnPressButton);
    BindMessage(this, PSM_QUERYSIBLINGS, &CPropSheetEx::OnQuerySiblingsMsg);
    // Each kind of book has its own event types.
    wxBookCtrlBase* book = GetBookCtrl();
    // Bound after the pages are in, so that a selection change while the book is filled activates
    // no page. ReleasePages unbinds these same four, and the two lists must stay alike.
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CPropSheetEx::OnPageChanging, this);
    book->Bind(wxEVT_LISTBOOK_PAGE_CHANGING, &CPropSheetEx::OnPageChanging, this);
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CPropSheetEx::OnPageChanged, this);
    book->Bind(wxEVT_LISTBOOK_PAGE_CHANGED, &CPropSheetEx::OnPageChanged, this);

    LayoutDialog();
    return true;
}

// Only a wizard sets m_pBack, m_pNext and m_pFinish. Next and Finish sit side by side because
// SetWizardButtons shows just one of them at a time.
void CPropSheetEx::AddButtons(wxBoxSizer* pRow)
{
    if (IsWizard()) {
        m_pBack = new wxButton(this, ID_WIZBACK, "< &Indietro");
        m_pNext = new wxButton(this, ID_WIZNEXT, "&Avanti >");
        m_pFinish = new wxButton(this, ID_WIZFINISH, "&Fine");
        pRow->Add(m_pBack, 0, wxLEFT, 6);
        pRow->Add(m_pNext, 0);
        pRow->Add(m_pFinish, 0, wxLEFT, 6);
    } else {
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        pRow->Add(ok, 0, wxLEFT, 6);
    }
    pRow->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxLEFT, 6);
    if (HasHelp())
        pRow->Add(new wxButton(this, wxID_HELP, "&Aiuto"), 0, wxLEFT, 6);
}

BOOL CPropSheetEx::OnInitDialog()
{
    // The label again: a derived sheet's AddButtons may have made its own Help button.
    if (auto* help = dynamic_cast<wxButton*>(FindWindow(wxID_HELP)))
        help->SetLabel("&Aiuto");
    if (m_bNavigation)
        UpdateTool();
    return TRUE;
}

// The first page is activated before OnInitDialog and before the modal loop starts, so its data is
// in place when the sheet appears. A sheet that cannot be created counts as cancelled.
int CPropSheetEx::DoModal()
{
    if (!CreateSheet())
        return IDCANCEL;
    // A starting index beyond the book falls back to the first page: with 3 pages, a request for 5
    // shows page 0.
    if (GetBookCtrl()->GetPageCount() == 0)
        m_nActive = -1;
    else
        ShowPage(m_iSelectPage < GetBookCtrl()->GetPageCount() ? static_cast<int>(m_iSelectPage) : 0);
    OnInitDialog();

    // Set by OnOK and OnWizFinish once the pages have handed over, so that the test after the loop
    // does not exchange them a second time.
    m_bLeftByButton = false;
    const int code = ShowModal();
    int result = IDCANCEL;
    if (code == ID_WIZFINISH)
        result = ID_WIZFINISH;
    else if (code == wxID_OK)
        // Ended with OK by other means than the button: the page shown still hands over.
        result = m_bLeftByButton || ExchangeAllPages() ? IDOK : IDCANCEL;
    ReleasePages();
    return result;
}

// ChangeSelection sends no page events, so the page is activated here by hand. For the same reason
// the page being left is not asked; callers that need its consent call LeaveActivePage first.
void CPropSheetEx::ShowPage(int nPage)
{
    if (GetBookCtrl()->GetSelection() != nPage)
        GetBookCtrl()->ChangeSelection(static_cast<size_t>(nPage));
    ActivatePage(nPage);
}

void CPropSheetEx::ActivatePage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (!page)
        return;
    // Set before the page's own code runs, so that calls it makes back to the sheet already find
    // it active.
    m_nActive = nPage;
    page->Initialise();
    // The defaults come before OnSetActive, so that a page which sets its own buttons there has
    // the last word.
    if (IsWizard())
        DefaultWizardButtons();
    page->OnSetActive();
}

// True means the sheet may go on, which includes having no active page or one that is not created.
// Otherwise the page's OnKillActive decides.
bool CPropSheetEx::LeaveActivePage()
{
    CPropertyPage* page = m_nActive >= 0 ? GetPage(m_nActive) : nullptr;
    return !page || !page->IsCreated() || page->OnKillActive();
}

void CPropSheetEx::OnPageChanging(wxBookCtrlEvent& event)
{
    // A book inside a page sends its own changes up through this one.
    if (event.GetEventObject() != GetBookCtrl()) {
        event.Skip();
        return;
    }
    if (!LeaveActivePage())
        event.Veto();
}

void CPropSheetEx::OnPageChanged(wxBookCtrlEvent& event)
{
    if (event.GetEventObject() != GetBookCtrl()) {
        event.Skip();
        return;
    }
    if (event.GetSelection() != wxNOT_FOUND)
        ActivatePage(event.GetSelection());
}

// Asks the active page first, then the other created pages in order. With pages 0 to 2 and page 1
// active, the order is 1, 0, 2, and the first refusal ends it.
bool CPropSheetEx::ExchangeAllPages()
{
    if (!LeaveActivePage())
        return false;
    // The pages left before were exchanged then; again now, so that nothing their controls
    // show is lost. A refusal shows that page.
    for (int n = 0; n < GetPageCount(); ++n) {
        CPropertyPage* page = m_pages[n];
        if (n == m_nActive || !page->IsCreated() || page->OnKillActive())
            continue;
        ShowPage(n);
        return false;
    }
    return true;
}

// Stops at the first page whose OnSheetFinish refuses. That page may name another one to show
// through its argument, for instance where the wrong field is; if it names none, it is shown
// itself.
bool CPropSheetEx::FinishAllPages()
{
    for (int n = 0; n < GetPageCount(); ++n) {
        CPropertyPage* page = m_pages[n];
        CPropertyPage* show = nullptr;
        if (!page->IsCreated() || page->OnSheetFinish(show))
            continue;
        const int index = GetPageIndex(show ? show : page);
        if (index >= 0 && index != m_nActive)
            ShowPage(index);
        return false;
    }
    return true;
}

// Returns whether the sheet may close. Without a handler the pages decide alone. With one, the
// handler gets FinishAllPages as a function and chooses when to call it; kFinishStay keeps the
// sheet open, and kFinishAbandon closes it as cancelled.
bool CPropSheetEx::RunFinish(bool& cancelled)
{
    cancelled = false;
    if (!m_onFinish)
        return FinishAllPages();
    const int answer = m_onFinish([this] { return FinishAllPages(); });
    cancelled = answer == kFinishAbandon;
    return answer != kFinishStay;
}

void CPropSheetEx::OnOK(wxCommandEvent&)
{
    bool cancelled = false;
    if (!ExchangeAllPages() || !RunFinish(cancelled))
        return;
    m_bLeftByButton = true;
    // An abandoned finish ends with wxID_CANCEL, which DoModal reports as IDCANCEL although OK was
    // pressed.
    EndModal(cancelled ? wxID_CANCEL : wxID_OK);
}

void CPropSheetEx::OnWizNext(wxCommandEvent&)
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    // An answer of -1 stays on the page and 0 goes to the next one. Any other value is looked up
    // as a template id; if no page has it, the next page is still the target.
    const LRESULT answer = page->OnWizardNext();
    if (answer == -1)
        return;
    int target = m_nActive + 1;
    // A page may name the page to go to by its template id.
    if (answer != 0)
        for (int n = 0; n < GetPageCount(); ++n)
            if (m_pages[n]->GetTemplateId() == answer)
                target = n;
    // The target is tested first, so a move past the last page does nothing and does not ask the
    // active page to let go.
    if (target >= GetPageCount() || !LeaveActivePage())
        return;
    ShowPage(target);
}

void CPropSheetEx::OnWizBack(wxCommandEvent&)
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    // The answer is read as in OnWizNext, except that 0, or an id no page has, means the page
    // before.
    const LRESULT answer = page->OnWizardBack();
    if (answer == -1)
        return;
    int target = m_nActive - 1;
    if (answer != 0)
        for (int n = 0; n < GetPageCount(); ++n)
            if (m_pages[n]->GetTemplateId() == answer)
                target = n;
    if (target < 0 || !LeaveActivePage())
        return;
    ShowPage(target);
}

// The order matters: all created pages exchange their data, then the active page's OnWizardFinish
// may refuse, and only then does RunFinish start.
void CPropSheetEx::OnWizFinish(wxCommandEvent&)
{
    if (!ExchangeAllPages())
        return;
    CPropertyPage* page = GetActivePage();
    if (page && !page->OnWizardFinish())
        return;
    bool cancelled = false;
    if (!RunFinish(cancelled))
        return;
    m_bLeftByButton = true;
    EndModal(cancelled ? wxID_CANCEL : ID_WIZFINISH);
}

// With 3 pages, page 0 gets Next, page 1 Back and Next, page 2 Back and Finish. A single page gets
// Finish alone.
void CPropSheetEx::DefaultWizardButtons()
{
    // Until the page posts its own: Back after the first page, Finish on the last.
    DWORD flags = m_nActive > 0 ? PSWIZB_BACK : 0;
    flags |= m_nActive + 1 >= GetPageCount() ? PSWIZB_FINISH : PSWIZB_NEXT;
    SetWizardButtons(flags);
}

// Does nothing unless the sheet is a wizard with its three buttons made. Either finish flag puts
// Finish in the place of Next; PSWIZB_DISABLEDFINISH without PSWIZB_FINISH shows it greyed.
void CPropSheetEx::SetWizardButtons(DWORD dwFlags)
{
    if (!m_pBack || !m_pNext || !m_pFinish)
        return;
    m_pBack->Enable((dwFlags & PSWIZB_BACK) != 0);
    const bool finish = (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    m_pNext->Show(!finish);
    m_pNext->Enable((dwFlags & PSWIZB_NEXT) != 0);
    m_pFinish->Show(finish);
    m_pFinish->Enable((dwFlags & PSWIZB_FINISH) != 0);
    // Only an enabled button becomes the default one; when the visible one is disabled, the
    // default is left as it was.
    if (finish ? m_pFinish->IsEnabled() : m_pNext->IsEnabled())
        (finish ? m_pFinish : m_pNext)->SetDefault();
    // Showing one button and hiding the other changes the space they need, so the row is laid out
    // again.
    m_pNext->GetContainingSizer()->Layout();
}

LRESULT CPropSheetEx::OnSetWizButtons(WPARAM, LPARAM lParam)
{
    SetWizardButtons(static_cast<DWORD>(lParam));
    return 0;
}

bool CPropSheetEx::IsButtonUsable(int id) const
{
    const wxWindow* button = FindWindow(id);
    return button && button->IsShown() && button->IsEnabled();
}

// Sends a click through the button's own event handler, so a posted press runs the same checks as
// the user's. A button that is missing, hidden or disabled is passed over, as it could not be
// clicked either.
LRESULT CPropSheetEx::OnPressButton(WPARAM wParam, LPARAM)
{
    static const std::pair<WPARAM, int> kButtons[] = {{PSBTN_BACK, ID_WIZBACK},  {PSBTN_NEXT, ID_WIZNEXT},
                                                      {PSBTN_FINISH, ID_WIZFINISH}, {PSBTN_OK, wxID_OK},
                                                      {PSBTN_CANCEL, wxID_CANCEL}, {PSBTN_HELP, wxID_HELP}};
    for (const auto& [button, id] : kButtons)
        if (button == wParam && IsButtonUsable(id)) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            click.SetEventObject(FindWindow(id));
            FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        }
    return 0;
}

// Asks the created pages in sheet order, leaving out pFrom. The first answer other than 0 is
// returned and ends the round; 0 means that no page answered.
LRESULT CPropSheetEx::QuerySiblings(const CPropertyPage* pFrom, WPARAM wParam, LPARAM lParam)
{
    // A copy: a sibling's answer may add or forget pages.
    const std::vector<CPropertyPage*> pages = m_pages;
    for (CPropertyPage* page : pages) {
        if (page == pFrom || !page->IsCreated() || GetPageIndex(page) < 0)
            continue;
        if (const LRESULT answer = SendMessage(page, PSM_QUERYSIBLINGS, wParam, lParam))
            return answer;
    }
    return 0;
}

LRESULT CPropSheetEx::OnQuerySiblingsMsg(WPARAM wParam, LPARAM lParam)
{
    // The message does not say who sent it, so no page is left out.
    return QuerySiblings(nullptr, wParam, lParam);
}

// Passes the Help button on to the active page as an ID_HELP menu command, so the page answers
// both in one handler.
void CPropSheetEx::OnHelp(wxCommandEvent&)
{
    CPropertyPage* page = GetActivePage();
    if (!page || !page->IsCreated())
        return;
    wxCommandEvent help(wxEVT_MENU, ID_HELP);
    help.SetEventObject(this);
    page->GetEventHandler()->ProcessEvent(help);
}

// For a record named "Cliente" the tips read "Primo Cliente" and "Cliente Precedente". A long name
// is cut so that the whole text fits, and an unknown id gives an empty string.
wxString CPropSheetEx::NavigationToolTip(int nID, const wxString& strRecordName)
{
    for (const NavigationButton& button : kNavigation)
        if (button.id == nID)
            return wxString::Format(button.format, strRecordName).Left(kToolTipLength);
    return wxString();
}

wxWindow* CPropSheetEx::GetActiveView() const
{
    return FindActiveView(m_pParentWnd);
}

void CPropSheetEx::UpdateTool()
{
    if (!m_pToolBar)
        return;
    // Without a frame or an active view nothing can move: every button stays disabled.
    wxWindow* view = GetActiveView();
    for (const NavigationButton& button : kNavigation)
        m_pToolBar->EnableButton(button.id, view && SendMessage(view, button.update) != 0);
}

// The view makes the move and returns the row it reached, and that row's item data is the key
// given to the first page. With row 4 as the answer, WM_GETITEMDATA is sent with 4.
void CPropSheetEx::Navigate(UINT nMove)
{
    wxWindow* view = GetActiveView();
    if (!view) {
        UpdateTool();
        return;
    }
    const LRESULT row = SendMessage(view, nMove);
    // A negative row means there was no move, so only the buttons are brought up to date.
    if (row < 0) {
        UpdateTool();
        return;
    }
    const LPARAM key = SendMessage(view, WM_GETITEMDATA, static_cast<WPARAM>(row));
    CPropertyPage* first = GetPage(0);
    if (!first)
        return;
    // The first page answers for the record even when it was never shown.
    first->Initialise();
    // A refusal leaves the record shown, the view's selection where the move put it and the
    // buttons as they were.
    if (!SendMessage(first, WM_SELVAL, 1, key))
        return;
    if (!SendMessage(first, WM_SELVAL, 0, key))
        return;
    UpdateTool();
}

void CPropSheetEx::OnFirstRecord(wxCommandEvent&)
{
    Navigate(WM_RECORDFIRST);
}

void CPropSheetEx::OnPrevRecord(wxCommandEvent&)
{
    Navigate(WM_RECORDPREV);
}

void CPropSheetEx::OnNextRecord(wxCommandEvent&)
{
    Navigate(WM_RECORDNEXT);
}

void CPropSheetEx::OnLastRecord(wxCommandEvent&)
{
    Navigate(WM_RECORDLAST);
}

// Clearing the toolbar pointer makes a later UpdateTool return at once instead of using a window
// that is going away.
void CPropSheetEx::OnDestroy()
{
    ReleasePages();
    m_pToolBar = nullptr;
}

// Runs after the modal loop and again from the destructor; the second time the book is already
// empty. Without a created sheet there is nothing to undo.
void CPropSheetEx::ReleasePages()
{
    if (!m_bSheetCreated || !GetBookCtrl())
        return;
    wxBookCtrlBase* book = GetBookCtrl();
    // Unbound before the pages go, since removing one can change the selection and would otherwise
    // activate another page during the teardown.
    book->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CPropSheetEx::OnPageChanging, this);
    book->Unbind(wxEVT_LISTBOOK_PAGE_CHANGING, &CPropSheetEx::OnPageChanging, this);
    book->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CPropSheetEx::OnPageChanged, this);
    book->Unbind(wxEVT_LISTBOOK_PAGE_CHANGED, &CPropSheetEx::OnPageChanged, this);
    // RemovePage detaches a page without destroying its window, as DeletePage would. Going from
    // the last to the first keeps the remaining indices valid.
    for (size_t n = book->GetPageCount(); n-- > 0;)
        book->RemovePage(n);
    for (CPropertyPage* page : m_pages)
        page->ParkWindow();
    m_nActive = -1;
}

void CPropSheetEx::ForgetPage(CPropertyPage* pPage)
{
    const int index = GetPageIndex(pPage);
    if (index < 0)
        return;
    if (m_bSheetCreated && GetBookCtrl()) {
        wxBookCtrlBase* book = GetBookCtrl();
        // Looked up by window and not by index, because a page whose window could not be made is
        // in m_pages but not in the book.
        for (size_t n = 0; n < book->GetPageCount(); ++n)
            if (book->GetPage(n) == pPage) {
                book->RemovePage(n);
                break;
            }
    }
    m_pages.erase(m_pages.begin() + index);
    pPage->m_pSheet = nullptr;
    // Keeps m_nActive on the same page after the list has closed up: with page 3 active,
    // forgetting page 1 makes it 2. Forgetting the active page itself leaves none active.
    if (m_nActive == index)
        m_nActive = -1;
    else if (m_nActive > index)
        --m_nActive;
}
