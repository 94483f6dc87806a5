#include "tables/TableDialog.h"

#include "framework/BoundQuery.h"
#include "data/schema/SharedSchema.h"
#include "tables/DeletingInDraft.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "registers/CardSnapshot.h"
#include "ui/ListCtrl.h"
#include "ui/ToolBarLook.h"
#include "utl/Color.h"
#include "WritingWindows.h"
#include "db/ErrorInfo.h"
#include "db/RowLocks.h"
#include "db/Utf8.h"
#include "db/WorkKeeping.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cwchar>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>

namespace {

const wxColour kMask(192, 192, 192);

void DrawInsert(wxDC& dc)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0, 128, 0)));
    dc.DrawRectangle(6, 2, 4, 12);
    dc.DrawRectangle(2, 6, 12, 4);
}

void DrawDelete(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(192, 0, 0), 3));
    dc.DrawLine(3, 3, 13, 13);
    dc.DrawLine(13, 3, 3, 13);
}

void DrawSave(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(0, 0, 96)));
    dc.SetBrush(wxBrush(wxColour(0, 64, 160)));
    dc.DrawRectangle(2, 2, 12, 12);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(4, 3, 8, 5);
}

void DrawTable(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 2, 14, 12);
    dc.SetBrush(wxBrush(wxColour(0, 64, 160)));
    dc.DrawRectangle(1, 2, 14, 4);
    dc.DrawLine(1, 9, 15, 9);
    dc.DrawLine(6, 6, 6, 14);
}

void DrawRefresh(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(0, 128, 0), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawArc(13, 8, 3, 8, 8, 8);
    dc.SetBrush(wxBrush(wxColour(0, 128, 0)));
    const wxPoint head[3] = {{10, 5}, {15, 5}, {13, 10}};
    dc.DrawPolygon(3, head);
}

void DrawFind(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(64, 64, 64), 2));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawCircle(6, 6, 4);
    dc.SetPen(wxPen(wxColour(96, 64, 0), 3));
    dc.DrawLine(9, 9, 14, 14);
}

// A handset, and a mobile telephone: the call buttons beside the telephone fields.
void DrawPhone(wxDC& dc)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(32, 32, 32)));
    dc.DrawRoundedRectangle(1, 3, 14, 4, 2);
    dc.DrawRectangle(3, 7, 10, 7);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(6, 9, 4, 3);
}

void DrawMobile(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(32, 32, 32)));
    dc.SetBrush(wxBrush(wxColour(64, 64, 64)));
    dc.DrawRoundedRectangle(4, 1, 8, 14, 1);
    dc.SetBrush(wxBrush(wxColour(128, 192, 255)));
    dc.DrawRectangle(5, 3, 6, 6);
}

void DrawMail(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 3, 14, 10);
    dc.DrawLine(1, 3, 8, 9);
    dc.DrawLine(8, 9, 15, 3);
}

void DrawWeb(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(0, 64, 160)));
    dc.SetBrush(wxBrush(wxColour(128, 192, 255)));
    dc.DrawCircle(8, 8, 7);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawEllipse(5, 1, 7, 15);
    dc.DrawLine(1, 8, 15, 8);
    dc.DrawLine(8, 1, 8, 15);
}

} // namespace

wxBitmap GetTableToolImage(int image)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    switch (image) {
    case TTI_INSERT: DrawInsert(dc); break;
    case TTI_DELETE: DrawDelete(dc); break;
    case TTI_SAVE: DrawSave(dc); break;
    case TTI_TABLE: DrawTable(dc); break;
    case TTI_REFRESH: DrawRefresh(dc); break;
    case TTI_PHONE: DrawPhone(dc); break;
    case TTI_MOBILE: DrawMobile(dc); break;
    case TTI_MAIL: DrawMail(dc); break;
    case TTI_WEB: DrawWeb(dc); break;
    default: DrawFind(dc); break;
    }
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

wxToolBar* CreateFieldToolBar(wxWindow* parent, int id, const std::vector<TableTool>& tools)
{
    auto* toolbar = new wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                                  wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER | wxTB_NOALIGN);
    toolbar->SetToolBitmapSize(wxSize(16, 16));
    for (const TableTool& tool : tools)
        toolbar->AddTool(tool.id, wxString(), GetTableToolImage(tool.image), tool.tip);
    toolbar->Realize();
    ShowParentBackground(toolbar);
    // Its natural size from the start, as for the text toolbars: GTK squeezes the overflow
    // button of a toolbar left at the default size below its minimum height.
    toolbar->SetSize(toolbar->GetBestSize());
    return toolbar;
}

wxSizer* PlaceBesideField(wxWindow* field, wxToolBar* toolbar)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(field, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(toolbar, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    return row;
}

CTableDialog::CTableDialog(wxWindow* parent, int id, const wxString& title, int helpId, int helpMovie)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_nHelpId(helpId), m_nHelpMovie(helpMovie)
{
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_rowOdd = ToWxColour(AdjustColor(highlight, 95, 0));
    m_rowEven = ToWxColour(AdjustColor(highlight, 85, 0));
    m_rowText = ToWxColour(AdjustColor(highlight, -50, 0));
    m_refreshTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CTableDialog::OnTimer, this, m_refreshTimer.GetId());
    Bind(wxEVT_BUTTON, &CTableDialog::OnHelp, this, helpId);
    Bind(wxEVT_BUTTON, &CTableDialog::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &CTableDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        wxCommandEvent cancel;
        OnCancel(cancel);
    });
}

CTableDialog::~CTableDialog()
{
    m_refreshTimer.Stop();
    SaveWidths();
    m_header.UnsubclassWindow();
}

CListCtrl* CTableDialog::CreateList(int id, const wxSize& size, bool virtualRows,
                                    const std::vector<TableColumn>& columns)
{
    DWORD style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    if (virtualRows)
        style |= LVS_OWNERDATA;
    m_pList = new CListCtrl(this, id, wxDefaultPosition, size, style);
    m_columns = columns;
    CProfile& profile = GetAppProfile();
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_pList->InsertColumn(
            static_cast<int>(i), columns[i].title, LVCFMT_LEFT,
            std::max(columns[i].minimum, profile.GetProfileInt("Lists", columns[i].key, columns[i].width)));
    if (IsOlderDesktop())
        m_pList->SetBackgroundColour(m_rowOdd);
    m_pList->SetCellColourHook(
        [this](int nItem, int nSubItem, wxColour& text, wxColour& back) { return StripeColours(nItem, nSubItem, text, back); });
    Bind(wxEVT_LVN_ITEMCHANGED, &CTableDialog::OnItemChanged, this, id);
    // Enter in the list presses the default button, as in any dialog.
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER) {
            event.Skip();
            return;
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(FindWindow(wxID_OK));
        ProcessWindowEvent(ok);
    });
    return m_pList;
}

