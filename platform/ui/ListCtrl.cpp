/*
 * Shows rows in columns under a CHeaderCtrl child. The header holds the titles, widths and display
 * order, and m_rows holds the rows, or stands for the owner's rows in a virtual list. The view
 * rests on m_top (first row shown), m_scrollX (pixels) and m_rowHeight (cached, -1 when it must be
 * measured again), and geometry, hit tests and painting all compute from these. Clicks and arrow
 * keys go through ClickSelect to SelectItem and SetItemState, which change m_rows, repaint and
 * notify the owner. Scroll and UpdateScrollbars keep the header's offset equal to the rows'.
 * Create must run before columns are added, since the column methods need the header.
 */
#include "ui/ListCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <numeric>

// Carries the state bits before and after a change. An item index of -1 means that several rows
// may have changed at once, so a handler must then look at the whole list.
wxDEFINE_EVENT(wxEVT_LVN_ITEMCHANGED, CListItemChangeEvent);

CListCtrl::CListCtrl()
{
    Init();
}

CListCtrl::CListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, DWORD listStyle, long style)
{
    Init();
    Create(parent, id, pos, size, listStyle, style);
}

// The image lists set with SetImageList are not deleted here. The header is a child window, so the
// toolkit destroys it with the list.
CListCtrl::~CListCtrl() = default;

void CListCtrl::Init()
{
    // Painting covers every pixel, through a buffer, so the list never flickers.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

bool CListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, DWORD listStyle, long style)
{
    // The report style is forced on here and again in ModifyListStyle, so no caller can remove it.
    // The virtual flag is passed to m_rows here and not in ModifyListStyle, so LVS_OWNERDATA has
    // to be given at creation.
    m_listStyle = listStyle | LVS_REPORT;
    m_rows.SetVirtual((listStyle & LVS_OWNERDATA) != 0);
    // Never smaller than its scroll bars need (GTK refuses to lay them out in less).
    wxSize initial(size.x < 0 ? 200 : std::max(size.x, 60), size.y < 0 ? 120 : std::max(size.y, 60));
    // wxWANTS_CHARS makes the toolkit deliver Tab, Enter and the arrows as key events. OnKeyDown
    // depends on that and moves the focus itself on Tab.
    if (!wxWindow::Create(parent, id, pos, initial, style | wxVSCROLL | wxHSCROLL | wxWANTS_CHARS))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    // Until this line m_header is null, which is why the layout and scroll bar methods test it:
    // font, style or image lists may be set before the window exists.
    m_header = new CHeaderCtrl(this, wxID_ANY, HDS_BUTTONS | HDS_DRAGDROP);
    m_header->Bind(wxEVT_HDN_ITEMCHANGED, &CListCtrl::OnHeaderWidth, this);
    m_header->Bind(wxEVT_HDN_ENDTRACK, &CListCtrl::OnHeaderWidth, this);
    m_header->Bind(wxEVT_HDN_ENDDRAG, &CListCtrl::OnHeaderReorder, this);
    m_header->Bind(wxEVT_HDN_ITEMCLICK, &CListCtrl::OnHeaderClick, this);
    m_header->Bind(wxEVT_HDN_DIVIDERDBLCLICK, &CListCtrl::OnHeaderDividerDblClick, this);
    Bind(wxEVT_PAINT, &CListCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CListCtrl::OnSize, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_MOUSEWHEEL, &CListCtrl::OnMouseWheel, this);
    Bind(wxEVT_LEFT_DOWN, &CListCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CListCtrl::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CListCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CListCtrl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CListCtrl::OnLeaveWindow, this);
    Bind(wxEVT_KEY_DOWN, &CListCtrl::OnKeyDownEvent, this);
    Bind(wxEVT_SET_FOCUS, &CListCtrl::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CListCtrl::OnFocus, this);
    // The size handler was bound after the window got its first size, so the header is placed here
    // once by hand.
    LayoutHeader();
    return true;
}

// ---- styles ---------------------------------------------------------------------------

void CListCtrl::ModifyListStyle(DWORD remove, DWORD add)
{
    // Bits in both remove and add end up set, because the removal comes first.
    m_listStyle = ((m_listStyle & ~remove) | add) | LVS_REPORT;
    // The owner-draw style decides whether images count in the row height, so the cached height is
    // dropped before the scroll bars are worked out from it.
    m_rowHeight = -1;
    UpdateScrollbars();
    Refresh();
}

// Returns the previous styles, so a caller can restore them. The bits are replaced as a whole: to
// add one, pass the old value with the new bit.
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    DWORD old = m_exStyle;
    m_exStyle = exStyle;
    m_rowHeight = -1;
    // Rows inserted from now on start with state image 1, the empty box, or with 0, no box. Rows
    // already there are handled by the loop below.
    m_rows.SetDefaultStateImage((exStyle & LVS_EX_CHECKBOXES) ? 1 : 0);
    // Turning check boxes on gives every row without a state image an empty box.
    if ((exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES) && !IsVirtual())
        for (int i = 0; i < GetItemCount(); ++i)
            if (!m_rows.GetItemState(i, LVIS_STATEIMAGEMASK))
                m_rows.SetCheck(i, false);
    Refresh();
    return old;
}

// ---- columns --------------------------------------------------------------------------

int CListCtrl::InsertColumn(int nCol, const wxString& heading, int format, int width)
{
    // An index out of range is moved to the nearest end: with 3 columns, 9 becomes 3 and -1
    // becomes 0. The index really used is returned.
    nCol = std::clamp(nCol, 0, GetColumnCount());
    HDITEM item;
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_ORDER;
    item.pszText = heading;
    item.cxy = width < 0 ? 80 : width;
    item.fmt = (format & HDF_JUSTIFYMASK) | HDF_STRING;
    // A new column shows last, the others keep their places.
    item.iOrder = GetColumnCount();
    Column col;
    col.format = format;
    // m_columns grows before the header does. Between the two steps their sizes differ, and
    // GetColumnOrderArray answers with plain index order meanwhile.
    m_columns.insert(m_columns.begin() + nCol, col);
    // The very first column takes over the label texts the rows may already have, so the row texts
    // are shifted from the second column on.
    if (GetColumnCount() > 1)
        m_rows.InsertColumnAt(nCol);
    m_header->InsertItem(nCol, item);
    UpdateScrollbars();
    Refresh();
    return nCol;
}

bool CListCtrl::DeleteColumn(int nCol)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return false;
    // The column goes from three places, m_columns, the rows' texts and the header, and the same
    // index must be removed from each or texts would show under the wrong titles.
    m_columns.erase(m_columns.begin() + nCol);
    m_rows.DeleteColumnAt(nCol);
    m_header->DeleteItem(nCol);
    UpdateScrollbars();
    Refresh();
    return true;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    return m_header ? m_header->GetItemWidth(nCol) : 0;
}

