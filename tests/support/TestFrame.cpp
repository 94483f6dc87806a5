/*
 * Plays the main window for GUI tests and feeds its list with synthetic rows. Private messages
 * reach the frame through bindings on wxEVT_VMR_MESSAGE, made by ServeViews or RecordMessages;
 * openers, scripted answers and targets are looked up when a message arrives, so a test may
 * register them later. The frame owns one list view at a time: ShowView and ShowList both begin
 * with DropList, then create the view, put its control in the centre pane, make it active and
 * finish with OnInitialUpdate.
 */
#include "TestFrame.h"

#include "ViewProtocol.h"

#include "utl/ListObject.h"
#include "win/object.h"

#include <wx/app.h>

#include <algorithm>
#include <numeric>

namespace testenv {

namespace {

// One document manager for every test frame of the process. The frame routes events through
// it while it lives, also while its window is being taken down, so it is never deleted.
wxDocManager* TestDocManager()
{
    static wxDocManager* manager = new wxDocManager(0, false);
    return manager;
}

} // namespace

// The getters are const, so the log is mutable. Asking about row 3 twice leaves one entry in asked
// but adds 2 to requests.
void CTestRowSource::Ask(int nItem) const
{
    asked.insert(nItem);
    ++requests;
}

wxString CTestRowSource::GetCellText(int nItem, int nSubItem) const
{
    Ask(nItem);
    // A column without a title still gives a text: with titles {"Code"}, cell (5, 0) reads "Code
    // 5" and cell (5, 1) reads " 5".
    wxString title = nSubItem >= 0 && nSubItem < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(nSubItem)] : wxString();
    return wxString::Format("%s %d", title, nItem);
}

bool CTestRowSource::GetCellColours(int nItem, int, wxColour&, wxColour&) const
{
    Ask(nItem);
    return false;
}

int CTestRowSource::GetItemImage(int nItem) const
{
    Ask(nItem);
    return -1;
}

LPARAM CTestRowSource::GetItemData(int nItem) const
{
    Ask(nItem);
    return keyBase + nItem;
}

UINT CTestRowSource::GetStateImage(int nItem) const
{
    Ask(nItem);
    return checked.count(nItem) ? 2 : 1;
}

CTestFrame::CTestFrame()
{
    CreateFrame(TestDocManager(), wxID_ANY, "Test");
    Show();
    if (wxTheApp)
        wxTheApp->SetTopWindow(this);
}

CTestFrame::~CTestFrame()
{
    // The view goes before the frame's panes and pane manager.
    DropList();
    if (wxTheApp && wxTheApp->GetTopWindow() == this)
        wxTheApp->SetTopWindow(nullptr);
}

bool CTestFrame::PreCreateWindow(CreateParams& params)
{
    // The base goes first, so that the size set here wins over one it may have chosen.
    if (!CModelliFrame::PreCreateWindow(params))
        return false;
    params.size = wxSize(640, 480);
    return true;
}

void CTestFrame::RecordMessages(UINT message)
{
    Bind(
        wxEVT_VMR_MESSAGE,
        [this](VmrMessageEvent& e) { m_messages.push_back({e.GetMessage(), e.GetWParam(), e.GetLParam()}); },
        static_cast<int>(message));
}

void CTestFrame::ServeViews()
{
    for (UINT message : {WM_ENDTRANSACTION, WM_UPDATENUMBER, WM_UPDATEALLDATA, WM_SHOWBAR, WM_ONLINEHELP})
        RecordMessages(message);
    for (UINT message : {WM_RECORDNEW, WM_RECORDOPEN})
        Bind(wxEVT_VMR_MESSAGE, &CTestFrame::OnCardMessage, this, static_cast<int>(message));
    Bind(wxEVT_VMR_MESSAGE, &CTestFrame::OnUpdateReg, this, static_cast<int>(WM_UPDATEREG));
}

// An opener takes both card messages of its kind and wins over a scripted answer. With 50 scripted
// for WM_RECORDOPEN of kind 3 and no opener, that message answers 50 and WM_RECORDNEW of kind 3
// answers 0.
void CTestFrame::OnCardMessage(VmrMessageEvent& event)
{
    const int kind = static_cast<int>(event.GetWParam());
    LRESULT answer = 0;
    if (auto opener = m_openers.find(kind); opener != m_openers.end())
        answer = opener->second(event.GetMessage(), event.GetLParam());
    else if (auto scripted = m_scripted.find({event.GetMessage(), kind}); scripted != m_scripted.end())
        answer = scripted->second;
    event.SetResult(answer);
    // Recorded after the opener has run, so messages the opener causes stand earlier in the list
    // than the one that started it.
    m_messages.push_back({event.GetMessage(), event.GetWParam(), event.GetLParam(), answer});
}

