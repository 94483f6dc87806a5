/*
 * Shows the plant records in a virtual list and keeps the rest of the window in step with the
 * selected one. OnInitialUpdate sets the list up, binds the handlers, builds the columns and loads
 * the rows. After that, header clicks and the filter button change the column layout and go back
 * through LoadList, which turns the layout into a query and restores the selection. The list holds
 * no cell text: it asks this object, which asks m_rows. A selection made by the user arrives in
 * OnItemChanged, one made by code goes through with m_bNotify off and is reported by hand. Attach
 * has to come before OnInitialUpdate, since columns and query are made from what it hands over.
 */
#include "plants/ImpiantiView.h"

#include "core/MainApp.h"
#include "core/records/BruciatoriSet.h"
#include "plants/ColumnLayouts.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "utl/Color.h"
#include "utl/Filter.h"
#include "utl/ListObject.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <numeric>

// Lets the toolkit create the view from its class name, which is why the class keeps a default
// constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CImpiantiView, CListView);

namespace {

// MAKELONG(1, 1) is 0x00010001: the low word is 1 as in kPlantLeft, and the high word tells a
// plant selected from a plant left.
constexpr WPARAM kPlantSelected = MAKELONG(1, 1);
constexpr WPARAM kPlantLeft = 1;
// Floor for a column's stored width, in pixels: a descriptor with width 0 still gets a column of
// 50 that can be seen and dragged.
constexpr int kMinWidth = 50;

COLORREF SysColour(wxSystemColour which)
{
    return ToColorRef(wxSystemSettings::GetColour(which));
}

int ReadProfile(const char* entry, int fallback)
{
    return GetAppProfile().GetProfileInt("Settings", entry, fallback);
}

void WriteProfile(const char* entry, int value)
{
    GetAppProfile().WriteProfileInt("Settings", entry, value);
}

} // namespace

CImpiantiView::~CImpiantiView()
{
    if (HasListCtrl()) {
        CListCtrl& list = GetListCtrl();
        // Comes first, while the list can still tell the selected row and m_rows its plant.
        SaveLastClient();
        // The base destroys the list after this object is gone: nothing of it may be reached then.
        list.SetRowSource(nullptr);
        list.SetImageList(nullptr, LVSIL_SMALL);
        // The handlers exist only after OnInitialUpdate, so a view destroyed before it has none to
        // unbind.
        if (m_bInitialised) {
            list.Unbind(wxEVT_HDN_ITEMCLICK, &CImpiantiView::OnColumnClick, this);
            list.Unbind(wxEVT_HDN_FILTERCHANGE, &CImpiantiView::OnFilterChange, this);
            list.Unbind(wxEVT_HDN_FILTERBTNCLICK, &CImpiantiView::OnFilterButtonClick, this);
            list.Unbind(wxEVT_LVN_ITEMCHANGED, &CImpiantiView::OnItemChanged, this);
            list.Unbind(wxEVT_DESTROY, &CImpiantiView::OnListDestroyed, this);
            UnbindPlantCommands();
        }
    }
    // The view owns the icons. The list was given a null image list above, so it keeps no pointer
    // to them; before OnInitialUpdate the pointer is null and the delete does nothing.
    delete m_imageList;
}

// A null frame is accepted: there is then no layout, and LoadList returns at once. The note is
// passed as null because NoteEdit asks m_pMainFrame for the editor whenever it is set.
void CImpiantiView::AttachFrame(CMainFrame* frame)
{
    CMainApp* app = CMainApp::Current();
    Attach(frame, frame ? &frame->GetLayout(CMainFrame::LAYOUT_IMPIANTI) : nullptr,
           app ? app->m_session : db::CSession(), nullptr);
    m_pMainFrame = frame;
}

// Window, columns and note are borrowed and never deleted here, so they have to outlive their use
// by the view. The session is given twice: to m_rows for the plants, and to m_session for what the
// view reads itself, such as the burners.
void CImpiantiView::Attach(wxWindow* frame, CObArray* columns, const db::CSession& session, wxTextCtrl* note)
{
    m_pFrame = frame;
    m_pColumns = columns;
    m_session = session;
    m_pNote = note;
    m_rows.SetSession(session);
}

