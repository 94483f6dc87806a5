/*
 * Carries numbered messages to an event handler, at once or through its queue. SendMessage runs
 * Deliver directly on the main thread; elsewhere it queues the same delivery and blocks on a
 * future for the result. FindActiveView supplies a window to address.
 */
#include "win/message.h"

#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/window.h>

#include <future>

wxDEFINE_EVENT(wxEVT_VMR_MESSAGE, VmrMessageEvent);

VmrMessageEvent::VmrMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : wxEvent(static_cast<int>(message), wxEVT_VMR_MESSAGE), m_wParam(wParam), m_lParam(lParam)
{
}

namespace {

LRESULT Deliver(wxEvtHandler* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    VmrMessageEvent event(message, wParam, lParam);
    if (auto* window = dynamic_cast<wxWindow*>(target))
        event.SetEventObject(window);
    // SafelyProcessEvent: a handler's exception must not unwind through the caller's window.
    target->SafelyProcessEvent(event);
    return event.GetResult();
}

} // namespace

LRESULT SendMessage(wxEvtHandler* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!target)
        return 0;
    if (wxIsMainThread())
        return Deliver(target, message, wParam, lParam);

    std::promise<LRESULT> result;
    auto future = result.get_future();
    // Capturing by reference works because this frame stays blocked in get() until the queued call
    // has produced its value.
    target->CallAfter([&] { result.set_value(Deliver(target, message, wParam, lParam)); });
    return future.get();
}

void PostMessage(wxEvtHandler* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!target)
        return;
    // The queue takes ownership of the event and deletes it after processing.
    target->QueueEvent(new VmrMessageEvent(message, wParam, lParam));
}

IActiveViewFrame::~IActiveViewFrame() = default;

wxWindow* FindActiveView(wxWindow* start)
{
    wxWindow* window = start ? start : HostMainWindow();
    // The nearest frame ends the search, even when it has no active view.
    for (; window; window = window->GetParent())
        if (auto* frame = dynamic_cast<IActiveViewFrame*>(window))
            return frame->GetActiveViewWindow();
    return nullptr;
}
