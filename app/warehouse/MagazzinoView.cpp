/*
 * Shows the articles in a virtual list whose cells come from m_rows, with columns, filters and
 * sort order taken from the layout descriptors. OnInitialUpdate prepares the list once and ends in
 * Requery, the path that sorting, filtering, a refresh and a changed layout also take: build the
 * query, size the list, select the article remembered in the profile. The selection goes to the
 * frame as WM_SELECTRECORD, and m_bReport is switched off while the code itself moves it. List
 * columns and data columns are numbered differently, and m_arrColumnMap leads from the first to
 * the second.
 */
#include "warehouse/MagazzinoView.h"

#include "PropertiesDlg.h"
#include "core/ListSelection.h"
#include "core/MainApp.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "utl/Color.h"
#include "utl/Filter.h"
#include "utl/ListObject.h"
#include "warehouse/ListMov.h"
#include "win/profile.h"

#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <numeric>

wxIMPLEMENT_DYNAMIC_CLASS(CMagazzinoView, CListView);

namespace {

// The WPARAM of the messages to the frame. The low word 2 stands for this list; the high word is 1
// when an article is selected, so kArticleSelected is 1 * 65536 + 2 = 65538.
constexpr WPARAM kArticle = 2;
constexpr WPARAM kArticleSelected = MAKELONG(2, 1);
// The least width a column gets in InsertColumns: one stored with width 20 comes up 50 wide, so a
// column dragged shut can still be seen and grabbed at the next start.
constexpr int kMinWidth = 50;
constexpr int kHelpTopic = 25;
// The context menu's entries (menu resource 344).
constexpr int kMenuEntries[] = {IDCMAG_NEW, IDCMAG_OPEN, IDCMAG_DELETE, 0, IDCMAG_NEW_CARICO, 0, IDCM_PROPERTIES};

COLORREF SysColour(wxSystemColour which)
{
    return ToColorRef(wxSystemSettings::GetColour(which));
}

int ReadProfile(const wxString& entry, int fallback)
{
    return GetAppProfile().GetProfileInt("Settings", entry, fallback);
}

void WriteProfile(const wxString& entry, int value)
{
    GetAppProfile().WriteProfileInt("Settings", entry, value);
}

// The profile entry of one ring slot: slot 3 gives "OrdinamentoMag3". OnColumnClick writes the
// slots and Requery reads them back.
wxString RingEntry(int slot)
{
    return wxString::Format("OrdinamentoMag%d", slot);
}

const char* const kLastRing = "Ultimo Ordinamento Magazzino";

// The last ring slot written, 0 (none) when the profile holds anything but 1 to 5.
int LastRingSlot()
{
    const int last = ReadProfile(kLastRing, 0);
    return last >= 1 && last <= 5 ? last : 0;
}

// The program's name: the application object that runs the program, which in tests is not the
// toolkit's application.
wxString ApplicationName()
{
    if (CMainApp* app = CMainApp::Current())
        return app->GetAppDisplayName();
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

} // namespace

// The frame's messages and the menu commands are bound here, on the view itself. The events of the
// list wait for OnInitialUpdate, because the list does not exist yet.
CMagazzinoView::CMagazzinoView()
{
    BindMessage(this, WM_UPDATETITLE, &CMagazzinoView::OnUpdateTitle);
    BindMessage(this, WM_STORECOLUMNS, &CMagazzinoView::OnStoreColumns);
    BindMessage(this, WM_UPDATEGIACENZE, &CMagazzinoView::OnUpdateGiacenze);
    BindMessage(this, WM_SELECTRECORD, &CMagazzinoView::OnSelectRecord);
    BindCommands();
    BindCarichiCommands();
    BindArticleCommands();
}

CMagazzinoView::~CMagazzinoView()
{
    // The list may already be gone, destroyed before the view; OnListDestroyed has then saved the
    // article and detached the row source and the images.
    if (HasListCtrl()) {
        CListCtrl& list = GetListCtrl();
        // Must come while the list can still tell its selection and m_rows can still give the
        // article's key.
        SaveLastArt();
        // The base destroys the list after this object is gone: nothing of it may be reached then.
        list.SetRowSource(nullptr);
        list.SetImageList(nullptr, LVSIL_SMALL);
        // The handlers were bound by OnInitialUpdate only, so a view that never got that far has
        // none to take off. Each Bind there needs its Unbind here, since the list outlives this
        // object.
        if (m_bInitialised) {
            list.Unbind(wxEVT_HDN_ITEMCLICK, &CMagazzinoView::OnColumnClick, this);
            list.Unbind(wxEVT_HDN_FILTERCHANGE, &CMagazzinoView::OnFilterChange, this);
            list.Unbind(wxEVT_HDN_FILTERBTNCLICK, &CMagazzinoView::OnFilterButtonClick, this);
            list.Unbind(wxEVT_LVN_ITEMCHANGED, &CMagazzinoView::OnItemChanged, this);
            list.Unbind(wxEVT_DESTROY, &CMagazzinoView::OnListDestroyed, this);
            list.Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CMagazzinoView::OnArticoloActivated, this);
        }
    }
    // The view owns the image list, as SetImageList leaves it with the caller. It goes last, after
    // the list has let go of it; for a view never initialised the pointer is null and the delete
    // does nothing.
    delete m_imageList;
}

