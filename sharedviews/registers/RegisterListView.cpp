#include "registers/RegisterListView.h"
#include "registers/RegisterDeletion.h"

#include "DrawObj.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "ModelliView.h"
#include "PropertiesDlg.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "map/CntItalyDlg.h"
#include "tables/TableDialog.h"
#include "DialogPhone.h"

#include "db/ErrorInfo.h"
#include "db/Parking.h"
#include "db/Savepoint.h"
#include "utl/Filter.h"
#include "utl/ListObject.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

constexpr int kImageOffice = 0;
constexpr int kImageMobile = 1;
constexpr int kImageRecord = 2;
constexpr int kImageArticle = 4;
constexpr int kImageKit = 5;
constexpr int kImageArticleVariants = 8;
constexpr int kImageKitVariants = 9;
// The documents' rows: a warehouse movement, one to be invoiced, an invoice, an order.
constexpr int kImageMovement = 10;
constexpr int kImageMovementToInvoice = 11;
constexpr int kImageInvoice = 12;
constexpr int kImageOrder = 13;
constexpr int kStripImages = 19;

// An article: a box seen from above the front; a kit: three smaller boxes.
void DrawBox(wxDC& dc, int x, int y, int size, const wxColour& colour)
{
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, size, size);
    dc.DrawLine(x, y + size / 3, x + size, y + size / 3);
}

// Variants: a small coloured disc in the lower right corner.
void DrawVariantsMark(wxDC& dc)
{
    dc.SetBrush(wxBrush(wxColour(220, 60, 60)));
    dc.DrawEllipse(10, 10, 6, 6);
}

// One 16 × 16 image of the register lists' strip, drawn on the strip's transparent grey.
wxBitmap DrawImage(int image, int depth)
{
    wxBitmap bitmap(16, 16, depth > 15 ? 24 : 8);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(40, 40, 60)));
    switch (image) {
    case kImageOffice: // a desk telephone: the base and the handset
        dc.SetBrush(wxBrush(wxColour(60, 90, 160)));
        dc.DrawRoundedRectangle(2, 8, 12, 6, 1);
        dc.DrawRoundedRectangle(1, 3, 14, 4, 2);
        dc.SetBrush(wxBrush(wxColour(230, 230, 230)));
        dc.DrawRectangle(6, 10, 4, 2);
        break;
    case kImageMobile: // a mobile telephone: the body and its screen
        dc.SetBrush(wxBrush(wxColour(60, 60, 70)));
        dc.DrawRoundedRectangle(4, 1, 8, 14, 2);
        dc.SetBrush(wxBrush(wxColour(150, 210, 240)));
        dc.DrawRectangle(5, 3, 6, 6);
        break;
    case kImageArticle:
    case kImageArticleVariants:
        DrawBox(dc, 2, 3, 11, wxColour(205, 160, 95));
        if (image == kImageArticleVariants)
            DrawVariantsMark(dc);
        break;
    case kImageKit:
    case kImageKitVariants:
        DrawBox(dc, 1, 1, 7, wxColour(110, 160, 210));
        DrawBox(dc, 8, 1, 7, wxColour(110, 160, 210));
        DrawBox(dc, 4, 8, 7, wxColour(205, 160, 95));
        if (image == kImageKitVariants)
            DrawVariantsMark(dc);
        break;
    case kImageMovement:
    case kImageMovementToInvoice: // a crate on a pallet; to be invoiced: a coin beside it
        dc.SetBrush(wxBrush(wxColour(205, 160, 95)));
        dc.DrawRectangle(2, 4, 10, 8);
        dc.DrawLine(2, 8, 12, 8);
        dc.SetBrush(wxBrush(wxColour(120, 90, 60)));
        dc.DrawRectangle(1, 12, 12, 3);
        if (image == kImageMovementToInvoice) {
            dc.SetBrush(wxBrush(wxColour(240, 200, 40)));
            dc.DrawEllipse(9, 1, 6, 6);
        }
        break;
    case kImageInvoice: // a sheet with a total line and a euro-coloured stamp
        dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
        dc.DrawRectangle(3, 1, 10, 14);
        dc.SetPen(wxPen(wxColour(60, 120, 60)));
        for (int y = 4; y <= 8; y += 2)
            dc.DrawLine(5, y, 11, y);
        dc.SetBrush(wxBrush(wxColour(60, 150, 60)));
        dc.DrawRectangle(7, 11, 5, 2);
        break;
    case kImageOrder: // a clipboard with a tick
        dc.SetBrush(wxBrush(wxColour(170, 120, 70)));
        dc.DrawRectangle(2, 2, 12, 13);
        dc.SetBrush(wxBrush(wxColour(245, 245, 245)));
        dc.DrawRectangle(4, 4, 8, 10);
        dc.SetPen(wxPen(wxColour(40, 110, 200), 2));
        dc.DrawLine(5, 9, 7, 11);
        dc.DrawLine(7, 11, 11, 6);
        break;
    default: // a record card: a sheet with lines
        dc.SetBrush(wxBrush(wxColour(250, 245, 220)));
        dc.DrawRectangle(2, 2, 12, 12);
        dc.SetPen(wxPen(wxColour(150, 120, 60)));
        for (int y = 5; y <= 11; y += 3)
            dc.DrawLine(4, y, 12, y);
        break;
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

CRegisterListView::CRegisterListView(const registers::ListDef& def) : m_rows(def)
{
    BindMessage(this, WM_UPDATETITLE, &CRegisterListView::OnUpdateTitle);
    BindMessage(this, WM_COLUMNPROPERTIES, &CRegisterListView::OnProp);
    BindMessage(this, WM_CLOSEPARAM, &CRegisterListView::OnCloseParam);
    BindListMessage(WM_UPDATEALLDATA, &CRegisterListView::OnUpdateAllData);
    BindMessage(this, WM_LASTCHANCETOSAVE, &CRegisterListView::OnLastChanceToSave);
    BindMessage(this, WM_GETITEMDATA, &CRegisterListView::OnGetItemData);
    BindMessage(this, WM_DELETEFILTER, &CRegisterListView::OnDeleteFilter);
    BindMessage(this, WM_MAINITALY, &CRegisterListView::OnMainItaly);
    Bind(wxEVT_MENU, &CRegisterListView::OnItaly, this, def.mapCommand);
    Bind(wxEVT_MENU, &CRegisterListView::OnHelp, this, wxID_HELP);
    for (int id : {static_cast<int>(CModelliView::ID_FILE_PRINT), static_cast<int>(CModelliView::ID_FILE_PRINT_DIRECT),
                   static_cast<int>(CModelliView::ID_FILE_PRINT_PREVIEW)})
    {
        Bind(wxEVT_UPDATE_UI, &CRegisterListView::OnUpdateFilePrint, this, id);
        Bind(wxEVT_MENU, &CRegisterListView::OnFilePrint, this, id);
    }
}

CRegisterListView::~CRegisterListView()
{
    Detach();
    delete m_imageList;
}

bool CRegisterListView::PreCreateWindow(CreateParams& params)
{
    params.listStyle |= LVS_OWNERDATA;
    return CListViewEx::PreCreateWindow(params);
}

// ---- start and end ----------------------------------------------------------------------

void CRegisterListView::OnInitialUpdate()
{
    if (m_bInitialised || !HasListCtrl())
        return;
    m_bInitialised = true;
    CListViewEx::OnInitialUpdate();
    wxBusyCursor wait;
    CListCtrl& list = GetListCtrl();
    m_rows.SetSession(m_session);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_SUBITEMIMAGES);
    BuildImages();
    list.SetImageList(m_imageList, LVSIL_SMALL);
    list.SetRowSource(this);
    list.Bind(wxEVT_HDN_ITEMCLICK, &CRegisterListView::OnHeaderClick, this);
    list.Bind(wxEVT_HDN_FILTERCHANGE, &CRegisterListView::OnFilterChange, this);
    list.Bind(wxEVT_HDN_FILTERBTNCLICK, &CRegisterListView::OnFilterBtnClick, this);
    list.Bind(wxEVT_LVN_ITEMCHANGED, &CRegisterListView::OnItemChanged, this);
    list.Bind(wxEVT_DESTROY, &CRegisterListView::OnListDestroyed, this);
    list.Bind(wxEVT_LEFT_UP, &CRegisterListView::OnCellClick, this);
    list.Bind(wxEVT_LIST_ITEM_ACTIVATED, &CRegisterListView::OnRowActivated, this);
    m_bBound = true;
    FillColumns();
    SetColumnOrder();
    FillData();
    if (RestoresSelectionAtStart())
        RestoreSelection();
}

