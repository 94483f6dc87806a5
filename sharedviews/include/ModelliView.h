// The template view: shows the template document in its frame.
#pragma once

#include <wx/docview.h>

class CModelliView : public wxView {
public:
    CModelliView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliView);
};
