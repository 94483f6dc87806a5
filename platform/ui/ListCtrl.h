// The report list: rows of a CListRows under a header (column widths, alignment and display
// order), drawn by us on a scrolled canvas, so that every list of the program looks and
// behaves the same and derived lists can draw whole rows themselves (owner draw).
//
// A virtual list (LVS_OWNERDATA) stores no rows: the owner sets the count (SetItemCountEx)
// and a CListRowSource answers for texts and colours of the rows being painted; selection
// and focus are kept by row index.
//
// Coordinates are the list window's client coordinates, the header included: row 0 starts
// under the header, as in the class library's report list. Only the rows in the paint's clip
// box are drawn; painting goes through PaintList(wxDC&), which a test or benchmark can call on
// a memory DC to read the pixels.
//
// Notifications are wxListEvent events from the list window (they reach the list's own
// handlers first, then travel up to the parent): wxEVT_LIST_ITEM_SELECTED,
// wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED, wxEVT_LIST_ITEM_CHECKED and
// wxEVT_LIST_ITEM_UNCHECKED (one row changed by the list's own operations), wxEVT_LVN_ITEMCHANGED
// (any change of a row's states, see CListItemChangeEvent), wxEVT_LIST_ITEM_ACTIVATED (double
// click or Enter), wxEVT_LIST_ITEM_RIGHT_CLICK, wxEVT_LIST_KEY_DOWN (before the list handles
// the key), wxEVT_LIST_COL_CLICK, wxEVT_LIST_END_LABEL_EDIT (raised by editors). A virtual
// list's events carry the row index and item data, never its text (the owner has it).
//
// The context menu: a right click (after selecting the row under it as a left click does,
// unless that row is already selected) and the menu key or Shift+F10 raise wxEVT_CONTEXT_MENU
// from the list, with the screen point of the click, or wxDefaultPosition (−1, −1) from the
// keyboard; it travels up to the parent like any command event.
//
// Label tips (LVS_EX_LABELTIP): the pointer over a cell whose text the column cuts shows the
// whole text as the list's tool tip.
// The header's own notifications (CHeaderEvent: title click, filter change, filter button,
// widths and order) travel up through the list to its parent as well.
#pragma once

#include "ui/HeaderCtrl.h"
#include "ui/ListRows.h"

#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

// List styles (kept apart from the wx window style).
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
// Virtual rows: the owner sets the count and answers for the cells (SetRowSource).
constexpr DWORD LVS_OWNERDATA = 0x1000;

// Extended list styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
// Cells of columns 1 and later show their image (SetItem with iSubItem and LVIF_IMAGE, or the
// row source's GetSubItemImage); a hit test on it reports LVHT_ONITEMICON.
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x0002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
// The header's titles can be dragged to reorder the columns (the header does it by itself).
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_LABELTIP = 0x4000;

// Image lists.
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// Column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// Item rectangle parts.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;

// Hit-test results.
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

