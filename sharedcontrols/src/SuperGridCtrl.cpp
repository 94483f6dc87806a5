/*
 * Draws a tree inside a report list and turns clicks, keys, label edits and drag hovering into
 * changes of that tree. The nodes and their rows are kept by CSuperGridTree; this control supplies
 * its window hooks and reads the node back from a row whenever it paints or handles input. Opening
 * and closing go through ToggleNode or the drag timer, which ask a hook first, change the rows and
 * then report. In-place editing runs in a child CListEditCtrl that sends an end-of-edit event back
 * to the grid, where the text is stored in both node and row.
 */
#include "SuperGridCtrl.h"

#include "utl/Color.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <typeinfo>

using CTreeItem = CSuperGridTree::CTreeItem;

namespace {

constexpr int MAX_CELL_TEXT = 519; // the cell buffer holds 520 characters with the terminator

wxColour SysColour(wxSystemColour which)
{
    return wxSystemSettings::GetColour(which);
}

void FillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    // DrawItem gets widths by subtraction, so a narrow column can leave nothing to paint.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

// The image drawn half blended with the highlight colour (a drop target).
wxBitmap Blended(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    wxColour hl = SysColour(wxSYS_COLOUR_HIGHLIGHT);
    unsigned char* data = image.GetData();
    for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i) {
        // The mean of both colours for each channel: 200 over a highlight value of 100 gives 150.
        data[3 * i] = static_cast<unsigned char>((data[3 * i] + hl.Red()) / 2);
        data[3 * i + 1] = static_cast<unsigned char>((data[3 * i + 1] + hl.Green()) / 2);
        data[3 * i + 2] = static_cast<unsigned char>((data[3 * i + 2] + hl.Blue()) / 2);
    }
    return wxBitmap(image);
}

// Gives the image index of an open node. It is one above the index ImageAfterCollapsing gives for
// the same kind: 4 and 3, 7 and 6, 1 and 0.
int ImageAfterExpanding(int kind)
{
    // The upper bits of the kind are ignored, so 0x10002 counts as 2 and gives 7.
    switch (kind & 0xFFFF) {
    case 1:
    case 3:
        return 4;
    case 2:
    case 4:
        return 7;
    default:
        return 1;
    }
}

int ImageAfterCollapsing(int kind)
{
    switch (kind & 0xFFFF) {
    case 1:
    case 3:
        return 3;
    case 2:
    case 4:
        return 6;
    default:
        return 0;
    }
}

} // namespace

// ---- CRectangle ------------------------------------------------------------------------

CRectangle::CRectangle(CSuperGridCtrl* pCtrl, wxDC* pDC, int nIndent, const wxRect& rcBounds)
    : m_pDC(pDC)
{
    // Places the sign in the indent step just left of the row's image. With 16 x 16 images, indent
    // 1 and a row at 0,0 that is 20 high, imageTop is 2, the centre is 8,10 and the box starts at
    // 3,5 with a size of 11 x 11. DrawTreeItem and HitTestOnSign both build this object, so the
    // painted sign and the clickable area stay together.
    int w = pCtrl->m_nImageWidth;
    int h = pCtrl->m_nImageHeight;
    int top = rcBounds.y;
    int bottom = rcBounds.y + rcBounds.height; // exclusive, as the row's bounds
    int imageTop = top + ((bottom - h - top) >> 1);
    m_width = (w >> 1) + 3;
    m_height = (h >> 1) + 3;
    m_centerX = nIndent * w - (w >> 1) + rcBounds.x;
    m_centerY = imageTop + (w >> 1);
    m_boxLeft = m_centerX - (m_width >> 1);
    m_boxTop = imageTop + (w >> 1) - (m_height >> 1);
}

void CRectangle::DrawRectangle(CSuperGridCtrl* pCtrl)
{
    // HitTestOnSign passes a null DC because it needs the geometry alone.
    if (!m_pDC)
        return;
    m_pDC->SetBrush(pCtrl->m_brushBk);
    m_pDC->SetPen(pCtrl->m_psTreeLine);
    m_pDC->DrawRectangle(GetHitTestRect());
}

void CRectangle::DrawPlus()
{
    if (!m_pDC)
        return;
    // DrawLine leaves out its end point, so -2 to +3 paints five pixels around the centre.
    m_pDC->DrawLine(m_centerX, m_centerY - 2, m_centerX, m_centerY + 3);
    DrawMinus();
}

