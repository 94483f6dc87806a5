/*
 * Draws and runs a collapsible side bar: a caption, folder buttons at the bottom, and the current
 * folder's rows between them. The tree of folders, items and sub-items is filled through the Add
 * methods and owned by the bar. Layout happens while painting: PaintBar clears the rectangles and
 * stores new ones in the tree, and hit testing, hover, cursor and clicks read what the last paint
 * left. Clicks go out as messages to the parent or menu commands to the main window; row states
 * come back through update-UI events. The profile keeps width and open state.
 */
#include "OutlookCtrl.h"

#include "MemDCEx.h"
#include "utl/Color.h"
#include "utl/PenDC.h"
#include "win/hostapp.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <stdexcept>

namespace {

const wxString kSection = "Settings";
const wxString kWidthEntry = "OutBarWidth";
const wxString kVisibleEntry = "OutBarVisible";
constexpr int kDefaultWidth = 200;
constexpr int kClosedWidth = 15;
constexpr int kSlideStep = 10;
constexpr int kSlideDelayMs = 20;
constexpr int kCaptionHeight = 35;
constexpr int kRightStrip = 4;
// The area that starts a resize is one pixel wider than the painted strip of kRightStrip.
constexpr int kSizingStrip = 5;

COLORREF Sys(wxSystemColour which)
{
    return ToColorRef(wxSystemSettings::GetColour(which));
}

// Rectangles the way the layout rules speak of them: left, top, right and bottom edges.
wxRect Ltrb(int left, int top, int right, int bottom)
{
    // Edges in the wrong order give an empty rectangle rather than a negative size, so callers may
    // pass whatever their arithmetic leaves in a narrow bar.
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

int Right(const wxRect& r)
{
    return r.x + r.width;
}

int Bottom(const wxRect& r)
{
    return r.y + r.height;
}

// Moves the top edge and keeps the bottom one, which is how the layout uses up space from above.
// Past the bottom the height becomes 0: a rectangle from 0 to 20 given the top 25 ends at y 25
// with no height, and the height tests of the callers then stop the drawing.
void SetTop(wxRect& r, int top)
{
    r = Ltrb(r.x, top, Right(r), std::max(top, Bottom(r)));
}

// The pen takes the fill's colour as well, so that the rectangle's outline does not show as an
// edge of another colour.
void Fill(wxDC& dc, const wxRect& rect, COLORREF color)
{
    CPenDC pen(dc, color);
    dc.SetBrush(wxBrush(ToWxColour(color)));
    dc.DrawRectangle(rect);
}

// Single line, vertically centred, ending in an ellipsis when too long.
void DrawLabel(wxDC& dc, const wxString& text, const wxRect& rect)
{
    if (rect.width <= 0 || text.empty())
        return;
    // The text is measured with the font now selected in the DC, so callers must set the font
    // before they call.
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, rect.width);
    dc.DrawLabel(shown, rect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void DrawIcon(wxDC& dc, const wxBitmap& icon, int x, int y)
{
    if (!icon.IsOk())
        return;
    // An icon already at 16 × 16 is drawn as it is; other sizes are resampled at each paint.
    if (icon.GetWidth() == 16 && icon.GetHeight() == 16) {
        dc.DrawBitmap(icon, x, y, true);
        return;
    }
    wxImage image = icon.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(image), x, y, true);
}

wxBitmap ArtIcon(const wxArtID& id)
{
    if (id.empty())
        return wxBitmap();
    return wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(16, 16));
}

// Bounds-checked access for the whole tree: an index outside the array throws
// std::invalid_argument with `what` as its text. An unresolved −1 throws too.
template <class T>
T* At(const std::vector<T*>& array, int index, const char* what)
{
    if (index < 0 || index >= static_cast<int>(array.size()))
        throw std::invalid_argument(what);
    return array[static_cast<size_t>(index)];
}

// −1 names the last element.
int Resolve(int index, size_t count)
{
    // With an empty array −1 resolves to −1 again, so At still throws instead of reading a last
    // element that does not exist.
    return index == -1 ? static_cast<int>(count) - 1 : index;
}

} // namespace

COL2Item::~COL2Item()
{
    for (COL2SubItem* p : m_aSubItems)
        delete p;
}

// Deleting a folder takes its whole branch with it, since each item deletes its own sub-items.
// Pointers got from GetFolder, GetItem or GetSubItem are dead after that.
COL2Folder::~COL2Folder()
{
    for (COL2Item* p : m_aItems)
        delete p;
}

// The event carries the row's command as its id, so that ordinary EVT_UPDATE_UI handlers for that
// command answer for the row.
COL2CCmdUI::COL2CCmdUI(COL2SubItem* pSubItem) : wxUpdateUIEvent(pSubItem->m_nCommand), m_pSubItem(pSubItem)
{
}