// The width is stored in the header alone. A negative width becomes 0, which hides the column but
// keeps it in the order.
bool CListCtrl::SetColumnWidth(int nCol, int width)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return false;
    HDITEM item;
    item.mask = HDI_WIDTH;
    item.cxy = std::max(width, 0);
    m_header->SetItem(nCol, item);
    UpdateScrollbars();
    Refresh();
    return true;
}

int CListCtrl::GetColumnFormat(int nCol) const
{
    return nCol >= 0 && nCol < GetColumnCount() ? m_columns[static_cast<size_t>(nCol)].format : LVCFMT_LEFT;
}

wxString CListCtrl::GetColumnText(int nCol) const
{
    HDITEM item;
    item.mask = HDI_TEXT;
    return m_header && m_header->GetItem(nCol, item) ? item.pszText : wxString();
}

bool CListCtrl::SetColumnData(int nCol, LPARAM data)
{
    HDITEM item;
    item.mask = HDI_LPARAM;
    item.lParam = data;
    return m_header && m_header->SetItem(nCol, item);
}

LPARAM CListCtrl::GetColumnData(int nCol) const
{
    return m_header ? m_header->GetItemData(nCol) : 0;
}

// Element i is the index of the column shown at position i. When the header is absent or its count
// differs from m_columns, the result is 0, 1, 2 and so on, so that callers can index columns by it
// without a check.
std::vector<int> CListCtrl::GetColumnOrderArray() const
{
    std::vector<int> order;
    if (m_header)
        order = m_header->GetOrderArray();
    if (order.size() != m_columns.size()) {
        order.resize(m_columns.size());
        std::iota(order.begin(), order.end(), 0);
    }
    return order;
}

bool CListCtrl::SetColumnOrderArray(const std::vector<int>& order)
{
    // The header refuses an order it cannot use; here the count is compared first, so an array of
    // the wrong length changes nothing.
    if (order.size() != m_columns.size() || !m_header->SetOrderArray(order))
        return false;
    Refresh();
    return true;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    return m_header;
}

int CListCtrl::GetHeaderHeight() const
{
    // A hidden header counts as 0, and the rows then start at the top of the window.
    return m_header && m_header->IsShown() ? m_header->GetSize().y : 0;
}

int CListCtrl::TotalColumnsWidth() const
{
    int total = 0;
    for (int i = 0; i < GetColumnCount(); ++i)
        total += GetColumnWidth(i);
    return total;
}

// Adds up the widths of the columns displayed before nCol, starting left of the window by the
// scroll offset. With widths 100, 50 and 80, order 2, 0, 1 and m_scrollX 30, column 0 starts at
// -30 + 80 = 50 and column 1 at 150. For an index that is not in the order, the result is the
// right end of the last column.
int CListCtrl::ColumnLeft(int nCol) const
{
    int x = -m_scrollX;
    for (int i : GetColumnOrderArray()) {
        if (i == nCol)
            return x;
        x += GetColumnWidth(i);
    }
    return x;
}

wxRect CListCtrl::GetColumnRect(int nCol) const
{
    return wxRect(ColumnLeft(nCol), GetHeaderHeight(), GetColumnWidth(nCol), GetClientSize().y - GetHeaderHeight());
}

// A divider dragged: the header holds the width already, the rows follow it.
void CListCtrl::OnHeaderWidth(CHeaderEvent& event)
{
    // Without Skip the event would stop here and owners further up would not hear of the new
    // width.
    event.Skip();
    UpdateScrollbars();
    Refresh();
}

void CListCtrl::OnHeaderReorder(CHeaderEvent& event)
{
    event.Skip(); // the header moves the column itself, unless an owner vetoes it
    // The order is still the old one while this event runs, so an immediate repaint could show it
    // again. CallAfter delays the repaint until the header has finished.
    CallAfter([this] { Refresh(); });
}

void CListCtrl::OnHeaderClick(CHeaderEvent& event)
{
    event.Skip();
    // A title click has no row, so the event carries item -1 and the column index.
    SendListEvent(wxEVT_LIST_COL_CLICK, -1, event.GetItem());
}

// A double click on a divider fits the column to its title and to the rows' texts.
void CListCtrl::OnHeaderDividerDblClick(CHeaderEvent& event)
{
    event.Skip();
    const int col = event.GetItem();
    if (col < 0 || col >= GetColumnCount())
        return;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // The title gets 24 pixels of room and a row's text 12, which is the 6 pixels DrawDefaultItem
    // leaves on either side of a cell's text. A title 40 wide and a longest text of 70 give
    // max(64, 82) = 82.
    int width = dc.GetTextExtent(GetColumnText(col)).x + 24;
    // A virtual list measures the rows on screen only: its owner may have millions.
    const int first = IsVirtual() ? GetTopIndex() : 0;
    const int last = IsVirtual() ? first + GetCountPerPage() : GetItemCount();
    for (int i = first; i < std::min(last, GetItemCount()); ++i)
        width = std::max(width, dc.GetTextExtent(GetItemText(i, col)).x + 12);
    SetColumnWidth(col, width);
}

// ---- rows -----------------------------------------------------------------------------

int CListCtrl::InsertItem(const LVITEM& item)
{
    // m_rows decides the final position, so the code below uses its answer and not item.iItem.
    int at = m_rows.InsertItem(item);
    // The anchor of Shift selections follows its row: inserting at 3 moves an anchor at 5 to 6,
    // and inserting at 7 leaves it.
    if (m_anchor >= at)
        ++m_anchor;
    UpdateScrollbars();
    // Rows after the new one move down by one, so the repaint runs to the end of the list.
    RedrawItems(at, GetItemCount() - 1);
    return at;
}

int CListCtrl::InsertItem(int nItem, const wxString& text, int image)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = text;
    item.iImage = image;
    return InsertItem(item);
}

bool CListCtrl::DeleteItem(int nItem)
{
    if (!m_rows.DeleteItem(nItem))
        return false;
    // A deleted anchor is forgotten, and the next Shift click then acts as a plain click. An
    // anchor below the deleted row moves up with its row.
    if (m_anchor == nItem)
        m_anchor = -1;
    else if (m_anchor > nItem)
        --m_anchor;
    // Pulls the view back when the list gets shorter than what it shows: with 20 rows left and 8
    // per page, the first row shown can be 12 at most.
    int max = std::max(0, GetItemCount() - GetCountPerPage());
    if (m_top > max)
        m_top = max;
    UpdateScrollbars();
    Refresh();
    return true;
}

void CListCtrl::SetItemCountEx(int count)
{
    m_rows.SetItemCount(count);
    // When the count shrinks past the anchor, the anchor is dropped, so that a Shift selection
    // cannot start from a row that no longer exists.
    if (m_anchor >= GetItemCount())
        m_anchor = -1;
    UpdateScrollbars();
    Refresh();
}

