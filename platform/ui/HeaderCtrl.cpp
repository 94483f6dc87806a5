/*
 * A column header drawn and driven by hand: titles on top and, with HDS_FILTERBAR, a row of filter
 * fields and buttons below. m_items keeps the columns by index and m_order lists those indices
 * from left to right, so both must change together. Positions are worked out from the order, the
 * widths and m_offset, and painting, hit testing and the editor share them. A mouse press sets
 * m_drag, motion advances it and the release turns it into an event for the owner. Filter text is
 * typed into one shared editor and stored when a pause timer fires or the edit ends.
 */
#include "ui/HeaderCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <numeric>

wxDEFINE_EVENT(wxEVT_HDN_ITEMCLICK, CHeaderEvent);
wxDEFINE_EVENT(wxEVT_HDN_FILTERCHANGE, CHeaderEvent);
wxDEFINE_EVENT(wxEVT_HDN_FILTERBTNCLICK, CHeaderEvent);
// Sent for each width step while a divider is dragged, after the width is stored;
// wxEVT_HDN_ENDTRACK follows once at the release.
wxDEFINE_EVENT(wxEVT_HDN_ITEMCHANGED, CHeaderEvent);
wxDEFINE_EVENT(wxEVT_HDN_ENDTRACK, CHeaderEvent);
// Sent before the new order is stored: a handler that vetoes it leaves the columns where they
// were.
wxDEFINE_EVENT(wxEVT_HDN_ENDDRAG, CHeaderEvent);
wxDEFINE_EVENT(wxEVT_HDN_DIVIDERDBLCLICK, CHeaderEvent);

namespace {
// How far from a title's right edge the divider can be grabbed.
constexpr int kDividerGrip = 4;
// How far a pressed title must move before it is dragged rather than clicked.
constexpr int kDragThreshold = 5;

int ToAlignment(int fmt)
{
    switch (fmt & HDF_JUSTIFYMASK) {
    case HDF_RIGHT:
        return wxALIGN_RIGHT;
    case HDF_CENTER:
        return wxALIGN_CENTRE;
    default:
        return wxALIGN_LEFT;
    }
}
} // namespace

CHeaderCtrl::CHeaderCtrl(wxWindow* parent, wxWindowID id, DWORD headerStyle)
{
    Create(parent, id, headerStyle);
}

CHeaderCtrl::~CHeaderCtrl()
{
    // Text still waiting for the typing pause is dropped with the window, not committed.
    m_filterTimer.Stop();
}

bool CHeaderCtrl::Create(wxWindow* parent, wxWindowID id, DWORD headerStyle)
{
    m_style = headerStyle;
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    // One editor serves every text column's field; it moves to the field being edited.
    m_editor = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER | wxBORDER_NONE);
    // CommitEditor and the item setters cut to the same length, so a stored filter never exceeds
    // it whichever way it arrives.
    m_editor->SetMaxLength(HD_MAXFILTERTEXT);
    m_editor->Hide();
    m_editor->Bind(wxEVT_TEXT, &CHeaderCtrl::OnEditorText, this);
    m_editor->Bind(wxEVT_TEXT_ENTER, &CHeaderCtrl::OnEditorEnter, this);
    m_editor->Bind(wxEVT_KEY_DOWN, &CHeaderCtrl::OnEditorKey, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &CHeaderCtrl::OnEditorKillFocus, this);
    m_filterTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CHeaderCtrl::OnFilterTimer, this, m_filterTimer.GetId());
    Bind(wxEVT_PAINT, &CHeaderCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CHeaderCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHeaderCtrl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CHeaderCtrl::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CHeaderCtrl::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CHeaderCtrl::OnCaptureLost, this);
    SetSize(DoGetBestSize());
    return true;
}

