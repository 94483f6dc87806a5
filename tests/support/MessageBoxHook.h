// Catches every modal dialog that a test's code opens (message boxes included): records its
// text and answers it with the next planned answer, or closes it, without showing it.
#pragma once

#include <wx/modalhook.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <vector>

class wxDialog;

namespace testenv {

class MessageBoxHook : public wxModalDialogHook {
public:
    MessageBoxHook() { Register(); }
    ~MessageBoxHook() override { Unregister(); }

    // Answers to give, in order (wxID_YES, wxID_NO, wxID_OK, wxID_CANCEL). When none is left,
    // a message box gets wxID_OK (wxID_YES for a yes/no one) and any other dialog wxID_CANCEL.
    void Answer(int id) { m_answers.push_back(id); }

    // Runs for a dialog that is not a message box; returning wxID_NONE lets it show.
    std::function<int(wxDialog*)> onDialog;

    const std::vector<wxString>& messages() const { return m_messages; }
    bool saw(const wxString& text) const;
    wxString last() const { return m_messages.empty() ? wxString() : m_messages.back(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::deque<int> m_answers;
    std::vector<wxString> m_messages;
};

} // namespace testenv