bool CImpiantiView::PreCreateWindow(CreateParams& params)
{
    // LVS_OWNERDATA makes the list virtual: it knows a row count and asks the row source for the
    // rest. LVS_SHOWSELALWAYS keeps the selected plant marked while the focus is in another pane.
    params.listStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
    params.style = wxBORDER_THEME;
    return CListView::PreCreateWindow(params);
}

// ---- start ------------------------------------------------------------------------------

void CImpiantiView::OnInitialUpdate()
{
    // A second call must not get past here: it would bind each handler twice and make a second set
    // of icons.
    if (!HasListCtrl() || m_bInitialised)
        return;
    m_bInitialised = true;
    wxBusyCursor wait;
    CListCtrl& list = GetListCtrl();
    list.SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.GetHeaderCtrl()->ModifyHeaderStyle(0, HDS_BUTTONS | HDS_DRAGDROP | HDS_FILTERBAR);
    const COLORREF face = SysColour(wxSYS_COLOUR_BTNFACE);
    list.SetBackgroundColour(ToWxColour(AdjustColor(face, 80)));
    list.SetForegroundColour(ToWxColour(AdjustColor(SysColour(wxSYS_COLOUR_BTNSHADOW), -40)));
    ComputeColours();
    m_imageList = MakeRowIcons();
    list.SetImageList(m_imageList, LVSIL_SMALL);
    list.SetRowSource(this);

    list.Bind(wxEVT_HDN_ITEMCLICK, &CImpiantiView::OnColumnClick, this);
    list.Bind(wxEVT_HDN_FILTERCHANGE, &CImpiantiView::OnFilterChange, this);
    list.Bind(wxEVT_HDN_FILTERBTNCLICK, &CImpiantiView::OnFilterButtonClick, this);
    list.Bind(wxEVT_LVN_ITEMCHANGED, &CImpiantiView::OnItemChanged, this);
    list.Bind(wxEVT_DESTROY, &CImpiantiView::OnListDestroyed, this);
    // These three are messages sent to the view itself, while the handlers above listen to the
    // list.
    BindMessage(this, WM_SELECTRECORD, &CImpiantiView::OnSelectRecord);
    BindMessage(this, WM_STORECOLUMNS, &CImpiantiView::OnStoreColumns);
    BindMessage(this, WM_UPDATETITLE, &CImpiantiView::OnUpdateTitle);
    BindPlantCommands();
    BindPrintCommands();
    BindInterventionCommands();
    BindDueCommands();

    BuildColumns();
    // The display order the user left, when it is one.
    std::vector<int> order;
    for (int index : ShownColumns())
        order.push_back(static_cast<int>(Column(index)->m_nOrder));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(order.size());
    std::iota(identity.begin(), identity.end(), 0);
    // The stored numbers are used only when they are a permutation of 0 to n-1. Orders 2, 0, 1
    // sort to 0, 1, 2 and are kept. If the column holding 1 out of 0, 1, 2, 3 is hidden, 0, 2, 3
    // remain, which name a column that is not there, and the layout order is used instead.
    list.SetColumnOrderArray(sorted == identity ? order : identity);

    LoadList();
    // OnSelectRecord, which LoadList ends with, does not fill the burners pane itself, so the
    // first fill is made here.
    FillBurnersPane(GetBurnersList(), ReadProfile("LastClient", 0));
}

// Nothing to do: the rows change through LoadList, called by whoever changed the data or the
// layout.
void CImpiantiView::OnUpdate(wxView*, wxObject*) {}

std::vector<int> CImpiantiView::ShownColumns() const
{
    std::vector<int> shown;
    if (!m_pColumns)
        return shown;
    // Bounded by the array and by the number of columns the plants query knows, so a longer layout
    // cannot yield an index beyond them.
    const int n = static_cast<int>(std::min<INT_PTR>(m_pColumns->GetSize(), plants::kColumns));
    for (int i = 0; i < n; ++i)
        if (const CListObject* c = Column(i); c && c->m_bVisible)
            shown.push_back(i);
    // Position in the result is the list column, value is the layout index: with descriptors 1 and
    // 3 of five hidden the result is 0, 2, 4, and list column 1 shows descriptor 2. Descriptors
    // found null are left out, so callers use Column on these indexes without a test.
    return shown;
}

CListObject* CImpiantiView::Column(int layoutIndex) const
{
    if (!m_pColumns || layoutIndex < 0 || layoutIndex >= m_pColumns->GetSize())
        return nullptr;
    return static_cast<CListObject*>(m_pColumns->GetAt(layoutIndex));
}

