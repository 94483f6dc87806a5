/*
 * Base view for record lists: it colours rows, moves the selection, offers a context menu, prints
 * through a page template and looks up single fields by id. Menu commands become messages to the
 * list control, and the handlers bound in the constructor answer the navigation messages that
 * arrive through it. For printing, GetNumInRep repeats the template's data row, FillDittaValues
 * fills the fields known here, and DoPrint runs the job through OnPreparePrinting, OnPrint and
 * OnEndPrinting, which here prepare one page and draw nothing. The lookups return an empty string
 * when type, row or value is missing.
 */
#include "ListViewEx.h"

#include "BoundQuery.h"
#include "DrawObj.h"
#include "Lookups.h"
#include "ModelliView.h"
#include "PrintTemplate.h"
#include "data/AutomezziSet.h"
#include "data/BancheSet.h"
#include "data/CambiSet.h"
#include "data/ComuniSet.h"
#include "data/ContiSet.h"
#include "data/DipendentiSet.h"
#include "data/DitteSet.h"
#include "data/IvaSet.h"
#include "data/PagamentiSet.h"
#include "data/UnMisSet.h"

#include "db/Session.h"
#include "utl/Color.h"
#include "utl/Format.h"
#include "win/currency.h"
#include "win/oledate.h"
#include "win/settings.h"
#include "utl/ListObject.h"

#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <string>

using shvw::Text;

wxIMPLEMENT_DYNAMIC_CLASS(CListViewEx, CListView);

namespace {

COLORREF Sys(wxSystemColour which)
{
    return ToColorRef(wxSystemSettings::GetColour(which));
}

// A text read from a query, no longer than the buffer it passes through (size with the end mark).
wxString Bounded(const std::wstring& value, size_t bufferSize)
{
    // One place goes to the end mark: a size of 51 lets 50 characters through. The size must be at
    // least 1.
    return wxString(value.substr(0, std::min(value.size(), bufferSize - 1)));
}

// Column `column` of the first row of a query with bound values, through a buffer of this size;
// empty without a row, on failure or for a null.
wxString QueryText(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, DBORDINAL column,
                   size_t bufferSize)
{
    shvw::CBoundQuery query;
    // The entries of values fill the question marks of sql in order. Columns count from 1, so
    // callers can turn a field type into a column number directly.
    if (shvw::OpenBound(query, session, sql, values) != S_OK || query.MoveFirst() != S_OK)
        return wxString();
    std::wstring value;
    if (query.GetValue(column, value) != DBSTATUS_S_OK)
        return wxString();
    return Bounded(value, bufferSize);
}

// The caller sets the parameters of the set first, since opening uses them. A set that opens but
// has no first row counts as a failure, so true means that the buffers hold a row.
template <class Set>
bool OpenFirst(Set& set, db::CSession& session)
{
    return set.OpenRowset(session) == S_OK && set.MoveFirst() == S_OK;
}

// The buffer is read only when its status is OK; for a null column its content means nothing.
template <std::size_t N>
wxString Col(const wchar_t (&buffer)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? Text(buffer) : wxString();
}

} // namespace

// Copies the widths and the order the user left in the list back to the column descriptors.
// columnMap[j] is the descriptor index of list column j; an index out of range, or an entry that
// is no CListObject, is passed over.
LRESULT OnCloseParam(CListCtrl& list, CObArray* columns, const std::vector<int>& columnMap, int minWidth)
{
    if (!columns)
        return 1;
    const std::vector<int> order = list.GetColumnOrderArray();
    for (size_t j = 0; j < columnMap.size() && j < order.size(); ++j) {
        const int index = columnMap[j];
        auto* c = index >= 0 && index < columns->GetSize() ? dynamic_cast<CListObject*>(columns->GetAt(index)) : nullptr;
        if (!c)
            continue;
        // A column dragged nearly shut is stored wide enough to be found again: with minWidth 20,
        // a width of 3 becomes 20.
        c->m_nWidth = static_cast<UINT>(std::max(minWidth, list.GetColumnWidth(static_cast<int>(j))));
        c->m_nOrder = static_cast<UINT>(order[j]);
    }
    return 1;
}

