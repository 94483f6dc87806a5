// The template document: the page template a host's main window shows and prints. Here the
// document itself; its drawing objects, page and file come with the designer.
#pragma once

#include <wx/docview.h>

class CModelliDoc : public wxDocument {
public:
    CModelliDoc() = default;

    // A new document: its contents emptied, not modified and without a file. The title stays
    // the one the document template gave it, and no name is counted up.
    bool OnNewDocument() override;

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliDoc);
};