void CMagazzinoView::BindCommands()
{
    Bind(wxEVT_MENU, &CMagazzinoView::OnFileAggiorna, this, ID_FILE_AGGIORNA);
    Bind(wxEVT_MENU, &CMagazzinoView::OnSelectAll, this, IDCM_SELECTALL);
    Bind(wxEVT_MENU, &CMagazzinoView::OnInvertSel, this, IDCM_INVERTSEL);
    Bind(wxEVT_MENU, &CMagazzinoView::OnRemoveFilter, this, IDIMP_REMOVE_FILTER);
    Bind(wxEVT_MENU, &CMagazzinoView::OnProperties, this, IDCM_PROPERTIES);
    Bind(wxEVT_MENU, &CMagazzinoView::OnAiuto, this, ID_AIUTO);
    // The cast gives both elements of the braced list the type int; with an enumerator beside an
    // int the loop could not deduce one type. The same cast serves the loops below.
    for (int id : {static_cast<int>(ID_FILE_PRINT), ID_FILE_PRINTRIC})
        Bind(wxEVT_MENU, &CMagazzinoView::OnFilePrint, this, id);
    for (int id : {static_cast<int>(ID_FILE_PRINT_DIRECT), ID_FILE_PRINTRIC_DIRECT})
        Bind(wxEVT_MENU, &CMagazzinoView::OnFilePrintDirect, this, id);
    for (int id : {static_cast<int>(ID_FILE_PRINT_PREVIEW), ID_FILE_PREVRIC})
        Bind(wxEVT_MENU, &CMagazzinoView::OnFilePrintPreview, this, id);

    for (int id : {ID_FILE_AGGIORNA, IDIMP_REMOVE_FILTER, IDCM_PROPERTIES, ID_AIUTO})
        Bind(wxEVT_UPDATE_UI, &CMagazzinoView::OnUpdateAlways, this, id);
    for (int id : {IDCM_SELECTALL, IDCM_INVERTSEL})
        Bind(wxEVT_UPDATE_UI, &CMagazzinoView::OnUpdateHasRows, this, id);
    // All six print commands work on the selected rows, so they are enabled only while at least
    // one row is selected.
    for (int id : {static_cast<int>(ID_FILE_PRINT), static_cast<int>(ID_FILE_PRINT_DIRECT),
                   static_cast<int>(ID_FILE_PRINT_PREVIEW), ID_FILE_PRINTRIC, ID_FILE_PRINTRIC_DIRECT, ID_FILE_PREVRIC})
        Bind(wxEVT_UPDATE_UI, &CMagazzinoView::OnUpdateAnySelected, this, id);
}

// Called before OnInitialUpdate, it keeps that method from fetching the session from the
// application. The frame, the layout and the movements list remain their owners' and must outlive
// their use here; the destructor deletes none of them.
void CMagazzinoView::Attach(wxWindow* frame, CObArray* layout, const db::CSession& session, wxListCtrl* movements)
{
    m_pFrame = frame;
    m_pLayout = layout;
    m_session = session;
    m_pMovements = movements;
    m_bAttached = true;
    m_rows.SetSession(session);
}

bool CMagazzinoView::PreCreateWindow(CreateParams& params)
{
    // LVS_OWNERDATA makes the list virtual: it holds a row count and asks the row source for each
    // cell. Without LVS_SINGLESEL several rows can be selected, which printing and deletion rely
    // on.
    params.listStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
    params.style = wxBORDER_THEME;
    return CListView::PreCreateWindow(params);
}