CListViewEx::CListViewEx()
{
    ComputeColors(false);
    // The protocol answered by every business list; messages reach the view through its list.
    BindMessage(this, WM_UPDATERECORDOPEN, &CListViewEx::OnUpdateOpen);
    BindMessage(this, WM_UPDATERECORDDELETE, &CListViewEx::OnUpdateDelete);
    BindMessage(this, WM_RECORDFIRST, &CListViewEx::OnFirst);
    BindMessage(this, WM_UPDATERECORDFIRST, &CListViewEx::OnUpdateFirst);
    BindMessage(this, WM_RECORDPREV, &CListViewEx::OnPrev);
    BindMessage(this, WM_UPDATERECORDPREV, &CListViewEx::OnUpdatePrev);
    BindMessage(this, WM_RECORDNEXT, &CListViewEx::OnNext);
    BindMessage(this, WM_UPDATERECORDNEXT, &CListViewEx::OnUpdateNext);
    BindMessage(this, WM_RECORDLAST, &CListViewEx::OnLast);
    BindMessage(this, WM_UPDATERECORDLAST, &CListViewEx::OnUpdateLast);
    BindMessage(this, WM_RECORDSELECTALL, &CListViewEx::OnRecordSelectAll);
    BindMessage(this, WM_RECORDINVERTSELECT, &CListViewEx::OnRecordInvertSelect);
    // The context menu's commands come through the frame's routing to the active view.
    Bind(wxEVT_MENU, &CListViewEx::OnNew, this, ID_LIST_NEW);
    Bind(wxEVT_MENU, &CListViewEx::OnOpen, this, ID_LIST_OPEN);
    Bind(wxEVT_MENU, &CListViewEx::OnDelete, this, ID_LIST_DELETE);
    Bind(wxEVT_MENU, &CListViewEx::OnProperties, this, ID_LIST_COLUMNS);
}

CListViewEx::~CListViewEx() = default;

// Keeps the colours that painting reads for each cell, so it has to run again when the system
// colours change.
void CListViewEx::ComputeColors(bool sysColorChange)
{
    const COLORREF highlight = Sys(wxSYS_COLOUR_HIGHLIGHT);
    m_clrRowOdd = AdjustColor(highlight, 95, 0);
    m_clrRowEven = AdjustColor(highlight, 85, 0);
    m_clrText = sysColorChange ? AdjustColor(highlight, -50, 0) : AdjustColor(Sys(wxSYS_COLOUR_WINDOWTEXT), 30, 0);
}

bool CListViewEx::PreCreateWindow(CreateParams& params)
{
    // Report mode gives the rows and columns the rest of the view relies on; LVS_SHOWSELALWAYS
    // keeps the selection visible while another window has the focus.
    params.listStyle |= LVS_REPORT | LVS_SHOWSELALWAYS;
    return CListView::PreCreateWindow(params);
}

void CListViewEx::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    if (!HasListCtrl())
        return;
    CListCtrl& list = GetListCtrl();
    list.SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    // The hook holds a plain pointer to this view, so the list must not paint through it once the
    // view is gone.
    list.SetCellColourHook([this](int nItem, int nSubItem, wxColour& text, wxColour& back) {
        return OnNMCustomdraw(nItem, nSubItem, text, back);
    });
    // Read at this point, so a view that wants the filter bar must have set m_bFilterBar before
    // its initial update.
    if (m_bFilterBar)
        if (CHeaderCtrl* header = list.GetHeaderCtrl())
            header->ModifyHeaderStyle(0, HDS_FILTERBAR);
    if (IsOlderDesktop())
        list.SetBackgroundColour(ToWxColour(AdjustColor(m_clrRowOdd, 40, -70)));
    list.Refresh();
}

void CListViewEx::OnDraw(wxDC*) {}

CModelliDoc* CListViewEx::GetDocument() const
{
    // Null when there is no document or one of another class, so callers test the result before
    // they use it.
    return dynamic_cast<CModelliDoc*>(wxView::GetDocument());
}

// ---- painting ---------------------------------------------------------------------------------

bool CListViewEx::OnNMCustomdraw(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    // The row's shade comes first; a sorted column is then blended with the shadow colour, by a
    // different amount for each direction, so that it stands out on odd and even rows alike.
    COLORREF row = (nItem % 2) ? m_clrRowOdd : m_clrRowEven;
    if (m_header.GetSafeHwnd()) {
        if (m_header.IsAscending(nSubItem))
            row = BlendColor(row, Sys(wxSYS_COLOUR_BTNSHADOW), 80);
        else if (m_header.IsDescending(nSubItem))
            row = BlendColor(row, Sys(wxSYS_COLOUR_BTNSHADOW), 70);
    }
    back = ToWxColour(row);
    text = ToWxColour(m_clrText);
    return true;
}

void CListViewEx::OnSysColorChange()
{
    CListView::OnSysColorChange();
    // Recomputed before the refresh, or the list would be painted again with the old colours.
    ComputeColors(true);
    if (!HasListCtrl())
        return;
    if (IsOlderDesktop())
        GetListCtrl().SetBackgroundColour(ToWxColour(m_clrRowOdd));
    GetListCtrl().Refresh(true);
}

// ---- navigation -------------------------------------------------------------------------------

void CListViewEx::DeselectAll(int* first, int* last)
{
    // Clears the selection and reports its first and last row. With nothing selected, first and
    // last are not written, so the caller's starting values stand as the answer.
    CListCtrl& list = GetListCtrl();
    // Gathered before any state changes, so the walk through the selection does not depend on rows
    // that are being cleared.
    std::vector<int> selected;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
        selected.push_back(i);
    if (first && !selected.empty())
        *first = selected.front();
    if (last && !selected.empty())
        *last = selected.back();
    for (int i : selected)
        list.SetItemState(i, 0, LVIS_SELECTED);
}