void CHeaderCtrl::ModifyHeaderStyle(DWORD remove, DWORD add)
{
    const DWORD old = m_style;
    // Bits are removed before others are added, so a bit named in both ends up set. Only a real
    // change of HDS_FILTERBAR alters the height; adding it when it is already there just repaints.
    m_style = (m_style & ~remove) | add;
    if ((old ^ m_style) & HDS_FILTERBAR) {
        EndFilterEdit(false);
        InvalidateBestSize();
        SetSize(GetSize().x, DoGetBestSize().y);
        // The owner lays out what lies under the header again.
        if (GetParent())
            GetParent()->SendSizeEvent();
    }
    Refresh();
}

// ---- items ----------------------------------------------------------------------------

int CHeaderCtrl::InsertItem(int nPos, const HDITEM& item)
{
    // Any position is accepted and brought into range: a negative one inserts first, one past the
    // end appends. The index actually used is returned.
    nPos = std::clamp(nPos, 0, GetItemCount());
    Item it;
    if (item.mask & HDI_TEXT)
        it.title = item.pszText;
    if (item.mask & HDI_WIDTH)
        it.width = std::max(item.cxy, 0);
    if (item.mask & HDI_FORMAT)
        it.fmt = item.fmt;
    if (item.mask & HDI_LPARAM)
        it.data = item.lParam;
    if ((item.mask & HDI_FILTER) && item.type != HDFT_HASNOVALUE) {
        it.hasFilter = true;
        it.filter = item.filter.Left(HD_MAXFILTERTEXT);
    }
    m_items.insert(m_items.begin() + nPos, it);
    // The order holds indices, so those at or after the new column move up before it is added.
    // With order {1, 0}, inserting at 0 gives {2, 1}, then {0, 2, 1} when no HDI_ORDER place is
    // given.
    for (int& i : m_order)
        if (i >= nPos)
            ++i;
    const int at = std::clamp((item.mask & HDI_ORDER) ? item.iOrder : nPos, 0, static_cast<int>(m_order.size()));
    m_order.insert(m_order.begin() + at, nPos);
    // The open editor stays with its column, whose index has just grown. With no edit running
    // m_editing is -1, which is never at or above nPos.
    if (m_editing >= nPos)
        ++m_editing;
    InvalidateBestSize();
    PlaceEditor();
    Refresh();
    return nPos;
}

bool CHeaderCtrl::DeleteItem(int nPos)
{
    if (!Valid(nPos))
        return false;
    // The edit must end while the index still names this column. An edit in a later column goes on
    // under its new index, one lower.
    if (m_editing == nPos)
        EndFilterEdit(false);
    else if (m_editing > nPos)
        --m_editing;
    m_items.erase(m_items.begin() + nPos);
    m_order.erase(std::find(m_order.begin(), m_order.end(), nPos));
    // Closes the gap in the indices: deleting 1 from order {2, 1, 0} leaves {2, 0}, then {1, 0}.
    // Without this the order would name a column past the end of m_items.
    for (int& i : m_order)
        if (i > nPos)
            --i;
    InvalidateBestSize();
    PlaceEditor();
    Refresh();
    return true;
}

bool CHeaderCtrl::GetItem(int nPos, HDITEM& item) const
{
    if (!Valid(nPos))
        return false;
    const Item& it = m_items[static_cast<size_t>(nPos)];
    // The caller's mask chooses which fields are filled; the others keep what the caller had in
    // them.
    if (item.mask & HDI_TEXT)
        item.pszText = it.title;
    if (item.mask & HDI_WIDTH)
        item.cxy = it.width;
    if (item.mask & HDI_FORMAT)
        item.fmt = it.fmt;
    if (item.mask & HDI_LPARAM)
        item.lParam = it.data;
    if (item.mask & HDI_ORDER)
        item.iOrder = static_cast<int>(std::find(m_order.begin(), m_order.end(), nPos) - m_order.begin());
    if (item.mask & HDI_FILTER) {
        item.type = it.hasFilter ? HDFT_ISSTRING : HDFT_HASNOVALUE;
        item.filter = it.hasFilter ? it.filter : wxString();
    }
    return true;
}