void CRegisterListView::BuildImages()
{
    // The strip of the register lists: office telephone, mobile telephone, record, the
    // articles and kits with and without variants, the record where no other is drawn; the
    // colour depth of the display chooses the 24-bit or the 8-bit drawing.
    const int depth = wxDisplayDepth() > 0 ? wxDisplayDepth() : 8;
    m_imageList = new wxImageList(16, 16, true, kStripImages);
    for (int image = 0; image < kStripImages; ++image)
        m_imageList->Add(DrawImage(image, depth), wxColour(192, 192, 192));
    AddImages(*m_imageList, depth);
}

void CRegisterListView::SetColumnOrder()
{
    CListCtrl& list = GetListCtrl();
    std::vector<int> order;
    for (int index : m_arrColumnMap)
        order.push_back(static_cast<int>(Descriptor(index)->m_nOrder));
    // Only a whole permutation of the columns is an order the header can take.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(order.size());
    std::iota(identity.begin(), identity.end(), 0);
    list.SetColumnOrderArray(sorted == identity ? order : identity);
}

void CRegisterListView::RestoreSelection()
{
    CListCtrl& list = GetListCtrl();
    std::vector<BYTE> data;
    if (!GetAppProfile().GetProfileBinary("Settings", Def().profileValue, data)) {
        if (list.GetItemCount() > 0)
            SelectRow(0, true);
        return;
    }
    // 32-bit little-endian ids; bytes past the last whole id are ignored.
    std::vector<long> ids;
    for (size_t at = 0; at + 4 <= data.size(); at += 4)
        ids.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(data[at]) |
                                                static_cast<std::uint32_t>(data[at + 1]) << 8 |
                                                static_cast<std::uint32_t>(data[at + 2]) << 16 |
                                                static_cast<std::uint32_t>(data[at + 3]) << 24));
    for (long id : ids) {
        const int row = GetDataRow(id);
        if (row >= 0)
            SelectRow(row, true);
        else if (list.GetItemCount() > 0)
            SelectRow(0, true);
    }
}

void CRegisterListView::StoreSelection()
{
    if (!m_bKeepSelection)
        return;
    std::vector<BYTE> data;
    for (long id : SelectedIds())
        for (int shift = 0; shift < 32; shift += 8)
            data.push_back(static_cast<BYTE>((static_cast<std::uint32_t>(id) >> shift) & 0xff));
    GetAppProfile().WriteProfileBinary("Settings", Def().profileValue, data.data(), static_cast<UINT>(data.size()));
}

void CRegisterListView::Detach()
{
    if (!HasListCtrl() || !m_bBound)
        return;
    CListCtrl& list = GetListCtrl();
    StoreSelection();
    m_arrColumnMap.clear();
    m_header.UnsubclassWindow();
    list.SetRowSource(nullptr);
    list.SetImageList(nullptr, LVSIL_SMALL);
    list.Unbind(wxEVT_HDN_ITEMCLICK, &CRegisterListView::OnHeaderClick, this);
    list.Unbind(wxEVT_HDN_FILTERCHANGE, &CRegisterListView::OnFilterChange, this);
    list.Unbind(wxEVT_HDN_FILTERBTNCLICK, &CRegisterListView::OnFilterBtnClick, this);
    list.Unbind(wxEVT_LVN_ITEMCHANGED, &CRegisterListView::OnItemChanged, this);
    list.Unbind(wxEVT_DESTROY, &CRegisterListView::OnListDestroyed, this);
    list.Unbind(wxEVT_LEFT_UP, &CRegisterListView::OnCellClick, this);
    list.Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CRegisterListView::OnRowActivated, this);
    m_bBound = false;
    m_rows.Close();
}

void CRegisterListView::OnListDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (HasListCtrl() && event.GetEventObject() == &GetListCtrl())
        Detach();
}

// ---- columns ----------------------------------------------------------------------------

CListObject* CRegisterListView::Descriptor(int index) const
{
    if (!m_pColumns || index < 0 || index >= m_pColumns->GetSize())
        return nullptr;
    return dynamic_cast<CListObject*>(m_pColumns->GetAt(index));
}

int CRegisterListView::DescriptorOf(int listColumn) const
{
    return listColumn >= 0 && listColumn < static_cast<int>(m_arrColumnMap.size())
               ? m_arrColumnMap[static_cast<size_t>(listColumn)]
               : -1;
}