// Selection and focus move together, so that the arrow keys go on from this row. Other selected
// rows stay selected, which is why the callers run DeselectAll first.
void CListViewEx::SelectAndShow(int nItem)
{
    CListCtrl& list = GetListCtrl();
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nItem, false);
}

// The update handlers answer 1 when the command can run and 0 when it cannot. Opening needs
// exactly one selected row, deleting at least one.
LRESULT CListViewEx::OnUpdateOpen(WPARAM, LPARAM)
{
    return GetListCtrl().GetSelectedCount() == 1 ? 1 : 0;
}

LRESULT CListViewEx::OnUpdateDelete(WPARAM, LPARAM)
{
    return GetListCtrl().GetSelectedCount() > 0 ? 1 : 0;
}

LRESULT CListViewEx::OnFirst(WPARAM, LPARAM)
{
    // With fewer than two rows there is nowhere to move, and the selection stays as it is.
    if (GetListCtrl().GetItemCount() < 2)
        return 0;
    DeselectAll(nullptr, nullptr);
    SelectAndShow(0);
    return 0;
}

LRESULT CListViewEx::OnUpdateFirst(WPARAM, LPARAM)
{
    const CListCtrl& list = GetListCtrl();
    const int first = list.GetNextItem(-1, LVNI_SELECTED);
    // GetNextItem gives -1 without a selection, so that case answers 0 just as a selected first
    // row does.
    return list.GetItemCount() > 1 && first > 0 ? 1 : 0;
}

LRESULT CListViewEx::OnUpdatePrev(WPARAM wParam, LPARAM lParam)
{
    return OnUpdateFirst(wParam, lParam);
}

// Steps back from the first selected row: with rows 2 and 5 selected it goes to row 1. The result
// is the new row, or -1 when no row comes before.
LRESULT CListViewEx::OnPrev(WPARAM, LPARAM)
{
    if (GetListCtrl().GetItemCount() < 2)
        return 0;
    int first = 0;
    DeselectAll(&first, nullptr);
    if (first - 1 >= 0) {
        SelectAndShow(first - 1);
        return first - 1;
    }
    return -1;
}

// Steps on from the last selected row: with rows 2 and 5 selected it goes to row 6. A result equal
// to the row count tells that the last row was already selected.
LRESULT CListViewEx::OnNext(WPARAM, LPARAM)
{
    const int count = GetListCtrl().GetItemCount();
    if (count < 2)
        return 0;
    int last = 0;
    DeselectAll(nullptr, &last);
    if (last + 1 < count)
        SelectAndShow(last + 1);
    return last + 1;
}

LRESULT CListViewEx::OnUpdateNext(WPARAM wParam, LPARAM lParam)
{
    return OnUpdateLast(wParam, lParam);
}

LRESULT CListViewEx::OnUpdateLast(WPARAM, LPARAM)
{
    const CListCtrl& list = GetListCtrl();
    const int count = list.GetItemCount();
    int last = -1;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
        last = i;
    // Without a selection last is still -1, so the answer is 1 in a list of two or more rows.
    return count > 1 && last < count - 1 ? 1 : 0;
}

// Returns the last row's index, hence -1 for an empty list. A single row is not selected here,
// only reported as 0.
LRESULT CListViewEx::OnLast(WPARAM, LPARAM)
{
    const int count = GetListCtrl().GetItemCount();
    if (count > 1) {
        DeselectAll(nullptr, nullptr);
        SelectAndShow(count - 1);
    }
    return count - 1;
}

LRESULT CListViewEx::OnRecordSelectAll(WPARAM, LPARAM)
{
    CListCtrl& list = GetListCtrl();
    // Rows already selected are left alone, which spares them a state change.
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (!list.GetItemState(i, LVIS_SELECTED))
            list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    return 1;
}