// Turns what the handlers set on the event into flags, so it must run after the event was
// processed. Without a call to a setter the result is 0. A text set by a handler is written
// straight into the row and stays there as its label.
DWORD COL2CCmdUI::TakeAnswer()
{
    m_dwFlags = 0;
    if (GetSetEnabled())
        m_dwFlags |= OL2_UPDATE_ENABLED;
    if (GetSetChecked() && GetChecked())
        m_dwFlags |= OL2_UPDATE_CHECKED;
    if (GetSetText())
        m_pSubItem->m_strText = GetText();
    return m_dwFlags;
}

wxBEGIN_EVENT_TABLE(COutlookCtrl, wxWindow)
    EVT_PAINT(COutlookCtrl::OnPaint)
    EVT_LEFT_DOWN(COutlookCtrl::OnLButtonDown)
    // A quick second click acts as a click of its own.
    EVT_LEFT_DCLICK(COutlookCtrl::OnLButtonDown)
    EVT_LEFT_UP(COutlookCtrl::OnLButtonUp)
    EVT_MOTION(COutlookCtrl::OnMouseMove)
    EVT_LEAVE_WINDOW(COutlookCtrl::OnMouseLeave)
    EVT_MOUSE_CAPTURE_LOST(COutlookCtrl::OnCaptureLost)
    EVT_SET_CURSOR(COutlookCtrl::OnSetCursor)
    EVT_SIZE(COutlookCtrl::OnSize)
wxEND_EVENT_TABLE()

COutlookCtrl::COutlookCtrl()
{
    CProfile& profile = GetAppProfile();
    m_nWidth = m_nOpenWidth = profile.GetProfileInt(kSection, kWidthEntry, kDefaultWidth);
    // Only a stored 1 counts as open; a missing entry takes the default of 1 and opens the bar.
    m_bExpanded = profile.GetProfileInt(kSection, kVisibleEntry, 1) == 1;

    m_hSizingCursor = wxCursor(wxCURSOR_SIZEWE);
    m_hHandCursor = wxCursor(wxCURSOR_HAND);

    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_fontCaption = gui;
    m_fontCaption.SetPixelSize(wxSize(0, 17));
    m_fontCaption.SetNumericWeight(600);
    m_fontBold = gui;
    m_fontBold.SetNumericWeight(600);
    m_fontPlain = gui;
    m_fontUnderline = gui;
    m_fontUnderline.SetUnderlined(true);

    // The colours are taken here once; the painting code reads the other system colours afresh
    // each time through Sys.
    SetupColors();
}

COutlookCtrl::~COutlookCtrl()
{
    for (COL2Folder* p : m_aFolders)
        delete p;
    // A closed bar keeps the width it opens to, so that the next run can open it again.
    GetAppProfile().WriteProfileInt(kSection, kWidthEntry, m_bExpanded ? m_nWidth : m_nOpenWidth);
}

bool COutlookCtrl::Create(wxWindow* pParent, int nId)
{
    // PaintBar covers the whole client area, so the toolkit need not erase the background first,
    // which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(pParent, nId, wxDefaultPosition, wxSize(m_nWidth, -1),
                          wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE, wxString()))
        return false;
    // The first window asked about row states. Where it is null, the painting and idle code asks
    // the parent instead.
    m_pOwner = pParent;
    SetMinSize(wxSize(m_nWidth, -1));
    BindMessage(this, WM_UPDATEPAINT, &COutlookCtrl::OnUpdatePaint);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The tree

int COutlookCtrl::AddFolder(const wxString& strName, const wxBitmap& icon, DWORD dwData)
{
    auto* folder = new COL2Folder;
    folder->m_strName = strName;
    folder->m_icon = icon;
    folder->m_dwData = dwData;
    m_aFolders.push_back(folder);
    // The first folder lends its name to the caption, but no folder becomes current here: rows
    // appear only after SetCurFolder.
    if (m_strCaption.empty())
        m_strCaption = strName;
    Refresh();
    return static_cast<int>(m_aFolders.size()) - 1;
}

int COutlookCtrl::AddFolderRes(const wxString& strName, const wxArtID& icon, DWORD dwData)
{
    return AddFolder(strName, ArtIcon(icon), dwData);
}

int COutlookCtrl::AddFolderItem(const wxString& strText, DWORD dwData, int nFolder)
{
    // The folder is looked up before the item is allocated, so a bad index throws without leaking
    // or changing anything. −1 adds to the last folder, which lets a caller build the tree in
    // reading order.
    COL2Folder* folder = At(m_aFolders, Resolve(nFolder, m_aFolders.size()), "AddFolderItem: folder");
    auto* item = new COL2Item;
    item->m_strText = strText;
    item->m_dwData = dwData;
    folder->m_aItems.push_back(item);
    Refresh();
    return static_cast<int>(folder->m_aItems.size()) - 1;
}