// ---- start ------------------------------------------------------------------------------

void CMagazzinoView::OnInitialUpdate()
{
    // A second call returns here; otherwise the handlers would be bound twice and a second image
    // list would replace the first one without deleting it.
    if (!HasListCtrl() || m_bInitialised)
        return;
    if (!m_bAttached) {
        // In the main window: the frame made the view and handed it the layout.
        CMainApp* app = CMainApp::Current();
        Attach(GetFrame(), m_pLayout, app ? app->m_session : db::CSession(), nullptr);
    }
    m_bInitialised = true;
    wxBusyCursor wait;
    m_rows.LoadUnits();

    CListCtrl& list = GetListCtrl();
    list.SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    list.GetHeaderCtrl()->ModifyHeaderStyle(0, HDS_BUTTONS | HDS_DRAGDROP | HDS_FILTERBAR);
    list.SetBackgroundColour(ToWxColour(AdjustColor(SysColour(wxSYS_COLOUR_BTNFACE), 80)));
    list.SetForegroundColour(ToWxColour(AdjustColor(SysColour(wxSYS_COLOUR_BTNSHADOW), -40)));
    ComputeColours();
    // A small spare part: a grey cog-like square on the list's mask colour.
    m_imageList = new wxImageList(16, 16, true, 1);
    {
        wxBitmap bitmap(16, 16, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
            dc.Clear();
            dc.SetPen(wxPen(wxColour(60, 70, 80)));
            dc.SetBrush(wxBrush(wxColour(120, 135, 150)));
            dc.DrawRectangle(2, 4, 12, 9);
            dc.SetBrush(wxBrush(wxColour(230, 180, 60)));
            dc.DrawCircle(8, 8, 2);
        }
        m_imageList->Add(bitmap, wxColour(192, 192, 192));
    }
    list.SetImageList(m_imageList, LVSIL_SMALL);
    // The row source has to be in place before Requery gives the list its rows, because the list
    // keeps no text of its own to draw.
    list.SetRowSource(this);

    list.Bind(wxEVT_HDN_ITEMCLICK, &CMagazzinoView::OnColumnClick, this);
    list.Bind(wxEVT_HDN_FILTERCHANGE, &CMagazzinoView::OnFilterChange, this);
    list.Bind(wxEVT_HDN_FILTERBTNCLICK, &CMagazzinoView::OnFilterButtonClick, this);
    list.Bind(wxEVT_LVN_ITEMCHANGED, &CMagazzinoView::OnItemChanged, this);
    list.Bind(wxEVT_DESTROY, &CMagazzinoView::OnListDestroyed, this);
    list.Bind(wxEVT_LIST_ITEM_ACTIVATED, &CMagazzinoView::OnArticoloActivated, this);

    // The columns must exist before their display order can be set below.
    InsertColumns();
    // The display order the user left, when it is one.
    std::vector<int> order;
    for (int index : ShownColumns())
        order.push_back(static_cast<int>(Column(index)->m_nOrder));
    // The stored order counts only if it is a permutation of 0 to n-1, which sorting shows. With
    // three columns, 2,0,1 sorts to 0,1,2 and is used; 0,1,3, left over after a column was hidden,
    // does not match and the list falls back to 0,1,2.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(order.size());
    std::iota(identity.begin(), identity.end(), 0);
    list.SetColumnOrderArray(sorted == identity ? order : identity);

    Requery();
}

// Nothing to do: the list is refreshed through Requery and the frame's messages, not through
// document updates.
void CMagazzinoView::OnUpdate(wxView*, wxObject*) {}

// The descriptor of a data column; null without a layout, for an index out of range, or when the
// entry is not a CListObject. Callers that take their index from ShownColumns need no null test,
// since that list holds only valid ones.
CListObject* CMagazzinoView::Column(int dataColumn) const
{
    if (!m_pLayout || dataColumn < 0 || dataColumn >= m_pLayout->GetSize())
        return nullptr;
    return dynamic_cast<CListObject*>(m_pLayout->GetAt(dataColumn));
}

std::vector<int> CMagazzinoView::ShownColumns() const
{
    std::vector<int> shown;
    if (!m_pLayout)
        return shown;
    // Descriptors past the columns the query knows are ignored, however long the layout is.
    const int n = static_cast<int>(std::min<INT_PTR>(m_pLayout->GetSize(), warehouse::kColumns));
    for (int i = 0; i < n; ++i)
        if (const CListObject* c = Column(i); c && c->m_bVisible)
            shown.push_back(i);
    return shown;
}

