#include "MessageBoxHook.h"

#include <wx/msgdlg.h>

namespace testenv {

bool MessageBoxHook::saw(const wxString& text) const
{
    for (const auto& m : m_messages)
        if (m == text)
            return true;
    return false;
}

int MessageBoxHook::Enter(wxDialog* dialog)
{
    // C++ RTTI: wxMessageDialogBase has no wx class info of its own, so wxDynamicCast would
    // take every dialog for a message box.
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (!box) {
        if (onDialog)
            return onDialog(dialog);
        return wxID_CANCEL;
    }
    m_messages.push_back(box->GetMessage());
    if (onMessage)
        onMessage(box->GetMessage());
    if (!m_answers.empty()) {
        const int id = m_answers.front();
        m_answers.pop_front();
        return id;
    }
    return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
}

} // namespace testenv
