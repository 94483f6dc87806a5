#include "win/notify.h"

#include <wx/window.h>

wxDEFINE_EVENT(wxEVT_VMR_NOTIFY, VmrNotifyEvent);

VmrNotifyEvent::VmrNotifyEvent(wxWindow* from, int idFrom, UINT code)
    : wxNotifyEvent(wxEVT_VMR_NOTIFY, idFrom), m_from(from), m_code(code)
{
    SetEventObject(from);
    // A notification is the parent's business alone; it does not climb further.
    StopPropagation();
}

LRESULT SendNotify(wxWindow* control, UINT code)
{
    if (!control || !control->GetParent())
        return 0;
    VmrNotifyEvent event(control, control->GetId(), code);
    control->GetParent()->GetEventHandler()->SafelyProcessEvent(event);
    return event.GetResult();
}