// Rebuilds the columns and m_arrColumnMap together. With data columns 0, 2 and 5 shown the map
// becomes 0,2,5, and list column 1 shows data column 2. The map is empty for part of the work, so
// a caller with rows in the list first sets their count to 0, as OnProperties does.
int CMagazzinoView::InsertColumns()
{
    if (!HasListCtrl())
        return 0;
    CListCtrl& list = GetListCtrl();
    list.SetRedraw(false);
    while (list.GetColumnCount() > 0)
        list.DeleteColumn(0);
    m_arrColumnMap.clear();
    int sorted = -1;
    bool ascending = true;
    for (int index : ShownColumns()) {
        const CListObject* c = Column(index);
        const int pos = static_cast<int>(m_arrColumnMap.size());
        m_arrColumnMap.push_back(index);
        // The new column's position equals the size of the map before the push, which keeps map
        // and list in step.
        list.InsertColumn(pos, c->m_strTitle, LVCFMT_LEFT, std::max<int>(static_cast<int>(c->m_nWidth), kMinWidth));
        list.SetColumnData(pos, warehouse::FilterType(index));
        // m_nSort is 0 for an unsorted column, 1 for descending and 2 for ascending. Should
        // several descriptors carry a sort, the last one shown gets the arrow.
        if (c->m_nSort > 0) {
            sorted = pos;
            ascending = c->m_nSort != 1;
        }
    }
    // The header control stays the same when the columns are replaced, so it is subclassed the
    // first time only.
    if (!m_header.GetSafeHwnd())
        m_header.SubclassWindow(list.GetHeaderCtrl());
    // With no sorted column the first one gets the ascending arrow; the descriptor itself is left
    // at 0.
    if (sorted < 0 && list.GetColumnCount() > 0)
        sorted = 0;
    for (int pos = 0; pos < list.GetColumnCount(); ++pos) {
        if (pos != sorted)
            m_header.SetNothing(pos);
        else if (ascending)
            m_header.SetAscending(pos);
        else
            m_header.SetDescending(pos);
    }
    list.SetRedraw(true);
    return list.GetColumnCount();
}

// Turns a position in the list into an index into the layout. The two agree only as long as no
// earlier column is hidden.
int CMagazzinoView::GetColumnIndex(int listColumn) const
{
    return listColumn >= 0 && listColumn < static_cast<int>(m_arrColumnMap.size())
               ? m_arrColumnMap[static_cast<size_t>(listColumn)]
               : -1;
}

// ---- the list query ---------------------------------------------------------------------

void CMagazzinoView::Requery()
{
    if (!HasListCtrl() || !m_pLayout)
        return;
    wxBusyCursor wait;
    CListCtrl& list = GetListCtrl();
    CHeaderCtrl* header = list.GetHeaderCtrl();
    // Puts the stored filter texts back into the header, cut to the length a descriptor holds.
    // After the filter button this is skipped, because the texts have just been read from that
    // same header.
    const std::vector<int> shown = ShownColumns();
    for (size_t pos = 0; pos < shown.size() && !m_bFilterRefill; ++pos) {
        const CListObject* c = Column(shown[pos]);
        if (!c->m_strFilterText.empty())
            header->SetFilterText(static_cast<int>(pos), c->m_strFilterText.Left(CListObject::kMaxFilterText));
    }
    warehouse::SortSlots slots;
    slots.last = LastRingSlot();
    // Ring slot s lies at index s - 1: slot 1 at index 0, slot 5 at index 4.
    for (int s = 1; s <= 5; ++s)
        slots.slot[static_cast<size_t>(s - 1)] = ReadProfile(RingEntry(s), -1000);
    // The remembered clicks order the file database only, as they always did.
    const bool fileDatabase = ReadProfile("TypeConnection", 0) == 0;
    const warehouse::Query query = warehouse::BuildQuery(*m_pLayout, fileDatabase, slots);

    // The count sizes the list; its keys are read only when it needs them, so that the last
    // article's row, far down, costs no read of every key before it. A query the database
    // refuses leaves the list as it was.
    if (FAILED(m_rows.OpenCounted(query, m_rows.Count(query))))
        return;
    // The count is set before the selection, since SelectArticolo can only select a row the list
    // already has. An empty result passes 0, which selects nothing and clears the movements list.
    const long count = m_rows.GetRowCount();
    list.SetItemCountEx(static_cast<int>(count));
    list.Refresh();
    SendToFrame(WM_SETSTATUSCOUNT, kArticle, count);
    SelectArticolo(count >= 1 ? ReadProfile("LastArt", 0) : 0);
    m_bFilterRefill = false;
}

