/*
 * Shows one company's accounts as a tree with columns and answers the frame's record messages.
 * Create binds the messages; OnInitialUpdate then adds the placeholder, images, columns and rows.
 * FillConti reads the chart in one query, groups the rows by parent and lets FillLevel build
 * m_tree along with the maps keyed by account id and by item. Those maps and m_pSelected hold
 * plain pointers into m_tree, so they must be cleared before items are deleted. After the set of
 * shown rows changes, the window needs UpdateRowCount and RefreshAll.
 */
#include "accounting/ContiView.h"

#include "accounting/ContiWnd.h"
#include "data/ContiSet.h"

#include "HelpVideo.h"
#include "MemDCEx.h"
#include "ViewProtocol.h"
#include "utl/Color.h"
#include "utl/Format.h"
#include "win/currency.h"
#include "win/message.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <set>
#include <unordered_map>

// Registers the class with wxWidgets' run-time class information so that a view can be created
// from it, which requires a default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CContiView, wxView);

namespace {

// The placeholders stand for company, parent and type, in that order.
constexpr wchar_t kFigli[] = L"SELECT Codice, Descrizione, IDConto, IDDitta, IDMastro, Nome, Tipo, Dare, Avere, Saldo, Type "
                             L"FROM Conti WHERE IDDitta = ? AND IDMastro = ? AND Type = ? ORDER BY Codice";

// The whole tree of one company: each parent's accounts together, in the order of kFigli.
class CChartAccessor : public ANAGRAFICHE::_CContiSetAccessor {
public:
    // Sorting by IDMastro first is what lets FillConti describe a parent's accounts as one
    // unbroken range of rows.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Codice, Descrizione, IDConto, IDDitta, IDMastro, Nome, Tipo, Dare, Avere, Saldo, Type "
                   L"FROM Conti WHERE IDDitta = ? AND Type = ? ORDER BY IDMastro, Codice";
        return S_OK;
    }
    // Parameters are matched by position: company first, then type, as in the command's WHERE
    // clause.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(m_TypeParam);
    }
};
using CChartSet = db::CCommand<db::CAccessor<CChartAccessor>>;

// Titles of column 0; modes 3, 4 and 5 share the last one.
const wchar_t* const kTitles[] = {L"Conto", L"Centro di Costo", L"Riclassificazione"};
// Used for a column whose width is not in the profile yet.
const int kDefaultWidths[] = {150, 100, 200, 100, 100, 100};
const wxString kOtherTitles[] = {"Codice", "Descrizione", "Dare", "Avere", "Saldo"};

wxColour Sys(wxSystemColour colour)
{
    return wxSystemSettings::GetColour(colour);
}

// A column that is NULL or could not be read gives an empty text instead of whatever its buffer
// holds.
template <std::size_t N>
wxString Text(const wchar_t (&buffer)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(buffer) : wxString();
}

// An amount without a valid status is formatted as zero.
wxString Amount(const CURRENCY& amount, DBSTATUS status)
{
    return FormatCurrency(COleCurrency(status == DBSTATUS_S_OK ? amount : CURRENCY{}), wxString());
}

// The icons: eleven 16 x 16 images; 1, 4, 7 a hierarchy (a folder) and 2, 5, 8 a single record
// (a sheet) in blue, green and red; the others are empty.
wxBitmap Icon(int index)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    const wxColour colours[] = {wxColour(40, 90, 200), wxColour(30, 150, 60), wxColour(200, 40, 40)};
    // Index 4 gives (4 - 1) / 3 = 1, green, and 4 % 3 = 1, the folder; index 5 is green as well,
    // but drawn as a sheet.
    if (index >= 1 && index <= 8 && index % 3 != 0) {
        const wxColour& colour = colours[(index - 1) / 3];
        dc.SetPen(wxPen(colour.ChangeLightness(60)));
        dc.SetBrush(wxBrush(colour));
        if (index % 3 == 1) {
            dc.DrawRectangle(1, 3, 6, 3);
            dc.DrawRectangle(1, 5, 14, 9);
        } else {
            dc.SetBrush(wxBrush(colour.ChangeLightness(170)));
            dc.DrawRectangle(3, 1, 10, 14);
            dc.SetPen(wxPen(colour));
            for (int y = 4; y <= 11; y += 3)
                dc.DrawLine(5, y, 11, y);
        }
    }
    // The bitmap has to leave the memory DC before a mask is made from it.
    dc.SelectObject(wxNullBitmap);
    // The grey that filled the background becomes transparent, so no icon may use that grey
    // itself. The bitmap takes ownership of the mask.
    bitmap.SetMask(new wxMask(bitmap, wxColour(192, 192, 192)));
    return bitmap;
}

// Glyph 0 a right-pointing triangle (collapsed), 1 a down-pointing one (expanded).
wxBitmap Glyph(bool expanded)
{
    // The size matches conti::kGlyphSize, the area in which InGlyph accepts a click.
    wxBitmap bitmap(12, 12, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    dc.SetBrush(wxBrush(wxColour(64, 64, 64)));
    const wxPoint right[] = {{4, 2}, {8, 6}, {4, 10}};
    const wxPoint down[] = {{2, 4}, {10, 4}, {6, 8}};
    dc.DrawPolygon(3, expanded ? down : right);
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, wxColour(192, 192, 192)));
    return bitmap;
}

} // namespace

