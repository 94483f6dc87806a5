#include "SingleDocTemplateEx.h"

#include "ModelliFrame.h"

#include <wx/app.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(CSingleDocTemplateEx, wxDocTemplate);

CSingleDocTemplateEx::CSingleDocTemplateEx(wxDocManager* manager, unsigned resourceId, const wxString& title,
                                           wxClassInfo* docClass, wxClassInfo* frameClass, wxClassInfo* viewClass)
    : wxDocTemplate(manager, title, wxString(), wxString(), wxString(), "Brivolta.Document", "Brivolta.View", docClass,
                    viewClass, wxTEMPLATE_INVISIBLE),
      m_resourceId(resourceId), m_title(title), m_frameClass(frameClass)
{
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

wxDocument* CSingleDocTemplateEx::CreateFirst(const wxString& path)
{
    auto* frame = wxDynamicCast(m_frameClass ? m_frameClass->CreateObject() : nullptr, CModelliFrame);
    if (!frame)
        return nullptr;
    if (!frame->CreateFrame(GetDocumentManager(), static_cast<wxWindowID>(m_resourceId), m_title)) {
        delete frame;
        return nullptr;
    }
    m_frame = frame;
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame && m_frame == frame)
            m_frame = nullptr;
        event.Skip();
    });
    wxDocument* doc = CreateDocument(path, path.empty() ? wxDOC_NEW : 0);
    if (!doc)
        return nullptr;
    for (wxView* view : doc->GetViewsVector())
        view->SetFrame(frame);
    const bool ok = path.empty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
    if (!ok)
        return nullptr;
    if (!path.empty())
        doc->SetFilename(path, true);
    return doc;
}

wxDocument* CSingleDocTemplateEx::OpenDocumentFile(const wxString& path, bool makeVisible)
{
    wxDocument* doc = GetDocument();
    if (!doc)
        return CreateFirst(path);

    wxBusyCursor wait;
    if (!doc->OnSaveModified())
        return nullptr;
    if (!path.empty()) {
        doc->Modify(false);
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->SetFilename(path, true);
        if (GetDocumentManager())
            GetDocumentManager()->AddFileToHistory(path);
        if (wxView* view = doc->GetFirstView(); view && view->GetFrame())
            view->GetFrame()->Refresh();
        return doc;
    }
    doc->SetTitle(m_title);
    (void)makeVisible; // nothing here makes a temporary file, so there is nothing to suppress
    return doc->OnNewDocument() ? doc : nullptr;
}