long CMagazzinoView::GetIDArticolo(int row) const
{
    return m_rows.GetIDArticolo(row);
}

// ---- cells ------------------------------------------------------------------------------

wxString CMagazzinoView::GetCellText(int nItem, int nSubItem) const
{
    return m_pRows->GetCellText(nItem, GetColumnIndex(nSubItem));
}

bool CMagazzinoView::GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    // Odd and even rows alternate between two shades, and the sorted column is darkened or
    // lightened towards the shadow colour, with a different weight for each direction. The test on
    // the header covers a call made before InsertColumns has subclassed it.
    COLORREF row = nItem % 2 ? m_clrRowOdd : m_clrRowEven;
    if (m_header.GetSafeHwnd() && nSubItem < m_header.GetSafeHwnd()->GetItemCount()) {
        if (m_header.IsAscending(nSubItem))
            row = BlendColor(row, m_clrShadow, 80);
        else if (m_header.IsDescending(nSubItem))
            row = BlendColor(row, m_clrShadow, 70);
    }
    back = ToWxColour(row);
    text = ToWxColour(m_clrText);
    return true;
}

// The image list holds a single picture, at index 0, used for every row.
int CMagazzinoView::GetItemImage(int) const
{
    return 0;
}

LPARAM CMagazzinoView::GetItemData(int nItem) const
{
    return m_rows.GetIDArticolo(nItem);
}

// Derives the cell colours from the system's. They are kept in members because GetCellColours
// needs them for each cell drawn; OnSysColorChange computes them again.
void CMagazzinoView::ComputeColours()
{
    m_clrRowOdd = AdjustColor(SysColour(wxSYS_COLOUR_HIGHLIGHT), 95);
    m_clrRowEven = AdjustColor(SysColour(wxSYS_COLOUR_HIGHLIGHT), 85);
    m_clrText = AdjustColor(SysColour(wxSYS_COLOUR_WINDOWTEXT), 30);
    m_clrShadow = SysColour(wxSYS_COLOUR_BTNSHADOW);
}

void CMagazzinoView::OnSysColorChange()
{
    ComputeColours();
    if (HasListCtrl())
        GetListCtrl().Refresh();
}

// ---- sorting and filters ----------------------------------------------------------------

void CMagazzinoView::OnColumnClick(CHeaderEvent& event)
{
    const int clicked = event.GetItem();
    const std::vector<int> shown = ShownColumns();
    if (clicked < 0 || clicked >= static_cast<int>(shown.size()))
        return;
    int slot = LastRingSlot() + 1;
    if (slot > 5)
        slot = 1;
    const int index = shown[static_cast<size_t>(clicked)];
    CListObject* c = Column(index);
    // The ring keeps the data column (negated for descending), which the query reads back.
    int ringValue = index;
    // Example with data column 7, unsorted: the first click sets m_nSort to 2 and stores 7, the
    // second sets it to 1 and stores -7, the third goes back to 2 and 7.
    if (c->m_nSort > 0) {
        c->m_nSort = c->m_nSort == 1 ? 2 : 1;
        if (c->m_nSort == 2)
            m_header.SetAscending(clicked);
        else
            m_header.SetDescending(clicked);
        if (c->m_nSort == 1)
            ringValue = -ringValue;
    } else {
        for (size_t pos = 0; pos < shown.size(); ++pos) {
            CListObject* other = Column(shown[pos]);
            if (static_cast<int>(pos) != clicked && other->m_nSort > 0) {
                other->m_nSort = 0;
                m_header.SetNothing(static_cast<int>(pos));
            }
        }
        c->m_nSort = 2;
        m_header.SetAscending(clicked);
    }
    // Both entries are written before Requery, which reads the ring from the profile.
    WriteProfile(RingEntry(slot), ringValue);
    WriteProfile(kLastRing, slot);
    Requery();
}