bool CHeaderCtrl::SetItem(int nPos, const HDITEM& item)
{
    if (!Valid(nPos))
        return false;
    // Only the masked fields change, and no event is sent, so an owner may call this from its own
    // handlers. The mouse code sends its events separately.
    Item& it = m_items[static_cast<size_t>(nPos)];
    if (item.mask & HDI_TEXT)
        it.title = item.pszText;
    if (item.mask & HDI_WIDTH) {
        it.width = std::max(item.cxy, 0);
        InvalidateBestSize();
    }
    if (item.mask & HDI_FORMAT)
        it.fmt = item.fmt;
    if (item.mask & HDI_LPARAM)
        it.data = item.lParam;
    if (item.mask & HDI_FILTER) {
        it.hasFilter = item.type != HDFT_HASNOVALUE;
        it.filter = it.hasFilter ? item.filter.Left(HD_MAXFILTERTEXT) : wxString();
    }
    if (item.mask & HDI_ORDER) {
        std::vector<int> order = m_order;
        // The column is taken out first, so iOrder is its place in the finished order. Moving
        // column 0 to place 2 in {0, 1, 2} goes through {1, 2} to {1, 2, 0}. A place outside the
        // range is clamped to an end.
        order.erase(std::find(order.begin(), order.end(), nPos));
        order.insert(order.begin() + std::clamp(item.iOrder, 0, static_cast<int>(order.size())), nPos);
        m_order = order;
    }
    PlaceEditor();
    Refresh();
    return true;
}

int CHeaderCtrl::GetItemWidth(int nPos) const
{
    return Valid(nPos) ? m_items[static_cast<size_t>(nPos)].width : 0;
}

LPARAM CHeaderCtrl::GetItemData(int nPos) const
{
    return Valid(nPos) ? m_items[static_cast<size_t>(nPos)].data : 0;
}

wxString CHeaderCtrl::GetFilterText(int nPos) const
{
    return Valid(nPos) ? m_items[static_cast<size_t>(nPos)].filter : wxString();
}

bool CHeaderCtrl::HasFilterValue(int nPos) const
{
    return Valid(nPos) && m_items[static_cast<size_t>(nPos)].hasFilter;
}

bool CHeaderCtrl::SetFilterText(int nPos, const wxString& text)
{
    HDITEM item;
    item.mask = HDI_FILTER;
    // Empty text means no filter at all, not a filter for an empty string; HasFilterValue then
    // turns false.
    item.type = text.empty() ? HDFT_HASNOVALUE : HDFT_ISSTRING;
    item.filter = text;
    return SetItem(nPos, item);
}

bool CHeaderCtrl::ClearFilter(int nPos)
{
    // Ended first without keeping the text, or the editor's pending timer could store the old
    // filter again. The owner is not notified of a clearing.
    if (m_editing == nPos)
        EndFilterEdit(false);
    return SetFilterText(nPos, wxString());
}

bool CHeaderCtrl::ClearAllFilters()
{
    EndFilterEdit(false);
    for (int i = 0; i < GetItemCount(); ++i)
        SetFilterText(i, wxString());
    return true;
}

bool CHeaderCtrl::SetOrderArray(const std::vector<int>& order)
{
    if (order.size() != m_items.size())
        return false;
    // Accepts only a permutation of the column indices: for three columns {2, 0, 1} passes, while
    // {0, 0, 2} is refused and the old order stays. Other methods index m_items with these values
    // unchecked.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int>(i))
            return false;
    m_order = order;
    PlaceEditor();
    Refresh();
    return true;
}

int CHeaderCtrl::OrderToIndex(int order) const
{
    return order >= 0 && order < GetItemCount() ? m_order[static_cast<size_t>(order)] : -1;
}

// ---- geometry -------------------------------------------------------------------------

int CHeaderCtrl::GetTitleHeight() const
{
    return wxRendererNative::Get().GetHeaderButtonHeight(const_cast<CHeaderCtrl*>(this));
}