// If the window is already gone, OnClose or the destroy handler bound in Create has saved the
// widths.
CContiView::~CContiView()
{
    if (m_pWnd) {
        WriteWidths();
        m_pWnd->Destroy();
        m_pWnd = nullptr;
    }
}

bool CContiView::Create(wxWindow* parent)
{
    // A second call must not bind the handlers again, or a message would find two of them.
    if (m_pWnd)
        return true;
    m_pWnd = new CContiWnd(parent, *this);
    // The 16-pixel icons are drawn one pixel below the row's top, so 18 pixels hold them even with
    // a small font.
    m_nRowHeight = std::max(18, m_pWnd->GetCharHeight() + 4);
    // A window destroyed with its parent leaves the view without one; the widths are kept first.
    m_pWnd->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        // Destroy events of child windows propagate up to this handler too, so the source is
        // checked before the pointer is dropped.
        if (event.GetEventObject() == m_pWnd) {
            WriteWidths();
            m_pWnd = nullptr;
        }
        event.Skip();
    });
    // The message number serves as the event id, so a handler sees only its own message. The
    // answer is captured by value because the parameter itself ends with the call.
    const auto bind = [this](UINT message, std::function<LRESULT()> answer) {
        m_pWnd->Bind(
            wxEVT_VMR_MESSAGE, [answer](VmrMessageEvent& event) { event.SetResult(answer()); },
            static_cast<int>(message));
    };
    bind(WM_UPDATETITLE, [this] { return OnUpdateTitle(); });
    bind(WM_UPDATEALLDATA, [this] { return OnUpdateAllData(); });
    // Open, delete and new sub-account share one answer, so they are enabled and disabled
    // together.
    bind(WM_UPDATERECORDOPEN, [this] { return OnUpdateRecordOpen(); });
    bind(WM_UPDATERECORDDELETE, [this] { return OnUpdateRecordOpen(); });
    bind(WM_UPDATERECORDNEWSEC, [this] { return OnUpdateRecordOpen(); });
    bind(WM_RECORDFIRST, [this] { return OnRecordFirst(); });
    bind(WM_RECORDPREV, [this] { return OnRecordPrev(); });
    bind(WM_RECORDNEXT, [this] { return OnRecordNext(); });
    bind(WM_RECORDLAST, [this] { return OnRecordLast(); });
    // First and previous depend on the same condition, as do next and last below.
    bind(WM_UPDATERECORDFIRST, [this] { return OnUpdateRecordFirst(); });
    bind(WM_UPDATERECORDPREV, [this] { return OnUpdateRecordFirst(); });
    bind(WM_UPDATERECORDNEXT, [this] { return OnUpdateRecordLast(); });
    bind(WM_UPDATERECORDLAST, [this] { return OnUpdateRecordLast(); });
    bind(WM_UPDATENUMBER, [this] { return OnUpdateNumber(); });
    // The same wiring for messages whose lParam carries a value the handler needs.
    const auto bindValue = [this](UINT message, std::function<LRESULT(LPARAM)> answer) {
        m_pWnd->Bind(
            wxEVT_VMR_MESSAGE, [answer](VmrMessageEvent& event) { event.SetResult(answer(event.GetLParam())); },
            static_cast<int>(message));
    };
    bindValue(WM_RECORDNEW, [this](LPARAM id) { return OnNewVal(id); });
    bindValue(WM_RECORDOPEN, [this](LPARAM id) { return OnOpenVal(id); });
    bindValue(WM_UPDATEREG, [this](LPARAM id) { return OnUpdateReg(id); });
    bind(WM_RECORDNEWSEC, [this] { return OnNewValSec(); });
    bind(WM_RECORDDELETE, [this] { return OnDel(); });
    // The commands come through the frame's routing (to the view) or to the window.
    const auto command = [this](wxCommandEvent& event) {
        // An id that OnCommand does not take is skipped, so that other handlers can still get it.
        if (!OnCommand(event.GetId()))
            event.Skip();
    };
    Bind(wxEVT_MENU, command, ID_CONTI_NEWMASTER, ID_CONTI_ASSOCIAZIONI);
    m_pWnd->Bind(wxEVT_MENU, command, ID_CONTI_NEWMASTER, ID_CONTI_ASSOCIAZIONI);
    m_pWnd->Bind(wxEVT_HELP, [](wxHelpEvent&) { OpenHelpVideo(7); });
    BindPrintCommands();
    return true;
}

wxWindow* CContiView::GetWindow() const
{
    return m_pWnd;
}

// The key under which a column's width is stored: mode 4 and column 2 give "ColRic22". A changed
// prefix would lose the widths users have saved.
wxString CContiView::ColumnKey(int mode, int column)
{
    static const char* const prefixes[] = {"ColConto", "ColCentro", "ColRic1", "ColRic2", "ColRic3"};
    if (mode < 1 || mode > 5 || column < 0 || column > 5)
        return wxString();
    return wxString::Format("%s%d", prefixes[mode - 1], column);
}

// Returns one of the folder images 1, 4 and 7: natures 1 and 3 are green, 2 and 4 red, and other
// values blue.
int CContiView::HierarchyIcon(long nature)
{
    switch (nature) {
    case 1: case 3: return 4;
    case 2: case 4: return 7;
    default: return 1;
    }
}