struct LVHITTESTINFO {
    wxPoint pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

// The item-changed notification (the class library's LVN_ITEMCHANGED): the states of row
// GetIndex() went from uOldState to uNewState; uChanged is LVIF_STATE. A change of many rows at
// once (every row, a Shift range, a virtual list's selection cleared) comes as one event with
// the index −1, uNewState the states set and uOldState those cleared. Changes made straight in
// the row store (Rows()) raise nothing.
class CListItemChangeEvent : public wxListEvent {
public:
    CListItemChangeEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxListEvent(type, id) {}
    wxEvent* Clone() const override { return new CListItemChangeEvent(*this); }

    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = LVIF_STATE;
};

wxDECLARE_EVENT(wxEVT_LVN_ITEMCHANGED, CListItemChangeEvent);

class CListCtrl : public wxWindow {
public:
    CListCtrl();
    CListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              DWORD listStyle = LVS_REPORT, long style = wxBORDER_THEME);
    ~CListCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                DWORD listStyle = LVS_REPORT, long style = wxBORDER_THEME);

    // ---- styles ----
    DWORD GetListStyle() const { return m_listStyle; }
    void ModifyListStyle(DWORD remove, DWORD add);
    DWORD GetExtendedStyle() const { return m_exStyle; }
    DWORD SetExtendedStyle(DWORD exStyle);

    // ---- columns ----
    int InsertColumn(int nCol, const wxString& heading, int format = LVCFMT_LEFT, int width = -1);
    bool DeleteColumn(int nCol);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetColumnWidth(int nCol) const;
    bool SetColumnWidth(int nCol, int width);
    int GetColumnFormat(int nCol) const;
    wxString GetColumnText(int nCol) const;
    // The header item's own data, for lists that describe their columns with it (lists with a
    // filter bar: its filter type, 0 for a text column).
    bool SetColumnData(int nCol, LPARAM data);
    LPARAM GetColumnData(int nCol) const;
    // Column indexes in display order, and back.
    std::vector<int> GetColumnOrderArray() const;
    bool SetColumnOrderArray(const std::vector<int>& order);
    // The header: titles, widths, order, sort arrows and the filter bar live in its items.
    CHeaderCtrl* GetHeaderCtrl() const;
    int GetHeaderHeight() const;

    // ---- rows (the store's operations, with the repaint they need) ----
    CListRows& Rows() { return m_rows; }
    const CListRows& Rows() const { return m_rows; }
    int GetItemCount() const { return m_rows.GetItemCount(); }
    bool IsVirtual() const { return m_rows.IsVirtual(); }
    // Virtual lists: the number of rows, and who answers for their cells (the caller keeps it).
    void SetItemCountEx(int count);
    void SetRowSource(const CListRowSource* source);
    // The owner's colours of a cell of any list, virtual or not, asked before the row source:
    // true when it gives them (an invalid colour keeps the list's own). Cells the selection
    // marks keep the selection's colours.
    using CellColourHook = std::function<bool(int nItem, int nSubItem, wxColour& text, wxColour& back)>;
    void SetCellColourHook(CellColourHook hook) { m_colourHook = std::move(hook); }
    int InsertItem(const LVITEM& item);
    int InsertItem(int nItem, const wxString& text, int image = -1);
    bool DeleteItem(int nItem);
    bool DeleteAllItems();
    bool SetItem(const LVITEM& item);
    bool GetItem(LVITEM& item) const { return m_rows.GetItem(item); }
    bool SetItemText(int nItem, int nSubItem, const wxString& text);
    wxString GetItemText(int nItem, int nSubItem) const { return m_rows.GetItemText(nItem, nSubItem); }
    bool SetItemData(int nItem, LPARAM data) { return m_rows.SetItemData(nItem, data); }
    LPARAM GetItemData(int nItem) const { return m_rows.GetItemData(nItem); }
    bool SetItemState(int nItem, UINT state, UINT mask);
    UINT GetItemState(int nItem, UINT mask) const { return m_rows.GetItemState(nItem, mask); }
    bool SetCheck(int nItem, bool check = true);
    bool GetCheck(int nItem) const { return m_rows.GetCheck(nItem); }
    int GetNextItem(int nStart, UINT flags) const { return m_rows.GetNextItem(nStart, flags); }
    int GetSelectedCount() const { return m_rows.GetSelectedCount(); }
    // Selects and focuses one row, clearing the other selected rows (−1 clears them all).
    void SelectItem(int nItem);

    // ---- images (the caller keeps the lists; the list never deletes them) ----
    wxImageList* SetImageList(wxImageList* list, int which);
    wxImageList* GetImageList(int which) const;

    // The check-box image a list with check boxes and no state image list draws, and the size
    // of the state images (those of the state list, or the check box).
    wxBitmap GetCheckBitmap(bool checked) const;
    wxSize GetStateImageSize() const;

    bool SetFont(const wxFont& font) override;

    // One line of a cell: drawn literally (no mnemonics; line breaks shown as spaces),
    // vertically centred, aligned by the column format (LVCFMT_…).
    static void DrawTextLine(wxDC& dc, const wxString& text, const wxRect& rect, int format);

    // ---- geometry ----
    int GetRowHeight() const;
    int GetTopIndex() const { return m_top; }
    int GetCountPerPage() const;
    bool EnsureVisible(int nItem, bool partialOK);
    // Scrolls by dx pixels sideways and dy rows down.
    bool Scroll(int dx, int dy);
    // Scrolls by pixels, as the class library's list does: dx sideways, dy down, rounded
    // towards zero to whole rows (the rows never stop half way).
    bool Scroll(const wxSize& pixels);
    int GetScrollX() const { return m_scrollX; }
    bool GetItemRect(int nItem, wxRect& rect, int code) const;
    bool GetSubItemRect(int nItem, int nSubItem, int code, wxRect& rect) const;
    // Left edge (client x) and width of a column, as placed by the display order.
    wxRect GetColumnRect(int nCol) const;
    int HitTest(LVHITTESTINFO& info) const;
    int SubItemHitTest(LVHITTESTINFO& info) const;
    wxRect GetRowsArea() const;

    // ---- label tips ----
    // The whole text of the cell under point when its column cuts it (empty otherwise, and
    // always without LVS_EX_LABELTIP).
    wxString GetLabelTip(const wxPoint& point) const;

    // ---- painting ----
    void RedrawItems(int first, int last);
    void SetRedraw(bool redraw);
    // Paints the part of the client area in clip (all of it when clip is empty).
    void PaintList(wxDC& dc, wxRect clip = wxRect());
    // Paints the whole client area into a bitmap (what the screen shows).
    wxBitmap GrabClient();