int CHeaderCtrl::GetFilterBarHeight() const
{
    if (!(m_style & HDS_FILTERBAR))
        return 0;
    // Room for the editor, whose height the toolkit's theme decides.
    const int editor = m_editor ? m_editor->GetBestSize().y : 0;
    // The 4 extra pixels are what the field and PlaceEditor take off again. With a best editor
    // height of 34 and characters 17 high the bar is max(34, 25) + 4 = 38; the field is 36 and the
    // editor gets its 34.
    return std::max(editor, GetCharHeight() + 8) + 4;
}

wxSize CHeaderCtrl::DoGetBestSize() const
{
    return wxSize(std::max(TotalWidth(), 10), GetTitleHeight() + GetFilterBarHeight());
}

int CHeaderCtrl::TotalWidth() const
{
    int total = 0;
    for (const Item& it : m_items)
        total += it.width;
    return total;
}

int CHeaderCtrl::ItemLeft(int nPos) const
{
    // Adds up the widths of the columns shown before this one, less the scroll offset, so the
    // result may be negative. With order {1, 0}, widths 100 for column 0 and 50 for column 1, and
    // an offset of 30, column 0 starts at -30 + 50 = 20.
    int x = -m_offset;
    for (int i : m_order) {
        if (i == nPos)
            break;
        x += m_items[static_cast<size_t>(i)].width;
    }
    return x;
}

bool CHeaderCtrl::GetItemRect(int nPos, wxRect& rect) const
{
    if (!Valid(nPos))
        return false;
    rect = wxRect(ItemLeft(nPos), 0, GetItemWidth(nPos), GetClientSize().y);
    return true;
}

bool CHeaderCtrl::GetFilterButtonRect(int nPos, wxRect& rect) const
{
    if (!Valid(nPos) || !(m_style & HDS_FILTERBAR))
        return false;
    const int bar = GetFilterBarHeight();
    // A square at the column's right edge, shrunk when the column is narrower than the bar allows.
    // In a bar of 30, a column 100 wide starting at 0 gets a side of 26 and a button at x = 73. A
    // column under 3 pixels wide gets no width for it.
    const int side = std::min(bar - 4, std::max(GetItemWidth(nPos) - 2, 0));
    rect = wxRect(ItemLeft(nPos) + GetItemWidth(nPos) - side - 1, GetTitleHeight() + 2, side, bar - 4);
    return true;
}

bool CHeaderCtrl::GetFilterFieldRect(int nPos, wxRect& rect) const
{
    wxRect button;
    if (!GetFilterButtonRect(nPos, button))
        return false;
    const int left = ItemLeft(nPos) + 1;
    // The field takes what the button leaves, with a small gap between them. For a column 100 wide
    // at 0 with its button at 73, it starts at 1 and is 70 wide. The width stops at 0 in a narrow
    // column, so callers must expect an empty field.
    rect = wxRect(left, GetTitleHeight() + 1, std::max(button.x - 2 - left, 0), GetFilterBarHeight() - 2);
    return true;
}

int CHeaderCtrl::HitTest(HDHITTESTINFO& info) const
{
    info.flags = 0;
    info.iItem = -1;
    const wxSize client = GetClientSize();
    const wxPoint pt = info.pt;
    if (pt.y < 0)
        info.flags |= HHT_ABOVE;
    if (pt.y >= client.y)
        info.flags |= HHT_BELOW;
    if (pt.x < 0)
        info.flags |= HHT_TOLEFT;
    if (pt.x >= client.x)
        info.flags |= HHT_TORIGHT;
    // Outside the window the flags can combine, such as HHT_ABOVE with HHT_TOLEFT at a corner, and
    // no column is reported.
    if (info.flags)
        return -1;

    if (pt.y < GetTitleHeight()) {
        // Dividers first: the grip reaches a few pixels into the next title. Of two dividers
        // in one place (a column shrunk to nothing), the pointer's side decides.
        int x = -m_offset;
        for (int i : m_order) {
            const int width = m_items[static_cast<size_t>(i)].width;
            x += width;
            if (pt.x < x - kDividerGrip || pt.x >= x + kDividerGrip)
                continue;
            // With widths 50, 0 and 60 the first two dividers both lie at x = 50. At 48 the first
            // column is kept, to be resized; at 51 the empty one wins with HHT_ONDIVOPEN and can
            // be pulled open again.
            if (width > 0) {
                info.iItem = i;
                info.flags = HHT_ONDIVIDER;
            } else if (info.iItem < 0 || pt.x >= x) {
                info.iItem = i;
                info.flags = HHT_ONDIVOPEN;
            }
        }
        if (info.iItem >= 0)
            return info.iItem;
    }
    for (int i : m_order) {
        const int left = ItemLeft(i);
        if (pt.x < left || pt.x >= left + GetItemWidth(i))
            continue;
        info.iItem = i;
        if (pt.y < GetTitleHeight())
            info.flags = HHT_ONHEADER;
        else {
            wxRect button;
            GetFilterButtonRect(i, button);
            info.flags = button.Contains(pt) ? HHT_ONFILTERBUTTON : HHT_ONFILTER;
        }
        return i;
    }
    info.flags = HHT_NOWHERE;
    return -1;
}