void CListCtrl::SetRowSource(const CListRowSource* source)
{
    // The source is kept as a pointer, which painting reads later, so it has to stay alive while
    // it is set.
    m_rows.SetSource(source);
    Refresh();
}

bool CListCtrl::DeleteAllItems()
{
    m_rows.DeleteAllItems();
    m_top = 0;
    m_anchor = -1;
    UpdateScrollbars();
    Refresh();
    return true;
}

bool CListCtrl::SetItem(const LVITEM& item)
{
    if (!m_rows.SetItem(item))
        return false;
    RedrawItems(item.iItem, item.iItem);
    return true;
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, const wxString& text)
{
    if (!m_rows.SetItemText(nItem, nSubItem, text))
        return false;
    RedrawItems(nItem, nItem);
    return true;
}

// For one row, first takes selection or focus from the others where just one row may have it, then
// changes the row itself. Rows that lose a state are notified before the row that gains it. False
// means that the index or the change was refused.
bool CListCtrl::SetItemState(int nItem, UINT state, UINT mask)
{
    if (nItem < 0) {
        // −1 means every row, as in the class library: one notification for all of them.
        int selectedBefore = GetSelectedCount();
        int focusedBefore = m_rows.GetNextItem(-1, LVNI_FOCUSED);
        if (IsVirtual()) {
            // A virtual list is selected as one range and not row by row. To clear the selection,
            // the range 1 to 0 is passed, which holds no row.
            if (mask & LVIS_SELECTED)
                m_rows.SelectRange((state & LVIS_SELECTED) ? 0 : 1, (state & LVIS_SELECTED) ? GetItemCount() - 1 : 0);
            if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED) && focusedBefore >= 0)
                m_rows.SetItemState(focusedBefore, 0, LVIS_FOCUSED);
        }
        else
            for (int i = 0; i < GetItemCount(); ++i)
                m_rows.SetItemState(i, state, mask);
        Refresh();
        // Selection is compared by count and focus by row, so a call that changes neither stays
        // silent. State images are not compared: if the mask names them, the notification is sent.
        if (GetSelectedCount() != selectedBefore || m_rows.GetNextItem(-1, LVNI_FOCUSED) != focusedBefore
            || (mask & LVIS_STATEIMAGEMASK))
            NotifyStateChanged(-1, ~state & mask, state & mask);
        return true;
    }
    if (!m_rows.IsValid(nItem))
        return false;
    // Goes through ChangeState, so that a row losing the selection sends its own deselected event.
    if ((m_listStyle & LVS_SINGLESEL) && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED))
        for (int i = m_rows.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_rows.GetNextItem(i, LVNI_SELECTED))
            if (i != nItem)
                ChangeState(i, 0, LVIS_SELECTED);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        for (int i = m_rows.GetNextItem(-1, LVNI_FOCUSED); i >= 0; i = m_rows.GetNextItem(i, LVNI_FOCUSED))
            if (i != nItem)
                ChangeState(i, 0, LVIS_FOCUSED);
    return ChangeState(nItem, state, mask);
}

// Changes one row with no regard to the others, and notifies if its state really differs
// afterwards. Selection and focus are read along with the mask, so a handler sees both bits even
// when one of them changed.
bool CListCtrl::ChangeState(int nItem, UINT state, UINT mask)
{
    // The owner's state image of a virtual row is asked for only when it is being changed.
    UINT asked = mask | LVIS_SELECTED | LVIS_FOCUSED;
    UINT before = m_rows.GetItemState(nItem, asked);
    if (!m_rows.SetItemState(nItem, state, mask))
        return false;
    UINT after = m_rows.GetItemState(nItem, asked);
    RedrawItems(nItem, nItem);
    if (after != before)
        NotifyStateChanged(nItem, before, after);
    return true;
}

void CListCtrl::NotifyStateChanged(int nItem, UINT oldState, UINT newState)
{
    CListItemChangeEvent event(wxEVT_LVN_ITEMCHANGED, GetId());
    event.SetEventObject(this);
    event.m_itemIndex = nItem;
    event.uOldState = oldState;
    event.uNewState = newState;
    // Item data is filled in for a real row only; the notification for -1 leaves it at its
    // default.
    if (m_rows.IsValid(nItem)) {
        event.m_item.SetId(nItem);
        event.m_item.SetData(static_cast<wxUIntPtr>(m_rows.GetItemData(nItem)));
    }
    GetEventHandler()->ProcessEvent(event);
    // A change of many rows sends the one general event above and none of the per-row list events
    // below.
    if (nItem < 0)
        return;
    UINT changed = oldState ^ newState;
    // The XOR leaves just the bits that differ. A row that goes from focused to focused and
    // selected sends a selected event and no second focused event.
    if (changed & LVIS_SELECTED)
        SendListEvent((newState & LVIS_SELECTED) ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, nItem);
    // Losing the focus has no list event of its own; owners see it in the old and new state of the
    // general event.
    if ((changed & LVIS_FOCUSED) && (newState & LVIS_FOCUSED))
        SendListEvent(wxEVT_LIST_ITEM_FOCUSED, nItem);
    if (changed & LVIS_STATEIMAGEMASK) {
        // State image 1 is the empty box and 2 the ticked one. Other images are the owner's own
        // and send no check event.
        UINT image = STATEIMAGEMASKTOINDEX(newState);
        if (image == 2 || image == 1)
            SendListEvent(image == 2 ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, nItem);
    }
}

bool CListCtrl::SetCheck(int nItem, bool check)
{
    if (!m_rows.IsValid(nItem))
        return false;
    UINT image = INDEXTOSTATEIMAGEMASK(check ? 2 : 1);
    if (!IsVirtual())
        return ChangeState(nItem, image, LVIS_STATEIMAGEMASK);
    // A virtual row's box is the owner's: the list only tells it what the user asked for.
    UINT before = m_rows.GetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
    UINT after = (before & ~LVIS_STATEIMAGEMASK) | image;
    if (after != before)
        NotifyStateChanged(nItem, before, after);
    // Repainted even if nothing was notified, so the row shows whatever state the owner settled on
    // in its handler.
    RedrawItems(nItem, nItem);
    return true;
}