void CImpiantiView::BuildColumns()
{
    if (!HasListCtrl())
        return;
    CListCtrl& list = GetListCtrl();
    list.SetRedraw(false);
    while (list.GetColumnCount() > 0)
        list.DeleteColumn(0);
    // The map is a copy taken when the columns are made, while ShownColumns reads the layout
    // afresh. After a change of visibility the columns must be rebuilt, or the two name different
    // columns for the same position.
    m_arrColumnMap.clear();
    int sorted = -1;
    bool ascending = true;
    for (int index : ShownColumns()) {
        const CListObject* c = Column(index);
        const int pos = static_cast<int>(m_arrColumnMap.size());
        m_arrColumnMap.push_back(index);
        list.InsertColumn(pos, c->m_strTitle, LVCFMT_LEFT, std::max<int>(static_cast<int>(c->m_nWidth), kMinWidth));
        // m_nSort is 0 for unsorted, 1 for descending and 2 for ascending. Should several
        // descriptors be marked, the last one shown gets the arrow.
        if (c->m_nSort > 0) {
            sorted = pos;
            ascending = c->m_nSort == 2;
        }
        list.SetColumnData(pos, plants::IsDateColumn(index) ? FILTER_DATE : FILTER_TEXT);
    }
    // Done once: the header control stays when columns are deleted and inserted, so a later
    // rebuild finds it already subclassed.
    if (!m_header.GetSafeHwnd())
        m_header.SubclassWindow(list.GetHeaderCtrl());
    for (int pos = 0; pos < list.GetColumnCount(); ++pos) {
        if (pos != sorted)
            m_header.SetNothing(pos);
        else if (ascending)
            m_header.SetAscending(pos);
        else
            m_header.SetDescending(pos);
    }
    list.SetRedraw(true);
}

int CImpiantiView::GetColumnIndex(int listColumn) const
{
    return listColumn >= 0 && listColumn < static_cast<int>(m_arrColumnMap.size())
               ? m_arrColumnMap[static_cast<size_t>(listColumn)]
               : -1;
}

// ---- the list query ---------------------------------------------------------------------

void CImpiantiView::LoadList()
{
    if (!HasListCtrl() || !m_pColumns)
        return;
    wxBusyCursor wait;
    CListCtrl& list = GetListCtrl();
    CHeaderCtrl* header = list.GetHeaderCtrl();
    const std::vector<int> shown = ShownColumns();
    // The remembered texts go into the filter bar, except right after OnFilterButtonClick, when
    // the bar is where they came from.
    for (size_t pos = 0; pos < shown.size() && !m_bFilterBarSet; ++pos) {
        const CListObject* c = Column(shown[pos]);
        if (!c->m_strFilterText.empty())
            header->SetFilterText(static_cast<int>(pos), c->m_strFilterText.Left(CListObject::kMaxFilterText));
    }
    plants::SortSlots slots;
    slots.last = ReadProfile("Ultimo Ordinamento", 0);
    // Profile entries are numbered 1 to 5 and the array 0 to 4, hence s - 1. A slot that was never
    // written comes back as -1000.
    for (int s = 1; s <= 5; ++s)
        slots.slot[static_cast<size_t>(s - 1)] = ReadProfile(wxString::Format("Ordinamento%d", s).c_str(), -1000);
    // The remembered clicks order the file database only, as they always did.
    const bool fileDatabase = ReadProfile("TypeConnection", 0) == 0;
    const plants::Query query = plants::BuildQuery(*m_pColumns, fileDatabase, slots);

    // On the file the keys read are the count: no COUNT over the register before them. On a
    // server every key crosses the network: there the rows are counted, and the keys are read
    // only when a row needs them (the first screens and the remembered plant come without).
    const bool selectedPlant = list.GetSelectedCount() == 1 && IsActive();
    // Has to be read before the query is opened: afterwards the same row number may belong to
    // another plant.
    const long previous = selectedPlant ? GetPlantId(SelectedRow()) : 0;
    const HRESULT opened = fileDatabase ? m_rows.Open(query) : m_rows.OpenByCount(query);
    if (FAILED(opened)) {
        AfxMessageBox("Impossibile ottenere i dati degli impianti, contattare l'assistenza tecnica!", MB_ICONERROR);
        return;
    }
    const long count = m_rows.GetRowCount();
    // An empty result leaves no row to select, so the frame is told here that the earlier plant is
    // gone. With rows, the reporting is left to OnSelectRecord below.
    if (count <= 0 && selectedPlant)
        SendToFrame(WM_SELECTRECORD, 0, previous);
    // The count must be set before OnSelectRecord, which selects and scrolls to a row that the
    // list has to know by then.
    list.SetItemCountEx(static_cast<int>(count));
    list.Refresh();
    SendToFrame(WM_SETSTATUSCOUNT, 1, count);
    // With no rows the id is 0, which makes OnSelectRecord empty the panes when the view is
    // active.
    OnSelectRecord(0, count >= 1 ? ReadProfile("LastClient", 0) : 0);
    m_bFilterBarSet = false;
}