void CHeaderCtrl::SetScrollOffset(int offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    PlaceEditor();
    Refresh();
}

void CHeaderCtrl::ScrollWindow(int dx, int, const wxRect*)
{
    // A negative dx moves the content left, which is a larger offset: from 10, a dx of -5 gives
    // 15. The titles are drawn again at the new offset rather than copied, and the editor is a
    // child window that PlaceEditor moves.
    SetScrollOffset(m_offset - dx);
}

// ---- filter editing -------------------------------------------------------------------

int CHeaderCtrl::SetFilterChangeTimeout(int ms)
{
    const int old = m_filterTimeout;
    // At least 1 ms, as the value goes straight to the one-shot timer. The new pause counts from
    // the next change of text; a timer already running keeps its old one.
    m_filterTimeout = std::max(ms, 1);
    return old;
}

bool CHeaderCtrl::EditFilter(int nPos, bool discardChanges)
{
    // A column with non-zero item data is never edited by typing; OnPaint gives its field the face
    // colour for the same reason.
    if (!Valid(nPos) || !(m_style & HDS_FILTERBAR) || GetItemData(nPos) != 0)
        return false;
    // The editor is shared, so the other column's text must be stored or dropped before the editor
    // is loaded with this one's.
    if (m_editing >= 0 && m_editing != nPos)
        EndFilterEdit(!discardChanges);
    m_editing = nPos;
    m_editStart = GetFilterText(nPos);
    // ChangeValue sends no text event, so loading the stored filter does not start the pause
    // timer.
    m_editor->ChangeValue(m_editStart);
    PlaceEditor();
    m_editor->Show();
    m_editor->SetFocus();
    m_editor->SetInsertionPointEnd();
    return true;
}

void CHeaderCtrl::PlaceEditor()
{
    if (m_editing < 0 || !m_editor)
        return;
    wxRect field;
    // Called after whatever moves columns: insertion, deletion, width, order or scrolling. Without
    // the filter bar there is no field and the editor stays put.
    if (GetFilterFieldRect(m_editing, field))
        m_editor->SetSize(field.Deflate(1));
}

void CHeaderCtrl::CommitEditor(bool notify)
{
    if (m_editing < 0)
        return;
    const wxString text = m_editor->GetValue().Left(HD_MAXFILTERTEXT);
    const Item& it = m_items[static_cast<size_t>(m_editing)];
    // Unchanged text is neither stored nor reported. When the timer has already committed the
    // typing, a following Enter therefore sends no second wxEVT_HDN_FILTERCHANGE.
    if (it.hasFilter == !text.empty() && it.filter == text)
        return;
    SetFilterText(m_editing, text);
    if (notify)
        Notify(wxEVT_HDN_FILTERCHANGE, m_editing);
}