LRESULT CListViewEx::OnRecordInvertSelect(WPARAM, LPARAM)
{
    CListCtrl& list = GetListCtrl();
    // Each row's new state depends on that row only, so running the command twice brings the first
    // selection back.
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, list.GetItemState(i, LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    return 1;
}

void CListViewEx::EnsureVisibleEx(int n)
{
    CListCtrl& list = GetListCtrl();
    wxRect rect;
    // A row that does not exist has no height to count rows with: nothing to show.
    if (!list.GetItemRect(n, rect, LVIR_BOUNDS) || rect.height <= 0)
        return;
    const int fit = (list.GetClientSize().y - list.GetHeaderHeight()) / rect.height;
    if (n >= fit)
        list.Scroll(wxSize(0, (n - fit) * rect.height));
}

// ---- context menu and its commands ------------------------------------------------------------

int CListViewEx::GetContextRow(wxPoint point) const
{
    const CListCtrl& list = GetListCtrl();
    // The point is in screen coordinates. The mouse gives the row under it, or -1 beside the rows;
    // negative coordinates, as the keyboard sends them, give the first selected row.
    if (point.x >= 0 && point.y >= 0) {
        LVHITTESTINFO info;
        info.pt = list.ScreenToClient(point);
        return list.HitTest(info);
    }
    return list.GetNextItem(-1, LVNI_SELECTED);
}

std::unique_ptr<wxMenu> CListViewEx::LoadContextMenu(int nRow) const
{
    auto menu = std::make_unique<wxMenu>();
    // The keys by wx's names: the desktop shows them in the user's language (Ins, Invio,
    // Ctrl+Canc). "&Apri" is the default command (Enter); GTK menus mark no default item.
    menu->Append(ID_LIST_NEW, "&Nuovo\tIns");
    menu->Append(ID_LIST_OPEN, "&Apri\tEnter");
    menu->Append(ID_LIST_DELETE, "&Elimina\tCtrl+Del");
    menu->AppendSeparator();
    menu->Append(ID_LIST_COLUMNS, "&Colonne");
    // Beside the rows there is nothing to open or delete, while a new record and the column
    // settings remain possible.
    if (nRow == -1) {
        menu->Enable(ID_LIST_OPEN, false);
        menu->Enable(ID_LIST_DELETE, false);
    }
    // Only one record can be opened at a time, the same rule as in OnUpdateOpen.
    if (GetListCtrl().GetSelectedCount() > 1)
        menu->Enable(ID_LIST_OPEN, false);
    return menu;
}

void CListViewEx::OnContextMenu(wxWindow*, wxPoint point)
{
    if (!HasListCtrl())
        return;
    const int row = GetContextRow(point);
    // A request from the keyboard shows no menu.
    if (point.x < 0 && point.y < 0)
        return;
    std::unique_ptr<wxMenu> menu = BuildContextMenu(row);
    // Shown by the frame, so that the commands reach the active view through the frame's routing.
    wxWindow* owner = wxGetTopLevelParent(&GetListCtrl());
    if (!owner)
        owner = &GetListCtrl();
    // PopupMenu returns after the menu has closed, so the local unique_ptr keeps the menu alive
    // for as long as it is shown.
    owner->PopupMenu(menu.get(), owner->ScreenToClient(point));
}

// This and the next three commands only pass a message to the list; what happens to the record is
// decided by the handler that answers it.
void CListViewEx::OnNew(wxCommandEvent&)
{
    SendMessage(&GetListCtrl(), WM_RECORDNEW, 0, 0);
}

void CListViewEx::OnOpen(wxCommandEvent&)
{
    SendMessage(&GetListCtrl(), WM_RECORDOPEN, 0, 0);
}

void CListViewEx::OnDelete(wxCommandEvent&)
{
    SendMessage(&GetListCtrl(), WM_RECORDDELETE, 0, 0);
}

void CListViewEx::OnProperties(wxCommandEvent&)
{
    SendMessage(&GetListCtrl(), WM_COLUMNPROPERTIES, 0, 0);
}

// ---- printing through a page template ---------------------------------------------------------

wxString CListViewEx::GetFileTemplate(int nEntity)
{
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    CPrintTemplate dlg(parent);
    dlg.m_nEntity = nEntity;
    // An empty path tells the caller that no template was chosen.
    if (dlg.ShowModal() != wxID_OK)
        return wxString();
    return dlg.m_strPath;
}

// Works out the strip between header and footer in hundredths of an inch. The origin is the page
// centre and y grows upwards, so top is larger than bottom. Without a document all four sides are
// 0.
RECT CListViewEx::BodyBand() const
{
    const CModelliDoc* doc = GetDocument();
    if (!doc)
        return RECT{0, 0, 0, 0};
    const SIZE size = doc->GetSize();
    const LONG cx = size.cx, cy = size.cy;
    // Margins are kept in hundredths of a millimetre, the page in hundredths of an inch.
    const RECT& margins = doc->m_rectMargins;
    // An inch is 2540 hundredths of a millimetre, hence 10 / 254: a margin of 1000, which is 10
    // mm, gives 39.37, and MulDiv rounds it to 39.
    const LONG marginLeft = MulDiv(margins.left, 10, 254);
    const LONG marginTop = MulDiv(margins.top, 10, 254);
    const LONG marginRight = MulDiv(margins.right, 10, 254);
    const LONG marginBottom = MulDiv(margins.bottom, 10, 254);
    const LONG left = -(cx / 2) + marginLeft;
    // Taking cx - cx / 2 instead of a second cx / 2 keeps the odd unit: a page 827 wide runs from
    // -413 to 414.
    const LONG right = (cx - cx / 2) - marginRight;
    const LONG top = (cy - cy / 2) - marginTop;
    const LONG bottom = -(cy / 2) + marginBottom;
    const LONG h = top - bottom;
    // Header and footer are shares of the height inside the margins, both measured down from its
    // top. A page 1169 high with margins of 39 has top 546, bottom -545 and h 1091; a header of
    // 0.1 then gives 436 and a footer of 0.9 gives -435, as the cast cuts toward zero.
    const int bandTop = static_cast<int>(static_cast<float>(top) - doc->m_fHeader * static_cast<float>(h));
    const int bandBottom = static_cast<int>(static_cast<float>(top) - doc->m_fFooter * static_cast<float>(h));
    return RECT{left, bandTop, right, bandBottom};
}

bool CListViewEx::InBodyBand(const RECT& pos) const
{
    const RECT band = BodyBand();
    return RectInRect(band.left, band.top, band.right, band.bottom, pos.left, pos.top, pos.right, pos.bottom);
}

// Repeats the template's data row down the body band and returns the number of rows, which also
// stays in m_nNumInRep. Meant to run once on a loaded template: the copies lie in the band too,
// and a second run would take them for originals.
unsigned CListViewEx::GetNumInRep()
{
    CModelliDoc* doc = GetDocument();
    if (!doc)
        return m_nNumInRep = 0;
    const RECT band = BodyBand();
    const LONG bandTop = band.top, bandBottom = band.bottom;

    // The template's own data row: the data fields wholly inside the body band.
    std::vector<CDrawObj*> row;
    size_t lastIndex = 0;
    LONG highestTop = bandTop;
    const std::vector<CDrawObj*>& objects = doc->GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        CDrawObj* obj = objects[i];
        const RECT& pos = obj->GetPosition();
        if (obj->GetShape() != SHAPE_FIELD || !InBodyBand(pos))
            continue;
        obj->SetRow(1);
        row.push_back(obj);
        lastIndex = i;
        // With y growing upwards, the minimum is the lowest top edge among the fields of the row.
        highestTop = std::min(highestTop, pos.top);
    }

    const LONG pitch = bandTop - highestTop;
    // The step between rows is the distance from the band's top to that edge. For a band from 436
    // to -435 and an edge at 416 it is 20, and 871 / 20 gives 43 rows. When no field was found the
    // step is 0, and the test avoids dividing by it.
    const int perPage = pitch > 0 ? (bandTop - bandBottom) / pitch : 0;
    if (!row.empty() && perPage >= 2) {
        // Copies go in right after the last original, row by row, each row in the order of its
        // originals. The loop walks the separate vector because InsertAt changes the document's
        // own list.
        size_t insertAt = lastIndex + 1;
        for (int n = 2; n <= perPage; ++n) {
            for (CDrawObj* original : row) {
                CDrawObj* copy = original->Clone(nullptr);
                RECT pos = copy->GetPosition();
                // Row n lies n - 1 steps below the original: with a step of 20, row 3 moves down
                // by 40.
                pos.top -= (n - 1) * pitch;
                pos.bottom -= (n - 1) * pitch;
                copy->m_position = pos;
                copy->SetRow(static_cast<UINT>(n));
                // Clone was given no document, so the copy is attached to this one by hand.
                copy->SetDocument(doc);
                copy->m_nCategoria = original->m_nCategoria;
                doc->InsertAt(insertAt++, copy);
            }
        }
    }
    m_nNumInRep = perPage;
    return static_cast<unsigned>(perPage);
}

