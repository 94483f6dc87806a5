#include "agenda/AppuntamentiView.h"

#include "plants/MainMessages.h"

#include <wx/frame.h>
#include <wx/scrolwin.h>

wxIMPLEMENT_DYNAMIC_CLASS(CAppuntamentiView, wxView);

CAppuntamentiView::CAppuntamentiView()
{
    BindMessage(this, WM_UPDATETITLE, &CAppuntamentiView::OnUpdateTitle);
    BindMessage(this, WM_STORECOLUMNS, &CAppuntamentiView::OnStoreColumns);
    BindMessage(this, WM_UPDATEGIACENZE, &CAppuntamentiView::OnUpdateGiacenze);
}

CAppuntamentiView::~CAppuntamentiView()
{
    if (m_pWindow) {
        m_pWindow->Unbind(wxEVT_DESTROY, &CAppuntamentiView::OnWindowDestroy, this);
        m_pWindow->Destroy();
    }
}

bool CAppuntamentiView::Create(wxWindow* parent, wxWindowID id)
{
    m_pWindow = new wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_THEME);
    m_pWindow->SetScrollRate(0, 10);
    // Destroyed with its parent, the window leaves the view without one.
    m_pWindow->Bind(wxEVT_DESTROY, &CAppuntamentiView::OnWindowDestroy, this);
    return true;
}

void CAppuntamentiView::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() == m_pWindow)
        m_pWindow = nullptr;
}

bool CAppuntamentiView::OnClose(bool deleteWindow)
{
    if (deleteWindow && m_pWindow) {
        m_pWindow->Unbind(wxEVT_DESTROY, &CAppuntamentiView::OnWindowDestroy, this);
        m_pWindow->Destroy();
        m_pWindow = nullptr;
    }
    return true;
}

LRESULT CAppuntamentiView::OnUpdateTitle(WPARAM, LPARAM)
{
    if (auto* frame = wxDynamicCast(GetFrame(), wxFrame))
        frame->SetTitle("Brivolta");
    return 0;
}

LRESULT CAppuntamentiView::OnStoreColumns(WPARAM, LPARAM)
{
    return 0; // the agenda has no columns to keep
}

LRESULT CAppuntamentiView::OnUpdateGiacenze(WPARAM, LPARAM)
{
    return 0;
}