int CContiView::SingleIcon(long nature)
{
    // Each sheet directly follows the folder of its colour: nature 2 has folder 7 and therefore
    // sheet 8.
    return HierarchyIcon(nature) + 1;
}

std::unique_ptr<wxImageList> CContiView::MakeItemImages()
{
    auto images = std::make_unique<wxImageList>(16, 16, true, 11);
    // The empty images are added too, so that an image's position in the list equals its icon
    // number.
    for (int i = 0; i < 11; ++i)
        images->Add(Icon(i));
    return images;
}

void CContiView::OnInitialUpdate()
{
    // The glyph list is created only here, so it also tells whether the view has been set up; a
    // second run would append a second placeholder.
    if (m_ilGlyphs)
        return;
    // This must be the first item appended: it occupies row 0 for the header, and DeleteAfterFirst
    // spares just the first root. It is not entered in m_mapItems.
    m_pPlaceholder = m_tree.Append(nullptr, 0, false);
    // The other modes have no item images, and PaintRow then leaves the icon's place empty.
    if (m_nMode == 1 || m_nMode == 2) {
        m_ilItems = std::make_unique<wxImageList>(16, 16, true, 11);
        for (int i = 0; i < 11; ++i)
            m_ilItems->Add(Icon(i));
    }
    m_ilGlyphs = std::make_unique<wxImageList>(12, 12, true, 2);
    m_ilGlyphs->Add(Glyph(false));
    m_ilGlyphs->Add(Glyph(true));
    if (m_nMode >= 1 && m_nMode <= 5) {
        CProfile& profile = GetAppProfile();
        for (int column = 0; column < 6; ++column) {
            // The min maps modes 3 to 5 to title index 2.
            const wxString title = column == 0 ? wxString(kTitles[std::min(m_nMode, 3) - 1]) : kOtherTitles[column - 1];
            const int stored = profile.GetProfileInt("Lists", ColumnKey(m_nMode, column), kDefaultWidths[column]);
            // StoredWidth replaces a damaged or too small profile value before it reaches the
            // layout.
            InsertColumn(column, title, conti::StoredWidth(column, stored));
        }
    }
    // The placeholder must exist by now, because the accounts have to follow it in the root list.
    FillConti();
    if (m_pWnd)
        m_pWnd->ScrollToRow(0);
    SendToFrame(WM_UPDATENUMBER, VIEW_KIND_CONTI, 0);
}

void CContiView::OnUpdate(wxView*, wxObject*)
{
    SyncScrollBar();
}

bool CContiView::OnClose(bool deleteWindow)
{
    // The widths are saved first and in either case; with deleteWindow false the window is left
    // alone.
    WriteWidths();
    if (deleteWindow && m_pWnd) {
        m_pWnd->Destroy();
        m_pWnd = nullptr;
    }
    return true;
}

void CContiView::WriteWidths() const
{
    // Fewer than six widths means the columns have not been inserted yet, so there is nothing to
    // save and the indexing below would run past the end.
    if (m_nMode < 1 || m_nMode > 5 || m_anWidths.size() < 6)
        return;
    CProfile& profile = GetAppProfile();
    for (int column = 0; column < 6; ++column)
        profile.WriteProfileInt("Lists", ColumnKey(m_nMode, column), m_anWidths[static_cast<size_t>(column)]);
}

LRESULT CContiView::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    wxWindow* frame = m_pWnd ? wxGetTopLevelParent(m_pWnd) : nullptr;
    return frame ? SendMessage(frame, message, wParam, lParam) : 0;
}

// ---- items ----

CContiView::Item* CContiView::InsertItem(const wxString& text, int image, long id, Item* parent, bool redraw)
{
    Item* item = m_tree.Append(parent, id, true, text, image);
    // A repeated id would replace the earlier entry, which is why FillLevel looks the account up
    // before adding it.
    m_mapItems[id] = item;
    // A caller that inserts without redraw has to update the row count and repaint afterwards, as
    // FillConti does.
    if (redraw) {
        UpdateRowCount();
        RefreshAll();
    }
    return item;
}

bool CContiView::SetItemText(Item* item, int column, const wxString& text, bool redraw)
{
    if (!m_tree.SetText(item, column, text))
        return false;
    if (redraw)
        RefreshRow(item);
    return true;
}

void CContiView::SetItemType(Item* item, long type)
{
    // Types are kept in mode 1 only; in the other modes GetItemType answers 0 and
    // ExpandFirstLevels picks folder 1.
    if (m_nMode == 1 && item)
        m_mapItemTypes[item] = type;
}

long CContiView::GetItemType(const Item* item) const
{
    const auto found = m_mapItemTypes.find(item);
    return m_nMode == 1 && found != m_mapItemTypes.end() ? found->second : 0;
}

CContiView::Item* CContiView::FindItem(long idConto) const
{
    const auto found = m_mapItems.find(idConto);
    return found == m_mapItems.end() ? nullptr : found->second;
}

