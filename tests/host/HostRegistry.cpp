/*
 * Keeps the tables in which the host's works enter themselves by name, and gives them shared
 * helpers for waiting, side lists, cards and fixture data. Static initialisers in other sources
 * fill both tables before the program's main code runs; the host then looks up factories and
 * applies the frame setups to its context. The card counter and the single answer timer are shared
 * by the whole process and have no locking, so they belong to the GUI thread.
 */
#include "HostRegistry.h"

#include "DocumentsFixture.h"

#include "TestFrame.h"
#include "ViewProtocol.h"

#include "ui/ListCtrl.h"

#include <wx/aui/framemanager.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <wx/app.h>
#include <wx/evtloop.h>

#include <algorithm>

namespace shvwhost {

wxString HostContext::Member(const wxString& name, const wxString& fallback) const
{
    const auto found = members.find(name);
    return found == members.end() ? fallback : found->second;
}

std::map<wxString, HostFactory>& Factories()
{
    // Built on the first call, so a static initialiser in another source can register whatever
    // order the sources are initialised in.
    static std::map<wxString, HostFactory> factories;
    return factories;
}

void RegisterFactory(const wxString& name, HostFactory factory)
{
    // A name registered twice keeps the later factory.
    Factories()[name] = std::move(factory);
}

void StayUntilClosed(HostContext& context)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Without an active loop nothing would deliver the close event, so this case takes the short
    // path too.
    if (context.Member("quit") == "1" || !loop) {
        for (int i = 0; i < 20; ++i)
            wxYield();
        return;
    }
    // A nested loop holds the caller here until the frame closes; RunPrimaNota, for one, saves its
    // layout and replaces the view only after this returns.
    wxGUIEventLoop own;
    context.frame.Bind(wxEVT_CLOSE_WINDOW, [&own](wxCloseEvent& event) {
        own.Exit();
        // Skipped so that the frame's own close handling still runs.
        event.Skip();
    });
    own.Run();
}

namespace {

// A count rather than a flag: with two cards nested, closing the inner one leaves 1 and Any()
// stays true.
int s_cardsInProgress = 0;

} // namespace

CCardInProgress::CCardInProgress()
{
    ++s_cardsInProgress;
}

CCardInProgress::~CCardInProgress()
{
    --s_cardsInProgress;
}

bool CCardInProgress::Any()
{
    return s_cardsInProgress > 0;
}

namespace {

std::vector<std::function<void(HostContext&)>>& FrameSetups()
{
    static std::vector<std::function<void(HostContext&)>> setups;
    return setups;
}

} // namespace

void RegisterFrameSetup(std::function<void(HostContext& context)> setup)
{
    FrameSetups().push_back(std::move(setup));
}

void RunFrameSetups(HostContext& context)
{
    for (const auto& setup : FrameSetups())
        setup(context);
}

std::vector<CListCtrl*> AddSideLists(testenv::CTestFrame& frame, CListCtrl& list,
                                     const std::vector<std::pair<wxString, std::vector<wxString>>>& sides)
{
    auto* pane = new wxPanel(&frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    std::vector<CListCtrl*> lists;
    for (size_t i = 0; i < sides.size(); ++i) {
        auto* side = new CListCtrl(pane, wxID_ANY, wxDefaultPosition, wxSize(120, 140), LVS_REPORT | LVS_SHOWSELALWAYS);
        side->SetName(sides[i].first);
        // Each column as wide as its title (and a date), a description wider.
        const std::vector<wxString>& columns = sides[i].second;
        for (size_t c = 0; c < columns.size(); ++c) {
            // A title 50 pixels wide gives 74, raised to 90; one of 100 gives 124.
            const int width = columns[c] == "Descrizione" ? 140 : std::max(90, side->GetTextExtent(columns[c]).x + 24);
            side->InsertColumn(static_cast<int>(c), columns[c], LVCFMT_LEFT, width);
        }
        sizer->Add(side, 1, wxEXPAND | wxALL, 2);
        const WPARAM which = i + 1;
        // `which` is copied because the loop has moved on when a click comes; `list` is held by
        // reference and must outlive the side lists.
        side->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&list, which](wxListEvent& event) {
            SendMessage(&list, WM_LISTDBLCLK, which, event.GetIndex());
        });
        lists.push_back(side);
    }
    pane->SetSizer(sizer);
    frame.GetAuiManager().AddPane(pane, wxAuiPaneInfo().Bottom().MinSize(wxSize(-1, 150)).CaptionVisible(false));
    frame.GetAuiManager().Update();
    return lists;
}

void RouteCards(testenv::CTestFrame& frame, CListCtrl& list, int kind)
{
    frame.SetCardOpener(kind, [&list, kind](UINT asked, LPARAM lParam) {
        // Refreshed first, so the card request meets current rows; the list's answer goes back to
        // the asking window.
        SendMessage(&list, WM_UPDATEALLDATA, static_cast<WPARAM>(kind), 0);
        return SendMessage(&list, asked, 0, lParam);
    });
}

} // namespace shvwhost

#include "ListViewEx.h"
#include "ui/ListCtrl.h"

namespace shvwhost {

// Unlike AddSideLists, this sends no double clicks and leaves placing the list to the caller.
CListCtrl* RegisterSideList(wxWindow* parent, const wxString& title, const std::vector<const char*>& columns, int width)
{
    auto* list = new CListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 140), LVS_REPORT | LVS_SHOWSELALWAYS);
    list->SetName(title);
    for (size_t c = 0; c < columns.size(); ++c)
        list->InsertColumn(static_cast<int>(c), columns[c], LVCFMT_LEFT, width);
    return list;
}

} // namespace shvwhost

#include "PropSheetEx.h"

#include <wx/timer.h>

namespace shvwhost {

void AnswerCard(const wxString& title, const wxString& answer)
{
    static wxTimer timer;
    static int tries = 0;
    static bool bound = false;
    static wxString pressed;
    static wxString wanted;
    pressed = answer;
    wanted = title;
    // 200 looks at 50 ms give the card about ten seconds to appear. A second call before then
    // replaces the awaited title and answer.
    tries = 200;
    if (!bound)
        timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* sheet = dynamic_cast<CPropSheetEx*>(window);
                // A sheet with the right title that is not yet modal is passed over and found at a
                // later tick.
                if (!sheet || !sheet->IsModal() || sheet->GetTitle() != wanted)
                    continue;
                timer.Stop();
                // Posted, so the press is handled after this timer handler has returned. Any
                // answer but "ok" cancels.
                PostMessage(sheet, PSM_PRESSBUTTON, pressed == "ok" ? PSBTN_OK : PSBTN_CANCEL, 0);
                return;
            }
            if (--tries <= 0)
                timer.Stop();
        });
    bound = true;
    timer.Start(50);
}

bool UseDocumentsFixture(HostContext& context, long& ditta, testenv::DocumentsFixture* built)
{
    if (context.Member("fixture") != "documenti")
        return true;
    testenv::DocumentsFixture fixture;
    std::string error;
    if (!fixture.Build(context.session, error)) {
        context.print("fixture non creata: " + wxString::FromUTF8(error));
        return false;
    }
    // Set only after a successful build, so a failure leaves the caller's company as it was.
    ditta = context.Member("ditta") == "vuota" ? fixture.dittaVuota : fixture.ditta;
    context.print(wxString::Format("ditta-documenti %ld", ditta));
    if (built)
        *built = fixture;
    return true;
}

} // namespace shvwhost