void CRectangle::DrawMinus()
{
    if (m_pDC)
        m_pDC->DrawLine(m_centerX - 2, m_centerY, m_centerX + 3, m_centerY);
}

BOOL CRectangle::HitTest(const wxPoint& pt) const
{
    return GetHitTestRect().Contains(pt);
}

// ---- CSuperGridCtrl --------------------------------------------------------------------

CSuperGridCtrl::CSuperGridCtrl()
    : CSuperGridTree(Rows())
    , m_brushBk(SysColour(wxSYS_COLOUR_WINDOW))
    , m_psTreeLine(wxColour(198, 198, 198))
{
    m_dragTimer.SetOwner(this, DRAG_TIMER);
}

CSuperGridCtrl::~CSuperGridCtrl()
{
    m_dragTimer.Stop();
    // The grid owns the drag image; this covers a grid that goes while a drag is still running.
    delete m_pDragImage;
}

bool CSuperGridCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, DWORD listStyle, long style)
{
    // These styles are added to whatever the caller passes: the drawing needs report columns, and
    // the key and double-click code works on one selected row.
    DWORD forced = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_OWNERDRAWFIXED;
    if (!CListCtrl::Create(parent, id, pos, size, listStyle | forced, style))
        return false;
    Bind(wxEVT_LIST_KEY_DOWN, &CSuperGridCtrl::OnKeydown, this);
    Bind(wxEVT_LIST_END_LABEL_EDIT, &CSuperGridCtrl::OnEndlabeledit, this);
    Bind(wxEVT_LIST_BEGIN_DRAG, &CSuperGridCtrl::OnBegindrag, this);
    Bind(wxEVT_TIMER, &CSuperGridCtrl::OnTimer, this, DRAG_TIMER);
    return true;
}

int CSuperGridCtrl::MeasureItem() const
{
    // The row height is the font's height and leading plus 4 pixels, so a font of 13 without
    // leading gives 17. The cast is there because wxClientDC takes a non-const window.
    wxClientDC dc(const_cast<CSuperGridCtrl*>(this));
    dc.SetFont(GetFont());
    wxFontMetrics metrics = dc.GetFontMetrics();
    return metrics.height + metrics.externalLeading + 4;
}

// ---- window hooks of the tree ----------------------------------------------------------

void CSuperGridCtrl::SetRowsRedraw(bool on)
{
    SetRedraw(on);
}

void CSuperGridCtrl::OnRowsChanged()
{
    RowsChanged();
}

void CSuperGridCtrl::SelectRow(int nItem)
{
    SelectItem(nItem);
}

void CSuperGridCtrl::EnsureRowVisible(int nItem, bool partialOK)
{
    EnsureVisible(nItem, partialOK);
}

void CSuperGridCtrl::ShowWaitCursor(bool on)
{
    // The busy cursor lasts as long as the object in m_busy, so switching it off twice does
    // nothing more.
    if (on)
        m_busy = std::make_unique<wxBusyCursor>();
    else
        m_busy.reset();
}

// ---- drawing ---------------------------------------------------------------------------

wxString CSuperGridCtrl::MakeShortString(wxDC& dc, const wxString& text, int nColumnLen, int nOffset)
{
    // nOffset is the margin the caller keeps free in the cell. With a column of 100, an offset of
    // 4 and dots 9 wide, characters are dropped from the end until the text is narrower than 87.
    // One character is always kept, so in a very narrow column the result can still be wider than
    // the cell and is left to the drawing to cut.
    if (text.empty() || dc.GetTextExtent(text).x + nOffset < nColumnLen)
        return text;
    static const wxString dots = "...";
    int dotsWidth = dc.GetTextExtent(dots).x;
    wxString shortened = text;
    while (shortened.length() > 1 && dc.GetTextExtent(shortened).x + dotsWidth + nOffset >= nColumnLen)
        shortened.RemoveLast();
    return shortened + dots;
}