void CContiView::InsertColumn(int index, const wxString& title, int width)
{
    // Columns can only be appended: an index that already exists is ignored, and its title and
    // width stay.
    if (index < static_cast<int>(m_astrColumns.size()))
        return;
    m_astrColumns.resize(static_cast<size_t>(index) + 1);
    m_anWidths.resize(static_cast<size_t>(index) + 1, 0);
    m_astrColumns[static_cast<size_t>(index)] = title;
    m_anWidths[static_cast<size_t>(index)] = width;
    // The total has grown, so the scroll range may have to follow.
    AdjustScroll();
}

wxString CContiView::GetCodix(long idConto) const
{
    if (!m_session)
        return wxString();
    // Costs one query for the account and one for each ancestor read, whereas FillConti composes
    // its codes from rows in memory.
    return ComposeCodix(idConto, [this](long id, wxString& codice, long& parent) { return ReadCode(id, codice, parent); });
}

// Joins the codes from the topmost ancestor down: code 04 under 02 under 10 gives "10.02.04". The
// reader supplies each code and parent id, so the same walk serves the database and the rows in
// memory.
wxString CContiView::ComposeCodix(long idConto, const CodeReader& read)
{
    wxString result;
    long parent = 0;
    if (!read(idConto, result, parent))
        return wxString();
    // An account met twice on the way up (a damaged chart) ends the chain.
    std::set<long> seen{idConto};
    // A parent of 0 marks a top-level account and ends the walk; insert reports false for an id
    // already seen.
    while (parent > 0 && seen.insert(parent).second) {
        wxString codice;
        long up = 0;
        // An ancestor that cannot be read ends the chain, and the codes joined so far are
        // returned.
        if (!read(parent, codice, up))
            break;
        result = codice + "." + result;
        parent = up;
    }
    return result;
}

bool CContiView::ReadCode(long idConto, wxString& codice, long& parent) const
{
    ANAGRAFICHE::CContiSet set;
    set.m_IDDittaParam = m_lIDDitta;
    set.m_IDContoParam = idConto;
    // The stored type counts from 0: mode 1 reads type 0 and mode 5 reads type 4.
    set.m_TypeParam = static_cast<short>(m_nMode - 1);
    // An account that is not found fails at MoveFirst, so it gives false just like a query that
    // cannot run.
    if (set.OpenRowset(*m_session) != S_OK || set.MoveFirst() != S_OK || set.m_CodiceStatus != DBSTATUS_S_OK)
        return false;
    codice = wxString(set.m_Codice);
    // A missing parent is reported as 0, which ComposeCodix takes for the top.
    parent = set.m_IDMastroStatus == DBSTATUS_S_OK ? set.m_IDMastro : 0;
    return true;
}

bool CContiView::ReadChildren(long idMastro, const std::function<void(const Row&)>& each) const
{
    ANAGRAFICHE::CContiSet set;
    set.m_IDDittaParam = m_lIDDitta;
    // In kFigli the second placeholder is the parent, so the id parameter carries idMastro here.
    set.m_IDContoParam = idMastro;
    set.m_TypeParam = static_cast<short>(m_nMode - 1);
    if (set.OpenRowset(*m_session, kFigli) != S_OK)
        return false;
    // MoveNext refills the same set, so the callback must copy what it wants to keep. A parent
    // without accounts runs no callback and still counts as read.
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        each(set);
    return true;
}

CContiView::Item* CContiView::AddRow(Item* parent, const Row& row, const CodeReader& codes)
{
    // A missing type counts as 0: no nature and no association.
    const long tipo = row.m_TipoStatus == DBSTATUS_S_OK ? row.m_Tipo : 0;
    // The low word holds the nature: type 0x00020003 has nature 3 and gets sheet 5. Items start as
    // sheets; ExpandFirstLevels gives parents their folders later.
    Item* item = InsertItem(Text(row.m_Nome, row.m_NomeStatus), SingleIcon(tipo & 0xFFFF), row.m_IDConto, parent);
    // A top-level account's own code is already complete, while a sub-account needs its ancestors'
    // codes in front.
    SetItemText(item, 1, parent ? ComposeCodix(row.m_IDConto, codes) : Text(row.m_Codice, row.m_CodiceStatus));
    SetItemText(item, 2, Text(row.m_Descrizione, row.m_DescrizioneStatus));
    SetItemText(item, 3, Amount(row.m_Dare, row.m_DareStatus));
    SetItemText(item, 4, Amount(row.m_Avere, row.m_AvereStatus));
    SetItemText(item, 5, Amount(row.m_Saldo, row.m_SaldoStatus));
    SetItemType(item, tipo);
    return item;
}

// Adds the accounts under idMastro to parent and then recurses into each of them. The children
// callback supplies the rows and codes the complete codes; the result tells whether this level
// gained an item.
bool CContiView::FillLevel(Item* parent, long idMastro, const ChildRows& children, const CodeReader& codes)
{
    // The rows of one level are all added before their children are.
    std::vector<Item*> added;
    const bool read = children(idMastro, [&](const Row& row) {
        // The lookup also ends the recursion: an account that leads back to itself is found in
        // m_mapItems and adds nothing.
        if (!FindItem(row.m_IDConto)) // an account already shown (a loop in a damaged chart) is not shown twice
            added.push_back(AddRow(parent, row, codes));
    });
    if (!read)
        return false;
    // Starting from the added items alone keeps accounts that were shown before from being walked
    // again. A leaf simply adds nothing.
    for (Item* item : added)
        FillLevel(item, item->GetData(), children, codes);
    return !added.empty();
}