void CRegisterListView::FillColumns()
{
    if (!HasListCtrl() || !m_pColumns)
        return;
    CListCtrl& list = GetListCtrl();
    m_bColumnsReady = false;
    m_arrColumnMap.clear();
    list.SetRedraw(false);
    while (list.GetColumnCount() > 0)
        list.DeleteColumn(list.GetColumnCount() - 1);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    int sorted = -1;
    bool ascending = true;
    const int n = static_cast<int>(std::min<INT_PTR>(m_pColumns->GetSize(), m_rows.ColumnCount()));
    for (int i = 0; i < n; ++i) {
        const CListObject* c = Descriptor(i);
        if (!c || !c->m_bVisible)
            continue;
        const int j = static_cast<int>(m_arrColumnMap.size());
        m_arrColumnMap.push_back(i);
        if (c->m_nSort == 0 || c->m_nSort == 1) {
            sorted = j;
            ascending = c->m_nSort == 0;
        }
        list.InsertColumn(j, c->m_strTitle, LVCFMT_LEFT, static_cast<int>(c->m_nWidth));
        if (c->m_strFilterText.empty())
            header->ClearFilter(j);
        else
            header->SetFilterText(j, c->m_strFilterText.Left(CListObject::kMaxFilterText));
        list.SetColumnData(j, Def().columns[static_cast<size_t>(i)].filterType);
    }
    if (!m_header.GetSafeHwnd())
        m_header.SubclassWindow(header);
    // With no sorted column the first shows the ascending arrow: the order of the key.
    if (sorted < 0)
        sorted = 0;
    for (int j = 0; j < list.GetColumnCount(); ++j) {
        if (j != sorted)
            m_header.SetNothing(j);
        else if (ascending)
            m_header.SetAscending(j);
        else
            m_header.SetDescending(j);
    }
    list.SetRedraw(true);
    m_bColumnsReady = true;
}

// ---- rows -------------------------------------------------------------------------------

void CRegisterListView::FillData()
{
    if (!HasListCtrl() || !m_pColumns)
        return;
    m_rows.SetSession(m_session);
    const listquery::Query query = listquery::BuildQuery(QueryColumns(-1), *m_pColumns, false, listquery::SortSlots{});
    const long counted = m_rows.Count(query);
    // A query the database refuses keeps the rows before.
    if (FAILED(Def().countedRows ? m_rows.OpenCounted(query, counted) : m_rows.Open(query)))
        return;
    // The keys just read are the rows; they differ from the count only when another
    // workstation changed the table in between.
    const int count = counted == m_rows.GetRowCount() ? static_cast<int>(counted) : m_rows.GetRowCount();
    CListCtrl& list = GetListCtrl();
    list.SetItemCountEx(count);
    list.Refresh();
    SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), 0);
}

listquery::Columns CRegisterListView::QueryColumns(int) const
{
    return m_rows.QueryColumns(m_nIDDitta);
}

long CRegisterListView::GetRowData(int row) const
{
    return m_rows.KeyOf(row);
}

int CRegisterListView::GetDataRow(long id) const
{
    return m_rows.RowOf(id);
}

wxString CRegisterListView::GetCellText(int nItem, int nSubItem) const
{
    const int index = DescriptorOf(nSubItem);
    return index >= 0 ? m_rows.CellText(nItem, index) : wxString(Def().emptyText);
}

bool CRegisterListView::GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    return OnNMCustomdraw(nItem, nSubItem, text, back);
}

int CRegisterListView::GetItemImage(int nItem) const
{
    // A row with an image of its own (an article's kind) shows it; otherwise the first list
    // column carries the image: a telephone column its telephone, any other the record icon.
    if (const int own = m_rows.ImageOf(nItem); own >= 0)
        return own;
    const int index = DescriptorOf(0);
    if (index < 0)
        return -1;
    const int image = Def().columns[static_cast<size_t>(index)].image;
    return image >= 0 ? image : kImageRecord;
}

int CRegisterListView::GetSubItemImage(int, int nSubItem) const
{
    const int index = nSubItem > 0 ? DescriptorOf(nSubItem) : -1;
    return index >= 0 ? Def().columns[static_cast<size_t>(index)].image : -1;
}