// Fills the template fields whose m_nIDStampa is known here from the record idDitta. If that
// record cannot be read, the fields keep what they had.
void CListViewEx::FillDittaValues(db::CSession& session, long idDitta)
{
    CModelliDoc* doc = GetDocument();
    if (!doc)
        return;
    ANAGRAFICHE::CDitteSet ditta;
    ditta.m_IDDittaParam = idDitta;
    if (!OpenFirst(ditta, session))
        return;
    // Read once, so that the date and time fields of one page show the same moment.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    auto text = [](const auto& buffer, DBSTATUS status) { return Col(buffer, status); };
    auto com = [&](LONG id, DBSTATUS status, int type) {
        return status == DBSTATUS_S_OK ? GetComField(session, id, type) : wxString();
    };

    for (CDrawObj* obj : doc->GetObjects()) {
        if (obj->m_nIDStampa <= 0 || obj->GetShape() != SHAPE_FIELD)
            continue;
        // Cleared for every field with a positive id, including those the switch does not know. A
        // derived view must therefore fill its own fields after this call, or they would be
        // emptied again.
        obj->m_strText.clear();
        const LONG id = obj->m_nIDStampa;
        wxString& out = obj->m_strText;
        switch (id) {
        case 1: out = text(ditta.m_RagSoc, ditta.m_RagSocStatus); break;
        case 2: out = text(ditta.m_Nome, ditta.m_NomeStatus); break;
        case 3: out = text(ditta.m_Indirizzo, ditta.m_IndirizzoStatus); break;
        // Four neighbouring ids map to types 1 to 4 of GetComField: id 6 gives 6 - 3 = 3, the
        // Provincia column. The ranges further down work the same way, each with its own offset.
        case 4: case 5: case 6: case 7: out = com(ditta.m_IDComune, ditta.m_IDComuneStatus, id - 3); break;
        case 8: out = text(ditta.m_TelUff, ditta.m_TelUffStatus); break;
        case 9: out = text(ditta.m_TelCel, ditta.m_TelCelStatus); break;
        case 10: out = text(ditta.m_Fax, ditta.m_FaxStatus); break;
        case 11: out = text(ditta.m_EMail, ditta.m_EMailStatus); break;
        case 12: out = text(ditta.m_Web, ditta.m_WebStatus); break;
        case 13: out = text(ditta.m_PartIva, ditta.m_PartIvaStatus); break;
        case 14: out = text(ditta.m_CodFisc, ditta.m_CodFiscStatus); break;
        case 15:
            if (ditta.m_CapSocStatus == DBSTATUS_S_OK)
                out = FormatCurrency(COleCurrency(ditta.m_CapSoc), wxString());
            break;
        case 16: out = text(ditta.m_REA, ditta.m_REAStatus); break;
        case 17: out = text(ditta.m_Trib, ditta.m_TribStatus); break;
        case 18: out = text(ditta.m_CamCom, ditta.m_CamComStatus); break;
        case 19: case 20:
            // Ids 19 and 20 become types 1 and 2, the code and the description.
            if (ditta.m_IDISTATStatus == DBSTATUS_S_OK)
                out = GetISTATField(session, ditta.m_IDISTAT, id - 18);
            break;
        case 21: out = text(ditta.m_IndirFatt, ditta.m_IndirFattStatus); break;
        case 22: case 23: case 24: case 25: out = com(ditta.m_IDComFatt, ditta.m_IDComFattStatus, id - 21); break;
        case 26:
            if (ditta.m_LogoStatus != DBSTATUS_S_OK) {
                obj->SetImage(nullptr);
            } else {
                // Kept as it is stored: our drawing turns y by hand, so the picture is upright.
                const size_t bytes = std::min<size_t>(ditta.m_LogoLength, sizeof(ditta.m_Logo));
                wxMemoryInputStream stream(ditta.m_Logo, bytes);
                auto image = std::make_unique<wxImage>();
                // Data that wxImage cannot decode leaves an empty image in the field, whereas a
                // missing logo sets null.
                if (!image->LoadFile(stream, wxBITMAP_TYPE_ANY))
                    image = std::make_unique<wxImage>();
                obj->SetImage(std::move(image));
            }
            break;
        case 27: out = text(ditta.m_ContoBanca, ditta.m_ContoBancaStatus); break;
        case 28:
            if (ditta.m_MesiIvaStatus == DBSTATUS_S_OK)
                out = FormatInteger(ditta.m_MesiIva);
            break;
        case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
            // Ids 29 to 37 become types 1 to 9 of GetBanField; the id is used only when its own
            // column was read.
            if (ditta.m_IDBancaStatus == DBSTATUS_S_OK)
                out = GetBanField(session, ditta.m_IDBanca, id - 28);
            break;
        case 38: out = FormatDate(now); break;
        case 39: out = now.Format("%d/%m/%Y"); break;
        case 40: out = now.Format("%H.%M.%S"); break;
        case 46:
            if (ditta.m_PerSocStatus == DBSTATUS_S_OK)
                out = ditta.m_PerSoc ? "Persona" : "Societ\u00e0";
            break;
        default:
            break; // left to the derived view
        }
    }
    ditta.Close();
}