void CContiView::FillConti()
{
    wxBusyCursor wait;
    // byId points into these rows, so the container must stay unchanged once the maps below are
    // built.
    std::deque<Row> rows;
    // The whole tree in one statement, each parent's accounts in the order a statement per
    // parent gives them: a chart of thousands of accounts is one round trip, not thousands.
    if (m_session && ReadChart(rows)) {
        std::map<long, std::pair<std::size_t, std::size_t>> byParent; // the range of each parent's rows
        std::unordered_map<long, const Row*> byId;
        byId.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            // Rows with no parent are entered here too, before they are skipped, so their codes
            // can still be looked up.
            byId.emplace(row.m_IDConto, &row);
            // An account without a parent is under no one: the walk from the top never meets it.
            if (row.m_IDMastroStatus != DBSTATUS_S_OK)
                continue;
            // A new parent opens a range at i, a known one keeps its start, and the next line
            // moves the end. Rows 4, 5 and 6 of one parent become 4 to 7, end excluded.
            auto [range, added] = byParent.try_emplace(row.m_IDMastro, i, i);
            range->second.second = i + 1;
        }
        // The walk starts at parent id 0, so the top-level accounts are the rows whose IDMastro is
        // 0.
        FillLevel(
            nullptr, 0,
            [&](long idMastro, const std::function<void(const Row&)>& each) {
                // An id without a range has no sub-accounts, which counts as a successful read.
                if (const auto found = byParent.find(idMastro); found != byParent.end())
                    for (std::size_t i = found->second.first; i < found->second.second; ++i)
                        each(rows[i]);
                return true;
            },
            [&byId](long id, wxString& codice, long& parent) {
                // Follows the same contract as ReadCode, so ComposeCodix cannot tell the two
                // apart.
                const auto found = byId.find(id);
                if (found == byId.end() || found->second->m_CodiceStatus != DBSTATUS_S_OK)
                    return false;
                codice = found->second->m_Codice;
                parent = found->second->m_IDMastroStatus == DBSTATUS_S_OK ? found->second->m_IDMastro : 0;
                return true;
            });
    }
    // Expanding comes before UpdateRowCount, because the number of rows depends on which items are
    // open.
    ExpandFirstLevels();
    UpdateRowCount();
    RefreshAll();
}

bool CContiView::ReadChart(std::deque<Row>& rows) const
{
    CChartSet set;
    set.m_IDDittaParam = m_lIDDitta;
    set.m_TypeParam = static_cast<short>(m_nMode - 1);
    // On failure FillConti adds no accounts and the placeholder remains.
    if (set.OpenRowset(*m_session) != S_OK)
        return false;
    // push_back copies the current row out of the set before MoveNext overwrites it.
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        rows.push_back(set);
    return true;
}

bool CContiView::FillSubConti(Item* item)
{
    if (!item || !m_session)
        return false;
    // Reads level by level from the database, unlike FillConti. Accounts already in the view are
    // passed over, and updating the row count and repainting are left to the caller.
    return FillLevel(
        item, item->GetData(),
        [this](long idMastro, const std::function<void(const Row&)>& each) { return ReadChildren(idMastro, each); },
        [this](long id, wxString& codice, long& parent) { return ReadCode(id, codice, parent); });
}

// Opens the top-level accounts and their children, so that up to three levels are shown after a
// fill.
void CContiView::ExpandFirstLevels()
{
    m_bExpanding = true;
    for (const auto& root : m_tree.GetRoots()) {
        Item* top = root.get();
        if (top == m_pPlaceholder || !top->HasChildren())
            continue;
        top->SetImage(HierarchyIcon(GetItemType(top) & 0xFFFF));
        m_tree.SetExpanded(top, true);
        for (const auto& child : top->GetChildren()) {
            child->SetImage(HierarchyIcon(GetItemType(child.get()) & 0xFFFF));
            // SetExpanded leaves a child without sub-accounts collapsed.
            m_tree.SetExpanded(child.get(), true);
        }
    }
    m_bExpanding = false;
}

void CContiView::Toggle(Item* item, bool expand)
{
    // Null, leaves and items already in the wanted state are ignored, so callers may pass the
    // selection unchecked.
    if (!item || !item->HasChildren() || item->IsExpanded() == expand)
        return;
    m_bExpanding = true;
    if (m_bExpanding)
        m_tree.SetExpanded(item, expand);
    m_bExpanding = false;
    // The selection never hides under a collapsed parent.
    if (!expand && m_pSelected && m_tree.GetVisibleRow(m_pSelected) < 0)
        m_pSelected = item;
    // Opening or closing changes how many rows are shown, so the window must learn the new count
    // before it repaints.
    UpdateRowCount();
    RefreshAll();
}

// ---- protocol ----

LRESULT CContiView::OnUpdateTitle()
{
    static const char* const prefixes[] = {"Piano dei Conti - ", "Centri di Costo - ", "Riclassificazione (1) - ",
                                           "Riclassificazione (2) - ", "Riclassificazione (3) - "};
    CProfile& profile = GetAppProfile();
    // A mode outside 1 to 5 gets no prefix.
    wxString title = m_nMode >= 1 && m_nMode <= 5 ? prefixes[m_nMode - 1] : "";
    title += profile.GetProfileString("Application", "AzActive") + " - " +
             profile.GetProfileString("Application", "Application") + " ( " +
             profile.GetProfileString("Application", "AppName") + " )";
    if (wxWindow* frame = m_pWnd ? wxGetTopLevelParent(m_pWnd) : nullptr)
        frame->SetLabel(title);
    return 1;
}