protected:
    // Owner draw (LVS_OWNERDRAWFIXED): the list leaves each visible row to DrawItem.
    virtual void DrawItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect& clip);
    // Row height of an owner-drawn list; the default is the text height + 4.
    virtual int MeasureItem() const;
    // The list's default row drawing: selection, image, check box, texts, in display order.
    void DrawDefaultItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect& clip);

    // Mouse and keys; derived lists override and call these for the list's own behaviour.
    virtual void OnLButtonDown(UINT nFlags, wxPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, wxPoint point);
    virtual void OnKeyDown(wxKeyEvent& event);
    // Right click: the row under the point is selected (unless it already is), then
    // wxEVT_LIST_ITEM_RIGHT_CLICK and the context menu event are raised.
    virtual void OnRButtonDown(UINT nFlags, wxPoint point);

private:
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    // Sets a row's states with its repaint and notifications; false for a row that is not there.
    bool ChangeState(int nItem, UINT state, UINT mask);
    void NotifyStateChanged(int nItem, UINT oldState, UINT newState);
    // The text rectangle of a cell as drawn (the label of column 0), in client coordinates.
    wxRect CellTextRect(int nItem, int nCol) const;
    // The image of a cell of column 1 or later and where it is drawn; −1 (rect untouched) when
    // the cell shows none.
    int SubItemImage(int nItem, int nCol, wxRect& rect) const;

protected:
    // The list's own click: select and focus the row under the point (nothing else).
    void ClickSelect(int nItem, bool ctrl, bool shift);
    // After rows changed behind the list's back (straight in the store): scroll range and repaint.
    void RowsChanged();

    bool SendListEvent(wxEventType type, int nItem, int nCol = -1);
    // Raises the context menu event at a screen point (wxDefaultPosition from the keyboard).
    bool SendContextMenu(const wxPoint& screen);

    bool HasListFocus() const;

private:
    struct Column {
        int format = LVCFMT_LEFT;
    };

    void Init();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnKeyDownEvent(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnHeaderWidth(CHeaderEvent& event);
    void OnHeaderReorder(CHeaderEvent& event);
    void OnHeaderClick(CHeaderEvent& event);
    void OnHeaderDividerDblClick(CHeaderEvent& event);
    void UpdateScrollbars();
    void LayoutHeader();
    void MoveFocus(int nItem, bool shift);
    int TotalColumnsWidth() const;
    int ColumnLeft(int nCol) const;

    CListRows m_rows;
    std::vector<Column> m_columns;
    CHeaderCtrl* m_header = nullptr;
    DWORD m_listStyle = LVS_REPORT;
    DWORD m_exStyle = 0;
    wxImageList* m_smallImages = nullptr;
    wxImageList* m_stateImages = nullptr;
    int m_top = 0;
    int m_scrollX = 0;
    int m_anchor = -1;
    mutable int m_rowHeight = -1; // measured once per font, style and image lists
    mutable wxBitmap m_checkBitmaps[2]; // made once: empty and checked box
    CellColourHook m_colourHook;
};
