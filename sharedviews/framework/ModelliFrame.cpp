/*
 * Builds a document frame in steps and tracks one active view window. CreateFrame runs
 * PreCreateWindow, the wx creation and OnCreate in that order, and a failure in one stops the
 * rest.
 */
#include "ModelliFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CModelliFrame, wxDocParentFrame);

CModelliFrame::~CModelliFrame()
{
    SetActiveViewWindow(nullptr);
    // The AUI manager must let go of the frame before the frame is destroyed.
    m_auiManager.UnInit();
}

bool CModelliFrame::CreateFrame(wxDocManager* manager, wxWindowID id, const wxString& title)
{
    CreateParams params;
    if (!PreCreateWindow(params))
        return false;
    if (!wxDocParentFrame::Create(manager, nullptr, id, title, params.pos, params.size, params.style, params.name))
        return false;
    return OnCreate(params) != -1;
}

bool CModelliFrame::PreCreateWindow(CreateParams&)
{
    return true;
}

int CModelliFrame::OnCreate(const CreateParams&)
{
    if (!GetHandle())
        return -1;
    m_auiManager.SetManagedWindow(this);
    return 0;
}

bool CModelliFrame::OnShowCustomizePane(wxMenu*, unsigned)
{
    return true;
}

void CModelliFrame::SetActiveViewWindow(wxWindow* view)
{
    if (m_pActiveView)
        m_pActiveView->Unbind(wxEVT_DESTROY, &CModelliFrame::OnActiveViewDestroyed, this);
    m_pActiveView = view;
    if (view)
        view->Bind(wxEVT_DESTROY, &CModelliFrame::OnActiveViewDestroyed, this);
}

void CModelliFrame::OnActiveViewDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events also travel up from child windows, so the sender is compared with the tracked
    // view.
    if (event.GetEventObject() == m_pActiveView)
        SetActiveViewWindow(nullptr);
}