// Makes nItem the one selected and focused row; -1 just clears the selection and leaves the focus
// where it is. Other rows are cleared first, so handlers see deselections before the new
// selection.
void CListCtrl::SelectItem(int nItem)
{
    // The rows are gathered before they are changed, because clearing them sends events, and
    // handlers should not run in the middle of the search.
    std::vector<int> others;
    for (int i = m_rows.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_rows.GetNextItem(i, LVNI_SELECTED))
        if (i != nItem)
            others.push_back(i);
    if (IsVirtual() && others.size() > 1) {
        // A virtual list may hold any number of selected rows: one notification clears them.
        for (int i : others)
            m_rows.SetItemState(i, 0, LVIS_SELECTED);
        Refresh();
        NotifyStateChanged(-1, LVIS_SELECTED, 0);
    }
    else
        for (int i : others)
            ChangeState(i, 0, LVIS_SELECTED);
    if (nItem >= 0)
        SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- images ---------------------------------------------------------------------------

wxImageList* CListCtrl::SetImageList(wxImageList* list, int which)
{
    // The reference lets one piece of code swap either list. The old one is returned and not
    // deleted, and stays the caller's to manage.
    wxImageList*& slot = which == LVSIL_STATE ? m_stateImages : m_smallImages;
    wxImageList* old = slot;
    slot = list;
    m_rowHeight = -1;
    UpdateScrollbars();
    Refresh();
    return old;
}

wxImageList* CListCtrl::GetImageList(int which) const
{
    return which == LVSIL_STATE ? m_stateImages : m_smallImages;
}

wxSize CListCtrl::GetStateImageSize() const
{
    // State images set by the owner take precedence over the built-in check boxes, here as in
    // DrawDefaultItem; the two must agree or the label would not start where the image ends.
    if (m_stateImages)
        return m_stateImages->GetSize();
    if (m_exStyle & LVS_EX_CHECKBOXES)
        return GetCheckBitmap(false).GetSize();
    return wxSize(0, 0);
}

wxBitmap CListCtrl::GetCheckBitmap(bool checked) const
{
    // Drawn on first use and kept, one bitmap for each of the two states, as painting asks for it
    // for every row with a box.
    wxBitmap& bitmap = m_checkBitmaps[checked ? 1 : 0];
    if (bitmap.IsOk())
        return bitmap;
    auto* self = const_cast<CListCtrl*>(this);
    wxSize size = wxRendererNative::Get().GetCheckBoxSize(self);
    bitmap = wxBitmap(size, 32);
    bitmap.UseAlpha();
    {
        // The inner block ends the memory DC's hold on the bitmap before the bitmap is returned
        // and drawn elsewhere.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
        dc.Clear();
        wxRendererNative::Get().DrawCheckBox(self, dc, wxRect(size), checked ? int(wxCONTROL_CHECKED) : 0);
    }
    return bitmap;
}

// ---- geometry -------------------------------------------------------------------------

int CListCtrl::MeasureItem() const
{
    wxClientDC dc(const_cast<CListCtrl*>(this));
    dc.SetFont(GetFont());
    return dc.GetCharHeight() + 4;
}

bool CListCtrl::SetFont(const wxFont& font)
{
    // Dropped before the scroll bars are updated, or the page size would still come from the old
    // font's rows.
    m_rowHeight = -1;
    bool changed = wxWindow::SetFont(font);
    UpdateScrollbars();
    Refresh();
    return changed;
}

// The height all rows share, measured on demand and kept until something sets m_rowHeight to -1. A
// font 15 pixels high gives 19; icons of 16 need 18, so the row stays 19, while icons of 32 raise
// it to 34. An owner-drawn list takes MeasureItem's answer with no regard to images.
int CListCtrl::GetRowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    int height = MeasureItem();
    if (!(m_listStyle & LVS_OWNERDRAWFIXED)) {
        if (m_smallImages)
            height = std::max(height, m_smallImages->GetSize().y + 2);
        height = std::max(height, GetStateImageSize().y + 2);
    }
    // At least 1, because other methods divide by it.
    m_rowHeight = std::max(height, 1);
    return m_rowHeight;
}

wxRect CListCtrl::GetRowsArea() const
{
    wxSize client = GetClientSize();
    int top = GetHeaderHeight();
    return wxRect(0, top, client.x, std::max(0, client.y - top));
}

int CListCtrl::GetCountPerPage() const
{
    // Counts whole rows: 105 pixels with rows of 20 make 5. The minimum of 1 keeps paging and
    // scroll limits usable in a window too low for a single row.
    return std::max(1, GetRowsArea().height / GetRowHeight());
}

// Moves as little as needed: a row above the view becomes the first, a row below it the last whole
// one. With an area of 105, rows of 20 and m_top 0, row 7 gives top = 7 - 5 + 1 = 3. With
// partialOK, row 5 may stay where it is, since its first 5 pixels are in view.
bool CListCtrl::EnsureVisible(int nItem, bool partialOK)
{
    if (!m_rows.IsValid(nItem))
        return false;
    int area = GetRowsArea().height;
    int rh = GetRowHeight();
    int top = m_top;
    if (nItem < top)
        top = nItem;
    else {
        int bottom = (nItem - top + 1) * rh;
        bool partlyShown = (nItem - top) * rh < area;
        if (bottom > area && !(partialOK && partlyShown))
            top = nItem - std::max(1, area / rh) + 1;
    }
    top = std::clamp(top, 0, std::max(0, GetItemCount() - 1));
    if (top != m_top)
        Scroll(0, top - m_top);
    return true;
}

// Scrolls by dx pixels and dy rows, clamped to the content, so callers may pass distances that are
// too large. At the limits nothing changes and nothing is repainted.
bool CListCtrl::Scroll(int dx, int dy)
{
    int maxTop = std::max(0, GetItemCount() - GetCountPerPage());
    int top = std::clamp(m_top + dy, 0, maxTop);
    int maxX = std::max(0, TotalColumnsWidth() - GetClientSize().x);
    int x = std::clamp(m_scrollX + dx, 0, maxX);
    bool changed = top != m_top || x != m_scrollX;
    // The header moves opposite to the offset: going from 0 to 16 shifts the titles by -16. It has
    // to happen while m_scrollX still holds the old value.
    if (x != m_scrollX && m_header)
        m_header->ScrollWindow(m_scrollX - x, 0);
    m_top = top;
    m_scrollX = x;
    if (changed) {
        UpdateScrollbars();
        Refresh();
    }
    return true;
}

bool CListCtrl::Scroll(const wxSize& pixels)
{
    // Vertical scrolling moves by whole rows, and the rest is dropped: 50 pixels with rows of 20
    // scroll 2 rows, and 15 pixels scroll none.
    return Scroll(pixels.x, pixels.y / GetRowHeight());
}

