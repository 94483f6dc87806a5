#include "tables/AccountCard.h"

#include "ViewProtocol.h"
#include "win/hostapp.h"
#include "win/message.h"

#include <wx/frame.h>

namespace {

constexpr int kViewKindConto = 70;

} // namespace

wxWindow* CardFrame(const wxWindow* dialog)
{
    wxWindow* window = dialog ? dialog->GetParent() : nullptr;
    while (window && !wxDynamicCast(window, wxFrame))
        window = window->GetParent();
    return window ? window : HostMainWindow();
}

LONG AskAccountCard(const wxWindow* dialog, bool open, LONG conto)
{
    wxWindow* frame = CardFrame(dialog);
    if (!frame)
        return 0;
    return static_cast<LONG>(SendMessage(frame, open ? WM_RECORDOPEN : WM_RECORDNEW, kViewKindConto, conto));
}
