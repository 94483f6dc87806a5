// The template document: the page template a host's main window shows and prints. Here the
// document itself; its drawing objects, page and file come with the designer.
#pragma once

#include <wx/docview.h>

class CModelliDoc : public wxDocument {
public:
    CModelliDoc() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliDoc);
};