LRESULT CContiView::OnUpdateAllData()
{
    // The maps and the selection point at items deleted below, so they go first. If m_mapItems
    // kept its ids, FillLevel would take the accounts for already shown and add nothing.
    m_mapItems.clear();
    m_mapItemTypes.clear();
    m_pSelected = nullptr;
    m_tree.DeleteAfterFirst();
    UpdateRowCount();
    RefreshAll();
    FillConti();
    return 1;
}

LRESULT CContiView::OnRecordFirst()
{
    // The count includes the placeholder, so fewer than 3 means at most one account and nowhere to
    // move.
    if (m_tree.GetCount() < 3)
        return 0;
    SelectItem(m_tree.GetNextSibling(m_pPlaceholder));
    EnsureVisible(m_pSelected);
    return 1;
}

LRESULT CContiView::OnRecordPrev()
{
    if (m_tree.GetCount() < 3)
        return 0;
    // The placeholder sits above the first account and must not be selected. Without a selection
    // there is no previous row and nothing changes.
    if (Item* prev = m_tree.GetPrevVisible(m_pSelected); prev && prev != m_pPlaceholder) {
        SelectItem(prev);
        EnsureVisible(m_pSelected);
    }
    return 1;
}

LRESULT CContiView::OnRecordNext()
{
    if (m_tree.GetCount() < 3)
        return 0;
    if (Item* next = m_tree.GetNextVisible(m_pSelected)) {
        SelectItem(next);
        EnsureVisible(m_pSelected);
    }
    return 1;
}

LRESULT CContiView::OnRecordLast()
{
    if (m_tree.GetCount() < 3)
        return 0;
    // Goes to the last shown row, which is not the chart's last account if that lies under a
    // collapsed parent.
    if (m_pSelected && m_tree.GetNextVisible(m_pSelected)) {
        SelectItem(m_tree.GetLastVisible());
        EnsureVisible(m_pSelected);
    }
    return 1;
}

LRESULT CContiView::OnUpdateRecordFirst() const
{
    // Enabled unless the selection is already the first account, which directly follows the
    // placeholder.
    return m_tree.GetCount() >= 3 && m_pSelected && m_pSelected != m_tree.GetNextSibling(m_pPlaceholder) ? 1 : 0;
}

LRESULT CContiView::OnUpdateRecordLast() const
{
    return m_tree.GetCount() >= 3 && m_pSelected && m_tree.GetNextVisible(m_pSelected) ? 1 : 0;
}

// ---- selection and rows ----

int CContiView::GetScrollRow() const
{
    // The window's topmost row, which is also a row number in m_tree, since the placeholder counts
    // as row 0 in both.
    return m_pWnd ? static_cast<int>(m_pWnd->GetVisibleRowsBegin()) : 0;
}

CContiView::Item* CContiView::GetFirstVisible() const
{
    return m_tree.GetVisibleItem(GetScrollRow());
}

void CContiView::SelectItem(Item* item)
{
    if (!item)
        return;
    // The header is drawn in place of the topmost row, so an item there cannot be seen as
    // selected.
    if (item == GetFirstVisible()) {
        const int row = GetScrollRow();
        if (row > 0) {
            // The row is under the header: one row back brings it out.
            if (m_pWnd)
                m_pWnd->ScrollToRow(static_cast<size_t>(row - 1));
        } else {
            // The placeholder carries the header: the first account is meant.
            item = m_tree.GetNextVisible(item);
            if (!item)
                return;
        }
    }
    m_pSelected = item;
    RefreshAll();
}

void CContiView::EnsureVisible(const Item* item)
{
    // Gives -1 for null and for an item under a collapsed parent, and then nothing scrolls.
    const int row = m_tree.GetVisibleRow(item);
    if (!m_pWnd || row < 0)
        return;
    const int first = GetScrollRow();
    // Both limits keep the arithmetic sane for a window with no height yet. With 10 rows shown
    // from row 5, row 15 scrolls to 15 - 10 + 1 = 6 and becomes the last one.
    const int shown = std::max(1, m_pWnd->GetClientSize().y / std::max(1, m_nRowHeight));
    // The first shown row is the header's: an item there, or above, needs the row above it shown.
    if (row <= first && row > 0)
        m_pWnd->ScrollToRow(static_cast<size_t>(row - 1));
    else if (row >= first + shown)
        m_pWnd->ScrollToRow(static_cast<size_t>(row - shown + 1));
}

void CContiView::UpdateRowCount()
{
    if (m_pWnd)
        m_pWnd->SetRowCount(static_cast<size_t>(m_tree.GetVisibleCount()));
}

void CContiView::RefreshAll()
{
    // The background is not erased, because PaintRow fills the row itself; erasing first would
    // only flicker.
    if (m_pWnd)
        m_pWnd->Refresh(false);
}

void CContiView::RefreshRow(const Item* item)
{
    const int row = m_tree.GetVisibleRow(item);
    if (m_pWnd && row >= 0)
        m_pWnd->RefreshRow(static_cast<size_t>(row));
}