void CRegisterListView::OnCellClick(wxMouseEvent& event)
{
    event.Skip();
    if (!HasListCtrl())
        return;
    CListCtrl& list = GetListCtrl();
    LVHITTESTINFO info;
    info.pt = event.GetPosition();
    const int row = list.SubItemHitTest(info);
    // Only the telephone icon of a telephone column dials.
    if (row < 0 || !(info.flags & LVHT_ONITEMICON))
        return;
    const wxString title = list.GetColumnText(info.iSubItem).Left(50);
    const wxString text = GetCellText(row, info.iSubItem);
    if ((title == "Posta Elettronica" || title == "Sito Web") && !wxString(text).Trim(true).Trim(false).empty()) {
        CallAfter([this, row, text] { OpenAddress(row, text); });
        return;
    }
    if (title != "Telefono" && title != "Cellulare")
        return;
    wxString digits;
    for (wxUniChar c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        return;
    // After the click has been handled: the question is a modal box.
    CallAfter([this, row, text, digits] { Dial(row, text, digits); });
}

void CRegisterListView::OnRowActivated(wxListEvent& event)
{
    const long id = GetRowData(static_cast<int>(event.GetIndex()));
    if (id > 0)
        OpenRow(id);
}

void CRegisterListView::PlaceCall(const wxString& digits, const wxString& name, const BYTE* photo, size_t photoLength)
{
    wxWindow* parent = HasListCtrl() ? &GetListCtrl() : nullptr;
    CDialogPhone dialog(parent);
    dialog.m_strNumber = digits;
    dialog.m_strName = name;
    wxImage image;
    if (photo && photoLength > 0) {
        wxMemoryInputStream stream(photo, photoLength);
        wxLogNull quiet;
        if (image.LoadFile(stream) && image.IsOk())
            dialog.m_pPhoto = &image;
    }
    dialog.Create(CDialogPhone::IDD, parent);
}

LPARAM CRegisterListView::GetItemData(int nItem) const
{
    return GetRowData(nItem);
}

// ---- selection --------------------------------------------------------------------------

std::vector<long> CRegisterListView::SelectedIds() const
{
    std::vector<long> ids;
    if (!HasListCtrl())
        return ids;
    const CListCtrl& list = GetListCtrl();
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
        ids.push_back(GetRowData(r));
    return ids;
}

long CRegisterListView::SingleSelectedId() const
{
    if (!HasListCtrl() || GetListCtrl().GetSelectedCount() != 1)
        return 0;
    return GetRowData(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
}

std::vector<long>
CRegisterListView::CheckSelected(const std::function<bool(long id, wxString& message, long& style)>& check) const
{
    std::vector<long> ids;
    for (int row : SelectedRows()) {
        const long id = GetRowData(row);
        wxString message;
        long style = MB_OK | MB_ICONINFORMATION;
        if (!check(id, message, style))
            return {};
        if (!message.empty()) {
            AfxMessageBox(message, style, Frame());
            return {};
        }
        ids.push_back(id);
    }
    return ids;
}

LRESULT CRegisterListView::DeleteSelected(const std::function<HRESULT(long id, wxString& message)>& inUse,
                                          const wxString& many, const wxString& one,
                                          const std::vector<registers::HeldRecord>& locks,
                                          const std::function<HRESULT(long id)>& remove)
{
    if (!HasListCtrl())
        return 0;
    wxBusyCursor wait;
    const std::vector<long> ids = CheckSelected([&](long id, wxString& message, long&) {
        const HRESULT hr = inUse(id, message);
        if (FAILED(hr))
            GetOleError(hr);
        return SUCCEEDED(hr);
    });
    if (ids.empty())
        return 0;
    const int last = SelectedRows().back();
    if (!ConfirmDelete(ids.size(), many, one))
        return 0;
    // While the question was shown another workstation may have saved a document or posted an
    // entry with one of the records: the checks run again once the records are held, and a
    // refusal then takes back everything, told with nothing held.
    wxString refusal;
    bool busy = false;
    const HRESULT hr = registers::RunDeletion(m_session, Frame(), [&]() -> HRESULT {
        refusal.clear();
        HRESULT step = registers::HoldRecords(m_session, locks, ids);
        for (auto id = ids.begin(); id != ids.end() && step == S_OK && refusal.empty(); ++id)
            step = inUse(*id, refusal);
        if (step != S_OK || !refusal.empty())
            return FAILED(step) ? step : S_FALSE;
        for (auto id = ids.begin(); id != ids.end() && SUCCEEDED(step); ++id)
            step = remove(*id);
        return FAILED(step) ? step : S_OK;
    }, busy);
    if (hr != S_OK) {
        if (!refusal.empty())
            AfxMessageBox(refusal, MB_OK | MB_ICONINFORMATION, Frame());
        else if (FAILED(hr) && !busy)
            GetOleError(hr);
        return 0;
    }
    RefillAfterDelete(last);
    return 1;
}

void CRegisterListView::ClearSelection()
{
    CListCtrl& list = GetListCtrl();
    std::vector<int> selected;
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
        selected.push_back(r);
    for (int r : selected)
        list.SetItemState(r, 0, LVIS_SELECTED);
}

std::vector<int> CRegisterListView::SelectedRows() const
{
    std::vector<int> rows;
    if (!HasListCtrl())
        return rows;
    const CListCtrl& list = GetListCtrl();
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
        rows.push_back(r);
    return rows;
}

void CRegisterListView::ShowNewRecord(long id, const wxString& record, const wxString& inserted)
{
    ClearSelection();
    FillData();
    const int row = GetDataRow(id);
    if (row >= 0)
        SelectRow(row, true);
    else
        AfxMessageBox(wxString::Format(
                          L"Attenzione %s appena %s ha validità fuori dal filtro e quindi non sarà visibile!", record,
                          inserted),
                      MB_OK | MB_ICONINFORMATION, Frame());
}

bool CRegisterListView::ConfirmDelete(size_t rows, const wxString& several, const wxString& one) const
{
    return AfxMessageBox(wxString::Format(L"Si desidera eliminare %s? Attenzione l'operazione non potrà essere annullata!",
                                          rows > 1 ? several : one),
                         MB_YESNO | MB_ICONQUESTION, Frame()) != IDNO;
}

void CRegisterListView::RefillAfterDelete(int lastSelectedRow)
{
    FillData();
    const int count = GetListCtrl().GetItemCount();
    ClearSelection();
    if (count > 0)
        SelectRow(lastSelectedRow < count ? lastSelectedRow : count - 1, true);
}

bool CRegisterListView::BeginOwnTransaction(bool& own)
{
    own = !m_session.IsTransactionActive();
    if (!own)
        return true;
    const HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
    if (FAILED(hr))
        GetOleError(hr);
    return SUCCEEDED(hr);
}

void CRegisterListView::AbortOwnTransaction(bool own, bool tellFrame)
{
    if (!own || !m_session.IsTransactionActive())
        return;
    m_session.Abort();
    if (tellFrame)
        SendToFrame(WM_ENDTRANSACTION, 0, 0);
}

bool CRegisterListView::CommitOwnTransaction(bool own, const std::function<HRESULT(bool& stored)>& stored,
                                             const wxString& what)
{
    if (!own)
        return true;
    const HRESULT hr = m_session.Commit();
    if (SUCCEEDED(hr))
        return true;
    // Its answer lost with the connection: the server may have kept it, which is looked for.
    if (stored && db::IsCommitOutcomeUnknown(m_session.GetErrorRecords())) {
        if (saveretry::TellLostCommit(Frame(), stored, what))
            return true;
    } else {
        GetOleError(hr);
    }
    // A commit that failed may leave the transaction open: nobody else would end it.
    if (m_session.IsTransactionActive())
        m_session.Abort();
    SendToFrame(WM_ENDTRANSACTION, 0, 0);
    return false;
}

void CRegisterListView::SelectRow(int row, bool focus)
{
    if (row < 0)
        return;
    CListCtrl& list = GetListCtrl();
    const UINT state = focus ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
    list.SetItemState(row, state, state);
    list.EnsureVisible(row, false);
}

void CRegisterListView::ReselectIds(const std::vector<long>& ids)
{
    ClearSelection();
    int last = -1;
    for (long id : ids) {
        const int row = GetDataRow(id);
        if (row < 0)
            continue;
        GetListCtrl().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        last = row;
    }
    if (last >= 0)
        SelectRow(last, true);
}

// ---- sorting, type-ahead and filters ------------------------------------------------------

void CRegisterListView::OnHeaderClick(CHeaderEvent& event)
{
    if (!m_pColumns || event.GetEventObject() != GetListCtrl().GetHeaderCtrl())
        return;
    const int clicked = event.GetItem();
    for (size_t j = 0; j < m_arrColumnMap.size(); ++j) {
        CListObject* c = Descriptor(m_arrColumnMap[j]);
        const int item = static_cast<int>(j);
        if (item == clicked) {
            // By the arrow shown: none and descending become ascending, ascending descending.
            c->m_nSort = m_header.IsAscending(item) ? 1 : 0;
            if (c->m_nSort == 0)
                m_header.SetAscending(item);
            else
                m_header.SetDescending(item);
        } else if (!m_header.IsNothing(item) || c->m_nSort == 0 || c->m_nSort == 1) {
            c->m_nSort = 2;
            m_header.SetNothing(item);
        }
    }
    if (!Def().sortKeepsSelection) {
        FillData();
        return;
    }
    const std::vector<long> ids = SelectedIds();
    ClearSelection();
    FillData();
    ReselectIds(ids);
}

void CRegisterListView::OnFilterChange(CHeaderEvent& event)
{
    if (!m_bColumnsReady || !m_pColumns)
        return;
    CHeaderCtrl* header = GetListCtrl().GetHeaderCtrl();
    const int pos = event.GetItem();
    if (!header->HasFilterValue(pos))
        return;
    const wxString text = header->GetFilterText(pos).Left(CListObject::kMaxFilterText);
    if (text.empty())
        return;
    // The first match in list order, the other columns' filters left out; the list itself
    // is not filtered.
    const listquery::Query search = listquery::BuildSearch(QueryColumns(DescriptorOf(pos)), *m_pColumns, DescriptorOf(pos), text);
    const int row = m_rows.FirstFound(search);
    if (row < 0)
        return;
    ClearSelection();
    SelectRow(row, true);
}

void CRegisterListView::OnFilterBtnClick(CHeaderEvent&)
{
    if (!m_pColumns)
        return;
    CHeaderCtrl* header = GetListCtrl().GetHeaderCtrl();
    const listquery::Columns columns = QueryColumns(-1);
    int pos = 0;
    for (INT_PTR i = 0; i < m_pColumns->GetSize(); ++i) {
        CListObject* c = Descriptor(static_cast<int>(i));
        if (!c)
            continue;
        const bool shown = c->m_bVisible && i < m_rows.ColumnCount();
        const wxString text = shown ? header->GetFilterText(pos++).Left(CListObject::kMaxFilterText) : wxString();
        if (text.empty()) {
            c->m_bFilterActive = false;
            c->m_strFilter.clear();
            c->m_strFilterText.clear();
            continue;
        }
        // Kept as typed: the query binds it, so a second rebuild finds the same rows. A number
        // the pop-up's forms do not read gives no condition and filters nothing, but stays the
        // column's filter, as the user typed it.
        c->SetFilterText(text);
        c->m_bFilterActive = true;
        c->m_strFilter = columns.makeFilter(static_cast<int>(i), text).fileCondition;
    }
    FillData();
    if (GetListCtrl().GetItemCount() == 0) {
        EmptySideLists();
    } else {
        ClearSelection();
        SelectRow(0, false);
    }
    GetListCtrl().Refresh();
}

LRESULT CRegisterListView::OnDeleteFilter(WPARAM, LPARAM)
{
    if (!m_pColumns)
        return 0;
    // The texts stay in the filter bar, ready to be applied again.
    for (INT_PTR i = 0; i < m_pColumns->GetSize(); ++i)
        if (CListObject* c = Descriptor(static_cast<int>(i))) {
            c->m_bFilterActive = false;
            c->m_strFilter.clear();
        }
    FillData();
    return 0;
}

// ---- the frame's messages ---------------------------------------------------------------

wxWindow* CRegisterListView::Frame() const
{
    return HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
}

LRESULT CRegisterListView::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const
{
    wxWindow* frame = Frame();
    return frame ? SendMessage(frame, message, wParam, lParam) : 0;
}

LRESULT CRegisterListView::OnUpdateTitle(WPARAM, LPARAM)
{
    CProfile& profile = GetAppProfile();
    if (wxWindow* frame = Frame())
        frame->SetLabel(wxString::Format("%s - %s - %s ( %s )", Def().title,
                                         profile.GetProfileString("Application", "AzActive", ""),
                                         profile.GetProfileString("Application", "Application", ""),
                                         profile.GetProfileString("Application", "AppName", "")));
    return 1;
}

LRESULT CRegisterListView::OnProp(WPARAM, LPARAM)
{
    if (!HasListCtrl() || !m_pColumns)
        return 1;
    CPropertiesDlg dialog(Frame());
    dialog.m_pArray = m_pColumns;
    if (dialog.ShowModal() != wxID_OK)
        return 1;
    GetListCtrl().SetItemCountEx(0);
    FillColumns();
    FillData();
    return 1;
}

LRESULT CRegisterListView::OnCloseParam(WPARAM, LPARAM)
{
    return HasListCtrl() ? ::OnCloseParam(GetListCtrl(), m_pColumns, m_arrColumnMap, Def().minColumnWidth) : 1;
}

LRESULT CRegisterListView::OnUpdateAllData(WPARAM, LPARAM)
{
    FillData();
    if (Def().updateFillsSideLists)
        FillSideLists();
    return 1;
}

LRESULT CRegisterListView::OnLastChanceToSave(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CRegisterListView::OnGetItemData(WPARAM wParam, LPARAM)
{
    return GetRowData(static_cast<int>(wParam));
}

LRESULT CRegisterListView::OnMainItaly(WPARAM, LPARAM)
{
    if (Def().mapKind <= 0)
        return 0; // a register the map does not count
    CCntItalyDlg dialog;
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_nIDDitta;
    dialog.m_nKind = Def().mapKind;
    dialog.DoModal();
    return 1;
}

void CRegisterListView::OnItaly(wxCommandEvent&)
{
    OnMainItaly(0, 0);
}

void CRegisterListView::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(Def().helpVideo);
}

void CRegisterListView::OnFilePrint(wxCommandEvent& event)
{
    if (Def().printEntity <= 0) {
        event.Skip();
        return;
    }
    if (!PreparePrintDoc())
        return;
    m_bPreparingPreview = event.GetId() == CModelliView::ID_FILE_PRINT_PREVIEW;
    DoPrintCommand(event.GetId());
    m_bPreparingPreview = false;
}

bool CRegisterListView::PreparePrintDoc()
{
    CModelliDoc* doc = GetDocument();
    if (Def().printEntity <= 0 || !doc || !HasListCtrl() || GetListCtrl().GetSelectedCount() == 0)
        return false;
    wxBusyCursor wait;
    if (!doc->OnSaveModified())
        return false;
    const wxString path = GetFileTemplate(Def().printEntity);
    if (path.empty())
        return false;
    m_strPrevTemplate = doc->m_bTemplateOpen ? doc->GetFilename() : wxString();
    EmptyPrintDocument();
    doc->DeleteContents();
    if (!doc->OnOpenDocument(path)) {
        // The user's template goes back: an unreadable file must not leave the document empty.
        RestorePrevTemplate();
        return false;
    }
    doc->SetFilename(path, false);
    return true;
}

bool CRegisterListView::OnPreparePrinting(CPrintJob& job)
{
    if (Def().printEntity <= 0)
        return CListViewEx::OnPreparePrinting(job); // a view that prints in its own way
    // The ids as they are now: a job whose end could not put the template back left its own.
    m_arrPrintIds = SelectedIds();
    SetTemplateSheet(job);
    const CModelliDoc* doc = GetDocument();
    const int records = static_cast<int>(m_arrPrintIds.size());
    m_nPrintPages = 0;
    bool counted = true;
    if (doc && TemplateForm(doc->m_nTemplateKind) == TEMPLATE_FORM_CARD) {
        m_nPrintPages = records;
    } else if (const unsigned perPage = GetNumInRep(); perPage > 0) {
        m_nPrintPages = (records + static_cast<int>(perPage) - 1) / static_cast<int>(perPage);
    } else {
        counted = false; // a template without a data area prints nothing and reports nothing
    }
    job.SetPageCount(m_nPrintPages);
    if (counted)
        SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), std::max(m_nPrintPages, 1));
    return true;
}

