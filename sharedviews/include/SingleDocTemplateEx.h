// The single-document template a host registers for its main document, frame and view.
// The first open creates the three; every later New or Open reuses that document with its
// frame and view in place, so the views keep their state.
#pragma once

#include <wx/docview.h>

class CModelliFrame;

class CSingleDocTemplateEx : public wxDocTemplate {
public:
    // The resource id names the frame (its title comes from the host); the frame class must
    // derive from CModelliFrame. `documentName` is the name new documents are titled with;
    // empty gives the untitled name.
    CSingleDocTemplateEx(wxDocManager* manager, unsigned resourceId, const wxString& title, wxClassInfo* docClass,
                         wxClassInfo* frameClass, wxClassInfo* viewClass, const wxString& documentName = wxString());
    ~CSingleDocTemplateEx() override;

    // The document, or null. An empty path makes a new document.
    //
    // Without a document yet: makes the frame, the document and its view, then a new
    // document or the open of the path; when that fails the three are destroyed again. The
    // frame is not shown: the host shows it.
    // With a document: asks it whether it may be replaced (a modified document asks the
    // user); then opens the path into it, or renews it, and returns it. A failed open or
    // renewal returns null and leaves the document as the failure left it.
    wxDocument* OpenDocumentFile(const wxString& path, bool makeVisible = true);

    unsigned GetResourceId() const { return m_resourceId; }
    CModelliFrame* GetFrame() const { return m_frame; }
    wxDocument* GetDocument() const;

    // The title of a new document: the template's document name, or "Senza nome".
    wxString GetDefaultTitle() const;

private:
    wxDocument* CreateFirst(const wxString& path, bool makeVisible);
    // The path becomes the document's: its name the title, the file the first recent one.
    void SetPathName(wxDocument* doc, const wxString& path);
    void OnFrameDestroyed(wxWindowDestroyEvent& event);

    unsigned m_resourceId;
    wxString m_title;
    wxString m_documentName;
    wxClassInfo* m_frameClass;
    CModelliFrame* m_frame = nullptr;

    wxDECLARE_CLASS(CSingleDocTemplateEx);
};

// The document manager of a host with one CSingleDocTemplateEx: the standard New, Open and
// recent-file commands reach that template's OpenDocumentFile (the template decides whether
// to reuse its document), and the recent-file list holds at most `maxRecentFiles` entries.
class CDocManagerEx : public wxDocManager {
public:
    explicit CDocManagerEx(int maxRecentFiles = 4);

    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;
    wxFileHistory* OnCreateFileHistory() override;

    // The registered single-document template, or null.
    CSingleDocTemplateEx* GetSingleTemplate() const;

private:
    int m_maxRecentFiles;
};