void CTestFrame::OnUpdateReg(VmrMessageEvent& event)
{
    LRESULT answer = 0;
    // A null target counts as none. The pointer is not owned, so the target must outlive its
    // registration.
    if (auto target = m_regTargets.find(static_cast<int>(event.GetWParam())); target != m_regTargets.end() && target->second)
        answer = SendMessage(target->second, WM_UPDATEREG, event.GetWParam(), event.GetLParam());
    event.SetResult(answer);
    m_messages.push_back({WM_UPDATEREG, event.GetWParam(), event.GetLParam(), answer});
}

// The pane manager and the document manager must let go while the control and the view still
// exist. Without a view this does nothing.
void CTestFrame::DropList()
{
    if (m_pListView && m_pListView->HasListCtrl())
        GetAuiManager().DetachPane(&m_pListView->GetListCtrl());
    if (m_pListView)
        TestDocManager()->ActivateView(m_pListView.get(), false);
    m_pListView.reset();
}

CListView& CTestFrame::ShowView(std::unique_ptr<CListView> view, wxDocument* document)
{
    DropList();
    m_pListView = std::move(view);
    if (document)
        m_pListView->SetDocument(document);
    m_pListView->SetFrame(this);
    m_pListView->Create(this, wxID_ANY);
    CListCtrl& list = m_pListView->GetListCtrl();
    GetAuiManager().AddPane(&list, wxAuiPaneInfo().CenterPane());
    GetAuiManager().Update();
    SetActiveViewWindow(&list);
    // A document made outside a document template has no manager of its own to tell.
    TestDocManager()->ActivateView(m_pListView.get(), true);
    m_pListView->OnInitialUpdate();
    return *m_pListView;
}

CListView& CTestFrame::ShowList(const CObArray& layout, int rowCount)
{
    DropList();

    struct Shown {
        const CListObject* column;
        UINT order;
    };
    std::vector<Shown> shown;
    for (INT_PTR i = 0; i < layout.GetSize(); ++i) {
        auto* column = static_cast<const CListObject*>(layout.GetAt(i));
        if (column && column->m_bVisible)
            shown.push_back({column, column->m_nOrder});
    }

    // A virtual list, as the program's lists are.
    class VirtualListView : public CListView {
    public:
        bool PreCreateWindow(CreateParams& params) override
        {
            // Set before the control is made: with LVS_OWNERDATA it stores no rows and asks the
            // row source for them.
            params.listStyle |= LVS_OWNERDATA | LVS_SHOWSELALWAYS;
            return CListView::PreCreateWindow(params);
        }
    };
    m_pListView = std::make_unique<VirtualListView>();
    m_pListView->SetFrame(this);
    m_pListView->Create(this, wxID_ANY);
    CListCtrl& list = m_pListView->GetListCtrl();
    list.SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    m_source.titles.clear();
    for (size_t i = 0; i < shown.size(); ++i) {
        list.InsertColumn(static_cast<int>(i), shown[i].column->m_strTitle, LVCFMT_LEFT, static_cast<int>(shown[i].column->m_nWidth));
        m_source.titles.push_back(shown[i].column->m_strTitle);
    }
    std::vector<int> order(shown.size());
    std::iota(order.begin(), order.end(), 0);
    // Maps position to column: display orders 2, 0, 1 turn 0, 1, 2 into 1, 2, 0, so column 1 comes
    // first. Being stable, the sort keeps layout order for equal orders.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return shown[static_cast<size_t>(a)].order < shown[static_cast<size_t>(b)].order; });
    list.SetColumnOrderArray(order);
    // The source is a member declared before the view, so it is destroyed after it.
    list.SetRowSource(&m_source);
    list.SetItemCountEx(rowCount);

    GetAuiManager().AddPane(&list, wxAuiPaneInfo().CenterPane());
    GetAuiManager().Update();
    SetActiveViewWindow(&list);
    m_pListView->OnInitialUpdate();
    return *m_pListView;
}

} // namespace testenv