wxToolBar* CTableDialog::CreateToolBar(const std::vector<TableTool>& tools)
{
    m_pToolBar = new wxToolBar(this, IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_HORZ_TEXT | wxTB_NODIVIDER | wxTB_NOALIGN);
    m_pToolBar->SetToolBitmapSize(wxSize(16, 16));
    m_images = std::make_unique<wxImageList>(16, 16, true, 6);
    for (int i = TTI_INSERT; i <= TTI_FIND; ++i)
        m_images->Add(GetTableToolImage(i));
    for (const TableTool& tool : tools) {
        m_pToolBar->AddTool(tool.id, wxStripMenuCodes(tool.text), m_images->GetBitmap(tool.image), tool.tip);
        Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { OnTool(event.GetId()); }, tool.id);
    }
    m_pToolBar->Realize();
    return m_pToolBar;
}

wxSizer* CTableDialog::CreateButtons()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxBOTTOM, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    // Without the maker's site there is no page to open.
    buttons->Add(new wxButton(this, m_nHelpId, L"&Aiuto"))->GetWindow()->Enable(HasHelpVideos());
    column->Add(buttons, 0, wxALIGN_RIGHT);
    return column;
}

wxStaticText* CTableDialog::CreateCountText(int id)
{
    auto* count = new wxStaticText(this, id, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    const COLORREF infoBack = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    const COLORREF infoText = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    count->SetBackgroundColour(ToWxColour(AdjustColor(infoBack, 50, 0)));
    count->SetForegroundColour(ToWxColour(AdjustColor(infoText, 50, 0)));
    return count;
}

void CTableDialog::CreateAccelerators(const std::vector<wxAcceleratorEntry>& more, bool standard)
{
    std::vector<wxAcceleratorEntry> entries;
    if (standard) {
        entries.emplace_back(wxACCEL_CTRL, WXK_INSERT, ID_INSERISCI);
        entries.emplace_back(wxACCEL_CTRL, 'S', ID_SALVA);
        entries.emplace_back(wxACCEL_CTRL, WXK_DELETE, ID_ELIMINA);
    }
    entries.insert(entries.end(), more.begin(), more.end());
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
    // The accelerator's command comes as a menu event, whatever the button's state.
    for (const wxAcceleratorEntry& entry : entries)
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnTool(event.GetId()); }, entry.GetCommand());
}

void CTableDialog::AttachHeader(int column)
{
    m_header.SubclassWindow(m_pList->GetHeaderCtrl());
    m_header.SetAscending(column);
}

bool CTableDialog::StripeColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    COLORREF row = ToColorRef(nItem % 2 ? m_rowOdd : m_rowEven);
    if (m_bShadeSorted && m_header.GetSafeHwnd() && nSubItem < static_cast<int>(m_columns.size())) {
        const COLORREF shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        if (m_header.IsAscending(nSubItem))
            row = BlendColor(row, shadow, 80);
        else if (m_header.IsDescending(nSubItem))
            row = BlendColor(row, shadow, 70);
    }
    back = ToWxColour(row);
    text = m_rowText;
    return true;
}

int CTableDialog::CycleSort(int column)
{
    const int count = static_cast<int>(m_columns.size());
    if (column < 0 || column >= count || !m_header.GetSafeHwnd())
        return -1;
    for (int i = 0; i < count; ++i) {
        if (i != column)
            m_header.SetNothing(i);
        else if (m_header.IsAscending(i))
            m_header.SetDescending(i);
        else
            m_header.SetAscending(i);
    }
    return column;
}

void CTableDialog::SortKeepingSelection(int column, const std::function<void()>& refill)
{
    if (CycleSort(column) < 0)
        return;
    std::vector<LONG> selected;
    for (int row = GetSelected(); row >= 0; row = m_pList->GetNextItem(row, LVNI_SELECTED))
        selected.push_back(GetRowData(row));
    m_pList->SelectItem(-1);
    refill();
    for (LONG id : selected)
        Select(GetDataRow(id));
}

LONG CTableDialog::GetRowData(int nRow) const
{
    return m_pList->Rows().IsValid(nRow) ? static_cast<LONG>(m_pList->GetItemData(nRow)) : 0;
}

int CTableDialog::GetDataRow(LONG id) const
{
    for (int row = 0; id > 0 && row < m_pList->GetItemCount(); ++row)
        if (GetRowData(row) == id)
            return row;
    return -1;
}

int CTableDialog::SortedColumn(bool& ascending) const
{
    ascending = true;
    for (int i = 0; m_header.GetSafeHwnd() && i < static_cast<int>(m_columns.size()); ++i)
        if (!m_header.IsNothing(i)) {
            ascending = m_header.IsAscending(i);
            return i;
        }
    return -1;
}

int CTableDialog::GetSelected() const
{
    return m_pList->GetNextItem(-1, LVNI_SELECTED);
}

void CTableDialog::Select(int nRow)
{
    m_pList->SelectItem(nRow);
    if (nRow >= 0)
        m_pList->EnsureVisible(nRow, false);
}

void CTableDialog::EnableTools(bool enable)
{
    m_pToolBar->EnableTool(ID_SALVA, enable);
    m_pToolBar->EnableTool(ID_ELIMINA, enable);
}

void CTableDialog::SaveWidths()
{
    if (m_bWidthsSaved || !m_pList)
        return;
    m_bWidthsSaved = true;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        GetAppProfile().WriteProfileInt("Lists", m_columns[i].key,
                                        std::max(m_nMinStoredWidth, m_pList->GetColumnWidth(static_cast<int>(i))));
}

void CTableDialog::OnItemChanged(wxListEvent& event)
{
    event.Skip();
    if (m_bPending || !m_bArmed)
        return;
    m_bPending = true;
    m_refreshTimer.StartOnce(kRefreshMs);
}

void CTableDialog::OnTimer(wxTimerEvent&)
{
    FlushRefresh();
}

void CTableDialog::FlushRefresh()
{
    m_refreshTimer.Stop();
    m_bPending = false;
    // What the fields and the rows shown with them (a detail list, a tree) are filled from is kept
    // as shown, so that a change stored elsewhere before the user's own is asked about at OK.
    // The row is kept before the fields read it: a change stored elsewhere in between is asked
    // about, never taken for what the user saw.
    const db::CDraftTables::CShowing showing(m_session);
    if (m_pList)
        HoldShown(GetRowData(GetSelected()));
    OnRefresh();
    FieldsShown();
    if (const LONG key = m_pList ? GetRowData(GetSelected()) : 0; key > 0)
        m_shownNames.emplace(key, RowName(key));
}

wxString CTableDialog::ShownName(LONG key) const
{
    const auto shown = m_shownNames.find(key);
    return shown != m_shownNames.end() && !shown->second.empty() ? shown->second : RowName(key);
}