namespace registers {

bool IsPrintField(const CDrawObj& obj)
{
    return obj.GetShape() == SHAPE_FIELD && obj.m_nIDStampa > 0;
}

void ApplyPrintValue(CDrawObj& obj, PrintFieldValue value)
{
    obj.m_strText = value.text;
    if (value.photo)
        obj.SetImage(std::move(value.image));
}

} // namespace registers

using registers::IsPrintField;

bool CRegisterListView::OnPrint(wxDC& dc, const CPrintPageInfo& page)
{
    CModelliDoc* doc = GetDocument();
    if (Def().printEntity <= 0 || !doc)
        return CListViewEx::OnPrint(dc, page);
    // The company's fields first (every data field is emptied); the page's and the record's
    // take their own numbers after.
    FillDittaValues(m_session, m_nIDDitta);
    if (TemplateForm(doc->m_nTemplateKind) == TEMPLATE_FORM_CARD)
        PrintCard(dc, page);
    else
        PrintList(dc, page);
    return true;
}

void CRegisterListView::PrintCard(wxDC& dc, const CPrintPageInfo& page)
{
    const size_t index = static_cast<size_t>(page.page - 1);
    if (index >= m_arrPrintIds.size())
        return; // a page past the printed records stays blank
    const PrintRecord record = ReadPrintRecord(m_arrPrintIds[index]);
    if (!record)
        return; // a record that cannot be read leaves its page blank
    const registers::PrintPageState state{page.page, m_nPrintPages, 0, static_cast<int>(m_arrPrintIds.size())};
    const CDocMapping mapping = OnPrepareDC(page);
    for (CDrawObj* obj : GetDocument()->GetObjects()) {
        if (IsPrintField(*obj)) {
            registers::PrintFieldValue value =
                registers::PageFieldValue(obj->m_nIDStampa, registers::PrintPlace::Card, state);
            if (!value.known)
                value = record(obj->m_nIDStampa);
            if (value.known)
                registers::ApplyPrintValue(*obj, std::move(value));
        }
        DrawPrintObject(dc, mapping, *obj);
    }
}