int COutlookCtrl::AddSubItem(const wxString& strText, const wxBitmap& icon, DWORD dwKind, int nCommand, int nFolder,
                             int nItem)
{
    // Both lookups come before the allocation, as in AddFolderItem. The item index counts within
    // the chosen folder, so −1 and −1 mean the last item of the last folder.
    COL2Folder* folder = At(m_aFolders, Resolve(nFolder, m_aFolders.size()), "AddSubItem: folder");
    COL2Item* item = At(folder->m_aItems, Resolve(nItem, folder->m_aItems.size()), "AddSubItem: item");
    auto* sub = new COL2SubItem;
    sub->m_strText = strText;
    sub->m_icon = icon;
    sub->m_dwKind = dwKind;
    sub->m_nCommand = nCommand;
    item->m_aSubItems.push_back(sub);
    Refresh();
    return static_cast<int>(item->m_aSubItems.size()) - 1;
}

int COutlookCtrl::AddSubItemRes(const wxString& strText, const wxArtID& icon, DWORD dwKind, int nCommand,
                                int nFolder, int nItem)
{
    return AddSubItem(strText, ArtIcon(icon), dwKind, nCommand, nFolder, nItem);
}

// Puts a child window into the bar as a row. DrawSubItems positions and shows it once its folder
// is current, so the caller need not place it.
int COutlookCtrl::AddSubItem(wxWindow* pWindow, bool bStretch, int nFolder, int nItem)
{
    COL2Folder* folder = At(m_aFolders, Resolve(nFolder, m_aFolders.size()), "AddSubItem: folder");
    COL2Item* item = At(folder->m_aItems, Resolve(nItem, folder->m_aItems.size()), "AddSubItem: item");
    auto* sub = new COL2SubItem;
    sub->m_dwKind = OL2_WINDOW;
    sub->m_pWindow = pWindow;
    // For a window row m_nCommand holds a height, not a command: −1 takes all the space left,
    // another value is the window's height at the moment of this call. Later size changes of the
    // window are not picked up.
    sub->m_nCommand = bStretch ? -1 : (pWindow ? pWindow->GetSize().y : 0);
    item->m_aSubItems.push_back(sub);
    Refresh();
    return static_cast<int>(item->m_aSubItems.size()) - 1;
}

// Unlike the Add methods, the getters do not resolve −1; it throws like every other index outside
// the range.
COL2Folder* COutlookCtrl::GetFolder(int nFolder) const
{
    return At(m_aFolders, nFolder, "GetFolder");
}

COL2Item* COutlookCtrl::GetItem(int nFolder, int nItem) const
{
    return At(GetFolder(nFolder)->m_aItems, nItem, "GetItem");
}

COL2SubItem* COutlookCtrl::GetSubItem(int nFolder, int nItem, int nSubItem) const
{
    return At(GetItem(nFolder, nItem)->m_aSubItems, nSubItem, "GetSubItem");
}

// ---------------------------------------------------------------------------------------------
// Folders, sliding and layout

void COutlookCtrl::SetCurFolder(int nFolder, bool bAnimate)
{
    // Checked first, so that a bad index throws before any window is hidden.
    At(m_aFolders, nFolder, "SetCurFolder");
    // Painting shows the windows of the current folder but does not hide those of the one left
    // behind, so they are hidden here before the switch. The rows' rectangles are emptied too, so
    // that a click before the next paint cannot hit an old row.
    if (m_nCurFolder >= 0 && m_nCurFolder != nFolder && !m_aFolders.empty()) {
        for (COL2Folder* folder : m_aFolders)
            for (COL2Item* item : folder->m_aItems)
                for (COL2SubItem* sub : item->m_aSubItems) {
                    if (sub->m_pWindow && sub->m_pWindow->IsShown())
                        sub->m_pWindow->Hide();
                    sub->m_rect = wxRect();
                }
    }
    if (nFolder == m_nCurFolder)
        return;
    if (bAnimate) {
        AnimateToFolder(nFolder);
    } else {
        m_nCurFolder = nFolder;
        m_strCaption = m_aFolders[static_cast<size_t>(nFolder)]->m_strName;
    }
    Refresh();
}

// Switches in one step, with the same result as the plain branch of SetCurFolder; the caller does
// the repaint.
void COutlookCtrl::AnimateToFolder(int nFolder)
{
    COL2Folder* folder = At(m_aFolders, nFolder, "AnimateToFolder");
    m_nCurFolder = nFolder;
    m_strCaption = folder->m_strName;
}

// Slides the bar open or shut in steps of 10 pixels and blocks until done. Closing from 200 lays
// out 200, 190 and so on down to 20, then sets 15 exactly; opening goes 15, 25 up to 195, then
// 200. That is 19 steps of 20 ms, about 0.4 seconds.
void COutlookCtrl::AnimateOutlook(bool bShow)
{
    // Synchronous on purpose: each step is laid out and painted before the next.
    wxWindow* frame = wxGetTopLevelParent(this);
    auto step = [this, frame](int width) {
        m_nWidth = width;
        RecalcParentLayout();
        // The event loop does not run during the slide, so the pending paint must be forced here
        // or only the last width would show.
        if (frame)
            frame->Update();
        wxMilliSleep(kSlideDelayMs);
    };
    if (bShow) {
        for (int width = m_nWidth; width <= m_nOpenWidth; width += kSlideStep)
            step(width);
        // The steps seldom land on the target, so the end width is set exactly and laid out once
        // more below.
        m_nWidth = m_nOpenWidth;
    } else {
        // Remembered before the loop shrinks m_nWidth; the next opening and the destructor both
        // rely on it.
        m_nOpenWidth = m_nWidth;
        for (int width = m_nWidth; width >= kClosedWidth; width -= kSlideStep)
            step(width);
        m_nWidth = kClosedWidth;
    }
    RecalcParentLayout();
    m_bExpanded = bShow;
    GetAppProfile().WriteProfileInt(kSection, kVisibleEntry, bShow ? 1 : 0);
}