void CHeaderCtrl::EndFilterEdit(bool keep)
{
    // The m_ending flag stops re-entry: the owner's filter handler, or the focus change caused by
    // hiding the editor, may lead back here before the edit is over.
    if (m_editing < 0 || m_ending)
        return;
    m_ending = true;
    // Stopped before the commit, so the pause cannot fire later for an edit that has ended.
    // CommitEditor needs m_editing, which is why it is reset only afterwards.
    m_filterTimer.Stop();
    if (keep)
        CommitEditor(true);
    // Asked before hiding, which can itself move the focus. Focus goes to the parent only if the
    // editor held it; when the user has already gone to another window, it stays there.
    const bool hadFocus = FindFocus() == m_editor;
    m_editing = -1;
    m_editor->Hide();
    if (hadFocus && GetParent())
        GetParent()->SetFocus();
    m_ending = false;
    Refresh();
}

void CHeaderCtrl::OnEditorText(wxCommandEvent&)
{
    // Each key starts the pause again: the owner hears of the filter once the typing stops.
    if (m_editing >= 0)
        m_filterTimer.StartOnce(m_filterTimeout);
}

void CHeaderCtrl::OnFilterTimer(wxTimerEvent&)
{
    CommitEditor(true);
}

void CHeaderCtrl::OnEditorEnter(wxCommandEvent&)
{
    EndFilterEdit(true);
}

void CHeaderCtrl::OnEditorKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        EndFilterEdit(false);
    else if (event.GetKeyCode() == WXK_TAB)
        EndFilterEdit(true);
    else
        event.Skip();
}

void CHeaderCtrl::OnEditorKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // Hiding the editor inside its own focus change upsets the toolkit: end it afterwards.
    // Only when the focus went to another window of the program: switching to another
    // program and back leaves the editor as it was.
    if (m_editing >= 0 && !m_ending)
        CallAfter([this] {
            wxWindow* focus = FindFocus();
            // Checked again because this runs later: the edit may have ended, or the focus may be
            // back in the editor, by then.
            if (m_editing >= 0 && focus && focus != m_editor)
                EndFilterEdit(true);
        });
}

// ---- mouse ----------------------------------------------------------------------------

