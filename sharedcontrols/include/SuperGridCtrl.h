// The tree grid: a report list that shows a tree in its first column (expander triangles,
// images, check boxes) and plain cells in the others, with per-cell colours and in-place
// editing. The tree and its row operations are CSuperGridTree's; this class draws the rows
// and handles mouse and keys. Derived grids adapt it through the virtual hooks.
//
// Painting goes through DrawItem(wxDC&, …), called by the list's PaintList on whatever DC it
// paints (a buffered paint DC on screen, a memory DC in tests).
#pragma once

#include "ItemInfo.h"
#include "SuperGridTree.h"
#include "ui/ListCtrl.h"
#include "win/message.h"

#include <wx/dragimag.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>

// Sent to the grid's parent after a node was expanded: wParam 0, lParam the CTreeItem*.
constexpr UINT WM_GRIDITEMEXPANDED = WM_USER + 1000;

class CSuperGridCtrl;

// The expander box of one row, from the grid's image size, the node's indent and the row.
class CRectangle {
public:
    CRectangle(CSuperGridCtrl* pCtrl, wxDC* pDC, int nIndent, const wxRect& rcBounds);
    void DrawRectangle(CSuperGridCtrl* pCtrl);
    void DrawPlus();
    void DrawMinus();
    BOOL HitTest(const wxPoint& pt) const;
    wxRect GetHitTestRect() const { return wxRect(m_boxLeft, m_boxTop, m_width, m_height); }
    int GetLeft() const { return m_centerX; }
    int GetTop() const { return m_boxTop; }
    int GetCenterY() const { return m_centerY; }

private:
    wxDC* m_pDC;
    int m_width;
    int m_height;
    int m_centerX;
    int m_boxTop;
    int m_boxLeft;
    int m_centerY;
};

// The in-place cell editor, id 0x1234. Enter keeps the text, Escape drops it; either way the
// grid gets an end-label-edit event (wxEVT_LIST_END_LABEL_EDIT) and the editor goes.
class CListEditCtrl : public wxTextCtrl {
public:
    enum { IDC_EDITCTRL = 0x1234 };

    CListEditCtrl(int iItem, int iSubItem, const wxString& sInitText);
    bool Create(CSuperGridCtrl* grid, const wxRect& rect, long align);

    int GetItem() const { return m_iItem; }
    int GetSubItem() const { return m_iSubItem; }

private:
    void OnCharHook(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void EndEdit();

    CSuperGridCtrl* m_grid = nullptr;
    int m_iItem;
    int m_iSubItem;
    wxString m_sInitText;
    int m_bVK_ESCAPE = 0;
    bool m_ended = false;
};

class CSuperGridCtrl : public CListCtrl, public CSuperGridTree {
public:
    CSuperGridCtrl();
    ~CSuperGridCtrl() override;

    // Creates the window; the grid always adds LVS_REPORT, LVS_SINGLESEL, LVS_SHOWSELALWAYS,
    // LVS_SHAREIMAGELISTS and LVS_OWNERDRAWFIXED to the list style asked for.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                DWORD listStyle = 0, long style = wxBORDER_THEME);

    using CListCtrl::InsertItem;
    using CSuperGridTree::InsertItem;
    using CListCtrl::DeleteItem;
    using CListCtrl::Hide;
    using CSuperGridTree::Hide;
    using CSuperGridTree::GetCount;

    // Where command events from the grid's children also go (besides travelling up to the
    // parent as usual); none by default.
    void SetOwnerWindow(wxWindow* owner) { m_owner = owner; }

    CListEditCtrl* EditLabelEx(int nItem, int nCol);
    int GetNumCol() const { return GetColumnCount(); }
    int IndexToOrder(int iIndex) const;
    int HitTestOnSign(const wxPoint& point, LVHITTESTINFO& ht);
    int GetCurSubItem() const { return m_CurSubItem; }
    int GetDragItem() const { return m_nDragItem; }
    int GetDropTargetItem() const { return m_nDragTarget; }
    // Brings a column fully into view, its left edge at the left of the client area.
    void MakeColumnVisible(int nCol);

    // Hooks, in the order of the grid's virtual table.
    CItemInfo* CopyData(CItemInfo* lpSrc) override;
    virtual int GetIcon(const CTreeItem* pItem);
    virtual COLORREF GetCellRGB();
    virtual void OnUpdateListViewItem(CTreeItem* lpItem, LVITEM* plvItem);
    virtual void OnControlLButtonDown(UINT nFlags, wxPoint point, LVHITTESTINFO& ht);
    virtual wxImageList* CreateDragImageEx(int nItem);
    virtual BOOL OnItemExpanding(CTreeItem* pItem, int iItem);
    virtual BOOL OnItemExpanded(CTreeItem* pItem, int iItem);
    virtual BOOL OnCollapsing(CTreeItem* pItem);
    virtual BOOL OnItemCollapsed(CTreeItem* pItem);
    virtual BOOL OnDeleteItem(CTreeItem* pItem, int nIndex);
    virtual BOOL OnVKAdd(CTreeItem* pItem, int nIndex);
    virtual BOOL OnVKMultiply(CTreeItem* pItem, int nIndex);
    virtual BOOL OnVkSubTract(CTreeItem* pItem, int nIndex);
    virtual BOOL OnVkReturn();
    virtual BOOL OnItemLButtonDown(LVHITTESTINFO& ht);

    // Shortens a text to the width: characters go from its end until the rest, "..." and the
    // margin fit (at least one character stays). Texts that fit come back unchanged.
    static wxString MakeShortString(wxDC& dc, const wxString& text, int nColumnLen, int nOffset);

    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    bool m_bKeepImages = false;

    // The hover timer (id 1) and drag image of a grid that drags nodes itself.
    enum { DRAG_TIMER = 1 };

protected:
    void DrawItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect& clip) override;
    int MeasureItem() const override;
    void OnLButtonDown(UINT nFlags, wxPoint point) override;
    void OnLButtonDblClk(UINT nFlags, wxPoint point) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool TryBefore(wxEvent& event) override;

    void SetRowsRedraw(bool on) override;
    void OnRowsChanged() override;
    void SelectRow(int nItem) override;
    void EnsureRowVisible(int nItem, bool partialOK) override;
    void ShowWaitCursor(bool on) override;

    void OnKeydown(wxListEvent& event);
    void OnEndlabeledit(wxListEvent& event);
    void OnBegindrag(wxListEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxTimer m_dragTimer;
    wxDragImage* m_pDragImage = nullptr;
    int m_nDragItem = -1;
    int m_nDragTarget = -1;

private:
    friend class CRectangle;
    void DrawTreeItem(wxDC& dc, CTreeItem* pSelItem, int nListItem, const wxRect& rcBounds);
    // Expands or collapses the node through the hooks; returns whether something changed.
    bool ToggleNode(CTreeItem* pNode, int nItem);
    int OrderToIndex(int order) const;

    wxWindow* m_owner = nullptr;
    int m_CurSubItem = 0;
    wxBrush m_brushBk;
    wxPen m_psTreeLine;
    std::unique_ptr<wxBusyCursor> m_busy;
};