void CMagazzinoView::OnFilterButtonClick(CHeaderEvent&)
{
    if (!m_pLayout)
        return;
    CHeaderCtrl* header = GetListCtrl().GetHeaderCtrl();
    // pos counts header items and i data columns, so pos advances for visible columns only. With
    // data column 1 hidden, data column 2 reads its text from header item 1.
    int pos = 0;
    const int n = static_cast<int>(std::min<INT_PTR>(m_pLayout->GetSize(), warehouse::kColumns));
    for (int i = 0; i < n; ++i) {
        CListObject* c = Column(i);
        if (!c)
            continue;
        // A hidden column has no filter field in the header to read, so whatever filter it had is
        // dropped.
        if (!c->m_bVisible) {
            c->m_bFilterActive = false;
            c->m_strFilter.clear();
            c->m_strFilterText.clear();
            continue;
        }
        const wxString text = header->GetFilterText(pos++).Left(CListObject::kMaxFilterText);
        if (text.empty()) {
            c->m_bFilterActive = false;
            c->m_strFilter.clear();
            c->m_strFilterText.clear();
            continue;
        }
        c->SetFilterText(text);
        // The condition goes to the file as it always did; the query is built anew from the
        // text. A text that gives no comparison leaves the filter off and keeps the text.
        const warehouse::Filter filter = warehouse::MakeFilter(i, text);
        c->m_bFilterActive = !filter.sql.empty();
        c->m_strFilter = filter.fileCondition;
    }
    // Tells Requery that the header already shows the current texts; Requery resets it once the
    // list is filled.
    m_bFilterRefill = true;
    Requery();
}

// While a filter text changes, the list only jumps to a matching row; the query stays as it is
// until the filter button is clicked. An empty text or one without a match leaves the selection
// alone.
void CMagazzinoView::OnFilterChange(CHeaderEvent& event)
{
    CListCtrl& list = GetListCtrl();
    const int pos = event.GetItem();
    const wxString text = list.GetHeaderCtrl()->GetFilterText(pos).Left(CListObject::kMaxFilterText);
    if (text.empty())
        return;
    const int row = m_rows.FindText(GetColumnIndex(pos), text);
    if (row < 0)
        return;
    // Keeps OnItemChanged from reporting the deselected and the newly selected row one by one; a
    // single message follows once the row is in place.
    m_bReport = false;
    const int first = SelectedRow();
    if (first >= 0)
        list.SetItemState(first, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, false);
    const long id = GetIDArticolo(row);
    // Stored at once, so that the next Requery selects the article found here.
    WriteProfile("LastArt", static_cast<int>(id));
    SendToFrame(WM_SELECTRECORD, kArticle, id);
    m_bReport = true;
}

void CMagazzinoView::OnRemoveFilter(wxCommandEvent&)
{
    if (!m_pLayout)
        return;
    for (INT_PTR i = 0; i < m_pLayout->GetSize(); ++i) {
        if (CListObject* c = Column(static_cast<int>(i))) {
            c->m_bFilterActive = false;
            c->m_strFilter.clear();
        }
    }
    Requery();
}

// ---- selection --------------------------------------------------------------------------

int CMagazzinoView::SelectedRow() const
{
    // GetNextItem starts after the row given, so -1 begins at the top: the result is the first
    // selected row, or -1 for none.
    return HasListCtrl() ? GetListCtrl().GetNextItem(-1, LVNI_SELECTED) : -1;
}

std::vector<long> CMagazzinoView::SelectedIds() const
{
    std::vector<long> ids;
    if (!HasListCtrl())
        return ids;
    const CListCtrl& list = GetListCtrl();
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
        ids.push_back(GetIDArticolo(r));
    return ids;
}

// Without a frame the message is dropped. SendMessage returns after the frame has handled it, so
// code that follows can count on the frame's answer being done.
void CMagazzinoView::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_pFrame)
        SendMessage(m_pFrame, message, wParam, lParam);
}

wxListCtrl* CMagazzinoView::MovementsList() const
{
    // A list given to Attach takes precedence; otherwise the main frame is asked. Any other kind
    // of frame gives null, which EmptyMovements accepts.
    if (m_pMovements)
        return m_pMovements;
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pFrame))
        return frame->GetListMov();
    return nullptr;
}

void CMagazzinoView::EmptyMovements() const
{
    if (wxListCtrl* list = MovementsList())
        list->DeleteAllItems();
}