std::string CTableDialog::ListedTable() const
{
    const db::DraftSetup setup = DraftSetup();
    return setup.tables.size() == 1 ? setup.tables.front() : std::string();
}

const char* CTableDialog::ListedKey() const
{
    const std::string table = ListedTable();
    if (table.empty())
        return nullptr;
    if (const ChosenRow chosen = Chosen(); chosen.table && chosen.key && wxString(chosen.table) == table) {
        static std::mutex mutex;
        static std::map<std::string, std::string> keys;
        std::lock_guard lock(mutex);
        return keys.emplace(table, wxString(chosen.key).utf8_string()).first->second.c_str();
    }
    if (const shvw::WritingWindow* window = shvw::FindWritingWindow(typeid(*this)))
        for (const shvw::DeletedTable& deleted : window->deletes)
            if (deleted.table == table)
                return deleted.key.c_str();
    return nullptr;
}

void CTableDialog::HoldShown(LONG key)
{
    if (key <= 0)
        return;
    if (!HasDraft()) {
        // No draft compares at OK: the row is kept as read now, for WriteShown to compare.
        const std::string table = ListedTable();
        const char* column = ListedKey();
        db::RowImage row;
        if (!table.empty() && column && m_session.IsOpen() &&
            db::ReadRow(m_session, table.c_str(), column, key, db::RowLock::None, row) == S_OK)
            m_shownRows[key] = std::move(row);
        return;
    }
    const std::string table = ListedTable();
    // A row that cannot be kept aside is compared as the draft takes it over, as before.
    if (!table.empty())
        (void)db::CDraftTables::Shown(m_session, table, key);
    for (const db::DraftWatch& rows : ShownWith(key))
        (void)db::CDraftTables::Shown(m_session, rows);
}

wxString CTableDialog::RowName(LONG key) const
{
    const int row = m_pList ? GetDataRow(key) : -1;
    return row >= 0 ? m_pList->GetItemText(row, 0) : wxString();
}

HRESULT CTableDialog::StartTransaction()
{
    // A transaction already running is the caller's: the dialog works inside it and ends nothing.
    if (m_session.IsTransactionActive())
        return S_OK;
    // A draft keeps the shared file free while the user works: its transaction begins at OK.
    // Opened from a card that keeps its work in a draft, the dialog's draft is a level of the
    // card's: what it stores lands with the card, or goes with it. Where no draft can be kept
    // (another engine) the dialog works in a transaction of its own.
    if (const db::DraftSetup setup = DraftSetup();
        !setup.tables.empty() && db::KeepingOf(m_session) == db::WorkKeeping::Draft) {
        auto draft = std::make_unique<db::CDraftTables>(m_session);
        if (draft->Open(setup) == S_OK) {
            m_draft = std::move(draft);
            // The row the fields may show already, filled before the draft opened.
            if (m_pList)
                HoldShown(GetRowData(GetSelected()));
            return S_OK;
        }
    }
    const HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
    m_bTransaction = hr == S_OK;
    m_bWritten = false;
    return hr;
}

HRESULT CTableDialog::Attempt(const std::function<HRESULT()>& write, bool writes)
{
    // The transaction a lost connection took, not begun again then (the server away): begun now.
    if (m_bBeginAgain && !m_session.IsTransactionActive() && StartTransaction() == S_OK)
        m_bBeginAgain = false;
    // Once begun again, a write lost again is tried only on the user's Riprova.
    bool again = false;
    for (;;) {
        const HRESULT hr = saveretry::Run(m_session, this, write);
        if (hr == S_OK) {
            m_bWritten = m_bWritten || (writes && m_bTransaction);
            return hr;
        }
        // Refused by the write's own checks, which said why.
        if (hr == S_FALSE)
            return hr;
        // Only a connection lost under the dialog's own transaction is handled here: outside one
        // the loop above has offered Riprova already. In the transaction of the window that
        // opened the dialog, that window's work went with the server's transaction.
        if (!m_bTransaction || !db::IsConnectionLost(m_session.GetErrorRecords())) {
            saveretry::TellFailure(m_session, this, hr);
            return hr;
        }
        const bool hadWork = m_bWritten || !m_bOwnWritesOnly;
        m_bTransaction = false;
        m_session.Abort();
        if (hadWork) {
            // What the dialog wrote before went with the server's transaction.
            AfxMessageBox(saveretry::LostWorkMessage(), MB_OK | MB_ICONERROR, this);
            m_bBeginAgain = StartTransaction() != S_OK;
            return hr;
        }
        // Nothing of the dialog's was lost: the write is tried again in a transaction begun on
        // the connection opened again; while the server is away, the user chooses.
        m_bBeginAgain = true;
        if (again && !saveretry::AskRetry(this, saveretry::LostMessage()))
            return hr;
        HRESULT begun = StartTransaction();
        while (begun != S_OK && db::IsConnectionLost(m_session.GetErrorRecords())) {
            if (!saveretry::AskRetry(this, saveretry::LostMessage()))
                return hr;
            begun = StartTransaction();
        }
        m_bBeginAgain = begun != S_OK;
        if (begun != S_OK) {
            GetOleError(begun);
            return begun;
        }
        again = true;
    }
}

