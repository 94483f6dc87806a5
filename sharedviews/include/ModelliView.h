// The template view: shows the template document in its frame.
#pragma once

#include <wx/docview.h>

class CModelliView : public wxView {
public:
    CModelliView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    // The frame keeps the title its owner gives it: a document's new name does not retitle it.
    void OnChangeFilename() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliView);
};
