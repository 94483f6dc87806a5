// The accounts view in the test host: "conti" shows the host company's chart of accounts
// (--set mode=2 the cost centres, 3 to 5 the reclassification trees) in a pane with a
// horizontal scroll bar that mirrors the view's column offset and drives it. With --quit it
// closes once the view has been filled and painted; otherwise it stays until the frame closes.
// Prints the number of items, the title and the shown rows (depth, complete code and name).
// WM_UPDATEREG (7, account) reaches the view shown. Every frame of the host answers a request
// for an account's card (VIEW_KIND 70: WM_RECORDNEW under a parent, WM_RECORDOPEN of an
// account) through the chart of accounts shown, or an invisible one when none is, unless the
// run scripts that answer; --set carta=<name>,<code> fills in the card that opens and presses OK.
#include "HostRegistry.h"

#include "Gui.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "accounting/ContiDialog.h"
#include "accounting/ContiView.h"

#include <wx/aui/framemanager.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>

namespace shvwhost {

namespace {

// The chart of accounts the "conti" factory shows, while it does.
CContiView* s_shownChart = nullptr;

// The user of --set carta=<name>,<code>: once the account card shows, its name and code are
// typed in and OK is pressed. The card opens after this is asked for, so it looks again every
// 50 ms for a while.
void FillAccountCard(const wxString& card)
{
    static wxTimer timer;
    static int tries = 0;
    tries = 200;
    timer.Bind(wxEVT_TIMER, [card](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CContiDialog*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            timer.Stop();
            auto* nome = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CContiDialog::IDC_EDIT_NOME));
            auto* codice = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CContiDialog::IDC_EDIT_CODICE));
            if (nome && codice) {
                nome->ChangeValue(card.BeforeFirst(','));
                codice->ChangeValue(card.AfterFirst(','));
            }
            Press(dialog->FindWindow(wxID_OK), wxEVT_BUTTON, wxID_OK);
            return;
        }
        if (--tries <= 0)
            timer.Stop();
    });
    timer.Start(50);
}

// The card of an account, as the chart of accounts opens it.
LRESULT OpenAccountCard(HostContext& context, UINT message, LPARAM lParam)
{
    // The wait below lets queued events run, a --quit among them.
    CCardInProgress card;
    // A card shown before the window manager maps the frame would end up below it.
    testenv::MappedOnScreen(context.frame);
    CContiView* view = s_shownChart && s_shownChart->m_nMode == 1 ? s_shownChart : nullptr;
    std::unique_ptr<CContiView> hidden;
    if (!view) {
        hidden = std::make_unique<CContiView>();
        hidden->m_session = &context.session;
        hidden->m_lIDDitta = context.company;
        hidden->m_stFrom = context.from;
        hidden->m_stTo = context.to;
        hidden->m_nMode = 1;
        hidden->Create(&context.frame);
        hidden->GetWindow()->Hide();
        hidden->OnInitialUpdate();
        view = hidden.get();
    }
    if (const wxString card = context.Member("carta"); !card.empty())
        FillAccountCard(card);
    return message == WM_RECORDNEW ? view->OnNewVal(lParam) : view->OnOpenVal(lParam);
}

const bool s_cardRegistered = [] {
    RegisterFrameSetup([](HostContext& context) {
        HostContext* shared = &context;
        context.frame.SetCardOpener(VIEW_KIND_SCHEDACONTO, [shared](UINT message, LPARAM lParam) {
            // A run that scripts the card's answer (--answer-new 70=<id>) means it: the suites
            // of other dialogs cannot fill in a real card.
            LRESULT answer = 0;
            if (shared->frame.FindScriptedAnswer(message, VIEW_KIND_SCHEDACONTO, answer))
                return answer;
            return OpenAccountCard(*shared, message, lParam);
        });
    });
    return true;
}();

// The pane whose horizontal bar mirrors the view's column offset.
class CContiPane : public wxPanel {
public:
    CContiPane(wxWindow* parent, CContiView& view)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL)
        , m_view(view)
    {
        const std::pair<wxEventType, int> codes[] = {
            {wxEVT_SCROLLWIN_LINEUP, conti::LineLeft},        {wxEVT_SCROLLWIN_LINEDOWN, conti::LineRight},
            {wxEVT_SCROLLWIN_PAGEUP, conti::PageLeft},        {wxEVT_SCROLLWIN_PAGEDOWN, conti::PageRight},
            {wxEVT_SCROLLWIN_TOP, conti::LeftEnd},            {wxEVT_SCROLLWIN_BOTTOM, conti::RightEnd},
            {wxEVT_SCROLLWIN_THUMBTRACK, conti::ThumbTrack},  {wxEVT_SCROLLWIN_THUMBRELEASE, conti::ThumbPosition},
        };
        for (const auto& [type, code] : codes) {
            const int scroll = code;
            Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this, scroll](wxScrollWinEvent& event) {
                if (event.GetOrientation() == wxHORIZONTAL)
                    m_view.OnHScroll(scroll, event.GetPosition());
            });
        }
    }

private:
    CContiView& m_view;
};

const bool s_contiRegistered = [] {
    HostFactory conti;
    conti.kind = HostFactory::Kind::Dialog;
    conti.run = [](HostContext& context) {
        testenv::CTestFrame& frame = context.frame;
        wxClassInfo* info = wxClassInfo::FindClass("CContiView");
        std::unique_ptr<CContiView> view(info ? dynamic_cast<CContiView*>(info->CreateObject()) : nullptr);
        if (!view)
            return 1;
        view->m_session = &context.session;
        view->m_lIDDitta = context.company;
        view->m_stFrom = context.from;
        view->m_stTo = context.to;
        view->m_nMode = wxAtoi(context.Member("mode", "1"));

        auto* pane = new CContiPane(&frame, *view);
        view->m_pScrollWnd = pane;
        view->Create(pane);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view->GetWindow(), 1, wxEXPAND);
        pane->SetSizer(sizer);
        frame.GetAuiManager().AddPane(pane, wxAuiPaneInfo().CenterPane());
        frame.GetAuiManager().Update();
        frame.SetActiveView(view->GetWindow());
        frame.SetUpdateRegTarget(VIEW_KIND_CONTI, view->GetWindow());
        s_shownChart = view.get();
        view->OnInitialUpdate();
        SendMessage(view->GetWindow(), WM_UPDATETITLE);
        view->GetWindow()->SetFocus();

        context.print(wxString::Format("voci %ld", static_cast<long>(SendMessage(view->GetWindow(), WM_UPDATENUMBER))));
        context.print("titolo " + frame.GetTitle());
        CContiTree& tree = view->GetTree();
        for (auto* item = tree.GetNextVisible(tree.GetFirstRoot()); item; item = tree.GetNextVisible(item))
            context.print(wxString::Format("riga %d %s %s", CContiTree::GetDepth(item), item->GetText(1), item->GetText(0)));

        StayUntilClosed(context);
        // The widths are written when the view goes.
        s_shownChart = nullptr;
        frame.SetUpdateRegTarget(VIEW_KIND_CONTI, nullptr);
        frame.GetAuiManager().DetachPane(pane);
        view.reset();
        return 0;
    };
    RegisterFactory("conti", std::move(conti));
    return true;
}();

} // namespace

} // namespace shvwhost
