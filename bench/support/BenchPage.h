// A page of a record sheet made without a sheet, for a benchmark: its controls and its set-up.
#pragma once

#include <wx/window.h>

namespace bench {

template <class Page>
class BenchPage : public Page {
public:
    bool Make(wxWindow* parent)
    {
        if (!this->Create(parent, wxID_ANY))
            return false;
        this->BuildControls();
        this->OnInitDialog();
        return true;
    }
};

} // namespace bench