void CRegisterListView::DrawPrintObject(wxDC& dc, const CDocMapping& mapping, CDrawObj& obj)
{
    obj.Draw(dc, mapping);
}

bool CRegisterListView::ListPageReadable(int)
{
    return !m_arrPrintIds.empty() && ReadPrintRecord(m_arrPrintIds.front());
}

void CRegisterListView::PrintList(wxDC& dc, const CPrintPageInfo& page)
{
    const int perPage = m_nNumInRep;
    const int records = static_cast<int>(m_arrPrintIds.size());
    if (perPage <= 0 || !ListPageReadable(page.page))
        return;
    const registers::PrintPageState state{page.page, m_nPrintPages, perPage, records};
    const CDocMapping mapping = OnPrepareDC(page);
    PrintRecord record;
    int loaded = 0; // the position (from 1) of the record read
    for (CDrawObj* obj : GetDocument()->GetObjects()) {
        if (IsPrintField(*obj)) {
            const LONG field = obj->m_nIDStampa;
            // A row copy belongs to the body even where its last row reaches past the band's
            // bottom edge: its record is counted on this page and must print.
            if (obj->GetRow() == 0 && !InBodyBand(obj->GetPosition())) {
                registers::PrintFieldValue value =
                    registers::PageFieldValue(field, registers::PrintPlace::ListBand, state);
                if (value.known)
                    registers::ApplyPrintValue(*obj, std::move(value));
            } else if (obj->GetRow() == 0) {
                obj->m_strText.clear();
            } else {
                const int position = (page.page - 1) * perPage + static_cast<int>(obj->GetRow());
                if (position > records)
                    continue; // a row copy past the last record: not drawn
                if (position != loaded) {
                    record = ReadPrintRecord(m_arrPrintIds[static_cast<size_t>(position - 1)]);
                    loaded = position;
                    if (!record)
                        return; // a record that cannot be read ends the page at its row
                }
                registers::PrintFieldValue value =
                    registers::PageFieldValue(field, registers::PrintPlace::ListBody, state, obj->GetRow());
                if (!value.known)
                    value = record(field);
                registers::ApplyPrintValue(*obj, std::move(value));
            }
        }
        DrawPrintObject(dc, mapping, *obj);
    }
}

void CRegisterListView::EmptyPrintDocument()
{
    CModelliDoc* doc = GetDocument();
    doc->RemoveAllObjects();
    // Without a template view the document keeps its objects: they go here.
    while (!doc->GetObjects().empty()) {
        CDrawObj* obj = doc->GetObjects().back();
        doc->Remove(obj);
        obj->Remove();
    }
}

bool CRegisterListView::RestorePrevTemplate()
{
    CModelliDoc* doc = GetDocument();
    EmptyPrintDocument();
    doc->DeleteContents();
    if (m_strPrevTemplate.empty()) {
        doc->m_bFirstNew = true; // no template-kind question on the way back to the empty document
        return doc->NewDocumentWithoutTemplate();
    }
    if (!doc->OnOpenDocument(m_strPrevTemplate))
        return false;
    doc->SetFilename(m_strPrevTemplate, false);
    // The template is back as its file holds it: the job's row copies must not leave it
    // asking to be saved.
    doc->Modify(false);
    return true;
}

void CRegisterListView::OnEndPrinting()
{
    if (Def().printEntity <= 0) {
        CListViewEx::OnEndPrinting();
        return;
    }
    m_nNumInRep = 0;
    m_nPrintPages = 0;
    if (!GetDocument() || !RestorePrevTemplate())
        return;
    OnUpdateTitle(0, 0);
    if (Def().countAfterPrinting)
        SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), 0);
    m_arrPrintIds.clear();
}

void CRegisterListView::OnEndPrintPreview()
{
    if (Def().printEntity <= 0) {
        CListViewEx::OnEndPrintPreview();
        return;
    }
    OnUpdateTitle(0, 0);
    SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), 0);
}

void CRegisterListView::OnUpdateFilePrint(wxUpdateUIEvent& event)
{
    event.Enable(HasListCtrl() && GetListCtrl().GetSelectedCount() > 0);
}

void CRegisterListView::OnItemChanged(CListItemChangeEvent& event)
{
    event.Skip();
    if (m_bColumnsReady)
        FillSideLists();
}

// ---- what the views' cards, deletes and side lists share --------------------------------

bool CRegisterListView::BeginCard(CardTransaction& t, bool savepoint, const DraftOpener& draft)
{
    if (draft && !m_session.IsTransactionActive() && (t.draft = draft())) {
        // Opened from a card that keeps its work in a draft, the card's draft takes this one's
        // work as the card's transaction would: kept with the card, and dropped with it. Annulla
        // takes back only what a savepoint would have taken back.
        t.own = !t.draft->IsNested();
        t.keepAtCancel = t.draft->IsNested() && !savepoint;
        return true;
    }
    const HRESULT hr = StartCard(t, savepoint);
    if (FAILED(hr))
        GetOleError(hr);
    return SUCCEEDED(hr);
}