CDocMapping CListViewEx::OnPrepareDC(const CPrintPageInfo& page) const
{
    // The template page's top-left corner on the sheet's: on every device the page lies where
    // the sheet does (a printer that counts from its printable area included).
    SIZE size{0, 0};
    if (const CModelliDoc* doc = GetDocument())
        size = doc->GetSize();
    return CDocMapping::ForPage(size, page.ppi.x, page.ppi.y, page.paper.GetTopLeft());
}

void CListViewEx::SetTemplateSheet(CPrintJob& job) const
{
    const CModelliDoc* doc = GetDocument();
    // Without a usable page size the job keeps the setup it already has.
    if (!doc || doc->GetSize().cx <= 0 || doc->GetSize().cy <= 0)
        return;
    // A hundredth of an inch is 0.254 mm: 827 by 1169 becomes about 210 by 297 mm.
    const double w = doc->GetSize().cx * 0.254, h = doc->GetSize().cy * 0.254;
    CPrintPageSetup setup;
    setup.orientation = w > h ? wxLANDSCAPE : wxPORTRAIT;
    // The shorter side goes first and the orientation alone tells how the sheet lies: 1169 by 827
    // gives the same paper as 827 by 1169, but with wxLANDSCAPE.
    setup.paperSizeMM = w > h ? wxRealPoint(h, w) : wxRealPoint(w, h);
    job.SetPageSetup(setup);
}

bool CListViewEx::OnPreparePrinting(CPrintJob& job)
{
    SetTemplateSheet(job);
    // One page unless a view sets another count. DoPrint gives up when the count is below 1 or the
    // preparation returns false.
    job.SetPageCount(1);
    return true;
}

bool CListViewEx::OnPrint(wxDC&, const CPrintPageInfo&)
{
    return true;
}

void CListViewEx::OnEndPrinting() {}

void CListViewEx::OnEndPrintPreview() {}