HRESULT CTableDialog::WriteShown(LONG key, const std::function<HRESULT()>& write)
{
    const auto shown = m_shownRows.find(key);
    const std::string table = ListedTable();
    const char* column = ListedKey();
    if (HasDraft() || shown == m_shownRows.end() || table.empty() || !column)
        return Write(write);
    for (;;) {
        bool changed = false;
        const HRESULT hr = Write([&] {
            // Held before it is compared, so that nothing comes between the comparison and the write.
            db::RowImage now;
            const HRESULT read = db::ReadRow(m_session, table.c_str(), column, key, db::RowLock::Update, now);
            if (read != S_OK)
                return FAILED(read) ? read : DB_E_DELETEDROW;
            changed = now != shown->second;
            return changed ? S_FALSE : write();
        });
        if (!changed) {
            if (hr == S_OK) {
                db::RowImage written;
                if (db::ReadRow(m_session, table.c_str(), column, key, db::RowLock::None, written) == S_OK)
                    shown->second = std::move(written);
            }
            return hr;
        }
        db::DraftOutcome elsewhere;
        elsewhere.changed[table].insert(key);
        if (AfxMessageBox(ChangedElsewhereQuestion(elsewhere), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
            return S_FALSE;
        // Written over: compared from now on with what the other workstation stored.
        if (db::ReadRow(m_session, table.c_str(), column, key, db::RowLock::None, shown->second) != S_OK) {
            m_shownRows.erase(shown);
            return Write(write);
        }
    }
}

HRESULT CTableDialog::CommitTransaction()
{
    if (!m_bTransaction)
        return S_OK;
    const HRESULT hr = m_session.Commit();
    if (hr == S_OK)
        m_bTransaction = false;
    return hr;
}

void CTableDialog::AbortTransaction()
{
    m_pendingDeletes.clear();
    if (m_draft) {
        // Inside a card's draft, as inside a card's transaction, what the dialog stored stays the
        // card's to keep or drop; only the deletes waiting for OK go.
        db::DraftOutcome kept;
        if (m_draft->IsNested() && m_draft->IsOpen())
            m_draft->WriteBack(kept);
        else if (m_draft->IsOpen())
            m_draft->Discard();
        m_draft.reset();
    }
    if (m_bTransaction) {
        m_bTransaction = false;
        m_bWritten = false;
        m_session.Abort();
    }
    DropCopies();
}

bool CTableDialog::IsDeletePending(LONG id) const
{
    return std::any_of(m_pendingDeletes.begin(), m_pendingDeletes.end(),
                       [id](const PendingDelete& pending) { return pending.id == id; });
}

namespace {

const wchar_t* const kDraftChangedElsewhere =
    L"Mentre la finestra era aperta, un'altra postazione ha modificato o eliminato gli stessi dati: salvando ora se "
    L"ne perderebbero le modifiche. Annullare e riaprire la finestra per lavorare sui dati aggiornati.";

wxString OthersNotStored(const wxString& button)
{
    return button.empty() ? wxString(L"Le altre modifiche non sono ancora state salvate: confermare di nuovo per salvarle.")
                          : L"Le altre modifiche non sono ancora state salvate: premere " + button + L" per salvarle.";
}

// A refused delete's line: its message, with the row's name in front unless it names it.
wxString UseLine(const wxString& name, const wxString& message)
{
    return message.Contains(name) ? message : name + L": " + message;
}

} // namespace

HRESULT DeletingInDraft(db::CSession& session, const std::function<HRESULT()>& change, db::DraftRows& deleted)
{
    deleted.clear();
    db::DraftRows before, after;
    HRESULT hr = db::CDraftTables::DeletedRows(session, before);
    if (SUCCEEDED(hr))
        hr = change();
    if (FAILED(hr))
        return hr;
    if (const HRESULT read = db::CDraftTables::DeletedRows(session, after); FAILED(read))
        return read;
    for (auto& [table, keys] : after) {
        const auto was = before.find(table);
        for (const std::int64_t key : keys)
            if (was == before.end() || !was->second.count(key))
                deleted[table].insert(key);
    }
    return hr;
}

namespace {

// The checks a delete in a draft passed, run again when the draft lands: a use stored meanwhile
// refuses the landing, and the delete is withdrawn. Only the checks, the row and what went with it
// are held.
db::DraftCheck UseCheckAtLanding(TableUseRecheck recheck, LONG id, const wxString& name, db::DraftRows deleted)
{
    db::DraftCheck check;
    check.deleted = deleted;
    check.run = [recheck = std::move(recheck), id, name, deleted = std::move(deleted)](
                    db::CSession& session, const db::DraftOutcome&, std::string& refusal) {
        wxString message;
        const HRESULT hr = recheck(session, id, name, deleted, message);
        if (hr == S_FALSE)
            refusal = UseLine(name, message).utf8_string();
        return hr;
    };
    return check;
}

// The checks UsesOf made, without the dialog's session: the queries and the company.
TableUseRecheck RecheckOf(const TableUseCheck& passed)
{
    return [uses = TableUseCheck{db::CSession(), passed.company, passed.uses}](
               db::CSession& session, LONG id, const wxString& name, const db::DraftRows&, wxString& message) {
        return uses.Find(session, id, name, message);
    };
}

// What a card's draft checks again for a delete the dialog hands it; none when it has nothing to.
TableUseRecheck RecheckOf(const TableDelete& what)
{
    if (what.recheck)
        return what.recheck;
    if (const TableUseCheck* uses = what.findUse.target<TableUseCheck>())
        return RecheckOf(*uses);
    return nullptr;
}

// The uses the list of writing windows gives for deletes of `table`, as checks with their
// messages: whatever a dialog's own checks look for, no row may be deleted while another names it.
// `withinCompany`: a use by a table of companies counts only within the company of the row (its
// first marker takes it), as the dialogs' own checks count them. Made once and kept for the
// process, as the checks hold their texts by pointer.
const std::vector<TableUse>& ListedUses(const wchar_t* table, shvw::WindowDatabase database, bool withinCompany)
{
    static std::mutex mutex;
    static std::map<std::tuple<std::wstring, shvw::WindowDatabase, bool>, std::vector<TableUse>> made;
    static std::deque<std::wstring> texts;
    std::lock_guard lock(mutex);
    const auto found = made.find({table, database, withinCompany});
    if (found != made.end())
        return found->second;
    std::vector<TableUse> uses;
    for (const shvw::UseOf& use : shvw::UsesAtLanding(wxString(table).utf8_string(), database)) {
        const std::wstring column = wxString::FromUTF8(use.column).ToStdWstring();
        const db::TableDef* user = shschema::FindTable(use.table);
        const bool scoped = withinCompany && user && user->Column("IDDitta");
        texts.push_back(L"SELECT " + column + L" FROM " + wxString::FromUTF8(use.table).ToStdWstring() + L" WHERE " +
                        (scoped ? L"IDDitta = ? AND " : L"") + column + L" = ?");
        const wchar_t* sql = texts.back().c_str();
        texts.push_back(L"%s in uso (" + wxString::FromUTF8(use.what).ToStdWstring() + L"), impossibile continuare!");
        uses.push_back({sql, texts.back().c_str(), !scoped});
    }
    return made.emplace(std::make_tuple(std::wstring(table), database, withinCompany), std::move(uses))
        .first->second;
}

// The company row `id` of a shared table belongs to; 0 when the table has none (or the row
// cannot be read).
LONG CompanyOf(const db::CSession& session, shvw::WindowDatabase database, const wchar_t* table, const wchar_t* key,
               LONG id)
{
    const db::TableDef* def = shschema::FindTable(wxString(table).utf8_string());
    if (database != shvw::WindowDatabase::Shared || !def || !def->Column("IDDitta") || !key)
        return 0;
    std::vector<LONG> company;
    const std::wstring sql = std::wstring(L"SELECT IDDitta FROM ") + table + L" WHERE " + key + L" = ?";
    db::CSession on = session; // a copy shares the connection
    return shvw::ReadIds(on, sql.c_str(), {id}, company) && !company.empty() ? company.front() : 0;
}

// The checks the list gives for a delete of row `id` of `table`.
TableUseCheck ListedUseCheck(const db::CSession& session, shvw::WindowDatabase database, const wchar_t* table,
                             const wchar_t* key, LONG id)
{
    const LONG company = CompanyOf(session, database, table, key, id);
    return TableUseCheck{session, company, ListedUses(table, database, company > 0)};
}

// A delete's own checks followed by those the list gives for its table, at the click and again
// where the work lands.
TableDelete WithListedUses(const TableDelete& what, LONG id, const db::CSession& session,
                           shvw::WindowDatabase database)
{
    TableUseCheck uses = ListedUseCheck(session, database, what.table, what.key, id);
    if (uses.uses.empty())
        return what;
    TableDelete checked = what;
    checked.findUse = [own = what.findUse, uses](LONG key, const wxString& name, wxString& message) mutable {
        const HRESULT hr = own ? own(key, name, message) : S_OK;
        return hr != S_OK ? hr : uses(key, name, message);
    };
    checked.recheck = [own = RecheckOf(what), listed = TableUseCheck{db::CSession(), uses.company, uses.uses}](
                          db::CSession& on, LONG key, const wxString& name, const db::DraftRows& deleted,
                          wxString& message) {
        const HRESULT hr = own ? own(on, key, name, deleted, message) : S_OK;
        return hr != S_OK ? hr : listed.Find(on, key, name, message);
    };
    return checked;
}

} // namespace

wxString CTableDialog::ChangedElsewhereQuestion(const db::DraftOutcome& landed) const
{
    // The rows the list shows by their names, the first named and the others counted.
    const wxString listed = wxString::FromUTF8(ListedTable());
    wxString first;
    std::size_t rows = 0;
    for (const auto& [table, keys] : landed.changed) {
        rows += keys.size();
        if (first.empty() && !listed.empty() && listed.IsSameAs(wxString::FromUTF8(table), false))
            for (const std::int64_t key : keys)
                if (first.empty())
                    first = ShownName(static_cast<LONG>(key));
    }
    // Only details changed: the listed row they belong to.
    if (first.empty() && !listed.empty())
        for (const auto& [table, keys] : landed.owners)
            if (listed.IsSameAs(wxString::FromUTF8(table), false))
                for (const std::int64_t key : keys)
                    if (first.empty())
                        first = ShownName(static_cast<LONG>(key));
    wxString record = first.empty() ? wxString(L"un dato della finestra") : L"il dato «" + first + L"»";
    if (!first.empty() && rows > 1)
        record += wxString::Format(L" (con altri %zu)", rows - 1);
    return registers::ChangedElsewhereQuestion(record, L"finestra");
}

namespace {

// The changed rows of a landing less those deleted in the file.
db::DraftOutcome Modified(const db::DraftOutcome& landed)
{
    db::DraftOutcome modified = landed;
    for (const auto& [table, keys] : landed.deleted) {
        auto& changed = modified.changed[table];
        for (const std::int64_t key : keys)
            changed.erase(key);
        if (changed.empty())
            modified.changed.erase(table);
    }
    modified.deleted.clear();
    return modified;
}

} // namespace

wxString CTableDialog::DeletedElsewhereQuestion(const db::DraftOutcome& landed) const
{
    const wxString listed = wxString::FromUTF8(ListedTable());
    wxString first;
    std::size_t rows = 0;
    for (const auto& [table, keys] : landed.deleted) {
        rows += keys.size();
        if (listed.IsSameAs(wxString::FromUTF8(table), false))
            for (const std::int64_t key : keys)
                if (first.empty())
                    first = ShownName(static_cast<LONG>(key));
    }
    wxString record = first.empty() ? wxString(L"Un dato della finestra") : L"Il dato «" + first + L"»";
    if (!first.empty() && rows > 1)
        record += wxString::Format(L" (con altri %zu)", rows - 1);
    return record + L" è stato eliminato in un'altra postazione dopo l'apertura della finestra. Salvarlo di nuovo con i "
                    L"dati della finestra? Scegliere No per lasciarlo eliminato.";
}

wxString LandingRefusal(const db::DraftOutcome& outcome, const wxString& button)
{
    wxString text = wxString::FromUTF8(outcome.refusal);
    if (outcome.withdrawn)
        text += L"\n\n" + OthersNotStored(button);
    return text;
}

CTableDialog::Landing CTableDialog::LandChanges()
{
    LandingState state;
    // A level's deletes go into the card's draft: what they were checked for is checked again
    // when the card lands, once this landing has committed.
    state.nested = m_draft && m_draft->IsNested();
    // On a server, a transaction of the dialog's that holds nothing yet is begun with each attempt:
    // one a lost connection took is begun again on the connection opened again (Riprova while the
    // server is away), never told as work lost.
    state.fresh = m_bOwnWritesOnly && m_bTransaction && !m_bWritten &&
                  db::KeepingOf(m_session) == db::WorkKeeping::ServerTransaction;
    if (state.fresh) {
        m_bTransaction = false;
        m_session.Abort();
    }
    // The dialog's own draft takes the deletes waiting for OK before it lands, so that their rows
    // are compared with what the user was shown: a row changed elsewhere meanwhile is asked about,
    // never deleted unasked.
    state.deletesInDraft = HasDraft() && !state.nested;
    saveretry::SheetFinish steps;
    // First, outside the attempt's savepoint: what holds the database for the attempt.
    steps.begin = [&] { return BeginLanding(state); };
    // Once an attempt did not store: what begin took is given back, nothing left held.
    steps.undo = [&] { UndoLanding(state); };
    // Before the checks: the draft lands first, so that they see its rows with stored keys.
    steps.prepare = [&](wxString& refusal) { return PrepareLanding(state, refusal); };
    steps.pages = [] { return true; };
    // After the draft: the deletes and the chosen rows, checked with the file held.
    steps.store = [&](bool&, wxString& refusal) { return StoreLanding(state, refusal); };
    // After a refusal was told: the list shows what stays.
    steps.refused = [&] { OnLandingRefused(state); };
    int answer = CPropSheetEx::kFinishStay;
    for (;;) {
        state.askOver = false;
        answer = saveretry::FinishSheet(m_session, this, steps);
        if (answer != CPropSheetEx::kFinishStay || !state.askOver)
            break;
        // Asked once the attempt is undone and nothing is held; Yes tries the whole again.
        if (!AskWriteOver())
            return Landing::Stay;
        state.writeOver = true;
    }
    return EndLanding(state, answer);
}

HRESULT CTableDialog::BeginLanding(LandingState& state)
{
    if (state.fresh)
        return StartTransaction();
    // With a draft the transaction, and with it the file's write lock, lasts one attempt.
    state.begun = HasDraft() && !m_session.IsTransactionActive();
    return state.begun ? m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) : S_OK;
}

void CTableDialog::UndoLanding(LandingState& state)
{
    if (state.fresh && m_bTransaction) {
        m_bTransaction = false;
        m_session.Abort();
    }
    if (state.begun && m_session.IsTransactionActive())
        m_session.Abort(); // which brings the draft back as the user left it
    state.begun = false;
    // Less what a refused check withdrew, as the next OK will store it.
    if (state.withdrawn && HasDraft() && FAILED(db::CDraftTables::Withdraw(m_session)))
        GetOleError(E_FAIL);
}

LONG CTableDialog::PendingKey(const PendingDelete& pending) const
{
    return StoredKey(wxString(pending.what.table).utf8_string().c_str(), pending.id);
}

HRESULT CTableDialog::FindPendingUses(LandingState& state, bool inDraft, wxString& lines)
{
    for (const PendingDelete& pending : m_pendingDeletes) {
        const LONG key = inDraft ? pending.id : PendingKey(pending);
        // The row locked first, so that no other workstation changes it between the check and
        // the delete, unless the transaction holds the whole database already (or the draft's
        // landing holds the file).
        if (!inDraft) {
            const HRESULT held = db::HoldRow(m_session, db::ToUtf8(pending.what.table).c_str(),
                                             db::ToUtf8(pending.what.key).c_str(), key);
            if (FAILED(held))
                return held;
            if (held == S_FALSE)
                continue; // gone meanwhile: nothing left to delete
        }
        wxString message;
        const HRESULT hr = pending.what.findUse(key, pending.name, message);
        if (FAILED(hr))
            return hr;
        if (hr == S_FALSE) {
            state.refused.push_back(pending.id);
            lines += UseLine(pending.name, message) + L"\n";
        }
    }
    return S_OK;
}

HRESULT CTableDialog::PrepareLanding(LandingState& state, wxString& refusal)
{
    if (!HasDraft())
        return S_OK;
    if (state.deletesInDraft) {
        // Their uses first, with the file held and the rows still there (a check may look
        // through what goes with the row): a row used meanwhile is refused, the rest waits.
        state.refused.clear();
        wxString lines;
        if (const HRESULT hr = FindPendingUses(state, true, lines); FAILED(hr))
            return hr;
        if (!state.refused.empty()) {
            refusal = lines + L"\n" + OthersNotStored(L"OK");
            return S_FALSE;
        }
        for (const PendingDelete& pending : m_pendingDeletes)
            if (const HRESULT hr = pending.what.remove(pending.id); FAILED(hr))
                return hr;
    }
    db::DraftOutcome& outcome = m_landed;
    outcome = {};
    const HRESULT hr = m_draft->WriteBack(outcome, state.writeOver);
    if (hr == S_FALSE) {
        state.withdrawn = outcome.withdrawn;
        // The rows another workstation changed are asked about once nothing is held.
        state.askOver = outcome.refusal.empty() && !outcome.changed.empty();
        if (!state.askOver)
            refusal = outcome.refusal.empty() ? wxString(kDraftChangedElsewhere) : LandingRefusal(outcome);
        return S_FALSE;
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CTableDialog::RunPendingDeletes(LandingState& state)
{
    for (const PendingDelete& pending : m_pendingDeletes) {
        const LONG key = PendingKey(pending);
        TableUseRecheck recheck = state.nested ? RecheckOf(pending.what) : nullptr;
        if (!recheck) {
            if (const HRESULT hr = pending.what.remove(key); FAILED(hr))
                return hr;
            continue;
        }
        db::DraftRows deleted;
        if (const HRESULT hr = DeletingInDraft(m_session, [&] { return pending.what.remove(key); }, deleted);
            FAILED(hr))
            return hr;
        if (!deleted.empty())
            state.atCardLanding.push_back(UseCheckAtLanding(std::move(recheck), key, pending.name, std::move(deleted)));
    }
    return S_OK;
}

HRESULT CTableDialog::CheckChosenRow(LandingState& state, const ChosenRow& chosen, wxString name, bool listed,
                                     wxString& refusal)
{
    if (!chosen.table || !chosen.key || chosen.id <= 0)
        return S_OK;
    const LONG key = StoredKey(wxString(chosen.table).utf8_string().c_str(), chosen.id);
    const std::wstring sql = std::wstring(L"SELECT ") + chosen.key + L" FROM " + chosen.table + L" WHERE " +
                             chosen.key + L" = ?";
    std::vector<LONG> found;
    if (!shvw::ReadIds(m_session, sql.c_str(), {key}, found))
        return m_session.Failed(E_FAIL);
    if (!found.empty())
        return S_OK;
    state.chosenGone = true;
    if (listed)
        name = ShownName(chosen.id);
    refusal = (name.empty() ? wxString(L"Il dato scelto") : L"Il dato «" + name + L"»") +
              L" è stato eliminato in un'altra postazione dopo l'apertura della finestra: sceglierne un altro.";
    return S_FALSE;
}

HRESULT CTableDialog::StoreLanding(LandingState& state, wxString& refusal)
{
    state.refused.clear();
    state.atCardLanding.clear();
    wxString lines;
    // The deletes done at once first: a row used meanwhile goes back once this attempt is
    // given back.
    state.putBack.clear();
    const HRESULT done = RecheckDoneDeletes(lines, state.putBack);
    if (FAILED(done))
        return done;
    // Those waiting for OK next, unless the draft took them: checked and written with it.
    if (!state.deletesInDraft)
        if (const HRESULT hr = FindPendingUses(state, false, lines); FAILED(hr))
            return hr;
    if (!state.refused.empty() || done == S_FALSE) {
        refusal = lines + L"\n" + OthersNotStored(L"OK");
        return S_FALSE;
    }
    // Run only once every check passed: a refusal leaves them all waiting.
    if (!state.deletesInDraft)
        if (const HRESULT hr = RunPendingDeletes(state); FAILED(hr))
            return hr;
    // The chosen rows last, read with the file held: one deleted elsewhere is never handed back.
    state.chosenGone = false;
    // Chosen's row is named as the list showed it, the other by the name the dialog gives.
    if (const HRESULT hr = CheckChosenRow(state, Chosen(), wxString(), true, refusal); hr != S_OK)
        return hr;
    wxString alsoName;
    const ChosenRow also = AlsoChosen(alsoName);
    return CheckChosenRow(state, also, alsoName, false, refusal);
}

void CTableDialog::OnLandingRefused(LandingState& state)
{
    // The rows now in use stay; the other deletes wait for the next OK.
    m_pendingDeletes.erase(std::remove_if(m_pendingDeletes.begin(), m_pendingDeletes.end(),
                                          [&](const PendingDelete& pending) {
                                              return std::find(state.refused.begin(), state.refused.end(),
                                                               pending.id) != state.refused.end();
                                          }),
                           m_pendingDeletes.end());
    if (!state.putBack.empty())
        if (const HRESULT hr = PutBack(state.putBack); FAILED(hr))
            GetOleError(hr);
    if (!state.refused.empty() || state.withdrawn || !state.putBack.empty() || state.chosenGone)
        OnDeletesRefused();
}

bool CTableDialog::AskWriteOver()
{
    const db::DraftOutcome modified = Modified(m_landed);
    if (!m_landed.deleted.empty()) {
        // Rows the user changed and another workstation deleted: written again, or left deleted
        // (the draft gives them up, the list shows the rows as stored) with the rest still to
        // be stored at the next OK.
        if (AfxMessageBox(DeletedElsewhereQuestion(m_landed), MB_YESNO | MB_ICONQUESTION, this) != IDYES) {
            if (const HRESULT hr = db::CDraftTables::Forget(m_session, m_landed.deleted); FAILED(hr))
                GetOleError(hr);
            OnDeletesRefused();
            return false;
        }
    }
    // No keeps the dialog as the user left it, nothing written.
    return modified.changed.empty() ||
           AfxMessageBox(ChangedElsewhereQuestion(modified), MB_YESNO | MB_ICONQUESTION, this) == IDYES;
}

CTableDialog::Landing CTableDialog::EndLanding(LandingState& state, int answer)
{
    if (answer == CPropSheetEx::kFinishStay) {
        // The dialog goes on in a transaction of its own, as it was opened.
        if (state.fresh && !m_bTransaction)
            m_bBeginAgain = StartTransaction() != S_OK;
        return Landing::Stay;
    }
    if (answer != CPropSheetEx::kFinishClose)
        return Landing::Failed;
    if (state.begun) {
        // The draft's short transaction: a commit that fails brings the draft back whole, for the
        // caller to discard as after any failed commit.
        const HRESULT hr = m_session.Commit();
        if (hr != S_OK) {
            GetOleError(hr);
            if (m_session.IsTransactionActive())
                m_session.Abort();
            return Landing::Failed;
        }
        // The level's deletes are checked again when the card lands, now that they are its work.
        for (db::DraftCheck& check : state.atCardLanding)
            if (const HRESULT added = db::CDraftTables::AddCheck(m_session, std::move(check)); FAILED(added))
                GetOleError(added);
        m_draft.reset();
        OnLanded();
    }
    m_pendingDeletes.clear();
    const HRESULT hr = CommitTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        return Landing::Failed;
    }
    DropCopies();
    return Landing::Done;
}

void CTableDialog::ForgetEndedTransaction()
{
    if (m_bTransaction && !m_session.IsTransactionActive())
        m_bTransaction = false;
}

bool CTableDialog::CheckRequired(wxTextCtrl* edit)
{
    if (!edit->GetValue().empty())
        return true;
    AfxMessageBox(L"Il campo non può avere valore nullo!", MB_OK | MB_ICONINFORMATION, this);
    edit->SetFocus();
    return false;
}

bool CTableDialog::IsUsedBy(LONG id, const wxString& name, const std::vector<TableUse>& uses)
{
    return IsUsedBy(0, id, name, uses);
}

bool CTableDialog::IsUsedBy(LONG company, LONG id, const wxString& name, const std::vector<TableUse>& uses)
{
    m_passed.reset();
    TableUseCheck check = UsesOf(company, uses);
    wxString message;
    // A failure is told by Read.
    const HRESULT hr = Read([&] { return check(id, name, message); });
    if (hr == S_FALSE)
        AfxMessageBox(message, MB_OK, this);
    else if (hr == S_OK)
        m_passed.reset(new PassedUses{id, name, std::move(check)});
    return hr != S_OK;
}

HRESULT TableUseCheck::Find(db::CSession& on, LONG id, const wxString& name, wxString& message) const
{
    for (const TableUse& use : uses) {
        const auto markers = std::count(use.sql, use.sql + wcslen(use.sql), L'?');
        std::vector<SqlParam> params(static_cast<std::size_t>(markers), SqlParam(id));
        if (company > 0 && !params.empty() && !use.keyOnly)
            params.front() = company;
        shvw::CBoundQuery query;
        const HRESULT hr = shvw::OpenBound(query, on, use.sql, params);
        if (hr != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
        const bool used = query.MoveFirst() == S_OK;
        query.Close();
        if (used) {
            const wxString text(use.message);
            message = text.Contains(L"%s") ? wxString::Format(text, name) : text;
            return S_FALSE;
        }
    }
    return S_OK;
}

TableUseCheck CTableDialog::UsesOf(LONG company, std::vector<TableUse> uses) const
{
    return TableUseCheck{m_session, company, std::move(uses)};
}

bool CTableDialog::DeleteAtOk(LONG id, const wxString& name, const wxString& question, const TableDelete& delete_)
{
    const shvw::WritingWindow* listed = shvw::FindWritingWindow(typeid(*this));
    const TableDelete what =
        ChecksListedUses()
            ? WithListedUses(delete_, id, m_session, listed ? listed->database : shvw::WindowDatabase::Shared)
            : delete_;
    wxString message;
    // A failure is told by Read.
    const HRESULT hr = Read([&] { return what.findUse(id, name, message); });
    if (hr != S_OK && hr != S_FALSE)
        return false;
    if (hr == S_FALSE) {
        AfxMessageBox(message, MB_OK, this);
        return false;
    }
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return false;
    m_pendingDeletes.push_back({id, name, what});
    return true;
}

bool CTableDialog::ConfirmDelete(const wxString& question, const wchar_t* table, const wchar_t* key, LONG id)
{
    std::unique_ptr<PassedUses> passed = std::move(m_passed);
    if (!PassListedUses(table, key, id, passed))
        return false;
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return false;
    const std::wstring sql = std::wstring(L"DELETE FROM ") + table + L" WHERE " + key + L" = ?";
    const auto remove = [&] { return shvw::ExecuteBound(m_session, sql.c_str(), {id}); };
    // Another workstation may use the row until the work lands: the checks it passed go with the
    // delete, to run again in a draft's landing or at the transaction's OK.
    const bool checked = passed && passed->id == id;
    db::DraftRows deleted;
    if (Write([&] {
            deleted.clear();
            HRESULT hr = S_OK;
            if (checked && HasDraft())
                hr = DeletingInDraft(m_session, remove, deleted);
            else if (checked && m_bTransaction)
                hr = DeleteKeepingCopy(table, key, id, *passed);
            else
                hr = remove();
            // Only a write's own checks refuse: no other result passes for a refusal.
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK)
        return false;
    if (!deleted.empty())
        if (const HRESULT added =
                db::CDraftTables::AddCheck(m_session, UseCheckAtLanding(RecheckOf(passed->uses), id, passed->name,
                                                                         std::move(deleted)));
            FAILED(added))
            GetOleError(added);
    return true;
}

bool CTableDialog::PassListedUses(const wchar_t* table, const wchar_t* key, LONG id,
                                  std::unique_ptr<PassedUses>& passed)
{
    if (!ChecksListedUses())
        return true;
    const shvw::WritingWindow* window = shvw::FindWritingWindow(typeid(*this));
    TableUseCheck check =
        ListedUseCheck(m_session, window ? window->database : shvw::WindowDatabase::Shared, table, key, id);
    if (check.uses.empty())
        return true;
    if (!passed || passed->id != id) {
        wxString name = ShownName(id);
        passed.reset(new PassedUses{id, name.empty() ? RowName(id) : name, UsesOf(0, {})});
    }
    wxString message;
    // A failure is told by Read.
    const HRESULT hr = Read([&] { return check(id, passed->name, message); });
    if (hr == S_FALSE)
        AfxMessageBox(message, MB_OK, this);
    if (hr != S_OK)
        return false;
    // Checked again where the work lands, after the dialog's own, within one company or none.
    TableUseCheck& uses = passed->uses;
    if (uses.uses.empty())
        uses.company = check.company;
    if (uses.company == check.company) {
        uses.uses.insert(uses.uses.end(), check.uses.begin(), check.uses.end());
    } else {
        // The dialog's own checks count within another company than the row's: the listed ones
        // go in the form that takes the key alone.
        const std::vector<TableUse>& global =
            ListedUses(table, window ? window->database : shvw::WindowDatabase::Shared, false);
        uses.uses.insert(uses.uses.end(), global.begin(), global.end());
    }
    return true;
}

HRESULT CTableDialog::DeleteKeepingCopy(const wchar_t* table, const wchar_t* key, LONG id, PassedUses& passed)
{
    // Named per process, so that no two dialogs on one connection share a copy.
    static int copies = 0;
    const std::wstring copy = L"DeletedRow" + std::to_wstring(++copies);
    const std::wstring where = std::wstring(L" WHERE ") + key + L" = ?";
    HRESULT hr = m_session.Execute((L"CREATE TEMPORARY TABLE " + copy + L" AS SELECT * FROM " + table + L" WHERE 1 = 0").c_str());
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    m_copies.push_back(copy);
    hr = shvw::ExecuteBound(m_session, (L"INSERT INTO " + copy + L" SELECT * FROM " + table + where).c_str(), {id});
    if (hr == S_OK)
        hr = shvw::ExecuteBound(m_session, (std::wstring(L"DELETE FROM ") + table + where).c_str(), {id});
    if (hr != S_OK)
        return hr;
    m_doneDeletes.push_back({id, passed.name, std::move(passed.uses), table, copy});
    return S_OK;
}

HRESULT CTableDialog::RecheckDoneDeletes(wxString& lines, std::vector<LONG>& used)
{
    for (const DoneDelete& done : m_doneDeletes) {
        wxString message;
        const HRESULT hr = done.uses.Find(m_session, done.id, done.name, message);
        if (FAILED(hr))
            return hr;
        if (hr == S_FALSE) {
            lines += UseLine(done.name, message) + L"\n";
            used.push_back(done.id);
        }
    }
    return used.empty() ? S_OK : S_FALSE;
}

HRESULT CTableDialog::PutBack(const std::vector<LONG>& used)
{
    for (auto done = m_doneDeletes.begin(); done != m_doneDeletes.end();) {
        if (std::find(used.begin(), used.end(), done->id) == used.end()) {
            ++done;
            continue;
        }
        // The row comes back as it was, with its key.
        if (const HRESULT hr = m_session.Execute((L"INSERT INTO " + done->table + L" SELECT * FROM " + done->copy).c_str());
            FAILED(hr))
            return hr;
        done = m_doneDeletes.erase(done);
    }
    return S_OK;
}

void CTableDialog::DropCopies()
{
    m_doneDeletes.clear();
    // After the transaction: a copy the server dropped with a rollback is no longer there.
    for (const std::wstring& copy : m_copies)
        m_session.Execute(((m_session.GetEngine() == db::Engine::MariaDB ? L"DROP TEMPORARY TABLE IF EXISTS "
                                                                         : L"DROP TABLE IF EXISTS ") +
                           copy)
                              .c_str());
    m_copies.clear();
}

int CTableDialog::DeleteSelectedAtOk(int nameColumn, const wchar_t* question, const TableDelete& what)
{
    shvw::CWaitCursor wait;
    const int row = GetSelected();
    if (row < 0)
        return -1;
    const wxString name = m_pList->GetItemText(row, nameColumn);
    return DeleteAtOk(GetRowData(row), name, wxString::Format(question, name), what) ? row : -1;
}

void CTableDialog::SelectAfterDelete(int count)
{
    const int selected = GetSelected();
    if (count > 0 && (selected < 0 || selected >= count))
        Select(count - 1);
    FlushRefresh();
}

LONG CTableDialog::RemoveDeletedRow(int nRow)
{
    const bool armed = m_bArmed;
    m_bArmed = false;
    m_pList->DeleteItem(nRow);
    LONG id = 0;
    if (m_pList->GetItemCount() > 0) {
        const int next = nRow > 0 ? nRow - 1 : 0;
        id = GetRowData(next);
        Select(next);
    }
    m_bArmed = armed;
    return id;
}

bool CTableDialog::DeleteSelectedRow(int nameColumn, const wchar_t* question, const wchar_t* table, const wchar_t* key,
                                     const std::function<bool(LONG, const wxString&)>& isUsed, LONG& current)
{
    shvw::CWaitCursor wait;
    const int row = GetSelected();
    if (row < 0)
        return false;
    const LONG id = GetRowData(row);
    const wxString name = m_pList->GetItemText(row, nameColumn);
    if (isUsed(id, name) || !ConfirmDelete(wxString::Format(question, name), table, key, id))
        return false;
    current = RemoveDeletedRow(row);
    return true;
}

int CTableDialog::ListRow(int nRow)
{
    if (nRow >= m_pList->GetItemCount())
        m_pList->InsertItem(nRow, wxString());
    return nRow;
}

void CTableDialog::EndRefill(int count, LONG current)
{
    for (int row = m_pList->GetItemCount() - 1; row >= count; --row)
        m_pList->DeleteItem(row);
    m_bArmed = true;
    const int row = GetDataRow(current);
    if (row >= 0)
        Select(row);
    else if (count > 0)
        Select(0);
}

void CTableDialog::CommitAndClose()
{
    switch (LandChanges()) {
    case Landing::Stay: return;
    case Landing::Failed:
        // What the failed landing left running is taken back, not left to no one.
        ForgetEndedTransaction();
        AbortTransaction();
        OnCancelled();
        SaveWidths();
        EndModal(wxID_CANCEL);
        return;
    case Landing::Done: break;
    }
    SaveWidths();
    EndModal(wxID_OK);
}

void CTableDialog::OnCancel(wxCommandEvent&)
{
    OnCancelled();
    AbortTransaction();
    SaveWidths();
    EndModal(wxID_CANCEL);
}

void CTableDialog::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(m_nHelpMovie);
}
