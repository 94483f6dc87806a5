// Catches every modal dialog that a test's code opens (message boxes included): records its
// text and answers it with the next planned answer, or closes it, without showing it.
#pragma once

#include <wx/dialog.h>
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
    // a message box gets wxID_OK (wxID_YES for a yes/no one) and any other dialog wxID_CANCEL;
    // but a "Riprova" box that comes back with the same text kKeptTrying times in a row, each time
    // answered so, is a save trying for ever (a server that stays away): the test fails and the
    // box gets "Annulla", so that the test ends.
    void Answer(int id) { m_answers.push_back(id); }

    // Runs for a dialog that is not a message box; returning wxID_NONE lets it show.
    std::function<int(wxDialog*)> onDialog;
    // Runs for each message box, with its text, while it waits for its answer.
    std::function<void(const wxString&)> onMessage;

    const std::vector<wxString>& messages() const { return m_messages; }
    bool saw(const wxString& text) const;
    wxString last() const { return m_messages.empty() ? wxString() : m_messages.back(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    static constexpr int kKeptTrying = 50;
    std::deque<int> m_answers;
    int m_retries = 0; // "Riprova" boxes of the same text answered in a row without a planned answer
    std::vector<wxString> m_messages;
};

// Lets the next modal dialog of type D show for real and, once its loop runs, calls `drive`
// with it; a dialog still up afterwards is ended with Cancel. Other dialogs go to `others`
// (message boxes to the hook's answers).
template <class D>
void DriveNextModal(MessageBoxHook& hook, std::function<void(D&)> drive, std::function<int(wxDialog*)> others = nullptr)
{
    hook.onDialog = [drive, others](wxDialog* dialog) -> int {
        if (auto* target = dynamic_cast<D*>(dialog)) {
            dialog->CallAfter([target, drive] {
                drive(*target);
                if (target->IsModal())
                    target->EndModal(wxID_CANCEL);
            });
            return wxID_NONE;
        }
        return others ? others(dialog) : static_cast<int>(wxID_CANCEL);
    };
}

} // namespace testenv
