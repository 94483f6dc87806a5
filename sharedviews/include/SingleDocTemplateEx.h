// The single-document template a host registers for its main document, frame and view.
// The first open creates the three; every later New or Open reuses that document with its
// frame and view in place, so the views keep their state.
#pragma once

#include <wx/docview.h>

class CModelliFrame;

class CSingleDocTemplateEx : public wxDocTemplate {
public:
    // The resource id names the frame (its title comes from the host); the frame class must
    // derive from CModelliFrame.
    CSingleDocTemplateEx(wxDocManager* manager, unsigned resourceId, const wxString& title, wxClassInfo* docClass,
                         wxClassInfo* frameClass, wxClassInfo* viewClass);

    // The document, or null. An empty path makes a new document.
    wxDocument* OpenDocumentFile(const wxString& path, bool makeVisible = true);

    unsigned GetResourceId() const { return m_resourceId; }
    CModelliFrame* GetFrame() const { return m_frame; }
    wxDocument* GetDocument() const;

private:
    wxDocument* CreateFirst(const wxString& path);

    unsigned m_resourceId;
    wxString m_title;
    wxClassInfo* m_frameClass;
    CModelliFrame* m_frame = nullptr;

    wxDECLARE_CLASS(CSingleDocTemplateEx);
};
