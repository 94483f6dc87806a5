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