int CContiView::ClientWidth() const
{
    return m_pWnd ? m_pWnd->GetClientSize().x : 0;
}

// ---- the column offset ----

void CContiView::AdjustScroll()
{
    conti::AfterColumnAdded(m_scroll, conti::TotalWidth(m_anWidths), ClientWidth());
    SyncScrollBar();
    RefreshAll();
}

void CContiView::OnClientSize(int width)
{
    m_scroll.page = width;
    // A wider client lowers the limit: with a range of 750, growing from 400 to 600 pixels moves
    // it from 351 to 151, so position 300 becomes 151. Limit never falls below min, as std::clamp
    // requires.
    m_scroll.pos = std::clamp(m_scroll.pos, m_scroll.min, m_scroll.Limit());
    SyncScrollBar();
    RefreshAll();
}

bool CContiView::SyncScrollBar()
{
    if (!m_pScrollWnd)
        return false;
    // The extra 1 in the range makes the bar's furthest position equal Limit: 751 - 400 = 351.
    // With nothing to scroll, the bar gets an empty range.
    if (m_scroll.CanScroll())
        m_pScrollWnd->SetScrollbar(wxHORIZONTAL, m_scroll.pos, m_scroll.page, m_scroll.max - m_scroll.min + 1);
    else
        m_pScrollWnd->SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    return true;
}

void CContiView::OnHScroll(int code, int thumbPos)
{
    // ScrollTo clamps the result, so a thumb position from the host needs no check here.
    m_scroll.pos = conti::ScrollTo(m_scroll, code, thumbPos, ClientWidth());
    SyncScrollBar();
    RefreshAll();
}

// ---- mouse and keys ----

bool CContiView::OnHeaderRow(const wxPoint& point) const
{
    return point.y >= 0 && point.y < m_nRowHeight;
}

bool CContiView::IsOverBorder(const wxPoint& point) const
{
    return OnHeaderRow(point) && conti::BorderHit(m_anWidths, point.x, m_scroll.pos) >= 0;
}

CContiView::Item* CContiView::ItemAt(const wxPoint& point, wxRect* rect) const
{
    // Division rounds toward zero, so without this test a point just above the window would hit
    // the topmost row.
    if (point.y < 0)
        return nullptr;
    // With the top at row 3 and rows 18 pixels high, y 50 gives 3 + 2 = row 5.
    const int row = GetScrollRow() + point.y / std::max(1, m_nRowHeight);
    // The rectangle is filled in even if no item lies at that row.
    if (rect)
        *rect = wxRect(0, (row - GetScrollRow()) * m_nRowHeight, ClientWidth(), m_nRowHeight);
    return m_tree.GetVisibleItem(row);
}

void CContiView::OnLButtonDown(const wxPoint& point)
{
    if (OnHeaderRow(point)) {
        const int column = conti::BorderHit(m_anWidths, point.x, m_scroll.pos);
        if (column >= 0) {
            // From here until the button is released, OnMouseMove resizes this column; the press
            // selects nothing.
            m_nResizeColumn = column;
            RefreshAll();
            return;
        }
    }
    wxRect rect;
    Item* item = ItemAt(point, &rect);
    if (!item)
        return;
    // InGlyph does not look at the children; Toggle ignores a leaf, so the click then merely
    // selects it.
    if (conti::InGlyph(point.x, point.y, rect.x, rect.y, CContiTree::GetDepth(item), m_nIndent))
        Toggle(item, !item->IsExpanded());
    SelectItem(item);
}

void CContiView::OnMouseMove(const wxPoint& point)
{
    if (m_nResizeColumn < 0)
        return;
    int& width = m_anWidths[static_cast<size_t>(m_nResizeColumn)];
    // DraggedWidth reads the old widths before the result is stored, so a drag that is too narrow
    // keeps the current width.
    width = conti::DraggedWidth(m_anWidths, m_nResizeColumn, point.x, m_scroll.pos);
    // The total is taken after the new width is in place, so the scroll range and the bar follow
    // the drag at once.
    conti::AfterResize(m_scroll, conti::TotalWidth(m_anWidths), ClientWidth());
    SyncScrollBar();
    RefreshAll();
}

void CContiView::OnLButtonUp()
{
    if (m_nResizeColumn < 0)
        return;
    // Ends the drag; the new width reaches the profile only when WriteWidths runs at closing.
    m_nResizeColumn = -1;
    RefreshAll();
}

void CContiView::OnLButtonDblClk(const wxPoint& point)
{
    if (OnHeaderRow(point) || m_anWidths.empty())
        return;
    Item* item = ItemAt(point);
    if (!item || !item->HasTexts())
        return;
    if (point.x > m_anWidths[0])
        return; // opening an account belongs to the account commands
    // Only a double click from the text's left edge onward toggles; the glyph is handled on the
    // single press. That edge does not depend on the column offset, so 0 is passed.
    if (point.x >= conti::ItemBoxes(m_anWidths, 0, CContiTree::GetDepth(item), m_nIndent, 0).textLeft)
        Toggle(item, !item->IsExpanded());
}