HRESULT CRegisterListView::StartCard(CardTransaction& t, bool savepoint)
{
    t.own = !m_session.IsTransactionActive();
    if (t.own)
        return m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
    if (!savepoint)
        return S_OK;
    t.guard = std::make_unique<db::CSavepoint>(m_session);
    const HRESULT hr = t.guard->Start();
    if (FAILED(hr))
        t.guard.reset();
    return hr;
}

HRESULT CRegisterListView::EndCard(CardTransaction& t)
{
    if (t.guard) {
        const HRESULT hr = t.guard->Release();
        t.guard.reset();
        return hr;
    }
    if (!t.own)
        return S_OK;
    const HRESULT hr = m_session.Commit();
    if (SUCCEEDED(hr))
        return hr;
    // A commit that failed may leave the transaction open: nobody else would end it.
    if (m_session.IsTransactionActive())
        m_session.Abort();
    SendToFrame(WM_ENDTRANSACTION, 0, 0);
    return hr;
}

void CRegisterListView::CancelCard(CardTransaction& t, bool tellFrame)
{
    if (t.guard) {
        t.guard->Rollback();
        t.guard.reset();
    }
    if (!t.draft) {
        AbortOwnTransaction(t.own, tellFrame);
        return;
    }
    // A transaction begun by the save is aborted first: that brings the draft back, which then goes.
    if (m_session.IsTransactionActive())
        m_session.Abort();
    if (t.keepAtCancel && t.draft->IsOpen()) {
        db::DraftOutcome kept;
        t.draft->WriteBack(kept);
    }
    t.draft.reset();
    if (tellFrame && t.own)
        SendToFrame(WM_ENDTRANSACTION, 0, 0);
}

bool CRegisterListView::CommitCard(CardTransaction& t, const std::function<HRESULT(bool& stored)>& stored,
                                   const wxString& what)
{
    if (t.draft) {
        // Nothing saved, nothing to commit; a failed commit brings the draft back, which then goes.
        const bool kept = !m_session.IsTransactionActive() || CommitOwnTransaction(t.own, stored, what);
        t.draft.reset();
        return kept;
    }
    if (!t.guard)
        return CommitOwnTransaction(t.own, stored, what);
    const HRESULT hr = t.guard->Release();
    t.guard.reset();
    if (SUCCEEDED(hr))
        return true;
    GetOleError(hr);
    return false;
}

bool CRegisterListView::FinishCard(CardTransaction& t, HRESULT hr, bool shown)
{
    if (SUCCEEDED(hr))
        return CommitCard(t);
    if (!shown)
        GetOleError(hr);
    CancelCard(t, true);
    return false;
}

bool CRegisterListView::EndDelete(CardTransaction& t, HRESULT hr, int lastSelectedRow)
{
    if (hr != S_OK) {
        if (FAILED(hr))
            GetOleError(hr);
        CancelCard(t, false);
        return false;
    }
    if (!CommitCard(t))
        return false;
    RefillAfterDelete(lastSelectedRow);
    return true;
}

long CRegisterListView::RecordToOpen(LPARAM lParam) const
{
    if (!HasListCtrl())
        return 0;
    const long id = static_cast<long>(lParam);
    if (id == 0)
        return std::max(SingleSelectedId(), 0L);
    return GetDataRow(id) < 0 ? 0 : id; // only a listed record opens
}

LRESULT CRegisterListView::OpenCard(LPARAM lParam, const CardSteps& steps, bool savepoint)
{
    const long id = RecordToOpen(lParam);
    if (id == 0)
        return 0;
    wxBusyCursor wait;
    CardTransaction transaction;
    if (!BeginCard(transaction, savepoint, steps.draft ? DraftOpener([&] { return steps.draft(id); }) : DraftOpener()))
        return 0;
    if (!steps.read(id)) {
        steps.release();
        CancelCard(transaction, false);
        return 0;
    }
    while (RunOpenedCard(steps, transaction.own) == IDOK) {
        HRESULT hr = S_OK;
        // A sheet that stores at its own Finish has written its draft back already.
        if (transaction.draft && transaction.draft->IsOpen()) {
            if (FAILED(hr = steps.save())) {
                GetOleError(hr);
                break;
            }
            long stored = id;
            hr = StoreDraft(transaction, steps, stored, L"OK");
        } else {
            long stored = id;
            hr = StoreInTransaction(steps, stored);
        }
        if (hr == S_FALSE)
            continue; // the card again, as typed
        if (FAILED(hr))
            break; // told
        steps.release();
        if (!CommitCard(transaction))
            return 0;
        ShowEdited(id);
        return id;
    }
    steps.release();
    CancelCard(transaction, true);
    return 0;
}

std::unique_ptr<db::CDraftTables> CRegisterListView::OpenCardDraft(const db::DraftSetup& setup)
{
    if (!db::CDraftTables::Supported(m_session) || m_session.IsTransactionActive())
        return nullptr;
    auto draft = std::make_unique<db::CDraftTables>(m_session);
    if (draft->Open(setup) != S_OK)
        return nullptr;
    return draft;
}

HRESULT CRegisterListView::StoreDraft(CardTransaction& t, const CardSteps& steps, long& id, const wchar_t* button)
{
    bool writeOver = false;
    for (;;) {
        db::DraftOutcome outcome;
        bool busy = false;
        wxString refusal;
        const HRESULT hr = saveretry::Run(
            m_session, Frame(),
            [&] {
                HRESULT step = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
                if (SUCCEEDED(step))
                    step = t.draft->WriteBack(outcome, writeOver);
                refusal.clear();
                if (step == S_OK && steps.holdChoices)
                    step = steps.holdChoices(m_session, &outcome, refusal);
                if (step == S_OK && steps.stored &&
                    (step = steps.stored(static_cast<long>(outcome.StoredKey(steps.table, id)), refusal)) != S_FALSE &&
                    SUCCEEDED(step))
                    step = S_OK;
                if (step == S_OK)
                    step = m_session.Commit();
                // Anything but a commit gives the file back at once, and the draft as it was.
                if (step != S_OK && m_session.IsTransactionActive())
                    m_session.Abort();
                return step;
            },
            &busy);
        if (hr == S_OK) {
            id = static_cast<long>(outcome.StoredKey(steps.table, id));
            return S_OK;
        }
        if (busy)
            return S_FALSE; // told, and "Annulla" chosen: the card stays as typed
        if (FAILED(hr)) {
            GetOleError(hr);
            return hr;
        }
        if (!outcome.refusal.empty()) {
            // What a refused check withdrew leaves the draft before the card shows again.
            if (const HRESULT withdrawn = db::CDraftTables::Withdraw(m_session); FAILED(withdrawn)) {
                GetOleError(withdrawn);
                return withdrawn;
            }
            refusal = LandingRefusal(outcome, button);
        }
        if (!refusal.empty()) {
            AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION, Frame());
            return S_FALSE;
        }
        // Another workstation changed what the card wrote (a record it moved through, its
        // contact lists) meanwhile: written over only when the user says so.
        const wxString question =
            !steps.changedQuestion.empty()
                ? steps.changedQuestion
                : wxString(L"Un'altra postazione ha modificato i dati della scheda dopo la sua apertura. Salvare "
                           L"comunque i dati della scheda al posto di quelli? Scegliere No per tornare alla scheda.");
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, Frame()) != IDYES)
            return S_FALSE;
        writeOver = true;
    }
}