bool CHeaderCtrl::Notify(wxEventType type, int item, const HDITEM* data)
{
    // Runs the owner's handlers before returning, so they may change columns or filters during the
    // call. The result is false only when a handler vetoed the event.
    CHeaderEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetItem(item);
    if (data)
        event.GetHeaderItem() = *data;
    GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

void CHeaderCtrl::OnLeftDown(wxMouseEvent& event)
{
    UINT flags = (event.ControlDown() ? 0x0008 : 0) | (event.ShiftDown() ? 0x0004 : 0);
    OnLButtonDown(flags, event.GetPosition());
}

void CHeaderCtrl::OnLButtonDown(UINT, wxPoint point)
{
    // The running edit is stored first, and the hit test comes after it, so it sees the layout the
    // owner's filter handler leaves behind.
    if (m_editing >= 0)
        EndFilterEdit(true);
    HDHITTESTINFO info;
    info.pt = point;
    const int item = HitTest(info);
    if (item < 0)
        return;
    m_dragItem = item;
    m_pressAt = point;
    if (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        m_drag = Drag::Resize;
        m_pressWidth = GetItemWidth(item);
    } else if (info.flags & HHT_ONHEADER)
        m_drag = Drag::Press;
    else if (info.flags & HHT_ONFILTERBUTTON)
        m_drag = Drag::FilterButton;
    else {
        // Editing takes the focus and needs no drag, so this path returns without capturing the
        // mouse.
        if (info.flags & HHT_ONFILTER)
            EditFilter(item);
        return;
    }
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void CHeaderCtrl::OnLeftDClick(wxMouseEvent& event)
{
    HDHITTESTINFO info;
    info.pt = event.GetPosition();
    const int item = HitTest(info);
    if (item >= 0 && (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)))
        Notify(wxEVT_HDN_DIVIDERDBLCLICK, item);
    else
        OnLeftDown(event); // the second click of a quick pair is a click too
}

int CHeaderCtrl::DropPosition(int x) const
{
    int at = 0;
    for (int i : m_order) {
        const int left = ItemLeft(i);
        // The middle of each title is the boundary. With three columns 100 wide, x = 140 gives
        // place 1 and x = 160 gives place 2; past the last middle the result is the column count.
        if (x < left + GetItemWidth(i) / 2)
            break;
        ++at;
    }
    return at;
}

void CHeaderCtrl::OnMotion(wxMouseEvent& event)
{
    const wxPoint pt = event.GetPosition();
    switch (m_drag) {
    case Drag::Resize: {
        // Measured from the press, not from the last motion, so rounding or clamping does not
        // build up. A column 80 wide grabbed at x = 82 and pulled to 70 becomes 68; pulled far
        // left it stops at 0.
        const int width = std::max(0, m_pressWidth + pt.x - m_pressAt.x);
        if (width != GetItemWidth(m_dragItem)) {
            HDITEM item;
            item.mask = HDI_WIDTH;
            item.cxy = width;
            SetItem(m_dragItem, item);
            Notify(wxEVT_HDN_ITEMCHANGED, m_dragItem, &item);
        }
        return;
    }
    case Drag::Press:
        // Only sideways movement counts, and without HDS_DRAGDROP a press stays a press, to become
        // a click if released on the same title.
        if ((m_style & HDS_DRAGDROP) && std::abs(pt.x - m_pressAt.x) >= kDragThreshold) {
            m_drag = Drag::Move;
            m_dropAt = DropPosition(pt.x);
            Refresh();
        }
        return;
    case Drag::Move:
        if (const int at = DropPosition(pt.x); at != m_dropAt) {
            m_dropAt = at;
            Refresh();
        }
        return;
    default:
        break;
    }
    HDHITTESTINFO info;
    info.pt = pt;
    HitTest(info);
    SetCursor(info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
}

void CHeaderCtrl::EndDrag()
{
    m_drag = Drag::None;
    m_dropAt = -1;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

void CHeaderCtrl::OnLeftUp(wxMouseEvent& event)
{
    // Copied before EndDrag clears the drag state. The state is reset and the mouse released
    // before any event goes out, so a handler that opens a menu or dialog does not run under the
    // header's capture.
    const Drag drag = m_drag;
    const int item = m_dragItem;
    const wxPoint pt = event.GetPosition();
    const int dropAt = m_dropAt;
    EndDrag();
    if (!Valid(item))
        return;
    switch (drag) {
    case Drag::Resize: {
        HDITEM data;
        data.mask = HDI_WIDTH;
        data.cxy = GetItemWidth(item);
        Notify(wxEVT_HDN_ENDTRACK, item, &data);
        break;
    }
    case Drag::Press: {
        HDHITTESTINFO info;
        info.pt = pt;
        // A press released over another title, a divider or the filter row sends no click.
        if (HitTest(info) == item && (info.flags & HHT_ONHEADER))
            Notify(wxEVT_HDN_ITEMCLICK, item);
        break;
    }
    case Drag::Move: {
        const int from = static_cast<int>(std::find(m_order.begin(), m_order.end(), item) - m_order.begin());
        // The drop position counts the dragged title too: beyond it, one place less.
        const int to = dropAt > from ? dropAt - 1 : dropAt;
        if (to == from)
            break;
        HDITEM data;
        data.mask = HDI_ORDER;
        data.iOrder = to;
        if (Notify(wxEVT_HDN_ENDDRAG, item, &data))
            SetItem(item, data);
        break;
    }
    case Drag::FilterButton: {
        wxRect button;
        // Letting go outside the button cancels the press.
        if (GetFilterButtonRect(item, button) && button.Contains(pt))
            Notify(wxEVT_HDN_FILTERBTNCLICK, item);
        break;
    }
    case Drag::None:
        break;
    }
}

void CHeaderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so unlike EndDrag this must not release it. No event is
    // sent; a width changed so far stays, while a move is forgotten.
    m_drag = Drag::None;
    m_dropAt = -1;
    Refresh();
}

// ---- painting -------------------------------------------------------------------------

void CHeaderCtrl::DrawFunnel(wxDC& dc, const wxRect& button) const
{
    // A button of 26 by 26 gives a funnel 20 wide and 20 high, starting 3 pixels below its top.
    // Below 10 pixels either way there is no room and the button stays blank.
    const int w = std::min(button.width, button.height) - 6;
    if (w < 4)
        return;
    const int cx = button.x + button.width / 2;
    const int top = button.y + (button.height - w) / 2;
    const wxPoint funnel[] = {{cx - w / 2, top}, {cx + w / 2, top}, {cx + 1, top + w / 2}, {cx + 1, top + w},
                              {cx - 1, top + w}, {cx - 1, top + w / 2}};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    dc.DrawPolygon(WXSIZEOF(funnel), funnel);
}

void CHeaderCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetFont(GetFont());
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    wxRendererNative& renderer = wxRendererNative::Get();
    const int titleHeight = GetTitleHeight();
    const bool pressing = m_drag == Drag::Press || m_drag == Drag::Move;

    int x = -m_offset;
    for (int i : m_order) {
        const Item& it = m_items[static_cast<size_t>(i)];
        const wxRect title(x, 0, it.width, titleHeight);
        x += it.width;
        // Columns shrunk to nothing or scrolled out of view are skipped, but only after x has
        // moved past them, or the titles that follow would shift.
        if (it.width <= 0 || title.GetRight() < 0 || title.x >= client.x)
            continue;
        wxHeaderButtonParams params;
        params.m_labelText = it.title;
        params.m_labelAlignment = ToAlignment(it.fmt);
        params.m_labelFont = GetFont();
        // If both sort flags are set, the upward arrow wins.
        const wxHeaderSortIconType sort = (it.fmt & HDF_SORTUP)     ? wxHDR_SORT_ICON_UP
                                          : (it.fmt & HDF_SORTDOWN) ? wxHDR_SORT_ICON_DOWN
                                                                    : wxHDR_SORT_ICON_NONE;
        renderer.DrawHeaderButton(this, dc, title, pressing && m_dragItem == i ? int(wxCONTROL_PRESSED) : 0, sort, &params);
    }
    // Fills the strip right of the last column with an empty title, so the header looks unbroken
    // across the window.
    if (x < client.x)
        renderer.DrawHeaderButton(this, dc, wxRect(x, 0, client.x - x, titleHeight), 0);

    if (m_style & HDS_FILTERBAR) {
        for (int i : m_order) {
            const Item& it = m_items[static_cast<size_t>(i)];
            wxRect field, button;
            GetFilterFieldRect(i, field);
            GetFilterButtonRect(i, button);
            if (it.width <= 0 || button.GetRight() < 0 || field.x >= client.x)
                continue;
            // Typed columns show their text on the face colour: it is read, not typed.
            const bool typed = it.data != 0;
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(typed ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_WINDOW)));
            if (field.width > 0)
                dc.DrawRectangle(field);
            // The field being edited is left empty, since the editor lies over it and may hold
            // newer text than the stored filter.
            if (it.hasFilter && field.width > 6 && m_editing != i) {
                wxDCClipper clip(dc, field.Deflate(3, 1));
                dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
                const wxSize extent = dc.GetTextExtent(it.filter);
                dc.DrawText(it.filter, field.x + 3, field.y + (field.height - extent.y) / 2);
            }
            if (button.width > 0) {
                const bool pressed = m_drag == Drag::FilterButton && m_dragItem == i;
                renderer.DrawPushButton(this, dc, button, pressed ? int(wxCONTROL_PRESSED) : 0);
                DrawFunnel(dc, button);
            }
        }
    }

    if (m_drag == Drag::Move && m_dropAt >= 0) {
        // The mark goes at the left edge of the column now in the drop place, or after the last
        // column when the place equals the count. It is drawn last so that titles and fields do
        // not cover it.
        const int at = m_dropAt < GetItemCount() ? ItemLeft(OrderToIndex(m_dropAt)) : -m_offset + TotalWidth();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(at - 1, 0, 3, client.y);
    }
}