void CContiView::OnKeyDown(int keyCode)
{
    switch (keyCode) {
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        // Expanding or collapsing returns early, so the view does not scroll.
        Toggle(m_pSelected, true);
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        Toggle(m_pSelected, false);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        // With no selection the first account is taken. On the last row there is no next item, and
        // SelectItem leaves the selection as it is.
        SelectItem(m_pSelected ? m_tree.GetNextVisible(m_pSelected) : m_tree.GetNextVisible(m_pPlaceholder));
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        SelectItem(m_tree.GetPrevVisible(m_pSelected));
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        SelectItem(m_tree.GetFirstRoot());
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        SelectItem(m_tree.GetLastVisible());
        break;
    default:
        return;
    }
    EnsureVisible(m_pSelected);
}

// ---- painting ----

void CContiView::PaintRow(wxDC& target, const Item* item, const wxRect& rect, bool header)
{
    CMemDCEx mem(&target, &rect);
    wxDC& dc = *mem;
    // Set before text is measured, since both the ellipsis and the vertical centring depend on the
    // font.
    dc.SetFont(target.GetFont().IsOk() ? target.GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Without a pen the rectangles are pure fills with no outline; the header chooses its own pen
    // for the lines later.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Sys(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(rect);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int offset = m_scroll.pos;
    // GetBottom is the last pixel inside the row, so adding 1 gives an exclusive edge, as the
    // layout boxes use.
    const int top = rect.y, bottom = rect.GetBottom() + 1;
    const auto drawText = [&dc](const wxString& text, int left, int right, int boxTop, int boxBottom) {
        // A column squeezed against the tree column can have an empty box, which leaves no room
        // for text.
        if (right <= left)
            return;
        const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, right - left);
        const wxCoord height = dc.GetCharHeight();
        dc.DrawText(shown, left, boxTop + (boxBottom - boxTop - height) / 2);
    };

    // This branch never looks at the item, so the header can be painted whatever account lies at
    // that row.
    if (header) {
        const wxColour face = Sys(wxSYS_COLOUR_BTNFACE);
        if (!IsOlderDesktop()) {
            const int middle = top + rect.height / 2;
            dc.SetBrush(wxBrush(ToWxColour(AdjustColor(ToColorRef(face), 90, 0))));
            dc.DrawRectangle(rect.x, top, rect.width, middle - top);
            dc.SetBrush(wxBrush(ToWxColour(AdjustColor(ToColorRef(face), 20, 0))));
            dc.DrawRectangle(rect.x, middle, rect.width, bottom - middle);
        } else {
            dc.SetBrush(wxBrush(face));
            dc.DrawRectangle(rect);
        }
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetTextForeground(Sys(wxSYS_COLOUR_BTNTEXT));
        const auto cells = conti::HeaderCells(m_anWidths, rect.x, offset);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].drawSeparator)
                dc.DrawLine(cells[i].separator, top + 2, cells[i].separator, bottom - 2);
            // InsertColumn grows titles and widths together, so one index fits both.
            if (cells[i].drawTitle)
                drawText(m_astrColumns[i], cells[i].left, cells[i].right, top + 2, bottom - 2);
        }
        // DrawLine leaves out its end point, hence the extra pixel on the right.
        dc.DrawLine(rect.x, bottom - 1, rect.GetRight() + 1, bottom - 1);
        if (m_nResizeColumn >= 0) {
            dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW), 1, wxPENSTYLE_DOT));
            const int x = conti::ColumnRight(m_anWidths, m_nResizeColumn, 0);
            dc.DrawLine(x, top, x, bottom);
        }
        return;
    }

    const bool selected = item == m_pSelected;
    const int level = CContiTree::GetDepth(item);
    const conti::RowBoxes boxes = conti::ItemBoxes(m_anWidths, rect.x, level, m_nIndent, offset);
    dc.SetBrush(wxBrush(Sys(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    // The fill starts one pixel before the text, so the glyph and the icon keep the window colour
    // even in a selected row.
    dc.DrawRectangle(boxes.backLeft, top, boxes.backRight - boxes.backLeft, rect.height);
    // The placeholder has nothing more to draw.
    if (!item->HasTexts())
        return;
    dc.SetTextForeground(Sys(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    // A leaf gets no glyph, but its icon and text keep the same distance from the left.
    if (m_ilGlyphs && item->HasChildren())
        m_ilGlyphs->Draw(item->IsExpanded() ? 1 : 0, dc, boxes.glyphX, top + 3, wxIMAGELIST_DRAW_TRANSPARENT);
    if (m_ilItems && item->GetImage() >= 0)
        m_ilItems->Draw(item->GetImage(), dc, boxes.iconX, top + 1, wxIMAGELIST_DRAW_TRANSPARENT);
    drawText(item->GetText(0), boxes.textLeft, boxes.textRight, top + 2, bottom - 2);
    const auto cells = conti::ItemCells(m_anWidths, offset, selected);
    for (size_t i = 0; i < cells.size(); ++i) {
        // The tint must be painted before the text, which it would otherwise cover.
        if (cells[i].tinted) {
            dc.SetBrush(wxBrush(ToWxColour(cells[i].tint)));
            dc.DrawRectangle(cells[i].left - 3, top, cells[i].right - cells[i].left + 6, rect.height);
        }
        if (cells[i].drawText)
            drawText(item->GetText(static_cast<int>(i) + 1), cells[i].left, cells[i].right, top + 2, bottom - 2);
    }
}
