// The template frame: the main window of a host program built on the template document.
#pragma once

#include <wx/docview.h>

class CModelliFrame : public wxDocParentFrame {
public:
    CModelliFrame() = default;

    // Makes the window; the single-document template calls it when it creates the frame.
    virtual bool CreateFrame(wxDocManager* manager, wxWindowID id, const wxString& title)
    {
        return wxDocParentFrame::Create(manager, nullptr, id, title);
    }

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliFrame);
};