void COutlookCtrl::RecalcParentLayout()
{
    // The slot keeps the bar's width: its minimum, and its best size.
    SetMinSize(wxSize(m_nWidth, -1));
    // The toolkit caches the best size. Without this the parent's layout could go on using the old
    // width.
    InvalidateBestSize();
    if (wxWindow* parent = GetParent())
        parent->Layout();
}

// The slot is as wide as the bar; its height comes from the host.
wxSize COutlookCtrl::DoGetBestSize() const
{
    return wxSize(m_nWidth, 0);
}

// ---------------------------------------------------------------------------------------------
// Hit testing

int COutlookCtrl::HitTest(int& nFolder, int& nItem, int& nSubItem, const wxPoint& pt) const
{
    // Returns 1 for a folder button, 2 for an item's heading, 4 for a sub-item and 0 for nothing.
    // Only the indexes down to the level hit are written, so callers start them at −1. Rows not
    // drawn have empty rectangles, which contain no point, so folders that are not current cannot
    // be hit by their rows.
    for (size_t f = 0; f < m_aFolders.size(); ++f) {
        const COL2Folder* folder = m_aFolders[f];
        if (folder->m_rect.Contains(pt)) {
            nFolder = static_cast<int>(f);
            return 1;
        }
        for (size_t i = 0; i < folder->m_aItems.size(); ++i) {
            const COL2Item* item = folder->m_aItems[i];
            if (item->m_rect.Contains(pt)) {
                nFolder = static_cast<int>(f);
                nItem = static_cast<int>(i);
                return 2;
            }
            for (size_t s = 0; s < item->m_aSubItems.size(); ++s) {
                if (item->m_aSubItems[s]->m_rect.Contains(pt)) {
                    nFolder = static_cast<int>(f);
                    nItem = static_cast<int>(i);
                    nSubItem = static_cast<int>(s);
                    return 4;
                }
            }
        }
    }
    return 0;
}

void COutlookCtrl::ClearRects()
{
    for (COL2Folder* folder : m_aFolders) {
        folder->m_rect = wxRect();
        for (COL2Item* item : folder->m_aItems) {
            item->m_rect = wxRect();
            for (COL2SubItem* sub : item->m_aSubItems)
                sub->m_rect = wxRect();
        }
    }
}

bool COutlookCtrl::IsHot(const wxRect& rect) const
{
    // wxDefaultPosition marks a mouse outside the bar, as OnMouseLeave sets it; without the test
    // that marker would be taken for a real point.
    return m_ptMouse != wxDefaultPosition && rect.Contains(m_ptMouse);
}

// ---------------------------------------------------------------------------------------------
// Painting

void COutlookCtrl::SetupColors()
{
    // GTK always draws with a theme: the highlight colour is the base.
    const COLORREF base = Sys(wxSYS_COLOUR_HIGHLIGHT);
    m_crCaptionBand = AdjustColor(base, 0, -70);
    m_crLight = AdjustColor(base, 50, 0);
    m_crCaptionText = Sys(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_crButtonText = Sys(wxSYS_COLOUR_BTNTEXT);
}

// The leading :: calls the free function of the same name; without it the method would call itself
// without end.
void COutlookCtrl::DrawGradientRect(wxDC& dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode)
{
    ::DrawGradientRect(dc, rect, from, to, nMode);
}

void COutlookCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    const wxRect client = GetClientRect();
    // Declared after the paint DC and so destroyed before it: the buffer can still reach its
    // target when it ends.
    CMemDCEx dc(&paint, &client);
    PaintBar(*dc);
}

