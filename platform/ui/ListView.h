// The class library's list view: a document view whose window is a report list (CListCtrl).
// The program's lists and the shared views' list-view base derive from it.
//
// The list is the view's window. Private messages sent to it (SendMessage(&GetListCtrl(), …))
// reach the handlers bound on the view (BindMessage(this, …)); a message the view does not
// handle goes on to the handlers the list itself had when the view was created. When
// the list takes the focus the view becomes its document manager's current view, so that menu
// commands (a context menu shown over the frame, for instance) reach it through the frame. The
// list's notifications (wxEVT_LIST_…, wxEVT_LVN_ITEMCHANGED) are bound on GetListCtrl(); the
// context menu and a system colour change call the view's virtual handlers.
//
// The view owns its window: deleting the view destroys the list; a list destroyed with its
// parent leaves the view without a window (HasListCtrl() false).
#pragma once

#include "ui/ListCtrl.h"
#include "win/message.h"

#include <wx/docview.h>

class CListView : public wxView {
public:
    // The creation parameters a derived view may adjust in PreCreateWindow.
    struct CreateParams {
        DWORD listStyle = LVS_REPORT; // LVS_… of the list (LVS_OWNERDATA for virtual rows)
        long style = wxBORDER_THEME;  // the window's own style
        wxPoint pos = wxDefaultPosition;
        wxSize size = wxDefaultSize;
    };

    CListView() = default;
    ~CListView() override;

    // Makes the view's window as a child of parent: PreCreateWindow, then the list (made by
    // CreateListCtrl). False, with no window, when PreCreateWindow refuses or the list fails.
    virtual bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
    // Passes the parameters through unchanged; false stops the creation.
    virtual bool PreCreateWindow(CreateParams& params);
    // What the host calls once the view has its window (and document): the class library's
    // initial update, which by default is OnUpdate(nullptr).
    virtual void OnInitialUpdate();

    bool HasListCtrl() const { return m_pList != nullptr; }
    // The view's window; only while HasListCtrl().
    CListCtrl& GetListCtrl() const;

    // The list paints itself.
    void OnDraw(wxDC* dc) override;
    // Closing with deleteWindow destroys the list as well.
    bool OnClose(bool deleteWindow) override;

protected:
    // The list object the view's window is (not yet created); a derived view may return a list
    // class of its own.
    virtual CListCtrl* CreateListCtrl();
    // The context menu asked for over the list: point in screen coordinates, or (−1, −1) when
    // it came from the keyboard. The default passes the request on to the list's parent.
    virtual void OnContextMenu(wxWindow* pWnd, wxPoint point);
    // The system colours changed (the list repaints itself afterwards).
    virtual void OnSysColorChange();

private:
    void OnListMessage(VmrMessageEvent& event);
    void OnListContextMenu(wxContextMenuEvent& event);
    void OnListSysColour(wxSysColourChangedEvent& event);
    void OnListFocus(wxFocusEvent& event);
    void OnListDestroy(wxWindowDestroyEvent& event);
    void Detach();

    CListCtrl* m_pList = nullptr;
    bool m_bContextPassedOn = false;

    wxDECLARE_DYNAMIC_CLASS(CListView);
};