bool CListViewEx::DoPrintCommand(int commandId)
{
    if (commandId == CModelliView::ID_FILE_PRINT_PREVIEW)
        return DoPrint(PrintTarget::Preview);
    // The direct command alone goes to the printer without asking which one.
    return DoPrint(PrintTarget::Printer, wxString(), commandId != CModelliView::ID_FILE_PRINT_DIRECT);
}

// Runs one job from preparation to cleanup. Once preparation has begun, OnEndPrinting follows on
// each way out, for a preview when its window closes, so a view can release there what it set up
// in OnPreparePrinting.
bool CListViewEx::DoPrint(PrintTarget target, const wxString& pdfPath, bool askPrinter)
{
    // An open preview still needs what was prepared for it, so any further job is refused until it
    // is closed.
    if (m_pPreviewFrame)
        return false;
    CPrintJob job(GetDocument() ? GetDocument()->GetUserReadableName() : wxString());
    if (!OnPreparePrinting(job) || job.GetPageCount() < 1) {
        OnEndPrinting();
        return false;
    }
    job.SetPageDrawer([this](const CPrintPageInfo& page) { return OnPrint(page.dc, page); });
    bool done = false;
    switch (target) {
    case PrintTarget::Printer:
        done = job.Print(HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr, askPrinter);
        break;
    case PrintTarget::Pdf:
        done = job.WritePdf(pdfPath);
        break;
    case PrintTarget::Preview: {
        wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
        m_pPreviewFrame = job.Preview(parent, wxString(), [this] {
            // Cleared before the two hooks run, so the view already counts as free for another job
            // when they are called.
            m_pPreviewFrame = nullptr;
            OnEndPrinting();
            OnEndPrintPreview();
        });
        // The window is open and its closing callback does the cleanup; going on to OnEndPrinting
        // here would end the job while pages can still be drawn.
        if (m_pPreviewFrame)
            return true;
        break;
    }
    }
    OnEndPrinting();
    return done;
}

// ---- lookups ----------------------------------------------------------------------------------

wxString CListViewEx::GetComField(db::CSession& session, long idComune, int nType)
{
    ANAGRAFICHE::CComuniSet set;
    set.m_IDComuneParam = idComune;
    // The type is tested before the set is opened, so a wrong one costs no query. The other
    // lookups keep the same order, and the default branch of their switches therefore covers only
    // the valid types not listed.
    if (nType < 1 || nType > 4 || !OpenFirst(set, session))
        return wxString();
    switch (nType) {
    case 1: return Col(set.m_Comune, set.m_ComuneStatus);
    case 2: return Col(set.m_CAP, set.m_CAPStatus);
    case 3: return Col(set.m_Provincia, set.m_ProvinciaStatus);
    default: return Col(set.m_Regione, set.m_RegioneStatus);
    }
}

wxString CListViewEx::GetContoField(db::CSession& session, long idConto, long idDitta, int nType)
{
    ANAGRAFICHE::CContiSet set;
    // An account is looked up by both ids, its own and that of the record it belongs to; the
    // parameters must be in place before OpenFirst.
    set.m_IDDittaParam = idDitta;
    set.m_IDContoParam = idConto;
    set.m_TypeParam = 0;
    if (nType < 1 || nType > 2 || !OpenFirst(set, session))
        return wxString();
    return nType == 1 ? Col(set.m_Codice, set.m_CodiceStatus) : Col(set.m_Descrizione, set.m_DescrizioneStatus);
}

wxString CListViewEx::GetPagField(db::CSession& session, long idPagamento, long idDitta, int nType)
{
    TABELLE::CPagamentiSet set;
    set.m_IDDittaParam = idDitta;
    set.m_IDPagamentoParam = idPagamento;
    if (nType < 1 || nType > 2 || !OpenFirst(set, session))
        return wxString();
    // Only types 1 and 2 get this far, so one test is enough to choose between code and
    // description.
    return nType == 1 ? Col(set.m_Codice, set.m_CodiceStatus) : Col(set.m_Descrizione, set.m_DescrizioneStatus);
}

wxString CListViewEx::GetIvaField(db::CSession& session, long idIva, long idDitta, int nType)
{
    TABELLE::CIvaSet set;
    set.m_IDDittaParam = idDitta;
    set.m_IDIvaParam = idIva;
    if (nType < 1 || nType > 4 || !OpenFirst(set, session))
        return wxString();
    switch (nType) {
    case 1: return Col(set.m_Codice, set.m_CodiceStatus);
    case 2: return Col(set.m_Descrizione, set.m_DescrizioneStatus);
    default:
        if (set.m_ValoreStatus != DBSTATUS_S_OK)
            return wxString();
        // Types 3 and 4 read the same number and differ only in the second argument handed to
        // FormatNumber.
        return FormatNumber(set.m_Valore, nType == 3 ? 1 : 0);
    }
}