void COutlookCtrl::PaintBar(wxDC& dc)
{
    // Must come before any drawing: a folder or row that no longer fits is skipped below, and its
    // old rectangle would otherwise still take clicks.
    ClearRects();
    // Each step takes its part off this rectangle. In a client area of 200 × 400 the caption
    // leaves 0 to 196 by 35 to 400, the frame and Deflate leave 1 to 195 by 36 to 399, the buttons
    // then take from the bottom, and the items get the rest.
    wxRect rect = GetClientRect();
    // Too narrow for any content; OnLButtonDown treats such a bar as one big sizing handle.
    if (m_nWidth <= 4) {
        Fill(dc, rect, Sys(wxSYS_COLOUR_BTNFACE));
        return;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawCaption(dc, rect);

    {
        CPenDC pen(dc, AdjustColor(Sys(wxSYS_COLOUR_BTNFACE), 50, 0));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
    }
    rect.Deflate(1);

    DrawButtons(dc, rect);
    // Kept for SendCommand, which repaints just this area after a command.
    m_rectItems = rect;
    DrawGradientRect(dc, rect, m_crLight, AdjustColor(m_crLight, 40, 0), GRADIENT_VERTICAL);

    if (m_nCurFolder >= 0 && m_nCurFolder < static_cast<int>(m_aFolders.size()))
        DrawItems(dc, m_aFolders[static_cast<size_t>(m_nCurFolder)], rect);
}

void COutlookCtrl::DrawCaption(wxDC& dc, wxRect& rect)
{
    const int left = rect.x, top = rect.y, right = Right(rect), bottom = Bottom(rect);
    Fill(dc, Ltrb(left, top, right, top + kCaptionHeight), AdjustColor(Sys(wxSYS_COLOUR_BTNFACE), 50, 0));
    const wxRect band = Ltrb(left, top + 3, right, top + 31);
    Fill(dc, band, m_crCaptionBand);

    dc.SetFont(m_fontCaption);
    dc.SetTextForeground(ToWxColour(m_crCaptionText));
    DrawLabel(dc, m_strCaption, Ltrb(left + 4, band.y, right - kRightStrip, Bottom(band)));

    Fill(dc, Ltrb(right - kRightStrip, top + 3, right, bottom), AdjustColor(Sys(wxSYS_COLOUR_BTNFACE), 0, -70));
    // Hands back the space under the caption and left of the sizing strip, which the caller goes
    // on dividing.
    rect = Ltrb(left, top + kCaptionHeight, right - kRightStrip, bottom);
}

void COutlookCtrl::DrawButtons(wxDC& dc, wxRect& rect)
{
    if (rect.height < m_nButtonHeight)
        return;
    int bottom = Bottom(rect);
    // Runs from the last folder upwards, so the last one sits at the bottom and the first ones are
    // dropped when space runs out. With a button height of 22 and a bottom of 399 the last button
    // covers 377 to 399, one light line separates it, and the next covers 354 to 376.
    for (size_t n = m_aFolders.size(); n-- > 0;) {
        if (bottom - m_nButtonHeight < rect.y)
            break;
        COL2Folder* folder = m_aFolders[n];
        const wxRect button = Ltrb(rect.x + 1, bottom - m_nButtonHeight, Right(rect), bottom);
        Fill(dc, Ltrb(button.x, button.y - 1, Right(button), bottom), m_crLight);
        // Stored before DrawButton, which takes its rectangle from the folder.
        folder->m_rect = button;
        DrawButton(dc, folder, static_cast<int>(n) == m_nCurFolder, IsHot(button));
        bottom -= m_nButtonHeight + 1;
    }
    // The items area ends above the last button drawn.
    rect = Ltrb(rect.x, rect.y, Right(rect), std::max(rect.y, bottom));
}

void COutlookCtrl::DrawButton(wxDC& dc, COL2Folder* pFolder, bool bSelected, bool bHot)
{
    const COLORREF accent = AdjustColor(GetAccentColor(Sys(wxSYS_COLOUR_BTNFACE)), 80, 70);
    COLORREF c1;
    COLORREF text = Sys(wxSYS_COLOUR_MENUTEXT);
    // Selection and hover give four looks; only a button that is both selected and hot changes its
    // text colour.
    if (bSelected && !bHot) {
        c1 = accent;
    } else if (bSelected) {
        c1 = AdjustColor(accent, -25, 0);
        text = Sys(wxSYS_COLOUR_HIGHLIGHTTEXT);
    } else if (!bHot) {
        c1 = AdjustColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 50, -70);
    } else {
        c1 = AdjustColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 5, 70);
    }
    const wxRect& rect = pFolder->m_rect;
    DrawGradientRect(dc, rect, c1, AdjustColor(c1, -40, 0), GRADIENT_VERTICAL);

    if (rect.width > 20)
        DrawIcon(dc, pFolder->m_icon, rect.x + 4, rect.y + 1);
    dc.SetFont(m_fontBold);
    dc.SetTextForeground(ToWxColour(text));
    DrawLabel(dc, pFolder->m_strName, Ltrb(rect.x + 24, rect.y, Right(rect), Bottom(rect)));
}

// Lays the folder's items out from the top, moving the top of `rect` down past what each one used.
// It stops when less than a heading's height is left, and the items after that keep the empty
// rectangles from ClearRects.
void COutlookCtrl::DrawItems(wxDC& dc, COL2Folder* pFolder, wxRect& rect)
{
    dc.SetFont(m_fontPlain);
    if (rect.height < m_nItemHeight)
        return;
    bool first = true;
    for (COL2Item* item : pFolder->m_aItems) {
        if (!first)
            SetTop(rect, rect.y + 7);
        first = false;
        const int left = rect.x, top = rect.y, right = Right(rect);
        if (!item->m_strText.empty()) {
            item->m_rect = Ltrb(left + 1, top, right - 1, top + m_nItemHeight);
            SetTop(rect, top + m_nItemHeight);
        } else {
            // An item without text becomes a thin separator: at top 100 the line covers 101 to 103
            // and its rows start at 108.
            item->m_rect = Ltrb(left + 1, top + 1, right - 1, top + 3);
            SetTop(rect, top + 8);
        }
        DrawItem(dc, pFolder, item);
        DrawSubItems(dc, pFolder, item, rect);
        if (rect.height < m_nItemHeight)
            break;
    }
}