void CMagazzinoView::OnItemChanged(CListItemChangeEvent& event)
{
    event.Skip();
    CListCtrl& list = GetListCtrl();
    // Several selected rows have no one article to show, so the frame is told 0. This test stands
    // before the one of m_bReport and therefore applies while reporting is off as well.
    if (list.GetSelectedCount() >= 2) {
        SendToFrame(WM_SELECTRECORD, kArticle, 0);
        return;
    }
    if (!m_bReport)
        return;
    const int item = event.GetIndex();
    if (event.uNewState & LVIS_SELECTED) {
        // A negative index means the change concerned all rows at once; the first selected row
        // then stands for it.
        const int row = item >= 0 ? item : SelectedRow();
        if (row >= 0)
            SendToFrame(WM_SELECTRECORD, kArticleSelected, GetIDArticolo(row));
    } else if (event.uOldState & LVIS_FOCUSED) {
        SendToFrame(WM_SELECTRECORD, kArticle, 0);
    }
}

// An id of 0 or less empties the movements list directly and sends the frame nothing. Otherwise
// the selection is replaced with reporting off and the article is reported once at the end. The
// result is TRUE even if no row was found, since it tells that an article was reported, not that
// it is in the list.
BOOL CMagazzinoView::SelectArticolo(long id)
{
    m_bReport = false;
    if (id <= 0 || !HasListCtrl()) {
        EmptyMovements();
        m_bReport = true;
        return FALSE;
    }
    CListCtrl& list = GetListCtrl();
    const int row = m_rows.FindArticolo(id);
    // Index -1 addresses all rows: the old selection goes even when the new article has no row.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0) {
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(row, false);
    }
    // The movements pane shows the article even when the filters leave it out of the list.
    SendToFrame(WM_SELECTRECORD, kArticleSelected, id);
    m_bReport = true;
    return TRUE;
}

LRESULT CMagazzinoView::OnSelectRecord(WPARAM, LPARAM lParam)
{
    return SelectArticolo(static_cast<long>(lParam));
}

// ---- commands ---------------------------------------------------------------------------

