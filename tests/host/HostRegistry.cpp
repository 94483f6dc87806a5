#include "HostRegistry.h"

#include "TestFrame.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace shvwhost {

wxString HostContext::Member(const wxString& name, const wxString& fallback) const
{
    const auto found = members.find(name);
    return found == members.end() ? fallback : found->second;
}

std::map<wxString, HostFactory>& Factories()
{
    static std::map<wxString, HostFactory> factories;
    return factories;
}

void RegisterFactory(const wxString& name, HostFactory factory)
{
    Factories()[name] = std::move(factory);
}

void StayUntilClosed(HostContext& context)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (context.Member("quit") == "1" || !loop) {
        for (int i = 0; i < 20; ++i)
            wxYield();
        return;
    }
    wxGUIEventLoop own;
    context.frame.Bind(wxEVT_CLOSE_WINDOW, [&own](wxCloseEvent& event) {
        own.Exit();
        event.Skip();
    });
    own.Run();
}

namespace {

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

} // namespace shvwhost

#include "ListViewEx.h"
#include "ui/ListCtrl.h"

namespace shvwhost {

void SetUpRegisterView(CListViewEx& view, HostContext& context, CObArray& layout)
{
    view.m_pColumns = &layout;
    view.m_session = context.session;
    view.m_nIDDitta = context.company;
    view.m_stFrom.wYear = static_cast<WORD>(context.from.year);
    view.m_stFrom.wMonth = context.from.month;
    view.m_stFrom.wDay = context.from.day;
    view.m_stTo.wYear = static_cast<WORD>(context.to.year);
    view.m_stTo.wMonth = context.to.month;
    view.m_stTo.wDay = context.to.day;
}

CListCtrl* RegisterSideList(wxWindow* parent, const wxString& title, const std::vector<const char*>& columns, int width)
{
    auto* list = new CListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 140), LVS_REPORT | LVS_SHOWSELALWAYS);
    list->SetName(title);
    for (size_t c = 0; c < columns.size(); ++c)
        list->InsertColumn(static_cast<int>(c), columns[c], LVCFMT_LEFT, width);
    return list;
}

} // namespace shvwhost
