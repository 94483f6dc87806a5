#include "SingleDocTemplateEx.h"

#include "ModelliFrame.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(CSingleDocTemplateEx, wxDocTemplate);

CSingleDocTemplateEx::CSingleDocTemplateEx(wxDocManager* manager, unsigned resourceId, const wxString& title,
                                           wxClassInfo* docClass, wxClassInfo* frameClass, wxClassInfo* viewClass,
                                           const wxString& documentName)
    : wxDocTemplate(manager, title, wxString(), wxString(), wxString(), "Brivolta.Document", "Brivolta.View", docClass,
                    viewClass, wxTEMPLATE_INVISIBLE),
      m_resourceId(resourceId), m_title(title), m_documentName(documentName), m_frameClass(frameClass)
{
}

CSingleDocTemplateEx::~CSingleDocTemplateEx()
{
    if (m_frame)
        m_frame->Unbind(wxEVT_DESTROY, &CSingleDocTemplateEx::OnFrameDestroyed, this);
}

wxDocument* CSingleDocTemplateEx::GetDocument() const
{
    wxDocManager* manager = GetDocumentManager();
    if (!manager)
        return nullptr;
    for (wxDocument* doc : manager->GetDocumentsVector())
        if (doc->GetDocumentTemplate() == this)
            return doc;
    return nullptr;
}

wxString CSingleDocTemplateEx::GetDefaultTitle() const
{
    return m_documentName.empty() ? wxString("Senza nome") : m_documentName;
}

void CSingleDocTemplateEx::SetPathName(wxDocument* doc, const wxString& path)
{
    doc->SetTitle(wxFileName(path).GetFullName());
    doc->SetFilename(path, true);
    if (GetDocumentManager())
        GetDocumentManager()->AddFileToHistory(path);
}

void CSingleDocTemplateEx::OnFrameDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_frame)
        return;
    m_frame = nullptr;
    // The document and its view live no longer than their frame. The frame's own close has
    // already closed them (asking about changes); a frame destroyed otherwise takes them with
    // it without a question, and no view is left pointing at the window that is gone.
    if (wxDocument* doc = GetDocument()) {
        for (wxView* view : doc->GetViewsVector())
            view->SetFrame(nullptr);
        doc->Modify(false);
        doc->DeleteAllViews();
    }
}

wxDocument* CSingleDocTemplateEx::CreateFirst(const wxString& path, bool makeVisible)
{
    auto* frame = wxDynamicCast(m_frameClass ? m_frameClass->CreateObject() : nullptr, CModelliFrame);
    if (!frame)
        return nullptr;
    if (!frame->CreateFrame(GetDocumentManager(), static_cast<wxWindowID>(m_resourceId), m_title)) {
        delete frame;
        return nullptr;
    }
    m_frame = frame;
    frame->Bind(wxEVT_DESTROY, &CSingleDocTemplateEx::OnFrameDestroyed, this);

    wxDocument* doc = CreateDocument(path, path.empty() ? wxDOC_NEW : 0);
    if (doc) {
        for (wxView* view : doc->GetViewsVector())
            view->SetFrame(frame);
        bool ok;
        if (path.empty()) {
            doc->SetTitle(GetDefaultTitle());
            (void)makeVisible; // nothing here makes a temporary file, so there is nothing to suppress
            ok = doc->OnNewDocument();
        } else {
            ok = doc->OnOpenDocument(path);
            if (ok)
                SetPathName(doc, path);
        }
        if (ok) {
            // The initial update: every view is told once that it shows a new document.
            doc->UpdateAllViews();
            if (wxView* view = doc->GetFirstView())
                view->Activate(true);
            return doc;
        }
    }
    // A failed first document goes, and its frame with it; a later call starts afresh.
    m_frame = nullptr;
    if (doc) {
        for (wxView* view : doc->GetViewsVector())
            view->SetFrame(nullptr);
        doc->Modify(false);
        doc->DeleteAllViews();
    }
    frame->Destroy();
    return nullptr;
}

wxDocument* CSingleDocTemplateEx::OpenDocumentFile(const wxString& path, bool makeVisible)
{
    wxDocument* doc = GetDocument();
    if (!doc)
        return CreateFirst(path, makeVisible);

    wxBusyCursor wait;
    if (!doc->OnSaveModified())
        return nullptr;
    if (!path.empty()) {
        doc->Modify(false);
        if (!doc->OnOpenDocument(path))
            return nullptr;
        SetPathName(doc, path);
        // The view shows another document: repaint it whole.
        if (m_frame)
            m_frame->Refresh(true);
        return doc;
    }
    doc->SetTitle(GetDefaultTitle());
    (void)makeVisible; // nothing here makes a temporary file, so there is nothing to suppress
    return doc->OnNewDocument() ? doc : nullptr;
}

CDocManagerEx::CDocManagerEx(int maxRecentFiles) : wxDocManager(0, false), m_maxRecentFiles(maxRecentFiles)
{
    // Initialised here, not by the base, so that the base creates this class's history.
    Initialize();
}

wxFileHistory* CDocManagerEx::OnCreateFileHistory()
{
    return new wxFileHistory(static_cast<size_t>(m_maxRecentFiles));
}

CSingleDocTemplateEx* CDocManagerEx::GetSingleTemplate() const
{
    for (wxDocTemplate* temp : GetTemplatesVector())
        if (auto* single = wxDynamicCast(temp, CSingleDocTemplateEx))
            return single;
    return nullptr;
}

wxDocument* CDocManagerEx::CreateDocument(const wxString& path, long flags)
{
    CSingleDocTemplateEx* single = GetSingleTemplate();
    if (!single)
        return wxDocManager::CreateDocument(path, flags);
    if (flags & wxDOC_NEW)
        return single->OpenDocumentFile(wxString(), true);
    wxString file = path;
    if (file.empty()) {
        // The standard Open: any file, the document decides whether it can read it.
        file = wxFileSelector("Apri", wxString(), wxString(), wxString(), "Tutti i file (*.*)|*",
                              wxFD_OPEN | wxFD_FILE_MUST_EXIST, single->GetFrame());
        if (file.empty())
            return nullptr;
    }
    return single->OpenDocumentFile(file, true);
}