// The rectangle may lie outside the window, for a row above m_top as well as for one far below.
// With a header of 24, m_top 10 and rows of 20, row 12 starts at 24 + 2 * 20 = 64.
bool CListCtrl::GetItemRect(int nItem, wxRect& rect, int code) const
{
    if (!m_rows.IsValid(nItem))
        return false;
    int rh = GetRowHeight();
    wxRect bounds(-m_scrollX, GetHeaderHeight() + (nItem - m_top) * rh, TotalColumnsWidth(), rh);
    if (code == LVIR_BOUNDS) {
        rect = bounds;
        return true;
    }
    // The first column holds: the indent, the row's image, the state image, the label.
    wxRect col0(ColumnLeft(0), bounds.y, GetColumnWidth(0), rh);
    int imageWidth = m_smallImages ? m_smallImages->GetSize().x : 0;
    // One indent step is as wide as a small image. With the column at 0 and 200 wide, indent 1 and
    // both images 16 wide, the icon starts at 16, the state image at 32 and the label at 48, with
    // 152 pixels left.
    int x = col0.x + m_rows.GetItemIndent(nItem) * imageWidth;
    wxRect icon(x, bounds.y, imageWidth, rh);
    if (code == LVIR_ICON) {
        rect = icon;
        return true;
    }
    int labelLeft = icon.GetRight() + 1 + GetStateImageSize().x;
    // In a column narrower than its images the label gets width 0, not a negative one.
    rect = wxRect(labelLeft, bounds.y, std::max(0, col0.GetRight() + 1 - labelLeft), rh);
    return true;
}

// For column 0 the bounds are those of the whole row; its own text cell comes with LVIR_LABEL. For
// other columns code makes no difference. Column 0 is accepted even before a column exists.
bool CListCtrl::GetSubItemRect(int nItem, int nSubItem, int code, wxRect& rect) const
{
    if (!m_rows.IsValid(nItem) || nSubItem < 0 || nSubItem >= std::max(1, GetColumnCount()))
        return false;
    if (nSubItem == 0 && code != LVIR_LABEL)
        return GetItemRect(nItem, rect, code);
    if (nSubItem == 0)
        return GetItemRect(nItem, rect, LVIR_LABEL);
    wxRect row;
    GetItemRect(nItem, row, LVIR_BOUNDS);
    rect = wxRect(ColumnLeft(nSubItem), row.y, GetColumnWidth(nSubItem), row.height);
    return true;
}

// Finds the row under a point and which part of its first column was hit. Anything that is neither
// icon nor state image counts as label, the indent and the other columns included. With the rows
// starting at 24, m_top 10 and rows of 20, y 70 gives 10 + 46 / 20 = row 12.
int CListCtrl::HitTest(LVHITTESTINFO& info) const
{
    info.iItem = -1;
    info.iSubItem = 0;
    info.flags = LVHT_NOWHERE;
    wxRect area = GetRowsArea();
    if (!area.Contains(info.pt))
        return -1;
    int row = m_top + (info.pt.y - area.y) / GetRowHeight();
    if (!m_rows.IsValid(row))
        return -1;
    // The same rectangles serve for painting, so a click lands on what is drawn there.
    wxRect bounds, icon, label;
    GetItemRect(row, bounds, LVIR_BOUNDS);
    if (info.pt.x < bounds.x || info.pt.x > bounds.GetRight())
        return -1;
    GetItemRect(row, icon, LVIR_ICON);
    GetItemRect(row, label, LVIR_LABEL);
    info.iItem = row;
    if (info.pt.x >= icon.x && info.pt.x <= icon.GetRight())
        info.flags = LVHT_ONITEMICON;
    else if (info.pt.x > icon.GetRight() && info.pt.x < label.x)
        info.flags = LVHT_ONITEMSTATEICON;
    else
        info.flags = LVHT_ONITEMLABEL;
    return row;
}

// Returns the image to draw in a cell of columns 1 and up, with its place in rect, or -1 for none.
// Column 0 is left out, since it has the row's own image. An index outside the image list counts
// as no image. In a row of 20 an icon of 16 sits 2 pixels down.
int CListCtrl::SubItemImage(int nItem, int nCol, wxRect& rect) const
{
    if (!(m_exStyle & LVS_EX_SUBITEMIMAGES) || !m_smallImages || nCol < 1 || nCol >= GetColumnCount())
        return -1;
    const int image = m_rows.GetSubItemImage(nItem, nCol);
    if (image < 0 || image >= m_smallImages->GetImageCount())
        return -1;
    wxRect bounds;
    if (!GetItemRect(nItem, bounds, LVIR_BOUNDS))
        return -1;
    const wxSize size = m_smallImages->GetSize();
    rect = wxRect(ColumnLeft(nCol) + 2, bounds.y + (bounds.height - size.y) / 2, size.x, size.y);
    return image;
}

// Column 0 keeps the flags HitTest found; for the others they are set again, because HitTest knows
// the parts of the first column only.
int CListCtrl::SubItemHitTest(LVHITTESTINFO& info) const
{
    int row = HitTest(info);
    if (row < 0)
        return -1;
    for (int col = 0; col < GetColumnCount(); ++col) {
        int left = ColumnLeft(col);
        if (info.pt.x >= left && info.pt.x < left + GetColumnWidth(col)) {
            info.iSubItem = col;
            wxRect image;
            if (col > 0)
                info.flags = SubItemImage(row, col, image) >= 0 && image.Contains(info.pt) ? LVHT_ONITEMICON
                                                                                          : LVHT_ONITEMLABEL;
            break;
        }
    }
    return row;
}

// The header spans the visible width and not the columns' total; its offset is set again here so
// that the titles stay over their columns after a resize.
void CListCtrl::LayoutHeader()
{
    if (!m_header)
        return;
    wxSize client = GetClientSize();
    m_header->SetSize(0, 0, client.x, m_header->GetBestSize().y);
    m_header->SetScrollOffset(m_scrollX);
}

// Has to follow a change of the row count, row height, column widths or window size. Besides
// setting the bars, it pulls m_top and m_scrollX back into range, for example when a narrowed
// column leaves empty space at the right.
void CListCtrl::UpdateScrollbars()
{
    if (!m_header)
        return;
    int perPage = GetCountPerPage();
    int maxTop = std::max(0, GetItemCount() - perPage);
    if (m_top > maxTop)
        m_top = maxTop;
    SetScrollbar(wxVERTICAL, m_top, perPage, GetItemCount());
    int width = GetClientSize().x;
    int total = TotalColumnsWidth();
    int maxX = std::max(0, total - width);
    if (m_scrollX > maxX) {
        // The shift is positive, as the titles move back to the right, and it is taken before
        // m_scrollX changes.
        m_header->ScrollWindow(m_scrollX - maxX, 0);
        m_scrollX = maxX;
    }
    SetScrollbar(wxHORIZONTAL, m_scrollX, width, total);
}

void CListCtrl::RowsChanged()
{
    if (m_anchor >= GetItemCount())
        m_anchor = -1;
    UpdateScrollbars();
    Refresh();
}

void CListCtrl::OnSize(wxSizeEvent& event)
{
    LayoutHeader();
    UpdateScrollbars();
    Refresh();
    event.Skip();
}

