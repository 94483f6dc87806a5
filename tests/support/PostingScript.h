// The invoice posting's window part, scripted for tests: the register choices in order (0 when
// none is left), the notices shown (the box ticked or not), and the failures it was told.
#pragma once

#include "docviews/FatturaPosting.h"

#include <deque>
#include <vector>

namespace testenv {

class PostingScript : public docviews::PostingHost {
public:
    std::deque<LONG> choices;
    std::vector<wxString> notices;
    bool tick = false;
    std::vector<HRESULT> errors;
    int linkedFailures = 0;

    LONG ChooseAna(LONG) override
    {
        if (choices.empty())
            return 0;
        const LONG c = choices.front();
        choices.pop_front();
        return c;
    }
    bool ShowNotice(const wxString& text) override
    {
        notices.push_back(text);
        return tick;
    }
    void ReportError(HRESULT hr) override { errors.push_back(hr); }
    void ReportLinkedFailure() override { ++linkedFailures; }
};

} // namespace testenv