void COutlookCtrl::DrawItem(wxDC& dc, COL2Folder*, COL2Item* pItem)
{
    Fill(dc, pItem->m_rect, AdjustColor(Sys(wxSYS_COLOUR_BTNFACE), 0, -70));
    if (pItem->m_strText.empty())
        return;
    dc.SetFont(m_fontPlain);
    dc.SetTextForeground(ToWxColour(AdjustColor(Sys(wxSYS_COLOUR_BTNSHADOW), 50, 0)));
    const wxRect& r = pItem->m_rect;
    DrawLabel(dc, pItem->m_strText, Ltrb(r.x + 4, r.y, Right(r), Bottom(r)));
}

void COutlookCtrl::DrawSubItems(wxDC& dc, COL2Folder* pFolder, COL2Item* pItem, wxRect& rect)
{
    if (rect.height < m_nSubItemHeight)
        return;
    for (COL2SubItem* sub : pItem->m_aSubItems) {
        const int left = rect.x, top = rect.y, right = Right(rect);
        int height = m_nSubItemHeight;
        if (sub->m_pWindow) {
            // A stretched window uses up all the height left, so the test at the end of the loop
            // stops there and rows after it are not drawn.
            height = sub->m_nCommand == -1 ? rect.height : sub->m_nCommand;
            sub->m_rect = Ltrb(left + 1, top, right - 1, top + height);
            // Placed where the row lies; only moved when it is elsewhere, since a move repaints.
            wxWindow* window = sub->m_pWindow;
            wxRect place = sub->m_rect;
            // The row's rectangle is in the bar's coordinates, while SetSize expects those of the
            // window's own parent; for a window with another parent the position is converted by
            // way of the screen.
            if (window->GetParent() != this && window->GetParent())
                place.SetPosition(window->GetParent()->ScreenToClient(ClientToScreen(place.GetPosition())));
            if (window->GetRect() != place)
                window->SetSize(place);
            if (!window->IsShown())
                window->Show();
        } else {
            sub->m_rect = Ltrb(left + 1, top, right - 1, top + m_nSubItemHeight);
            DrawSubItem(dc, pFolder, pItem, sub, IsHot(sub->m_rect));
        }
        SetTop(rect, top + height);
        if (rect.height < m_nSubItemHeight)
            break;
    }
}

// Asks for the row's state while drawing it and stores the flags, which OnUpdateCmdUI later
// compares with. The query comes before the label is drawn at the end, so a text set by the
// handler already shows in this paint.
void COutlookCtrl::DrawSubItem(wxDC& dc, COL2Folder*, COL2Item*, COL2SubItem* pSubItem, bool bHot)
{
    const wxRect& r = pSubItem->m_rect;
    const int left = r.x, top = r.y, right = Right(r), bottom = Bottom(r);
    dc.SetFont(bHot ? m_fontUnderline : m_fontPlain);
    switch (pSubItem->m_dwKind) {
    case OL2_COMMAND:
        dc.SetTextForeground(ToWxColour(Sys(wxSYS_COLOUR_BTNTEXT)));
        if (left + 25 < right)
            DrawIcon(dc, pSubItem->m_icon, left + 8, top + 1);
        if (pSubItem->m_nCommand != 0)
            pSubItem->m_dwUpdateFlags = QueryUpdateUI(pSubItem, m_pOwner ? m_pOwner : GetParent());
        // The checked background starts at 26, right of the icon, which ends at 24, so the icon
        // drawn before it stays visible.
        if (pSubItem->m_dwUpdateFlags & OL2_UPDATE_CHECKED)
            Fill(dc, Ltrb(left + 26, top, right, bottom), Sys(wxSYS_COLOUR_BTNFACE));
        break;
    case OL2_RADIO:
    case OL2_CHECK: {
        dc.SetTextForeground(ToWxColour(Sys(wxSYS_COLOUR_BTNTEXT)));
        if (pSubItem->m_nCommand != 0)
            pSubItem->m_dwUpdateFlags = QueryUpdateUI(pSubItem, m_pOwner ? m_pOwner : GetParent());
        int flags = wxCONTROL_FLAT;
        if (pSubItem->m_dwUpdateFlags & OL2_UPDATE_CHECKED)
            flags |= wxCONTROL_CHECKED;
        if (bHot)
            flags |= wxCONTROL_CURRENT;
        const wxRect box = Ltrb(left + 8, top + 2, left + 20, top + 14);
        if (pSubItem->m_dwKind == OL2_RADIO)
            wxRendererNative::Get().DrawRadioBitmap(this, dc, box, flags);
        else
            wxRendererNative::Get().DrawCheckBox(this, dc, box, flags);
        break;
    }
    case OL2_LINK:
        dc.SetTextForeground(ToWxColour(Sys(wxSYS_COLOUR_MENUTEXT)));
        DrawIcon(dc, pSubItem->m_icon, left + 6, top);
        pSubItem->m_dwUpdateFlags = QueryUpdateUI(pSubItem, m_pOwner ? m_pOwner : GetParent());
        break;
    // Window rows draw themselves, so they get neither an icon nor a label here.
    default:
        return;
    }
    DrawLabel(dc, pSubItem->m_strText, Ltrb(left + 28, top, right, bottom));
}

