/*
 * Answers modal dialogs in place of the user: other dialogs go to onDialog, while message boxes
 * are recorded, told to onMessage and then given a planned or default answer.
 */
#include "MessageBoxHook.h"

#include <gtest/gtest.h>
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
    // Must be worked out before the push, after which the last message is this one.
    const bool again = !m_messages.empty() && m_messages.back() == box->GetMessage();
    m_messages.push_back(box->GetMessage());
    if (onMessage)
        onMessage(box->GetMessage());
    // Looked at after onMessage, so that callback can still plan the answer to this very box.
    if (!m_answers.empty()) {
        m_retries = 0;
        const int id = m_answers.front();
        m_answers.pop_front();
        return id;
    }
    if (box->GetOKLabel() == wxString::FromUTF8("&Riprova")) {
        // A new text restarts at 1, so the fiftieth equal box in a row fails.
        m_retries = again ? m_retries + 1 : 1;
        if (m_retries >= kKeptTrying) {
            ADD_FAILURE() << "a save kept offering Riprova (" << m_retries << " times): " << box->GetMessage();
            m_retries = 0;
            return wxID_CANCEL;
        }
        return wxID_OK;
    }
    m_retries = 0;
    return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
}

} // namespace testenv
