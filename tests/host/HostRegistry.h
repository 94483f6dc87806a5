// What the test host opens by name: each work of the libraries registers a factory here, a
// view (made through the class registry and given the host's session, company and period) or
// a dialog (built with members from the command line, run modally, its result and members
// read back printed).
#pragma once

#include "db/Session.h"
#include "ui/ListCtrl.h"
#include "win/oledate.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CListView;
class wxDialog;
namespace testenv {
class CTestFrame;
struct DocumentsFixture;
}

namespace shvwhost {

// What a factory gets from the host.
struct HostContext {
    db::CSession& session;
    long company = 0;
    DBTIMESTAMP from, to;          // the data-filter period
    testenv::CTestFrame& frame;
    std::map<wxString, wxString> members; // --set name=value
    // Prints one line of the result (stdout), for the tests that run the host.
    std::function<void(const wxString&)> print;

    wxString Member(const wxString& name, const wxString& fallback = wxString()) const;
};

struct HostFactory {
    enum class Kind { View, Dialog };
    Kind kind = Kind::View;
    // View: the class registry's name of the view and what sets its members before the
    // first update; the kinds of WM_UPDATEREG it takes (7 accounts, 15 first-note entries).
    wxString className;
    std::function<void(CListView& view, HostContext& context)> setUp;
    std::vector<int> updateRegKinds;
    // Dialog: builds it, runs it modally, prints its result and members; the exit code.
    std::function<int(HostContext& context)> run;
};

// The factories by name, in name order.
std::map<wxString, HostFactory>& Factories();
void RegisterFactory(const wxString& name, HostFactory factory);

// What the frame gets before any factory runs: the card openers that the libraries' own
// cards answer (VIEW_KIND 70, an account's card, by the chart of accounts).
void RegisterFrameSetup(std::function<void(HostContext& context)> setup);
void RunFrameSetups(HostContext& context);

// What the table dialogs' factories share: the dialog run modally over the frame, and the
// printed result, the key read back and whether a transaction is still running.
int ShowOnTop(wxDialog& dialog);
// What the views shown by a dialog-kind factory share: with --set quit=1 (or no running loop)
// a few passes of pending events, else a loop of their own until the frame closes.
void StayUntilClosed(HostContext& context);

// While one lives, a card that a view asked the frame for is being opened or is open: the host
// does not end under it (--quit waits), even while the card's opening lets events through.
class CCardInProgress {
public:
    CCardInProgress();
    ~CCardInProgress();
    CCardInProgress(const CCardInProgress&) = delete;
    CCardInProgress& operator=(const CCardInProgress&) = delete;
    static bool Any();
};
int Report(HostContext& context, int result, const char* member, long key);
// A click on a button or a toolbar tool of a dialog, as the user's (type wxEVT_BUTTON or wxEVT_TOOL).
void Press(wxWindow* source, wxEventType type, int id);

// The side lists of a register view, under the frame's list: a report list for each entry (its
// name and the titles of its columns, each as wide as its title), a double click on one sent to
// the view's list as WM_LISTDBLCLK with the side list's number (from 1) and the row.
std::vector<CListCtrl*> AddSideLists(testenv::CTestFrame& frame, CListCtrl& list,
                                     const std::vector<std::pair<wxString, std::vector<wxString>>>& sides);
// Cards of a register's kind that other windows ask the frame for: the list is refreshed with
// WM_UPDATEALLDATA (kind, 0), then asked.
void RouteCards(testenv::CTestFrame& frame, CListCtrl& list, int kind);

// --set fixture=documenti: the documents' fixture built on the host's session, its company in
// `ditta` (with --set ditta=vuota the company without causals) and printed ("ditta-documenti
// N"). True without the option (ditta unchanged); false, with the reason printed, when it
// cannot be built. `built`, when given, receives the fixture.
bool UseDocumentsFixture(HostContext& context, long& ditta, testenv::DocumentsFixture* built = nullptr);

} // namespace shvwhost

namespace shvwhost {

// What a register view takes from the host before it is shown: the session, the company and the
// period, to the end of its last day.
template <class View>
void GiveHostData(View& view, HostContext& context)
{
    view.m_session = context.session;
    view.m_nIDDitta = context.company;
    view.m_stFrom.wYear = static_cast<WORD>(context.from.year);
    view.m_stFrom.wMonth = context.from.month;
    view.m_stFrom.wDay = context.from.day;
    view.m_stTo.wYear = static_cast<WORD>(context.to.year);
    view.m_stTo.wMonth = context.to.month;
    view.m_stTo.wDay = context.to.day;
    view.m_stTo.wHour = 23;
    view.m_stTo.wMinute = 59;
    view.m_stTo.wSecond = 59;
}

// Prints what a register view shows once filled: its number of rows, the frame's title and up
// to 50 rows by their first two columns.
template <class View>
void PrintShownRows(View& view, HostContext& context, const wxString& title)
{
    const int count = view.GetListCtrl().GetItemCount();
    context.print(wxString::Format("voci %d", count));
    context.print("titolo " + title);
    for (int r = 0; r < count && r < 50; ++r)
        context.print("riga " + view.GetCellText(r, 0) + " " + view.GetCellText(r, 1));
}

} // namespace shvwhost

class CListCtrl;
class CObArray;
class wxWindow;

namespace shvwhost {

// A register view's side list of report columns, each of this width.
CListCtrl* RegisterSideList(wxWindow* parent, const wxString& title, const std::vector<const char*>& columns, int width);

} // namespace shvwhost

namespace shvwhost {

// --set carta-...=ok|annulla: once the modal card titled `title` shows, its OK (or Annulla) is
// pressed. The card opens after this is asked for, so it looks again every 50 ms for a while.
void AnswerCard(const wxString& title, const wxString& answer);

} // namespace shvwhost