// Turns the scroll event into a target position and hands Scroll the difference. The bottom target
// lies beyond the last valid position, and Scroll clamps it. Rows move by 1 per line step, columns
// by 16 pixels.
void CListCtrl::OnScrollWin(wxScrollWinEvent& event)
{
    bool vertical = event.GetOrientation() == wxVERTICAL;
    int line = vertical ? 1 : 16;
    int page = vertical ? GetCountPerPage() : GetClientSize().x;
    int pos = vertical ? m_top : m_scrollX;
    int target = pos;
    wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        target = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        target = vertical ? GetItemCount() : TotalColumnsWidth();
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        target = pos - line;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target = pos + line;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target = pos - page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target = pos + page;
    else
        target = event.GetPosition();
    if (vertical)
        Scroll(0, target - pos);
    else
        Scroll(target - pos, 0);
}

void CListCtrl::OnMouseWheel(wxMouseEvent& event)
{
    // The wheel's direction counts here, not how far it turned. Turning it up gives a positive
    // rotation, which must lower m_top, hence the opposite signs on the two axes.
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        Scroll(event.GetWheelRotation() > 0 ? 16 : -16, 0);
    else
        Scroll(0, event.GetWheelRotation() > 0 ? -3 : 3);
}

// ---- painting -------------------------------------------------------------------------

void CListCtrl::RedrawItems(int first, int last)
{
    // A frozen list skips single rows, since SetRedraw repaints everything when it thaws.
    if (!GetHandle() || IsFrozen())
        return;
    wxRect area = GetRowsArea();
    int rh = GetRowHeight();
    int from = std::max(first, m_top);
    // One row more than a page, as last is inclusive, so that a partly visible row at the bottom
    // is repainted too.
    int to = std::min(last, m_top + GetCountPerPage());
    if (from > to)
        return;
    RefreshRect(wxRect(0, area.y + (from - m_top) * rh, area.width, (to - from + 1) * rh));
}

void CListCtrl::SetRedraw(bool redraw)
{
    // Freezes at most once, however often it is called with false, so one call with true is enough
    // to show the list again.
    if (!redraw && !IsFrozen())
        Freeze();
    else if (redraw && IsFrozen()) {
        Thaw();
        Refresh();
    }
}

void CListCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintList(dc, GetUpdateClientRect());
}

wxBitmap CListCtrl::GrabClient()
{
    wxSize size = GetClientSize();
    // At least 1 by 1, because a bitmap cannot have an empty size.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    PaintList(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Paints the part of the rows area inside clip; an empty clip stands for the whole client area.
// The background is filled first, then come the rows, and grid lines go last so that no row's
// colours cover them.
void CListCtrl::PaintList(wxDC& dc, wxRect clip)
{
    wxRect area = GetRowsArea();
    if (clip.IsEmpty())
        clip = wxRect(GetClientSize());
    clip.Intersect(area);
    dc.SetFont(GetFont());
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(clip);
    if (clip.IsEmpty())
        return;
    int rh = GetRowHeight();
    // Only rows that touch the clip are drawn. With the area at 24, rows of 20 and m_top 10, a
    // clip from 64 to 103 gives rows 12 to 13. This keeps painting independent of the number of
    // rows.
    int first = m_top + (clip.y - area.y) / rh;
    int last = std::min(GetItemCount() - 1, m_top + (clip.GetBottom() - area.y) / rh);
    wxDCClipper clipper(dc, clip);
    for (int row = std::max(first, 0); row <= last; ++row) {
        wxRect bounds;
        GetItemRect(row, bounds, LVIR_BOUNDS);
        if (m_listStyle & LVS_OWNERDRAWFIXED)
            DrawItem(dc, row, bounds, clip);
        else
            DrawDefaultItem(dc, row, bounds, clip);
    }
    if (m_exStyle & LVS_EX_GRIDLINES) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)));
        int bottom = area.GetBottom();
        // The line takes the last pixel of a row and goes on below the last item, so an empty part
        // of the list shows the grid as well.
        for (int y = area.y + rh - 1; y <= bottom; y += rh)
            dc.DrawLine(area.x, y, area.GetRight() + 1, y);
        int x = -m_scrollX;
        for (int col : GetColumnOrderArray()) {
            x += GetColumnWidth(col);
            dc.DrawLine(x - 1, area.y, x - 1, bottom + 1);
        }
    }
}

// Draws on one line, so line breaks become spaces, and centres it vertically. In a cell text area
// from 106, 68 wide, a text of 40 starts at 134 when right-aligned and at 120 when centred. The
// text is not shortened here; the caller's clipper cuts what does not fit.
void CListCtrl::DrawTextLine(wxDC& dc, const wxString& text, const wxRect& rect, int format)
{
    wxString line = text;
    line.Replace("\r", " ");
    line.Replace("\n", " ");
    wxSize extent = dc.GetTextExtent(line);
    int x = rect.x;
    if ((format & 3) == LVCFMT_RIGHT)
        x = rect.GetRight() + 1 - extent.x;
    else if ((format & 3) == LVCFMT_CENTER)
        x = rect.x + (rect.width - extent.x) / 2;
    dc.DrawText(line, x, rect.y + (rect.height - extent.y) / 2);
}

void CListCtrl::DrawItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect& clip)
{
    DrawDefaultItem(dc, nItem, bounds, clip);
}

bool CListCtrl::HasListFocus() const
{
    // Focus in a child, such as the header's filter editor, does not count, and the selection is
    // then drawn as in a list without focus.
    wxWindow* focus = FindFocus();
    return focus == this;
}

