// Private window messages: a number from WM_USER up, a wParam, an lParam and a result.
//
// A message is one custom wx event (wxEVT_VMR_MESSAGE) whose id is the message number, so
// that a window binds its handlers per number, in its event table or with BindMessage.
// SendMessage processes the event at once on the target and returns the handler's result
// (0 when nobody handles it); PostMessage queues it, so it arrives after the current
// handler has returned. Messages never travel up to parent windows, as window messages
// don't. A worker thread may post; a send from a worker waits for the main thread.
#pragma once

#include "win/types.h"

#include <wx/event.h>

constexpr UINT WM_USER = 0x0400;

class VmrMessageEvent : public wxEvent {
public:
    VmrMessageEvent(UINT message = 0, WPARAM wParam = 0, LPARAM lParam = 0);

    UINT GetMessage() const { return static_cast<UINT>(GetId()); }
    WPARAM GetWParam() const { return m_wParam; }
    LPARAM GetLParam() const { return m_lParam; }
    LRESULT GetResult() const { return m_result; }
    void SetResult(LRESULT result) { m_result = result; }

    wxEvent* Clone() const override { return new VmrMessageEvent(*this); }

private:
    WPARAM m_wParam;
    LPARAM m_lParam;
    LRESULT m_result = 0;
};

wxDECLARE_EVENT(wxEVT_VMR_MESSAGE, VmrMessageEvent);

typedef void (wxEvtHandler::*VmrMessageEventFunction)(VmrMessageEvent&);
#define VmrMessageEventHandler(func) wxEVENT_HANDLER_CAST(VmrMessageEventFunction, func)

// Event-table entry: ON_VMR_MESSAGE(WM_UPDATETITLE, CMyView::OnUpdateTitleMsg), the handler
// taking a VmrMessageEvent& and setting its result.
#define ON_VMR_MESSAGE(message, func) \
    wx__DECLARE_EVT1(wxEVT_VMR_MESSAGE, message, VmrMessageEventHandler(func))

// Binds a handler written as the class library writes them: LRESULT OnX(WPARAM, LPARAM).
template <class Window, class Handler>
void BindMessage(Window* window, UINT message, LRESULT (Handler::*method)(WPARAM, LPARAM))
{
    window->Bind(
        wxEVT_VMR_MESSAGE,
        [window, method](VmrMessageEvent& e) { e.SetResult((static_cast<Handler*>(window)->*method)(e.GetWParam(), e.GetLParam())); },
        static_cast<int>(message));
}

LRESULT SendMessage(wxEvtHandler* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostMessage(wxEvtHandler* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

class wxWindow;

// A frame that shows views names the window of its active view, so that windows opened over
// it (a record sheet's navigation, for instance) can send the view its protocol messages. Each
// frame class with views implements it; nothing else is needed to be found.
class IActiveViewFrame {
public:
    virtual ~IActiveViewFrame();
    // The active view's window, or null when the frame shows none.
    virtual wxWindow* GetActiveViewWindow() const = 0;
};

// Walks the parent chain from `start` (the application's top window when start is null) to
// the first window that is an IActiveViewFrame and returns its active view; null when the
// chain reaches no such frame or the frame has no active view.
wxWindow* FindActiveView(wxWindow* start);