void CSuperGridCtrl::DrawItem(wxDC& dc, int nItem, const wxRect& rcBounds, const wxRect& clip)
{
    wxImageList* images = GetImageList(LVSIL_SMALL);
    CTreeItem* node = GetTreeItem(nItem);
    if (!images || !node)
        return;
    CItemInfo* info = node->m_lpNodeInfo;
    // A reference, not a copy: the image index written through Rows().SetItem below is read back
    // from it.
    const CListRows::Row& row = Rows().At(nItem);
    const int w = m_nImageWidth;
    const int h = m_nImageHeight;
    const int indent = row.indent;
    const int left = rcBounds.x;
    const int col0Width = GetColumnWidth(0);
    wxRect label;
    GetItemRect(nItem, label, LVIR_LABEL);
    label.y = rcBounds.y;
    label.height = rcBounds.height;

    bool selected = (row.state & LVIS_SELECTED) != 0;
    bool focus = HasListFocus();
    wxColour back = SysColour(wxSYS_COLOUR_WINDOW);
    wxColour fore = SysColour(wxSYS_COLOUR_WINDOWTEXT);
    if (selected) {
        back = focus ? ToWxColour(GetCellRGB()) : SysColour(wxSYS_COLOUR_BTNFACE);
        fore = focus ? SysColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : SysColour(wxSYS_COLOUR_WINDOWTEXT);
    }

    // The node decides its image; the row follows it.
    int image = GetIcon(node);
    // An icon of -1 leaves the row's image alone, and an equal one is not written again on each
    // paint.
    if (image != -1 && image != row.image) {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        item.iImage = image;
        Rows().SetItem(item);
    }
    image = row.image;

    // The row's image, cut where the first column ends.
    int imageX = indent * w + left;
    // GetBottom is the last pixel inside, hence the +1. A label 20 high with an image of 16 leaves
    // 2 pixels below the image and 2 above.
    int imageY = label.GetBottom() + 1 - (label.height - h) / 2 - h;
    int drawWidth = w;
    int imageEnd = (indent + 1) * w + left;
    if (imageEnd > col0Width - 2)
        drawWidth = w - (imageEnd - col0Width);
    if (image >= 0 && image < images->GetImageCount() && drawWidth > 0) {
        wxDCClipper cut(dc, wxRect(imageX, imageY, drawWidth, h));
        if (row.state & LVIS_DROPHILITED)
            dc.DrawBitmap(Blended(images->GetBitmap(image)), imageX, imageY, true);
        else
            images->Draw(image, dc, imageX, imageY, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    DrawTreeItem(dc, node, nItem, rcBounds);

    // The row's background after the image, then the item colour over the first cell.
    int backLeft = std::min(left + (indent + 1) * w + 2, left + col0Width);
    // GetRight is also inclusive: a rectangle at x 10 with width 5 has a right of 14, so the +1 is
    // needed to reach its last pixel. The fill starts two pixels past the image and so leaves the
    // sign and the image untouched.
    FillRect(dc, wxRect(backLeft, rcBounds.y, rcBounds.GetRight() + 1 - backLeft, rcBounds.height), back);
    // A colour of -1 means none. Unlike the cell colours further down, the item colour is painted
    // on a selected row too.
    if (info->GetItemClr() != static_cast<COLORREF>(-1))
        FillRect(dc, wxRect(backLeft, rcBounds.y, label.GetRight() + 1 - backLeft, rcBounds.height), ToWxColour(info->GetItemClr()));

    // The check box, only when it fits whole in the first column.
    UINT state = STATEIMAGEMASKTOINDEX(row.state);
    wxSize stateSize = GetStateImageSize();
    int stateX = (indent + 1) * w + left;
    if (state > 0 && stateSize.x > 0 && stateX + stateSize.x <= left + col0Width) {
        int stateY = rcBounds.y + (rcBounds.height - stateSize.y) / 2;
        wxImageList* stateImages = GetImageList(LVSIL_STATE);
        // State images count from 1 because 0 means no image, so state 2, the checked box, is
        // image 1 of the list. Without a state list the box comes from GetCheckBitmap.
        if (stateImages && static_cast<int>(state) <= stateImages->GetImageCount())
            stateImages->Draw(static_cast<int>(state) - 1, dc, stateX, stateY, wxIMAGELIST_DRAW_TRANSPARENT);
        else if (!stateImages)
            dc.DrawBitmap(GetCheckBitmap(state == 2), stateX, stateY, true);
    }

    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(fore);
    wxString text = row.text.Left(MAX_CELL_TEXT);
    // The offset of 4 is the 2 pixels taken off each side by Deflate; the other cells pair 12 with
    // 6 in the same way. Change both together, or texts are shortened too early or too late.
    DrawTextLine(dc, MakeShortString(dc, text, label.width, 4), label.Deflate(2, 0), LVCFMT_LEFT);

    // The other cells, one after the other by column index.
    int x = left + col0Width;
    for (int col = 1; col < GetColumnCount(); ++col) {
        wxRect cell(x, rcBounds.y, GetColumnWidth(col), rcBounds.height);
        // Advanced before the clip test, since a skipped cell must still move the next one along.
        x += cell.width;
        if (!cell.Intersects(clip))
            continue;
        // Node data counts its sub items from 0 while column 0 holds the item text, so column 1
        // reads entry 0.
        COLORREF bk = info->GetBkColor(col - 1);
        COLORREF fg = info->GetForeColor(col - 1);
        // A selected row ignores the cell's own colours, so that the selection shows across the
        // whole row.
        if (!selected && bk != static_cast<COLORREF>(-1))
            FillRect(dc, cell, ToWxColour(bk));
        dc.SetTextForeground(!selected && fg != static_cast<COLORREF>(-1) ? ToWxColour(fg) : fore);
        wxString cellText = GetItemText(nItem, col).Left(MAX_CELL_TEXT);
        if (!cellText.empty()) {
            wxString shown = MakeShortString(dc, cellText, cell.width, 12);
            // A shortened text is drawn from the left whatever the column's alignment.
            DrawTextLine(dc, shown, cell.Deflate(6, 0), shown == cellText ? GetColumnFormat(col) : LVCFMT_LEFT);
        }
        dc.SetTextForeground(fore);
    }
}

// Draws the sign of a node that has children: a triangle pointing right when collapsed, down when
// open. It is drawn 2 pixels inside the hit box on each side, so the clickable area is a little
// larger than the sign.
void CSuperGridCtrl::DrawTreeItem(wxDC& dc, CTreeItem* pSelItem, int nListItem, const wxRect& rcBounds)
{
    if (!ItemHasChildren(pSelItem))
        return;
    CRectangle rect(this, &dc, Rows().GetItemIndent(nListItem), rcBounds);
    wxRect box = rect.GetHitTestRect().Deflate(2);
    int l = box.x, t = box.y, r = box.GetRight(), b = box.GetBottom();
    wxColour text = SysColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetBrush(wxBrush(text));
    if (IsCollapsed(pSelItem)) {
        wxPoint triangle[] = {{l, b}, {l, t}, {r, (t + b) / 2}};
        dc.SetPen(wxPen(text));
        dc.DrawPolygon(3, triangle);
    }
    else {
        wxPoint triangle[] = {{l, t}, {r, t}, {(l + r) / 2, b}};
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawPolygon(3, triangle);
    }
}

// ---- columns ---------------------------------------------------------------------------

int CSuperGridCtrl::IndexToOrder(int iIndex) const
{
    // The index names a column and the order is its place on screen from the left. With an order
    // array of {2, 0, 1}, column 0 is at place 1, and OrderToIndex(0) gives 2. Both functions
    // return -1 for a value that is not there.
    std::vector<int> order = GetColumnOrderArray();
    auto it = std::find(order.begin(), order.end(), iIndex);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

int CSuperGridCtrl::OrderToIndex(int order) const
{
    std::vector<int> columns = GetColumnOrderArray();
    return order >= 0 && order < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(order)] : -1;
}

void CSuperGridCtrl::MakeColumnVisible(int nCol)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return;
    wxRect rect = GetColumnRect(nCol);
    // A column wider than the view meets the second test even when its left edge already shows.
    if (rect.x < 0 || rect.GetRight() >= GetClientSize().x) {
        Scroll(rect.x, 0);
        Refresh();
    }
}

// ---- mouse and keys --------------------------------------------------------------------

bool CSuperGridCtrl::ToggleNode(CTreeItem* pNode, int nItem)
{
    // Opens or closes a node in a fixed order: the asking hook, the change of rows, the reporting
    // hook. If the asking hook returns FALSE nothing changes and the result is false.
    bool changed = false;
    int last = nItem;
    SetRedraw(false);
    if (!IsCollapsed(pNode)) {
        if (OnCollapsing(pNode)) {
            Collapse(pNode);
            OnItemCollapsed(pNode);
            changed = true;
            last = 0; // as the list has always done: after a collapse the top row shows
        }
    }
    else if (OnItemExpanding(pNode, nItem)) {
        // Expand returns the last row it inserted: a node at row 3 with four children gives 7.
        // That row is then brought into view, so the new children can be seen.
        last = Expand(pNode, nItem);
        OnItemExpanded(pNode, nItem);
        changed = true;
    }
    SetRedraw(true);
    if (changed) {
        RedrawItems(nItem, nItem);
        EnsureVisible(last, true);
    }
    return changed;
}

int CSuperGridCtrl::HitTestOnSign(const wxPoint& point, LVHITTESTINFO& ht)
{
    // Returns 0 when the click has opened or closed a node and is used up, otherwise 1, which
    // tells the caller to go on with selecting. A click on the check box gives 1 unless it also
    // toggles the sign. ht is filled in for the caller as well.
    ht.pt = point;
    int row = SubItemHitTest(ht);
    if (row < 0)
        return 1;
    CTreeItem* node = GetTreeItem(row);
    if ((GetExtendedStyle() & LVS_EX_CHECKBOXES) && ht.flags == LVHT_ONITEMSTATEICON) {
        // Row and node are both flipped because rows are temporary: InsertNodeRow sets the box
        // from the node's mark when a collapsed branch is opened again.
        SetCheck(row, !GetCheck(row));
        if (node && node->m_lpNodeInfo)
            node->m_lpNodeInfo->SetCheck(!node->m_lpNodeInfo->GetCheck());
    }
    if (!node || !ItemHasChildren(node))
        return 1;
    wxRect bounds;
    GetItemRect(row, bounds, LVIR_BOUNDS);
    CRectangle rect(this, nullptr, Rows().GetItemIndent(row), bounds);
    if (rect.HitTest(point) && ToggleNode(node, row))
        return 0;
    return 1;
}

// Runs a left click through its stages: the OnItemLButtonDown hook, which can end it, then the
// check box and sign, and last the selection. A click below the last row stops after the sign
// test.
void CSuperGridCtrl::OnLButtonDown(UINT nFlags, wxPoint point)
{
    SetFocus();
    LVHITTESTINFO ht;
    ht.pt = point;
    SubItemHitTest(ht);
    if (!OnItemLButtonDown(ht))
        return;
    if (!HitTestOnSign(point, ht) || ht.iItem == -1)
        return;
    int row = ht.iItem;
    // m_CurSubItem holds the place on screen, not the column index, so that the arrow keys in
    // OnKeyDown move to the neighbour the user sees even after columns were rearranged.
    m_CurSubItem = IndexToOrder(ht.iSubItem);
    MakeColumnVisible(ht.iSubItem);
    ClickSelect(row, false, false);
    OnControlLButtonDown(nFlags, point, ht);
    RedrawItems(row, row);
}

void CSuperGridCtrl::OnLButtonDblClk(UINT, wxPoint point)
{
    SetFocus();
    LVHITTESTINFO ht;
    ht.pt = point;
    SubItemHitTest(ht);
    if (!OnItemLButtonDown(ht))
        return;
    if (!HitTestOnSign(point, ht) || ht.iItem == -1)
        return;
    // The node toggled is that of the selected row, not of ht.iItem; the first press of the pair
    // has normally selected the row under the pointer.
    int selected = GetSelectedItem();
    CTreeItem* node = GetTreeItem(selected);
    if (node && ItemHasChildren(node))
        ToggleNode(node, selected);
}

void CSuperGridCtrl::OnKeydown(wxListEvent& event)
{
    // List events travel up from child windows, so those of another control are passed on
    // untouched.
    if (event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    // Flips the mark kept in the node, which InsertNodeRow uses when the row is made again.
    if (event.GetKeyCode() == WXK_SPACE && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
        CTreeItem* node = GetTreeItem(GetSelectedItem());
        if (node && node->m_lpNodeInfo)
            node->m_lpNodeInfo->SetCheck(!node->m_lpNodeInfo->GetCheck());
    }
}

// Handles the raw key event, while OnKeydown, which differs by one letter's case, handles the
// list's own key event. Left and Right move the current column, stop at the first and last one and
// are not given to the base class; other keys are.
void CSuperGridCtrl::OnKeyDown(wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    if (key == WXK_LEFT || key == WXK_RIGHT) {
        if (key == WXK_LEFT)
            m_CurSubItem = std::max(0, m_CurSubItem - 1);
        else
            m_CurSubItem = std::min(GetNumCol() - 1, m_CurSubItem + 1);
        MakeColumnVisible(OrderToIndex(m_CurSubItem));
        int selected = GetSelectedItem();
        RedrawItems(selected, selected);
        return;
    }
    CListCtrl::OnKeyDown(event);
}

bool CSuperGridCtrl::TryBefore(wxEvent& event)
{
    // A child control's command also reaches the owner the caller set; it still travels up
    // to the parent as every command does.
    if (m_owner && m_owner != GetParent() && event.GetEventObject() != this && typeid(event) == typeid(wxCommandEvent)
        && event.ShouldPropagate())
        m_owner->GetEventHandler()->QueueEvent(event.Clone());
    return CListCtrl::TryBefore(event);
}

// ---- in-place editing ------------------------------------------------------------------

CListEditCtrl* CSuperGridCtrl::EditLabelEx(int nItem, int nCol)
{
    // Opens an editor over one cell, or returns null when the row cannot be shown, the column is
    // out of range or the window cannot be made. The maximum with 1 allows column 0 in a grid that
    // has no columns.
    if (!EnsureVisible(nItem, true) || nCol < 0 || nCol >= std::max(1, GetColumnCount()))
        return nullptr;
    wxRect rect;
    GetSubItemRect(nItem, nCol, nCol == 0 ? LVIR_LABEL : LVIR_BOUNDS, rect);
    wxSize client = GetClientSize();
    if (rect.x < 0 || rect.x > client.x) {
        Scroll(rect.x, 0);
        // Scrolling moved the cell, so its rectangle is measured again before the editor is
        // placed.
        GetSubItemRect(nItem, nCol, nCol == 0 ? LVIR_LABEL : LVIR_BOUNDS, rect);
    }
    int right = std::min(rect.x + GetColumnWidth(nCol), client.x);
    rect.width = std::max(right - rect.x, 1);
    long align = 0;
    // The two low bits of the format hold the alignment; the rest are other flags.
    if ((GetColumnFormat(nCol) & 3) == LVCFMT_RIGHT)
        align = wxTE_RIGHT;
    else if ((GetColumnFormat(nCol) & 3) == LVCFMT_CENTER)
        align = wxTE_CENTRE;
    // Once created, the editor destroys itself when editing ends. The returned pointer is
    // therefore borrowed: do not delete it or keep it beyond that.
    auto* edit = new CListEditCtrl(nItem, nCol, GetItemText(nItem, nCol));
    if (!edit->Create(this, rect, align)) {
        delete edit;
        return nullptr;
    }
    return edit;
}

void CSuperGridCtrl::OnEndlabeledit(wxListEvent& event)
{
    if (event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    int row = static_cast<int>(event.GetIndex());
    CTreeItem* node = GetTreeItem(row);
    // A cancelled edit leaves node and row as they were; a row without a node has nothing to
    // update.
    if (event.IsEditCancelled() || !node)
        return;
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = event.GetColumn();
    item.pszText = event.GetLabel();
    OnUpdateListViewItem(node, &item);
}

void CSuperGridCtrl::OnBegindrag(wxListEvent&)
{
    // The grid starts no drag by itself; a derived grid does.
}

// ---- drag hover ------------------------------------------------------------------------

void CSuperGridCtrl::OnTimer(wxTimerEvent&)
{
    // The drag lasts as long as the mouse is captured. When the capture is gone, this tick clears
    // the highlight, frees the drag image and stops the timer.
    if (!HasCapture()) {
        if (m_nDragTarget >= 0)
            SetItemState(m_nDragTarget, 0, LVIS_DROPHILITED);
        if (m_pDragImage) {
            m_pDragImage->EndDrag();
            delete m_pDragImage;
            m_pDragImage = nullptr;
        }
        Refresh();
        m_dragTimer.Stop();
        return;
    }
    // The timer is one-shot and armed before scrolling. It is stopped again below unless the
    // scroll moved the top row, so ticks repeat only while the list is really scrolling.
    m_dragTimer.StartOnce(300);
    wxPoint pt = ScreenToClient(wxGetMousePosition());
    int height = GetClientSize().y;
    int band = std::max(m_nImageHeight, 1);
    int dy = 0;
    // The scrolling zones are as high as a row image. In a client area 200 high with a band of 16,
    // y from 0 to 15 scrolls up and from 185 to 200 scrolls down.
    if (pt.y >= 0 && pt.y < band)
        dy = -1;
    else if (pt.y > height - band && pt.y <= height)
        dy = 1;
    if (dy) {
        int top = GetTopIndex();
        // The drag image is hidden while the rows below it are repainted, or it would leave
        // traces.
        if (m_pDragImage)
            m_pDragImage->Hide();
        Scroll(0, dy);
        Update();
        if (m_pDragImage)
            m_pDragImage->Show();
        if (GetTopIndex() != top) {
            if (m_pDragImage)
                m_pDragImage->Move(pt);
            return;
        }
    }
    m_dragTimer.Stop();
    if (m_pDragImage)
        m_pDragImage->Move(pt);
    LVHITTESTINFO ht;
    ht.pt = pt;
    int target = HitTest(ht);
    if (target < 0)
        return;
    if (m_nDragTarget >= 0 && m_nDragTarget != target)
        SetItemState(m_nDragTarget, 0, LVIS_DROPHILITED);
    m_nDragTarget = target;
    SetItemState(target, LVIS_DROPHILITED, LVIS_DROPHILITED);
    CTreeItem* node = GetTreeItem(target);
    // Hovering over a collapsed node opens it, provided a row is being dragged.
    if (node && IsCollapsed(node) && ItemHasChildren(node) && m_nDragItem != -1) {
        // The dragged row is remembered as a node because Expand shifts row numbers: if row 2
        // opens with three children, a dragged row 8 becomes row 11. Its number is looked up again
        // afterwards.
        CTreeItem* dragged = GetTreeItem(m_nDragItem);
        if (m_pDragImage)
            m_pDragImage->Hide();
        SetRedraw(false);
        int last = target;
        if (OnItemExpanding(node, target)) {
            last = Expand(node, target);
            OnItemExpanded(node, target);
        }
        m_nDragItem = NodeToIndex(dragged);
        SetRedraw(true);
        EnsureVisible(last, true);
        Refresh();
        Update();
        if (m_pDragImage)
            m_pDragImage->Show();
    }
}

// ---- default hooks ---------------------------------------------------------------------

CItemInfo* CSuperGridCtrl::CopyData(CItemInfo*)
{
    // InsertItem replaces null by an empty CItemInfo, so copies made by DoDragDrop are blank until
    // a derived grid overrides this.
    return nullptr;
}

int CSuperGridCtrl::GetIcon(const CTreeItem* pItem)
{
    // -1 tells DrawItem to keep the row's present image.
    return pItem && pItem->m_lpNodeInfo ? pItem->m_lpNodeInfo->GetImage() : -1;
}

COLORREF CSuperGridCtrl::GetCellRGB()
{
    return ToColorRef(SysColour(wxSYS_COLOUR_HIGHLIGHT));
}

void CSuperGridCtrl::OnUpdateListViewItem(CTreeItem* lpItem, LVITEM* plvItem)
{
    // Stores an edited text in the node and in the row. Both are needed: the row holds a text of
    // its own, and the node's text is used when the row is rebuilt.
    CItemInfo* info = GetData(lpItem);
    if (!info || !plvItem)
        return;
    if (plvItem->iSubItem == 0)
        info->SetItemText(plvItem->pszText);
    else
        info->SetSubItemText(plvItem->iSubItem - 1, plvItem->pszText);
    UpdateData(lpItem, info);
    SetItemText(plvItem->iItem, plvItem->iSubItem, plvItem->pszText);
}

void CSuperGridCtrl::OnControlLButtonDown(UINT, wxPoint, LVHITTESTINFO&) {}

wxImageList* CSuperGridCtrl::CreateDragImageEx(int)
{
    return nullptr;
}

BOOL CSuperGridCtrl::OnItemExpanding(CTreeItem* pItem, int)
{
    // The image is changed in the node alone; DrawItem copies it to the row at the next paint.
    if (!m_bKeepImages && pItem && pItem->m_lpNodeInfo)
        pItem->m_lpNodeInfo->SetImage(ImageAfterExpanding(pItem->m_lpNodeInfo->m_nItemKind));
    return TRUE;
}

BOOL CSuperGridCtrl::OnItemExpanded(CTreeItem* pItem, int)
{
    // The parent receives the node pointer itself, in lParam.
    return static_cast<BOOL>(SendMessage(GetParent(), WM_GRIDITEMEXPANDED, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CSuperGridCtrl::OnCollapsing(CTreeItem* pItem)
{
    if (m_bKeepImages || !pItem)
        return TRUE;
    // The node and every node below it that has children become collapsed.
    std::vector<CTreeItem*> stack{pItem};
    while (!stack.empty()) {
        CTreeItem* node = stack.back();
        stack.pop_back();
        // The node being closed changes its image even without children, while leaves below it
        // keep theirs. The walk goes through the whole branch because HideChildren closes the open
        // nodes below as well.
        if (node != pItem && !ItemHasChildren(node))
            continue;
        if (node->m_lpNodeInfo)
            node->m_lpNodeInfo->SetImage(ImageAfterCollapsing(node->m_lpNodeInfo->m_nItemKind));
        for (CTreeItem* child : node->m_listChild)
            stack.push_back(child);
    }
    return TRUE;
}

BOOL CSuperGridCtrl::OnItemCollapsed(CTreeItem*)
{
    return TRUE;
}

BOOL CSuperGridCtrl::OnDeleteItem(CTreeItem*, int)
{
    return TRUE;
}

BOOL CSuperGridCtrl::OnVKAdd(CTreeItem*, int)
{
    return TRUE;
}

BOOL CSuperGridCtrl::OnVKMultiply(CTreeItem*, int)
{
    return TRUE;
}

BOOL CSuperGridCtrl::OnVkSubTract(CTreeItem*, int)
{
    return TRUE;
}

BOOL CSuperGridCtrl::OnVkReturn()
{
    return FALSE;
}

BOOL CSuperGridCtrl::OnItemLButtonDown(LVHITTESTINFO&)
{
    // FALSE from an override ends both click handlers before they touch sign, check box or
    // selection.
    return TRUE;
}

// ---- CListEditCtrl ---------------------------------------------------------------------

CListEditCtrl::CListEditCtrl(int iItem, int iSubItem, const wxString& sInitText)
    : m_iItem(iItem)
    , m_iSubItem(iSubItem)
    , m_sInitText(sInitText)
{
}

bool CListEditCtrl::Create(CSuperGridCtrl* grid, const wxRect& rect, long align)
{
    m_grid = grid;
    if (!wxTextCtrl::Create(grid, IDC_EDITCTRL, m_sInitText, rect.GetPosition(), rect.GetSize(), wxBORDER_SIMPLE | align))
        return false;
    SetFont(grid->GetFont());
    Bind(wxEVT_CHAR_HOOK, &CListEditCtrl::OnCharHook, this);
    Bind(wxEVT_TEXT, &CListEditCtrl::OnText, this);
    Bind(wxEVT_KILL_FOCUS, &CListEditCtrl::OnKillFocus, this);
    SetFocus();
    // Editing starts with the caret before the first character and nothing selected.
    SetSelection(0, 0);
    SetInsertionPoint(0);
    ShowPosition(0);
    return true;
}

void CListEditCtrl::OnCharHook(wxKeyEvent& event)
{
    // Enter and Escape belong to the editor, not to the dialog around the grid.
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        // Set before the focus moves: SetFocus can run OnKillFocus and EndEdit at once, and they
        // must already know of the cancel. The direct EndEdit call is then stopped by m_ended.
        m_bVK_ESCAPE = 1;
        [[fallthrough]];
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_grid->SetFocus();
        EndEdit();
        break;
    default:
        // A character hook swallows the key unless the following key event is allowed explicitly;
        // Skip alone does not do that.
        event.DoAllowNextEvent();
        event.Skip();
    }
}

void CListEditCtrl::OnText(wxCommandEvent& event)
{
    event.Skip();
    wxClientDC dc(m_grid);
    dc.SetFont(m_grid->GetFont());
    // The editor grows with its text and does not shrink again. A text 100 wide needs 105, but at
    // x 300 in a grid 380 wide the editor stops at 80.
    int needed = dc.GetTextExtent(GetValue()).x + 5;
    wxRect rect = GetRect();
    if (needed > rect.width) {
        int maxWidth = m_grid->GetClientSize().x - rect.x;
        SetSize(rect.x, rect.y, std::min(needed, maxWidth), rect.height);
    }
}

void CListEditCtrl::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    EndEdit();
}

void CListEditCtrl::EndEdit()
{
    // Enter, Escape and loss of focus all lead here, and the event handler below may move the
    // focus too. The flag is set before the event is sent so that the edit is reported once.
    if (m_ended)
        return;
    m_ended = true;
    // The event is sent in the grid's name, since OnEndlabeledit skips those of other objects.
    wxListEvent end(wxEVT_LIST_END_LABEL_EDIT, m_grid->GetId());
    end.SetEventObject(m_grid);
    end.m_itemIndex = m_iItem;
    end.m_col = m_iSubItem;
    end.m_item.SetId(m_iItem);
    end.m_item.SetColumn(m_iSubItem);
    if (!m_bVK_ESCAPE)
        end.m_item.SetText(GetValue());
    end.SetEditCanceled(m_bVK_ESCAPE != 0);
    m_grid->GetEventHandler()->ProcessEvent(end);
    Hide();
    // This runs inside one of the editor's own event handlers, so destruction waits until that
    // handler has returned.
    CallAfter([this] { Destroy(); });
}