void CListCtrl::DrawDefaultItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect& clip)
{
    UINT state = m_rows.GetItemState(nItem, ~0u);
    int image = m_rows.GetItemImage(nItem);
    const CListRowSource* source = m_rows.GetSource();
    // Without focus the selection is painted only if LVS_SHOWSELALWAYS asks for it, and then in
    // the button colours instead of the highlight.
    bool selected = (state & LVIS_SELECTED) && (HasListFocus() || (m_listStyle & LVS_SHOWSELALWAYS));
    wxColour back = GetBackgroundColour();
    wxColour fore = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    if (selected) {
        back = wxSystemSettings::GetColour(HasListFocus() ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE);
        fore = wxSystemSettings::GetColour(HasListFocus() ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_BTNTEXT);
    }
    dc.SetTextForeground(fore);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxRect icon, label;
    GetItemRect(nItem, icon, LVIR_ICON);
    GetItemRect(nItem, label, LVIR_LABEL);
    wxRect col0(ColumnLeft(0), bounds.y, GetColumnWidth(0), bounds.height);
    // The owner's colours of a cell that the selection does not mark.
    auto ownerColours = [&](int col, const wxRect& cell, bool marked) {
        wxColour text, cellBack;
        if (marked)
            return;
        // The hook is asked first, and the row source only when there is no hook or it returns
        // false. Either may set just one of the two colours; an unset one leaves the default.
        if (!(m_colourHook && m_colourHook(nItem, col, text, cellBack)) &&
            !(source && source->GetCellColours(nItem, col, text, cellBack)))
            return;
        if (cellBack.IsOk()) {
            dc.SetBrush(wxBrush(cellBack));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(cell);
        }
        if (text.IsOk())
            dc.SetTextForeground(text);
    };
    ownerColours(0, col0, selected);
    if (selected) {
        // The whole row, or only the first cell's label without full-row select.
        wxRect marked = (m_exStyle & LVS_EX_FULLROWSELECT) ? bounds : wxRect(label).Intersect(col0);
        dc.SetBrush(wxBrush(back));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(marked);
    }
    {
        wxDCClipper cellClip(dc, col0);
        if (m_smallImages && image >= 0 && image < m_smallImages->GetImageCount())
            m_smallImages->Draw(image, dc, icon.x, icon.y + (icon.height - m_smallImages->GetSize().y) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
        UINT stateIndex = STATEIMAGEMASKTOINDEX(state);
        wxSize stateSize = GetStateImageSize();
        int stateY = bounds.y + (bounds.height - stateSize.y) / 2;
        // State images count from 1, with 0 for none, while the image list counts from 0, hence
        // the minus one.
        if (m_stateImages && stateIndex > 0 && static_cast<int>(stateIndex) <= m_stateImages->GetImageCount())
            m_stateImages->Draw(static_cast<int>(stateIndex) - 1, dc, icon.GetRight() + 1, stateY, wxIMAGELIST_DRAW_TRANSPARENT);
        else if (!m_stateImages && (m_exStyle & LVS_EX_CHECKBOXES))
            dc.DrawBitmap(GetCheckBitmap(stateIndex == 2), icon.GetRight() + 1, stateY, true);
        wxRect text = label.Deflate(2, 0);
        DrawTextLine(dc, m_rows.GetItemText(nItem, 0), text, GetColumnFormat(0));
    }
    for (int col = 1; col < GetColumnCount(); ++col) {
        wxRect cell(ColumnLeft(col), bounds.y, GetColumnWidth(col), bounds.height);
        if (!cell.Intersects(clip))
            continue;
        wxDCClipper cellClip(dc, cell);
        bool marked = selected && (m_exStyle & LVS_EX_FULLROWSELECT);
        // Set anew for each cell, as an owner's colour or the first cell's highlight would
        // otherwise carry over into the next one.
        dc.SetTextForeground(marked ? fore : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        ownerColours(col, cell, marked);
        wxRect text = cell.Deflate(6, 0);
        wxRect image;
        if (const int sub = SubItemImage(nItem, col, image); sub >= 0) {
            m_smallImages->Draw(sub, dc, image.x, image.y, wxIMAGELIST_DRAW_TRANSPARENT);
            const int left = image.GetRight() + 3;
            // Moves the left edge past the image and keeps the right edge, so right-aligned texts
            // stay in line. A text area from 106, 68 wide, with an image ending at 117 becomes one
            // from 120, 54 wide; both end at 174.
            text.width -= left - text.x;
            text.x = left;
        }
        DrawTextLine(dc, m_rows.GetItemText(nItem, col), text, GetColumnFormat(col));
    }
    if ((state & LVIS_FOCUSED) && HasListFocus()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(fore, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(bounds);
    }
}

// ---- mouse and keys -------------------------------------------------------------------

bool CListCtrl::SendListEvent(wxEventType type, int nItem, int nCol)
{
    wxListEvent event(type, GetId());
    event.SetEventObject(this);
    event.m_itemIndex = nItem;
    event.m_col = nCol;
    if (m_rows.IsValid(nItem)) {
        event.m_item.SetId(nItem);
        // The text is left out for a virtual list, whose rows' texts belong to the owner; a
        // handler can fetch them by the index.
        if (!IsVirtual())
            event.m_item.SetText(m_rows.GetItemText(nItem, 0));
        event.m_item.SetData(static_cast<wxUIntPtr>(m_rows.GetItemData(nItem)));
    }
    return GetEventHandler()->ProcessEvent(event);
}

bool CListCtrl::SendContextMenu(const wxPoint& screen)
{
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, GetId(), screen);
    event.SetEventObject(this);
    return GetEventHandler()->ProcessEvent(event);
}

void CListCtrl::OnRightDown(wxMouseEvent& event)
{
    UINT flags = (event.ControlDown() ? 0x0008 : 0) | (event.ShiftDown() ? 0x0004 : 0);
    // Handled here, so the toolkit raises no context menu of its own besides ours.
    OnRButtonDown(flags, event.GetPosition());
}

void CListCtrl::OnRButtonDown(UINT, wxPoint point)
{
    SetFocus();
    LVHITTESTINFO info;
    info.pt = point;
    int row = HitTest(info);
    // A selected row keeps the selection it belongs to, so the menu acts on all of it.
    if (row < 0 || !GetItemState(row, LVIS_SELECTED))
        ClickSelect(row, false, false);
    if (row >= 0)
        SendListEvent(wxEVT_LIST_ITEM_RIGHT_CLICK, row);
    SendContextMenu(ClientToScreen(point));
}

// Where a cell's text may be drawn, with the same margins as in DrawDefaultItem: 2 pixels in the
// first column, 6 in the others. GetLabelTip measures against it, so the margins must change
// together.
wxRect CListCtrl::CellTextRect(int nItem, int nCol) const
{
    wxRect rect;
    if (nCol == 0) {
        if (!GetItemRect(nItem, rect, LVIR_LABEL))
            return wxRect();
        wxRect col0(ColumnLeft(0), rect.y, GetColumnWidth(0), rect.height);
        return rect.Intersect(col0).Deflate(2, 0);
    }
    if (!GetSubItemRect(nItem, nCol, LVIR_BOUNDS, rect))
        return wxRect();
    return rect.Deflate(6, 0);
}

// Returns the full text of the cell under the point if it does not fit, or an empty string for no
// tip. Line breaks are replaced for measuring, as in DrawTextLine, but kept in the tip. A text of
// 120 in a cell showing 80 gets a tip.
wxString CListCtrl::GetLabelTip(const wxPoint& point) const
{
    if (!(m_exStyle & LVS_EX_LABELTIP) || (m_listStyle & LVS_OWNERDRAWFIXED))
        return wxString();
    LVHITTESTINFO info;
    info.pt = point;
    int row = SubItemHitTest(info);
    if (row < 0)
        return wxString();
    wxRect rect = CellTextRect(row, info.iSubItem);
    // What the window shows of the cell, when the column lies partly outside it.
    wxRect shown = wxRect(rect).Intersect(GetRowsArea());
    wxString text = GetItemText(row, info.iSubItem);
    wxString line = text;
    line.Replace("\r", " ");
    line.Replace("\n", " ");
    if (line.empty() || GetTextExtent(line).x <= std::max(shown.width, 0))
        return wxString();
    return text;
}

void CListCtrl::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!(m_exStyle & LVS_EX_LABELTIP))
        return;
    wxString tip = GetLabelTip(event.GetPosition());
    if (tip.empty())
        UnsetToolTip();
    else if (tip != GetToolTipText())
        SetToolTip(tip);
}