// ---------------------------------------------------------------------------------------------
// Update-UI and commands

DWORD COutlookCtrl::QueryUpdateUI(COL2SubItem* pSubItem, wxWindow* pTarget)
{
    if (!pTarget)
        return 0;
    COL2CCmdUI ui(pSubItem);
    ui.SetEventObject(this);
    // Handled synchronously, so the answers are in the event when this returns. With no target or
    // no answering handler the flags are 0.
    pTarget->GetEventHandler()->ProcessEvent(ui);
    return ui.TakeAnswer();
}

void COutlookCtrl::OnInternalIdle()
{
    // The base class does its own idle work here and must still be called. CanUpdate respects the
    // toolkit's limits on how often update events are sent.
    wxWindow::OnInternalIdle();
    if (IsShownOnScreen() && wxUpdateUIEvent::CanUpdate(this))
        OnUpdateCmdUI(m_pOwner ? m_pOwner : GetParent(), true);
}

void COutlookCtrl::OnUpdateCmdUI(wxWindow* pTarget, bool)
{
    if (m_nCurFolder < 0 || m_nCurFolder >= static_cast<int>(m_aFolders.size()))
        return;
    for (COL2Item* item : m_aFolders[static_cast<size_t>(m_nCurFolder)]->m_aItems)
        for (COL2SubItem* sub : item->m_aSubItems) {
            // Links are asked only when they are painted, and window rows have no command to ask
            // about.
            if (sub->m_dwKind != OL2_COMMAND && sub->m_dwKind != OL2_RADIO && sub->m_dwKind != OL2_CHECK)
                continue;
            // The stored flags are left alone here: the repaint asks again and stores the new
            // ones. Rows that are not on screen have an empty rectangle and need no repaint.
            if (QueryUpdateUI(sub, pTarget) != sub->m_dwUpdateFlags && !sub->m_rect.IsEmpty())
                RefreshRect(sub->m_rect);
        }
}

void COutlookCtrl::SendCommand(COL2SubItem* pSubItem)
{
    wxWindow* top = HostMainWindow();
    if (top) {
        // Only the low 16 bits travel as the id: 70000 would arrive as 4464. Commands must
        // therefore stay below 65536 to reach their handler.
        wxCommandEvent command(wxEVT_MENU, LOWORD(static_cast<std::uintptr_t>(pSubItem->m_nCommand)));
        command.SetEventObject(this);
        top->GetEventHandler()->ProcessEvent(command);
    }
    // The handler may have changed which rows are checked, so all rows are painted again, not just
    // the one clicked.
    RefreshRect(m_rectItems, false);
}