long CImpiantiView::GetPlantId(int row) const
{
    return m_rows.GetPlantId(row);
}

// ---- cells ------------------------------------------------------------------------------

wxString CImpiantiView::GetCellText(int nItem, int nSubItem) const
{
    // The list counts its own columns while the rows are addressed by layout index, so hidden
    // columns have to be mapped away first.
    return m_pRows->GetCellText(nItem, GetColumnIndex(nSubItem));
}

// Rows alternate, row 0 taking the even colour, and the sorted column is blended with the shadow
// colour, differently for each direction. Until BuildColumns has subclassed the header there is no
// sort state to ask, and the plain row colour is used.
bool CImpiantiView::GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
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

int CImpiantiView::GetItemImage(int nItem) const
{
    return m_pRows->GetIcon(nItem);
}

LPARAM CImpiantiView::GetItemData(int nItem) const
{
    // The plant's id serves as item data, computed on request since a virtual list stores none per
    // row.
    return m_rows.GetPlantId(nItem);
}

wxImageList* CImpiantiView::MakeRowIcons()
{
    // A small boiler: grey-blue below 35 kW of category 0, warm red for the large plants.
    auto* images = new wxImageList(16, 16, true, 2);
    // The order is the image index that GetItemImage answers with, so the two bodies cannot be
    // swapped alone. The caller owns the returned list.
    const wxColour bodies[2] = {wxColour(70, 110, 160), wxColour(190, 60, 40)};
    for (const wxColour& body : bodies) {
        wxBitmap bitmap(16, 16, 24);
        {
            // The inner block ends the device context before the bitmap is added: a bitmap still
            // selected into a wxMemoryDC must not be used elsewhere.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
            dc.Clear();
            dc.SetPen(wxPen(body.ChangeLightness(60)));
            dc.SetBrush(wxBrush(body));
            dc.DrawRoundedRectangle(3, 1, 10, 14, 2);
            dc.SetBrush(wxBrush(wxColour(250, 190, 40)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawEllipse(6, 8, 4, 5);
        }
        // The background grey doubles as the mask colour: pixels of exactly 192, 192, 192 become
        // transparent, so the drawing itself must not use it.
        images->Add(bitmap, wxColour(192, 192, 192));
    }
    return images;
}

void CImpiantiView::ComputeColours()
{
    m_clrRowOdd = AdjustColor(SysColour(wxSYS_COLOUR_HIGHLIGHT), 95);
    m_clrRowEven = AdjustColor(SysColour(wxSYS_COLOUR_HIGHLIGHT), 85);
    m_clrText = AdjustColor(SysColour(wxSYS_COLOUR_WINDOWTEXT), 30);
    m_clrShadow = SysColour(wxSYS_COLOUR_BTNSHADOW);
}

void CImpiantiView::OnSysColorChange()
{
    // GetCellColours paints from stored colours, so they have to be computed anew when the
    // system's change.
    ComputeColours();
}

// ---- sorting and filters ----------------------------------------------------------------

void CImpiantiView::OnColumnClick(CHeaderEvent& event)
{
    const int clicked = event.GetItem();
    const std::vector<int> shown = ShownColumns();
    if (clicked < 0 || clicked >= static_cast<int>(shown.size()))
        return;
    int s = ReadProfile("Ultimo Ordinamento", 0);
    // The five slots are a ring: after slot 5 comes slot 1, and the oldest click is overwritten.
    // With nothing stored yet, 0 leads to slot 1.
    s = s + 1 > 5 ? 1 : s + 1;
    CListObject* c = Column(shown[static_cast<size_t>(clicked)]);
    int slotValue = shown[static_cast<size_t>(clicked)];
    if (c->m_nSort > 0) {
        // A click on the column already sorted turns its direction round, 2 to 1 and 1 to 2; the
        // other columns need no change.
        c->m_nSort = c->m_nSort == 1 ? 2 : 1;
        if (c->m_nSort == 2)
            m_header.SetAscending(clicked);
        else
            m_header.SetDescending(clicked);
        // The sign carries the direction: layout index 4 is stored as 4 when ascending and as -4
        // when descending.
        if (c->m_nSort == 1)
            slotValue = -slotValue;
    } else {
        // A newly sorted column starts ascending, and the marks of the other shown columns are
        // taken away first, so that one arrow remains.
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
    // Slot and slot number are both written before LoadList, which reads them back from the
    // profile to build the query.
    WriteProfile(wxString::Format("Ordinamento%d", s).c_str(), slotValue);
    WriteProfile("Ultimo Ordinamento", s);
    LoadList();
}

void CImpiantiView::OnFilterChange(CHeaderEvent& event)
{
    CListCtrl& list = GetListCtrl();
    const int pos = event.GetItem();
    const wxString text = list.GetHeaderCtrl()->GetFilterText(pos).Left(CListObject::kMaxFilterText);
    // Typing in the bar only moves the selection to a matching row; the rows are not filtered
    // until the filter button is pressed. An emptied text leaves the selection where it is.
    if (text.empty())
        return;
    const int row = m_rows.FindText(GetColumnIndex(pos), text);
    if (row < 0)
        return;
    // OnItemChanged would otherwise report the changes below a second time. They are sent by hand
    // instead, in the order plant left, then plant selected.
    m_bNotify = false;
    const int first = SelectedRow();
    if (first >= 0) {
        // A plant is left only when it was the one selected.
        const bool onlyOne = list.GetSelectedCount() == 1;
        list.SetItemState(first, 0, LVIS_SELECTED);
        if (onlyOne && IsActive())
            SendToFrame(WM_SELECTRECORD, kPlantLeft, GetPlantId(first));
    }
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, false);
    const long id = GetPlantId(row);
    WriteProfile("LastClient", static_cast<int>(id));
    SendToFrame(WM_SELECTRECORD, kPlantSelected, id);
    m_bNotify = true;
}

void CImpiantiView::OnFilterButtonClick(CHeaderEvent&)
{
    CHeaderCtrl* header = GetListCtrl().GetHeaderCtrl();
    const std::vector<int> shown = ShownColumns();
    for (size_t pos = 0; pos < shown.size(); ++pos) {
        CListObject* c = Column(shown[pos]);
        // Cut to the same length as in LoadList and OnFilterChange, so that the text stored and
        // the text shown agree.
        const wxString text = header->GetFilterText(static_cast<int>(pos)).Left(CListObject::kMaxFilterText);
        if (text.empty()) {
            c->m_bFilterActive = false;
            c->m_strFilter.clear();
            c->m_strFilterText.clear();
            continue;
        }
        c->m_bFilterActive = true;
        c->SetFilterText(text);
        // The condition goes to the file as it always did; the query is built anew from the text.
        c->m_strFilter = plants::MakeFilter(shown[pos], text).fileCondition;
    }
    // Tells LoadList that the bar already shows these texts; it clears the flag when the load is
    // done.
    m_bFilterBarSet = true;
    LoadList();
}

// ---- selection --------------------------------------------------------------------------

bool CImpiantiView::IsActive() const
{
    const CMainApp* app = CMainApp::Current();
    // With no application object the view counts as active, so it reports to its frame there too.
    return !app || app->m_nActiveView == MAIN_VIEW_PLANTS;
}

int CImpiantiView::SelectedRow() const
{
    // With several rows selected this is the first of them, so callers that mean a single plant
    // check the count as well.
    return HasListCtrl() ? GetListCtrl().GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CImpiantiView::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_pFrame)
        SendMessage(m_pFrame, message, wParam, lParam);
}

// Follows the selection between one plant and many. With A selected, adding B makes n 2: the panes
// are emptied and m_bMultiSel is set. Adding C changes nothing more. When B and C are deselected n
// is 1 again, A is reported and its burners are shown, and the flag is cleared. Changes with at
// most one row selected and the flag unset are handled only while m_bNotify is on.
void CImpiantiView::OnItemChanged(CListItemChangeEvent& event)
{
    event.Skip();
    CListCtrl& list = GetListCtrl();
    const int n = list.GetSelectedCount();
    const int item = event.GetIndex();
    const bool active = IsActive();
    if (n <= 1 && m_bMultiSel) {
        if (n == 1 && active) {
            const long id = GetPlantId(SelectedRow());
            SendToFrame(WM_SELECTRECORD, kPlantSelected, id);
            FillBurnersPane(GetBurnersList(), id);
        }
        m_bMultiSel = false;
        return;
    }
    if (n <= 1 && m_bNotify) {
        if (event.uNewState & LVIS_SELECTED) {
            // An event that names no single row has a negative index; the list is then asked which
            // row is selected.
            const long id = GetPlantId(item >= 0 ? item : SelectedRow());
            WriteProfile("LastClient", static_cast<int>(id));
            if (active) {
                SendToFrame(WM_SELECTRECORD, kPlantSelected, id);
                FillBurnersPane(GetBurnersList(), id);
            }
        } else if ((event.uOldState & LVIS_FOCUSED) && item >= 0 && active) {
            // Only a row that was selected is a plant left; one that had only the focus is not.
            if (event.uOldState & LVIS_SELECTED)
                SendToFrame(WM_SELECTRECORD, kPlantLeft, GetPlantId(item));
        } else if (active) {
            EmptyInterventions();
            EmptyBurners();
        }
        return;
    }
    // Acts once, on the step from one row to several: the panes show a single plant and have none
    // to show for a group.
    if (n >= 2 && (event.uNewState & LVIS_SELECTED) && !m_bMultiSel) {
        if (active) {
            EmptyNote();
            EmptyInterventions();
            EmptyBurners();
        }
        m_bMultiSel = true;
    }
}

// Selects the plant with the given id and reports it to the frame. If the id is not listed, for
// instance because a filter hides it, row 0 is taken and its plant is the one reported. In an
// empty list the id itself is reported. An inactive view still moves its selection but tells the
// frame nothing. The answer is 1 on this path and 0 when the panes were emptied instead.
LRESULT CImpiantiView::OnSelectRecord(WPARAM, LPARAM lParam)
{
    const long id = static_cast<long>(lParam);
    // The flag is on again at every exit whatever it was before, so a caller that had turned it
    // off must do so again after this call if it still needs quiet.
    m_bNotify = false;
    const bool active = IsActive();
    if (id > 0 || !active) {
        CListCtrl& list = GetListCtrl();
        int row = m_rows.FindPlant(id);
        // Index -1 means all rows: the old selection goes entirely before the one row is selected.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        if (row < 0 && list.GetItemCount() > 0)
            row = 0;
        if (row >= 0) {
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            list.EnsureVisible(row, false);
        }
        if (active)
            SendToFrame(WM_SELECTRECORD, kPlantSelected, row >= 0 ? GetPlantId(row) : id);
        m_bNotify = true;
        return 1;
    }
    // Nothing to select: the panes show no plant, and none is reported.
    EmptyNote();
    EmptyInterventions();
    EmptyBurners();
    m_bNotify = true;
    return 0;
}

void CImpiantiView::UpdatePanes(bool leaving)
{
    // None or several selected rows mean no single plant to show or to leave.
    if (!HasListCtrl() || GetListCtrl().GetSelectedCount() != 1 || (m_bMultiSel && leaving))
        return;
    const long id = GetPlantId(SelectedRow());
    if (leaving) {
        EmptyInterventions();
        EmptyBurners();
        SendToFrame(WM_SELECTRECORD, 0, id);
    } else {
        FillBurnersPane(GetBurnersList(), id);
        SendToFrame(WM_SELECTRECORD, kPlantSelected, id);
    }
}

// ---- panes ------------------------------------------------------------------------------

// The panes' lists are report lists of the toolkit; the frame hands them out as windows.
wxListCtrl* CImpiantiView::GetBurnersList() const
{
    if (!m_pFrame)
        return nullptr;
    // The answer is a window pointer carried in the message result. The cast gives null both for
    // no window and for one of another kind, and callers test for that.
    return dynamic_cast<wxListCtrl*>(reinterpret_cast<wxWindow*>(SendMessage(m_pFrame, WM_GETBRUCLIST)));
}

void CImpiantiView::EmptyInterventions() const
{
    if (!m_pFrame)
        return;
    auto* window = reinterpret_cast<wxWindow*>(SendMessage(m_pFrame, WM_GETLISTOUT));
    if (auto* list = dynamic_cast<wxListCtrl*>(window))
        list->DeleteAllItems();
}

void CImpiantiView::EmptyBurners() const
{
    if (wxListCtrl* list = GetBurnersList())
        list->DeleteAllItems();
}

wxTextCtrl* CImpiantiView::NoteEdit() const
{
    return m_pMainFrame ? m_pMainFrame->GetNoteEdit() : m_pNote;
}

void CImpiantiView::EmptyNote() const
{
    // ChangeValue raises no text event, unlike SetValue, so clearing the pane is not taken for
    // typing.
    if (wxTextCtrl* note = NoteEdit())
        note->ChangeValue(wxString());
}

void CImpiantiView::FillBurnersPane(wxListCtrl* list, long idImpianto)
{
    if (!list)
        return;
    // Emptied before anything can fail: with a closed session or a failed query the pane stays
    // empty instead of showing the previous plant's burners.
    list->DeleteAllItems();
    if (!m_session.IsOpen())
        return;
    auto set = std::make_unique<CBruciatoriSet>();
    // The parameter has to be set before Open, which runs the query with it.
    set->m_IDImpiantoParam = idImpianto;
    if (FAILED(set->Open(m_session)))
        return;
    int row = 0;
    // Compared with S_OK because the end of a rowset is a success code in OLE DB, and a test with
    // SUCCEEDED would not stop there.
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
        // Burners without a serial number are passed over and row is not advanced, so the list
        // indexes stay without gaps.
        if (set->m_MatricolaStatus == DBSTATUS_S_ISNULL)
            continue;
        list->InsertItem(row, set->m_Matricola);
        // A null field leaves its cell blank; the value is read only when the status says there is
        // one.
        if (set->m_CostruttoreStatus != DBSTATUS_S_ISNULL)
            list->SetItem(row, 1, set->m_Costruttore);
        if (set->m_ModelloStatus != DBSTATUS_S_ISNULL)
            list->SetItem(row, 2, set->m_Modello);
        list->SetItemData(row, set->m_IDBruciatore);
        ++row;
    }
    set->Close();
    // The first burner is selected and focused, provided at least one was listed.
    if (row > 0)
        list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// ---- frame messages ---------------------------------------------------------------------

LRESULT CImpiantiView::OnStoreColumns(WPARAM, LPARAM)
{
    CListCtrl& list = GetListCtrl();
    const std::vector<int> order = list.GetColumnOrderArray();
    const std::vector<int> shown = ShownColumns();
    for (size_t i = 0; i < shown.size() && i < order.size(); ++i) {
        CListObject* c = Column(shown[i]);
        c->m_nWidth = static_cast<UINT>(list.GetColumnWidth(static_cast<int>(i)));
        // Entry i of the order array is kept with shown column i, though it names the column
        // displayed at place i. OnInitialUpdate collects the entries in the same sequence, which
        // gives back the same array.
        c->m_nOrder = static_cast<UINT>(order[i]);
    }
    return 1;
}

// The program's name: the application object that runs the program, which in tests is not the
// toolkit's application.
static wxString ApplicationName()
{
    if (CMainApp* app = CMainApp::Current())
        return app->GetAppDisplayName();
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

LRESULT CImpiantiView::OnUpdateTitle(WPARAM, LPARAM)
{
    if (wxWindow* top = m_pFrame ? wxGetTopLevelParent(m_pFrame) : nullptr)
        top->SetLabel("Gestione Gruppi Termici - " + ApplicationName());
    return 0;
}

void CImpiantiView::SaveLastClient()
{
    const int row = SelectedRow();
    // With nothing selected the plant remembered earlier is kept rather than overwritten with 0.
    if (row >= 0)
        WriteProfile("LastClient", static_cast<int>(GetPlantId(row)));
}

void CImpiantiView::OnListDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events travel up from child windows, so one from the list's header can arrive here
    // too; only the list's own counts.
    if (HasListCtrl() && event.GetEventObject() == &GetListCtrl()) {
        // The selection is saved before the row source is detached, while the list can still be
        // asked for it.
        SaveLastClient();
        GetListCtrl().SetRowSource(nullptr);
        GetListCtrl().SetImageList(nullptr, LVSIL_SMALL);
    }
}