void CMagazzinoView::OnUpdateAlways(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void CMagazzinoView::OnUpdateAnySelected(wxUpdateUIEvent& event)
{
    event.Enable(HasListCtrl() && GetListCtrl().GetSelectedCount() >= 1);
}

void CMagazzinoView::OnUpdateHasRows(wxUpdateUIEvent& event)
{
    event.Enable(HasListCtrl() && GetListCtrl().GetItemCount() > 0);
}

void CMagazzinoView::OnFileAggiorna(wxCommandEvent&)
{
    // Requery selects the article stored in the profile, so the current one is stored first;
    // otherwise a refresh would jump back to an earlier article.
    SaveLastArt();
    Requery();
}

void CMagazzinoView::OnSelectAll(wxCommandEvent&)
{
    if (HasListCtrl())
        listsel::SelectAll(GetListCtrl(), m_bReport);
}

void CMagazzinoView::OnInvertSel(wxCommandEvent&)
{
    if (HasListCtrl())
        listsel::InvertSelection(GetListCtrl(), m_bReport);
}

void CMagazzinoView::OnProperties(wxCommandEvent&)
{
    if (!HasListCtrl() || !m_pLayout)
        return;
    CPropertiesDlg dialog(m_pFrame ? wxGetTopLevelParent(m_pFrame) : nullptr);
    // The dialog works on the layout itself, not on a copy, so after OK the descriptors already
    // hold the new choice and only the list has to follow.
    dialog.m_pArray = m_pLayout;
    if (dialog.ShowModal() != wxID_OK)
        return;
    CListCtrl& list = GetListCtrl();
    // No rows while the columns are exchanged: a cell drawn meanwhile would be looked up through a
    // map only partly rebuilt.
    list.SetItemCountEx(0);
    InsertColumns();
    Requery();
}

void CMagazzinoView::OnAiuto(wxCommandEvent&)
{
    SendToFrame(WM_ONLINEHELP, kHelpTopic, 0);
}

void CMagazzinoView::OnContextMenu(wxWindow*, wxPoint point)
{
    if (!HasListCtrl())
        return;
    CListCtrl& list = GetListCtrl();
    int row = -1;
    if (point.x < 0 || point.y < 0) {
        row = SelectedRow();
    } else {
        LVHITTESTINFO info;
        info.pt = list.ScreenToClient(point);
        row = list.HitTest(info);
    }
    // A menu asked from the keyboard has no place of its own and is not shown.
    if (point.x < 0 && point.y < 0)
        return;
    wxMenu menu;
    // The texts run parallel to kMenuEntries, with an empty one at each separator (0). An entry
    // added to one array needs its partner at the same index in the other.
    static const char* const kTexts[] = {"&Nuovo\tF8", "&Apri\tCtrl+O", "E&limina\tCtrl+D", "", "Nuovo &carico\tF10",
                                         "", "&Personalizza lista\tF4"};
    for (size_t i = 0; i < std::size(kMenuEntries); ++i) {
        if (kMenuEntries[i] == 0)
            menu.AppendSeparator();
        else
            menu.Append(kMenuEntries[i], kTexts[i]);
    }
    // Off any row there is nothing to open or delete. With several rows selected only opening is
    // disabled, as deletion takes them all.
    if (row < 0) {
        menu.Enable(IDCMAG_OPEN, false);
        menu.Enable(IDCMAG_DELETE, false);
    } else if (list.GetSelectedCount() > 1) {
        menu.Enable(IDCMAG_OPEN, false);
    }
    list.PopupMenu(&menu, list.ScreenToClient(point));
}

// ---- frame messages ---------------------------------------------------------------------

LRESULT CMagazzinoView::OnUpdateTitle(WPARAM, LPARAM)
{
    // The title may be asked for before Attach has run; the view's own frame is used then.
    wxWindow* frame = m_pFrame ? m_pFrame : GetFrame();
    if (wxWindow* top = frame ? wxGetTopLevelParent(frame) : nullptr)
        top->SetLabel("Gestione Magazzino - " + ApplicationName());
    return 0;
}

LRESULT CMagazzinoView::OnStoreColumns(WPARAM, LPARAM)
{
    if (!HasListCtrl() || !m_pLayout)
        return 1;
    CListCtrl& list = GetListCtrl();
    // The array is stored entry by entry, entry i in the i-th shown descriptor, and
    // OnInitialUpdate gathers it in the same way. An m_nOrder therefore has meaning only together
    // with those of the other shown columns.
    const std::vector<int> order = list.GetColumnOrderArray();
    const std::vector<int> shown = ShownColumns();
    for (size_t i = 0; i < shown.size() && i < order.size() && static_cast<int>(i) < list.GetColumnCount(); ++i) {
        CListObject* c = Column(shown[i]);
        c->m_nWidth = static_cast<UINT>(list.GetColumnWidth(static_cast<int>(i)));
        c->m_nOrder = static_cast<UINT>(order[i]);
    }
    return 1;
}

LRESULT CMagazzinoView::OnUpdateGiacenze(WPARAM wParam, LPARAM)
{
    // Only a wParam of exactly 1 asks for the refill; with any other value the rows stay and are
    // just drawn again.
    UpdateGiacenze(wParam == 1);
    return 0;
}

void CMagazzinoView::UpdateGiacenze(bool refill)
{
    {
        wxBusyCursor wait;
        const db::CSession& session = m_rows.GetSession();
        // With a closed session the computation is left out, but the cached pages are still
        // dropped and the list redrawn.
        if (session.IsOpen())
            warehouse::UpdateGiacenze(session);
        // The cells read from now on show the new stock.
        m_rows.DropPages();
    }
    if (refill) {
        // The refill selects the article remembered last: the one the user has selected now,
        // so that the movements pane keeps showing it (with the document just saved).
        SaveLastArt();
        Requery();
    } else if (HasListCtrl())
        GetListCtrl().Refresh();
}

// With no row selected the profile keeps the article stored before, so a list emptied by a filter
// does not lose it.
void CMagazzinoView::SaveLastArt()
{
    const int row = SelectedRow();
    if (row >= 0)
        WriteProfile("LastArt", static_cast<int>(GetIDArticolo(row)));
}

void CMagazzinoView::OnListDestroyed(wxWindowDestroyEvent& event)
{
    // A destroy event is a command event and also travels up from child windows such as the
    // header. Hence the comparison with the list below: acting on a child's event would detach the
    // rows too early.
    event.Skip();
    if (HasListCtrl() && event.GetEventObject() == &GetListCtrl()) {
        SaveLastArt();
        m_arrPrint.clear();
        GetListCtrl().SetRowSource(nullptr);
        GetListCtrl().SetImageList(nullptr, LVSIL_SMALL);
    }
}