HRESULT CRegisterListView::StoreInTransaction(const CardSteps& steps, long& id, bool adding)
{
    wxString refusal;
    bool busy = false;
    const HRESULT hr = saveretry::Run(
        m_session, Frame(),
        [&] {
            refusal.clear();
            // Anything but a success takes back this attempt's writes, and with them its locks.
            db::CSavepoint attempt(m_session);
            HRESULT step = attempt.Start();
            if (SUCCEEDED(step))
                step = adding ? steps.add() : steps.save();
            if (FAILED(step))
                return step;
            if (steps.savedId)
                id = steps.savedId();
            if (steps.holdChoices && ((step = steps.holdChoices(m_session, nullptr, refusal)) == S_FALSE || FAILED(step)))
                return step;
            if (steps.stored && ((step = steps.stored(id, refusal)) == S_FALSE || FAILED(step)))
                return step;
            return attempt.Release();
        },
        &busy);
    if (busy)
        return S_FALSE; // told, and "Annulla" chosen: the card stays as typed
    if (hr == S_FALSE) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION, Frame());
        return S_FALSE;
    }
    if (FAILED(hr))
        GetOleError(hr);
    return hr;
}

HRESULT CRegisterListView::MayWriteOver(const CardSteps& steps) const
{
    const HRESULT hr = steps.changedElsewhere();
    if (FAILED(hr))
        return hr;
    // Never written over another workstation's changes unasked; nothing of the card held meanwhile.
    if (hr == S_OK)
        return S_OK;
    db::ParkServerTransaction(m_session);
    if (AfxMessageBox(steps.changedQuestion, MB_YESNO | MB_ICONQUESTION, Frame()) == IDYES)
        return S_OK;
    if (steps.takeTheirs)
        steps.takeTheirs();
    return S_FALSE;
}

int CRegisterListView::RunOpenedCard(const CardSteps& steps, bool navigation)
{
    // A move to another record writes the one it leaves: asked first as OK asks, and No keeps the
    // card on it as typed.
    struct Leaving {
        std::function<bool()>& hook;
        ~Leaving() { hook = nullptr; }
    } leaving{m_cardLeaving};
    if (steps.changedElsewhere)
        m_cardLeaving = [this, &steps] {
            const HRESULT hr = MayWriteOver(steps);
            if (FAILED(hr))
                GetOleError(hr);
            return hr == S_OK;
        };
    for (;;) {
        const int answer = steps.run(navigation);
        if (answer != IDOK || !steps.changedElsewhere)
            return answer;
        const HRESULT hr = MayWriteOver(steps);
        if (FAILED(hr)) {
            GetOleError(hr);
            // A record another workstation deleted: told, and the card shown again as typed, which
            // only its Annulla throws away.
            if (hr == DB_E_DELETEDROW)
                continue;
            return IDCANCEL;
        }
        // Never lost either: No shows the card again as typed.
        if (hr == S_OK)
            return IDOK;
    }
}

LRESULT CRegisterListView::NewCard(const CardSteps& steps, const wxString& record)
{
    if (!HasListCtrl())
        return 0;
    wxBusyCursor wait;
    // Inside the host's transaction a cancelled wizard takes its empty record back with it.
    CardTransaction transaction;
    if (!BeginCard(transaction, true, steps.draft ? DraftOpener([&] { return steps.draft(0); }) : DraftOpener()))
        return 0;
    long id = 0;
    HRESULT hr = steps.insert(id);
    if (hr != S_OK) {
        GetOleError(hr);
        steps.release();
        CancelCard(transaction, false);
        return 0;
    }
    bool added = false; // the record added by add into the draft, which keeps it
    while (steps.run(false) == ID_WIZFINISH) {
        if (transaction.draft && transaction.draft->IsOpen()) {
            hr = steps.add && !added ? steps.add() : steps.save();
            if (FAILED(hr)) {
                GetOleError(hr);
                break;
            }
            added = true;
            if (steps.savedId)
                id = steps.savedId();
            hr = StoreDraft(transaction, steps, id, L"Fine");
        } else {
            hr = StoreInTransaction(steps, id, static_cast<bool>(steps.add));
        }
        if (hr == S_FALSE)
            continue; // the wizard again, as typed
        if (FAILED(hr))
            break; // told
        steps.release();
        if (!CommitCard(transaction))
            return 0;
        ShowNewRecord(id, record);
        return id;
    }
    steps.release();
    CancelCard(transaction, true);
    return 0;
}

void CRegisterListView::ShowEdited(long id)
{
    ClearSelection();
    FillData();
    SelectRow(GetDataRow(id), false);
}

long CRegisterListView::StartSideList(CListCtrl* list) const
{
    if (!list)
        return 0;
    list->DeleteAllItems();
    return SingleSelectedId();
}

void CRegisterListView::FillDocumentList(CListCtrl* list, const char* sql)
{
    const long id = StartSideList(list);
    if (id <= 0)
        return;
    std::unique_ptr<db::Statement> st =
        registers::RunBound(m_session, sql,
                       {registers::IntParam(id), registers::IntParam(m_nIDDitta), registers::DayParam(m_stFrom, false),
                        registers::DayParam(m_stTo, true)});
    if (!st)
        return; // a query that fails leaves the list empty
    while (st->MoveNext() == S_OK) {
        const int row = list->InsertItem(list->GetItemCount(), registers::ColumnText(*st, 1));
        list->SetItemText(row, 1, registers::ColumnText(*st, 2));
        list->SetItemText(row, 2, registers::ColumnDate(*st, 3));
        list->SetItemText(row, 3, registers::ColumnText(*st, 4));
        list->SetItemData(row, static_cast<LPARAM>(st->GetInt(0)));
    }
}

bool CRegisterListView::OpenSideDocument(CListCtrl* list, int kind, int row)
{
    if (!list)
        return false;
    const LPARAM id = row >= 0 && row < list->GetItemCount() ? list->GetItemData(row) : 0;
    return SendToFrame(WM_RECORDOPEN, static_cast<WPARAM>(kind), id) > 0;
}