wxString CListViewEx::GetValField(db::CSession& session, long idCambio, int nType)
{
    TABELLE::CCambiSet set;
    set.m_IDCambioParam = idCambio;
    if (nType < 1 || nType > 3 || !OpenFirst(set, session))
        return wxString();
    switch (nType) {
    case 1: return Col(set.m_Simbolo, set.m_SimboloStatus);
    // The one numeric field here, so its status is tested by hand; Col serves text buffers only.
    case 2: return set.m_ValoreStatus == DBSTATUS_S_OK ? FormatNumber(set.m_Valore, 0) : wxString();
    default: return Col(set.m_Descrizione, set.m_DescrizioneStatus);
    }
}

wxString CListViewEx::GetDipField(db::CSession& session, long idDipendente, long idDitta, int nType)
{
    ANAGRAFICHE::CDipendentiSet set;
    set.m_IDDittaParam = idDitta;
    set.m_IDDipendenteParam = idDipendente;
    if (nType < 1 || nType > 5 || !OpenFirst(set, session))
        return wxString();
    switch (nType) {
    case 1: return Col(set.m_Cognome, set.m_CognomeStatus);
    case 2: return Col(set.m_Nome, set.m_NomeStatus);
    case 3: return Col(set.m_Cellulare, set.m_CellulareStatus);
    case 4: return Col(set.m_EMail, set.m_EMailStatus);
    // Reached by type 5 alone, after the range test above.
    default: return Col(set.m_Codice, set.m_CodiceStatus);
    }
}

wxString CListViewEx::GetBanField(db::CSession& session, long idBanca, int nType)
{
    ANAGRAFICHE::CBancheSet set;
    set.m_IDBancaParam = idBanca;
    if (nType < 1 || nType > 9 || !OpenFirst(set, session))
        return wxString();
    switch (nType) {
    case 1: return Col(set.m_Banca, set.m_BancaStatus);
    case 2: return Col(set.m_ABI, set.m_ABIStatus);
    case 3: return Col(set.m_CAB, set.m_CABStatus);
    case 4: return Col(set.m_Cin, set.m_CinStatus);
    case 5: return Col(set.m_Agenzia, set.m_AgenziaStatus);
    case 6: return Col(set.m_Comune, set.m_ComuneStatus);
    // Types 7 to 9 are taken from Comuni, found through the town name kept with the bank. If
    // several rows share the name, the first one returned is used.
    default: {
        if (set.m_ComuneStatus != DBSTATUS_S_OK)
            return wxString();
        // The bank's town by name, as a bound value: a name with an apostrophe is found too.
        const std::wstring town = Text(set.m_Comune).ToStdWstring();
        // The name has been copied out by now, so the set can be closed before the second query
        // runs on the same session.
        set.Close();
        // Types 7, 8 and 9 become columns 1, 2 and 3 of this query; the size of 51 keeps up to 50
        // characters.
        return QueryText(session, L"SELECT CAP, Provincia, Regione FROM Comuni WHERE Comune = ?", {town},
                         static_cast<DBORDINAL>(nType - 6), 51);
    }
    }
}

wxString CListViewEx::GetUMField(db::CSession& session, long idUM, int nType)
{
    TABELLE::CUnMisSet set;
    set.m_IDUMParam = idUM;
    if (nType < 1 || nType > 2 || !OpenFirst(set, session))
        return wxString();
    // An id without a row has already returned empty above, so here only a null column can still
    // give an empty text.
    return nType == 1 ? Col(set.m_Sigla, set.m_SiglaStatus) : Col(set.m_Descrizione, set.m_DescrizioneStatus);
}

wxString CListViewEx::GetAutoField(db::CSession& session, long idAutomezzo, long idDitta, int nType)
{
    ANAGRAFICHE::CAutomezziSet set;
    set.m_IDDittaParam = idDitta;
    set.m_IDAutomezzoParam = idAutomezzo;
    if (nType < 1 || nType > 3 || !OpenFirst(set, session))
        return wxString();
    switch (nType) {
    case 1: return Col(set.m_Codice, set.m_CodiceStatus);
    case 2: return Col(set.m_Nome, set.m_NomeStatus);
    // Reached by type 3 alone; types 1 and 2 have their own cases.
    default: return Col(set.m_Targa, set.m_TargaStatus);
    }
}

wxString CListViewEx::GetISTATField(db::CSession& session, long idCodice, int nType)
{
    if (nType < 1 || nType > 2)
        return wxString();
    // The type doubles as the column number, so the order of the selected columns must not change:
    // 1 is Codice, 2 is Descrizione. Up to 100 characters are kept.
    return QueryText(session, L"SELECT Codice, Descrizione FROM CodIstat WHERE IDCodice = ?", {LONG(idCodice)},
                     static_cast<DBORDINAL>(nType), 101);
}

wxString CListViewEx::GetCantField(db::CSession& session, long idCantiere, int nType)
{
    if (nType < 1 || nType > 2)
        return wxString();
    // Type and column number agree here as well, and up to 255 characters are kept. QueryText
    // turns a missing row, a null or a failed query into an empty string.
    return QueryText(session, L"SELECT Codice, Descrizione FROM Cantieri WHERE IDCantiere = ?", {LONG(idCantiere)},
                     static_cast<DBORDINAL>(nType), 256);
}
