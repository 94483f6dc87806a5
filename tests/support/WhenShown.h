// What another workstation does at the moment a message box comes up here, before a
// MessageBoxHook registered earlier records and answers it: two workstations ordered by what
// this one shows (a question answered after the other saved, a wait told while the other holds).
#pragma once

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace testenv {

class WhenShown : public wxModalDialogHook {
public:
    WhenShown() { Register(); }
    ~WhenShown() override { Unregister(); }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

    // `then` runs each time a box whose text starts with `start` comes up.
    void On(const wxString& start, std::function<void()> then) { m_steps.push_back({start, std::move(then)}); }
    void Clear() { m_steps.clear(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            for (const Step& step : m_steps)
                if (box->GetMessage().StartsWith(step.start))
                    step.then();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    struct Step {
        wxString start;
        std::function<void()> then;
    };
    std::vector<Step> m_steps;
};

} // namespace testenv
