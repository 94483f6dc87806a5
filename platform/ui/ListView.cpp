/*
 * Ties a document view to the list control that serves as its window, and routes the list's events
 * to the view's handlers. Create makes the list and binds five events to the view; Detach undoes
 * exactly those bindings and clears m_pList. Every way the pair can part, whether by closing,
 * deleting the view or destroying the list, goes through Detach, so a null m_pList is the sign
 * that the window is gone.
 */
#include "ui/ListView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CListView, wxView);

CListView::~CListView()
{
    if (m_pList) {
        // Detach clears m_pList, so the pointer is saved first. Unbinding before Destroy keeps the
        // list's last events from reaching a view that is being torn down.
        CListCtrl* list = m_pList;
        Detach();
        list->Destroy();
    }
}

bool CListView::Create(wxWindow* parent, wxWindowID id)
{
    if (m_pList)
        return false;
    CreateParams params;
    if (!PreCreateWindow(params))
        return false;
    CListCtrl* list = CreateListCtrl();
    if (!list)
        return false;
    if (!list->Create(parent, id, params.pos, params.size, params.listStyle, params.style)) {
        // m_pList is still null here, so a failed creation leaves nothing bound and Create may be
        // tried again.
        delete list;
        return false;
    }
    m_pList = list;
    m_pList->Bind(wxEVT_VMR_MESSAGE, &CListView::OnListMessage, this);
    m_pList->Bind(wxEVT_CONTEXT_MENU, &CListView::OnListContextMenu, this);
    m_pList->Bind(wxEVT_SYS_COLOUR_CHANGED, &CListView::OnListSysColour, this);
    m_pList->Bind(wxEVT_SET_FOCUS, &CListView::OnListFocus, this);
    m_pList->Bind(wxEVT_DESTROY, &CListView::OnListDestroy, this);
    return true;
}

bool CListView::PreCreateWindow(CreateParams&)
{
    return true;
}

CListCtrl* CListView::CreateListCtrl()
{
    return new CListCtrl;
}

void CListView::OnInitialUpdate()
{
    OnUpdate(nullptr, nullptr);
}

CListCtrl& CListView::GetListCtrl() const
{
    wxASSERT(m_pList);
    return *m_pList;
}

void CListView::OnDraw(wxDC*) {}

bool CListView::OnClose(bool deleteWindow)
{
    // When the base class refuses to close, the list stays in place.
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (deleteWindow && m_pList) {
        CListCtrl* list = m_pList;
        Detach();
        list->Destroy();
    }
    return true;
}

void CListView::OnContextMenu(wxWindow*, wxPoint)
{
    // An override that doesn't call this base version keeps the request from going any further.
    m_bContextPassedOn = true;
}

void CListView::OnSysColorChange() {}

void CListView::OnListMessage(VmrMessageEvent& event)
{
    // The view's handlers first; what they leave goes on to the list's own.
    if (!ProcessEventLocally(event))
        event.Skip();
}

void CListView::OnListContextMenu(wxContextMenuEvent& event)
{
    m_bContextPassedOn = false;
    OnContextMenu(m_pList, event.GetPosition());
    if (m_bContextPassedOn)
        event.Skip();
}

void CListView::OnListSysColour(wxSysColourChangedEvent& event)
{
    event.Skip();
    OnSysColorChange();
    // Checked again because an OnSysColorChange override may have led to the list's destruction.
    if (m_pList)
        m_pList->Refresh();
}

void CListView::OnListFocus(wxFocusEvent& event)
{
    event.Skip();
    Activate(true);
}

void CListView::OnListDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events also climb up from child windows, so only the list's own may detach the view.
    if (event.GetEventObject() == m_pList)
        Detach();
}

void CListView::Detach()
{
    if (!m_pList)
        return;
    m_pList->Unbind(wxEVT_VMR_MESSAGE, &CListView::OnListMessage, this);
    m_pList->Unbind(wxEVT_CONTEXT_MENU, &CListView::OnListContextMenu, this);
    m_pList->Unbind(wxEVT_SYS_COLOUR_CHANGED, &CListView::OnListSysColour, this);
    m_pList->Unbind(wxEVT_SET_FOCUS, &CListView::OnListFocus, this);
    m_pList->Unbind(wxEVT_DESTROY, &CListView::OnListDestroy, this);
    m_pList = nullptr;
}