LRESULT COutlookCtrl::OnUpdatePaint(WPARAM, LPARAM)
{
    // Refresh only marks the bar as dirty; Update paints it before the sender goes on.
    Refresh();
    Update();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void COutlookCtrl::OnLButtonDown(wxMouseEvent& event)
{
    const wxPoint pt = event.GetPosition();
    // A bar narrower than 5 pixels skips the hit test and goes to the drag below, so that one
    // shrunk to the minimum of 4 can be pulled open again.
    if (m_nWidth >= 5 && !m_rectSizing.Contains(pt)) {
        int folder = -1, item = -1, subItem = -1;
        switch (HitTest(folder, item, subItem, pt)) {
        case 1:
            // The bar does not switch by itself: the parent gets the folder's index. Clicks on the
            // current folder send nothing.
            if (m_nCurFolder >= 0 && folder != m_nCurFolder)
                SendMessage(GetParent(), WM_FOLDERCHANGE, static_cast<WPARAM>(folder), 0);
            break;
        case 4: {
            COL2SubItem* sub = GetSubItem(folder, item, subItem);
            // A check row sends its command even when checked, since a click must be able to
            // switch it off. Command and radio rows that are already checked send nothing.
            if (sub->m_dwKind == OL2_LINK || sub->m_dwKind == OL2_CHECK) {
                SendCommand(sub);
            } else if (sub->m_dwKind == OL2_COMMAND || sub->m_dwKind == OL2_RADIO) {
                wxWindow* top = HostMainWindow();
                if (!(QueryUpdateUI(sub, top) & OL2_UPDATE_CHECKED))
                    SendCommand(sub);
            }
            break;
        }
        default:
            break;
        }
        event.Skip();
        return;
    }

    // The distance from the mouse to the right edge, kept so that the edge does not jump to the
    // mouse. Pressed at 197 in a bar of 200 it is 3, and a release at 247 gives 250.
    m_nDragOffset = m_nWidth - pt.x;
    m_bDragging = true;
    SetCursor(m_hSizingCursor);
    // With the capture, moves and the release still arrive when the mouse is outside the bar, as
    // it is whenever the bar is widened.
    if (!HasCapture())
        CaptureMouse();
    SetFocus();
    m_rectTracker = m_rectSizing;
    OnInvertTracker(m_rectTracker);
}

void COutlookCtrl::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint pt = event.GetPosition();
    if (m_bDragging) {
        const int x = pt.x + m_nDragOffset;
        const wxRect strip = Ltrb(x - kSizingStrip, m_rectTracker.y, x, Bottom(m_rectTracker));
        if (strip != m_rectTracker) {
            m_rectTracker = strip;
            OnInvertTracker(m_rectTracker);
        }
        return;
    }
    // Stored before the repaint, because IsHot reads it while drawing. During a drag it stays as
    // it was.
    m_ptMouse = pt;
    // Repaint only when the mouse moves onto another button or row (hot look, underline).
    int folder = -1, item = -1, subItem = -1;
    const int hit = HitTest(folder, item, subItem, pt);
    // Compared only by address to tell one button or row from another. A heading has no hot look
    // and leaves it null.
    void* element = nullptr;
    if (hit == 1)
        element = m_aFolders[static_cast<size_t>(folder)];
    else if (hit == 4)
        element = GetSubItem(folder, item, subItem);
    if (hit != m_nHotHit || element != m_pHotElement) {
        m_nHotHit = hit;
        m_pHotElement = element;
        Refresh(false);
    }
    event.Skip();
}

void COutlookCtrl::OnMouseLeave(wxMouseEvent& event)
{
    if (!m_bDragging) {
        m_ptMouse = wxDefaultPosition;
        if (m_pHotElement) {
            m_nHotHit = 0;
            m_pHotElement = nullptr;
            Refresh(false);
        }
    }
    event.Skip();
}

void COutlookCtrl::OnLButtonUp(wxMouseEvent& event)
{
    if (!m_bDragging) {
        event.Skip();
        return;
    }
    m_bDragging = false;
    if (HasCapture())
        ReleaseMouse();
    EraseTracker();
    // The width changes only now; until the release just the tracker moves. Dragging past the left
    // edge, say to −50, still gives 4.
    m_nWidth = std::max(4, event.GetPosition().x + m_nDragOffset);
    RecalcParentLayout();
}

// The toolkit requires a window that captures the mouse to handle this loss. The drag is dropped
// and the bar keeps its width.
void COutlookCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_bDragging) {
        m_bDragging = false;
        EraseTracker();
    }
}

void COutlookCtrl::OnSetCursor(wxSetCursorEvent& event)
{
    const wxPoint pt(event.GetX(), event.GetY());
    if (m_bDragging || m_rectSizing.Contains(pt)) {
        event.SetCursor(m_hSizingCursor);
        return;
    }
    int folder = -1, item = -1, subItem = -1;
    const int hit = HitTest(folder, item, subItem, pt);
    // The hand marks what a click acts on at once: folder buttons and links. Other rows keep the
    // default cursor through Skip.
    if (hit == 1 || (hit == 4 && GetSubItem(folder, item, subItem)->m_dwKind == OL2_LINK)) {
        event.SetCursor(m_hHandCursor);
        return;
    }
    event.Skip();
}

void COutlookCtrl::OnSize(wxSizeEvent& event)
{
    const wxSize size = event.GetSize();
    // Follows the real window size, not m_nWidth, so the handle stays at the visible right edge.
    m_rectSizing = Ltrb(size.x - kSizingStrip, 0, size.x, size.y);
    Refresh();
    event.Skip();
}

// The tracker is drawn over the parent, so that it shows beyond the bar's own edge.
void COutlookCtrl::OnInvertTracker(const wxRect& rect)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxRect onParent = rect;
    onParent.SetPosition(parent->ScreenToClient(ClientToScreen(rect.GetPosition())));
    wxClientDC dc(parent);
    wxDCOverlay overlay(m_overlay, &dc);
    // Clear puts back what the overlay saved when it was first used, which wipes the previous
    // strip before the new one is drawn.
    overlay.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(onParent);
}

void COutlookCtrl::EraseTracker()
{
    if (wxWindow* parent = GetParent()) {
        wxClientDC dc(parent);
        wxDCOverlay overlay(m_overlay, &dc);
        overlay.Clear();
    }
    // Drops the saved picture, so that the next drag starts from the parent's contents at that
    // time. It comes after the block above, because the overlay must no longer be in use by a
    // wxDCOverlay.
    m_overlay.Reset();
}
