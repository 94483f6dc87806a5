/*
 * Ties the program's first view to the main frame for as long as the view lives. Creation finds
 * the frame through the document's template and attaches document and view to it; destruction
 * detaches the view, and the initial update hands over the application's session.
 */
#include "plants/MainView.h"

#include "core/MainApp.h"
#include "plants/MainFrame.h"

#include "SingleDocTemplateEx.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMainView, CModelliView);

bool CMainView::OnCreate(wxDocument* doc, long flags)
{
    if (!CModelliView::OnCreate(doc, flags))
        return false;
    // The template makes its frame before the document and this view.
    auto* temp = doc ? wxDynamicCast(doc->GetDocumentTemplate(), CSingleDocTemplateEx) : nullptr;
    if (auto* frame = temp ? wxDynamicCast(temp->GetFrame(), CMainFrame) : nullptr)
        frame->AttachDocument(doc, this);
    // Without a template or a main frame the view is still created, just not attached.
    return true;
}

CMainView::~CMainView()
{
    if (auto* frame = wxDynamicCast(GetFrame(), CMainFrame))
        frame->DetachView(this);
}

void CMainView::OnInitialUpdate()
{
    CModelliView::OnInitialUpdate();
    if (CMainApp* app = CMainApp::Current())
        SetSession(app->m_session);
}