void CListCtrl::OnLeaveWindow(wxMouseEvent& event)
{
    event.Skip();
    if (m_exStyle & LVS_EX_LABELTIP)
        UnsetToolTip();
}

void CListCtrl::OnFocus(wxFocusEvent& event)
{
    // The selection colours and the focus frame depend on the focus, so both gaining and losing it
    // repaint the list.
    Refresh();
    event.Skip();
}

void CListCtrl::OnLeftDown(wxMouseEvent& event)
{
    // Packs Ctrl as 0x0008 and Shift as 0x0004, the bits OnLButtonDown tests.
    UINT flags = (event.ControlDown() ? 0x0008 : 0) | (event.ShiftDown() ? 0x0004 : 0);
    OnLButtonDown(flags, event.GetPosition());
}

void CListCtrl::OnLeftDClick(wxMouseEvent& event)
{
    UINT flags = (event.ControlDown() ? 0x0008 : 0) | (event.ShiftDown() ? 0x0004 : 0);
    OnLButtonDblClk(flags, event.GetPosition());
}

void CListCtrl::OnLButtonDown(UINT nFlags, wxPoint point)
{
    SetFocus();
    LVHITTESTINFO info;
    info.pt = point;
    int row = HitTest(info);
    // A click on the box toggles it and then selects the row like any other click, so the check
    // event comes before the selection events.
    if (row >= 0 && (info.flags & LVHT_ONITEMSTATEICON) && (m_exStyle & LVS_EX_CHECKBOXES))
        SetCheck(row, !GetCheck(row));
    ClickSelect(row, (nFlags & 0x0008) != 0, (nFlags & 0x0004) != 0);
}

// The selection rules for mouse and keys. Ctrl toggles one row, Shift selects from the anchor to
// the row, and a plain click selects the row alone. In a single-selection list both keys are
// ignored. A click below the rows clears the selection unless Ctrl is held.
void CListCtrl::ClickSelect(int nItem, bool ctrl, bool shift)
{
    bool multi = !(m_listStyle & LVS_SINGLESEL);
    if (nItem < 0) {
        if (!ctrl)
            SelectItem(-1);
        return;
    }
    if (multi && ctrl) {
        bool selected = GetItemState(nItem, LVIS_SELECTED) != 0;
        SetItemState(nItem, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_anchor = nItem;
        return;
    }
    // The anchor stays put, so further Shift clicks stretch or shrink the range from the same end:
    // with the anchor at 4, a click on 7 selects 4 to 7, and one on 2 then asks for 2 to 4.
    // Without an anchor this falls through to a plain selection.
    if (multi && shift && m_anchor >= 0) {
        int from = std::min(m_anchor, nItem), to = std::max(m_anchor, nItem);
        m_rows.SelectRange(from, to);
        // One notification covers the range, however long; the focus that follows is notified for
        // its own row.
        NotifyStateChanged(-1, 0, LVIS_SELECTED);
        SetItemState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
        Refresh();
        return;
    }
    SelectItem(nItem);
    m_anchor = nItem;
}

void CListCtrl::OnLButtonDblClk(UINT, wxPoint point)
{
    LVHITTESTINFO info;
    info.pt = point;
    int row = HitTest(info);
    if (row >= 0)
        SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, row);
}

void CListCtrl::OnKeyDownEvent(wxKeyEvent& event)
{
    {
        wxListEvent notify(wxEVT_LIST_KEY_DOWN, GetId());
        notify.SetEventObject(this);
        notify.m_code = event.GetKeyCode();
        notify.m_itemIndex = GetNextItem(-1, LVNI_FOCUSED);
        // The result is ignored: an owner hears of the key before the list acts on it, but cannot
        // stop the list that way.
        GetEventHandler()->ProcessEvent(notify);
    }
    OnKeyDown(event);
}

void CListCtrl::MoveFocus(int nItem, bool shift)
{
    if (GetItemCount() == 0)
        return;
    // Keys may ask for rows past either end, and clamping here keeps the cases in OnKeyDown
    // simple. In an empty list there is no valid range, hence the return above.
    nItem = std::clamp(nItem, 0, GetItemCount() - 1);
    ClickSelect(nItem, false, shift);
    EnsureVisible(nItem, false);
}

void CListCtrl::OnKeyDown(wxKeyEvent& event)
{
    // Is -1 when no row has the focus; Up and Down then go to row 0.
    int focused = GetNextItem(-1, LVNI_FOCUSED);
    bool shift = event.ShiftDown();
    switch (event.GetKeyCode()) {
    case WXK_UP:
        MoveFocus(focused < 0 ? 0 : focused - 1, shift);
        break;
    case WXK_DOWN:
        MoveFocus(focused < 0 ? 0 : focused + 1, shift);
        break;
    case WXK_HOME:
        MoveFocus(0, shift);
        break;
    case WXK_END:
        MoveFocus(GetItemCount() - 1, shift);
        break;
    case WXK_PAGEUP:
        // Moves by one row less than a page, so a row of the old page stays in view. With 10 rows
        // per page, the focus goes from 4 to 13 with Page Down, and from 4 to 0 with Page Up,
        // where -5 is clamped.
        MoveFocus(focused - (GetCountPerPage() - 1), shift);
        break;
    case WXK_PAGEDOWN:
        MoveFocus(focused + (GetCountPerPage() - 1), shift);
        break;
    case WXK_SPACE:
        if ((m_exStyle & LVS_EX_CHECKBOXES) && focused >= 0) {
            // Read once before the loop, so the selected rows all get the same value, the opposite
            // of the focused row's box, and mixed boxes become equal. A focused row outside the
            // selection is set as well.
            bool check = !GetCheck(focused);
            for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
                SetCheck(i, check);
            if (!GetItemState(focused, LVIS_SELECTED))
                SetCheck(focused, check);
        }
        else
            event.Skip();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (focused >= 0)
            SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, focused);
        else
            event.Skip();
        break;
    case WXK_TAB:
        // The list wants every key, so it passes focus on itself.
        Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        break;
    case WXK_MENU:
        // The default position tells the handler that the menu came from the keyboard and has no
        // mouse point.
        SendContextMenu(wxDefaultPosition);
        break;
    case WXK_F10:
        if (shift)
            SendContextMenu(wxDefaultPosition);
        else
            event.Skip();
        break;
    case WXK_LEFT:
        Scroll(-16, 0);
        break;
    case WXK_RIGHT:
        Scroll(16, 0);
        break;
    default:
        // Keys the list does not use go on to the toolkit, which needs them for character events
        // and shortcuts.
        event.Skip();
    }
}
