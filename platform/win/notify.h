// Control notifications with a code (the NMHDR of a notification message): the control, its
// id and the code go to the control's parent only, as the parent's handler is the one place
// that acts on them. The event's id is the control id; the handler reads the code.
#pragma once

#include "win/types.h"

#include <wx/event.h>

class wxWindow;

class VmrNotifyEvent : public wxNotifyEvent {
public:
    VmrNotifyEvent(wxWindow* from = nullptr, int idFrom = 0, UINT code = 0);

    wxWindow* GetFrom() const { return m_from; }
    int GetIdFrom() const { return GetId(); }
    UINT GetCode() const { return m_code; }
    LRESULT GetResult() const { return m_result; }
    void SetResult(LRESULT result) { m_result = result; }

    wxEvent* Clone() const override { return new VmrNotifyEvent(*this); }

private:
    wxWindow* m_from;
    UINT m_code;
    LRESULT m_result = 0;
};

wxDECLARE_EVENT(wxEVT_VMR_NOTIFY, VmrNotifyEvent);

// Sends the notification to the control's parent (nothing when it has none) and returns the
// handler's result.
LRESULT SendNotify(wxWindow* control, UINT code);

// Binds a handler of one code from one control: void OnX(VmrNotifyEvent&). Other codes pass on.
template <class Window, class Handler>
void BindNotify(Window* window, UINT code, int idFrom, void (Handler::*method)(VmrNotifyEvent&))
{
    window->Bind(
        wxEVT_VMR_NOTIFY,
        [window, code, method](VmrNotifyEvent& e) {
            if (e.GetCode() == code)
                (static_cast<Handler*>(window)->*method)(e);
            else
                e.Skip();
        },
        idFrom);
}
