// Page 2's fulfilment list: the open orders or delivery notes of the party, their check marks
// (a tick copies what is still open into the document, unticking takes it away again), the
// context menu, the sort by a column and the list's colours.
#include "docpages/SecondMov.h"

#include "Lookups.h"
#include "SaveRetry.h"
#include "docpages/CarriedRow.h"
#include "docpages/FulfilmentDialog.h"
#include "docpages/ThirdMovLayout.h"
#include "framework/BoundQuery.h"
#include "framework/HeaderSort.h"
#include "tables/TableDialog.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iterator>

using namespace docpages;

namespace {

// Reads the system colour at the moment of the call, so colours kept in members go stale when the
// user changes the desktop colours; OnSysColorChange therefore has them computed again.
wxColour Adjusted(wxSystemColour colour, int percent)
{
    return ToWxColour(AdjustColor(ToColorRef(wxSystemSettings::GetColour(colour)), percent, 0));
}

// The fulfilment list's columns: title, profile entry of the width, default width (the first
// one in pixels at 96 dpi, so that its whole title shows).
struct FulfilColumn {
    const char* title;
    // InitFulfilmentList reads and SaveFulfilmentWidths writes the width under this same entry, so
    // renaming it loses the widths users have already saved.
    const char* key;
    int width;
};
// A row's place in this table is its column index in the list: FillEntries writes the number into
// 0, the date into 1 and the description into 2. SortItems and the header click work with a
// literal three columns, so a fourth one has to be added there too.
constexpr FulfilColumn kFulfilColumns[] = {
    {"Numero Ordine", "ColRifOrd0", 120},
    {"Data", "ColRifOrd1", 150},
    {"Descrizione", "ColRifOrd2", 150},
};
constexpr int kFulfilColumnCount = static_cast<int>(std::size(kFulfilColumns));

} // namespace

// The toolbar command and the context menu meet here: both opening commands run the same handler,
// and the menu's commands arrive because OnNMRclickListOrdini passes them on to the page.
void CSecondMov::BindFulfilment()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEvadOrd(); }, ID_EVAD_ORD);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEvadOrd(); }, ID_EVAS_OPEN);
    // The argument tells whether every row is meant (true) or just the selected ones (false).
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEvasSelect(false); }, ID_EVAS_SELECT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEvasSelect(true); }, ID_EVAS_SELECTALL);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEvasDeselect(false); }, ID_EVAS_DESELECT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEvasDeselect(true); }, ID_EVAS_DESELECTALL);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CSecondMov::OnSysColorChange, this);
    Bind(wxEVT_HDN_ITEMCLICK, &CSecondMov::OnHdnItemclickListOrdini, this);
}

void CSecondMov::InitFulfilmentList()
{
    // Has to come first: the background set below and the cell hook use the colours computed here.
    ComputeRowColours();
    m_lcEvasione->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    if (IsOlderDesktop())
        m_lcEvasione->SetBackgroundColour(m_crRigaDispari);
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < kFulfilColumnCount; ++i) {
        const FulfilColumn& column = kFulfilColumns[i];
        // The default of the first column alone is scaled to the screen: 120 becomes 180 at 144
        // dpi. A width found in the profile is used as it was stored, in pixels.
        m_lcEvasione->InsertColumn(i, column.title, LVCFMT_LEFT,
                                   profile.GetProfileInt("Lists", column.key, i == 0 ? FromDIP(column.width) : column.width));
    }
    m_hdrEvasione.SubclassWindow(m_lcEvasione->GetHeaderCtrl());
    // The hook is asked for each cell's colours when the list paints, so a change of colours or of
    // the sorted column shows after a Refresh, without touching the items.
    m_lcEvasione->SetCellColourHook([this](int item, int subItem, wxColour& text, wxColour& back) {
        return FulfilmentCellColours(item, subItem, text, back);
    });
    m_lcEvasione->Bind(wxEVT_LIST_ITEM_CHECKED, &CSecondMov::OnListItemChecked, this);
    m_lcEvasione->Bind(wxEVT_LIST_ITEM_UNCHECKED, &CSecondMov::OnListItemUnchecked, this);
    // Activation comes from Enter as well as from a double click.
    m_lcEvasione->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CSecondMov::OnNMDblclkListOrdini, this);
    m_lcEvasione->Bind(wxEVT_CONTEXT_MENU, &CSecondMov::OnNMRclickListOrdini, this);
}

void CSecondMov::SaveFulfilmentWidths()
{
    // Without the list or its full set of columns there are no widths worth keeping, and writing
    // them would overwrite the good ones in the profile.
    if (!m_lcEvasione || m_lcEvasione->GetColumnCount() < kFulfilColumnCount)
        return;
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < kFulfilColumnCount; ++i)
        profile.WriteProfileInt("Lists", kFulfilColumns[i].key,
                                std::max(m_lcEvasione->GetColumnWidth(i), docpages::kMinColumnWidth));
}

// ---- contents ----------------------------------------------------------------------------------

FulfilDoc CSecondMov::FulfilmentDoc() const
{
    // Built afresh at each call from the page and its record, so callers that need one consistent
    // picture during a longer operation take it once and hold on to it.
    FulfilDoc doc;
    doc.idDitta = m_lIDDitta;
    doc.invoice = IsInvoice();
    doc.idDoc = doc.invoice ? m_pFattura->m_IDFattura : (m_pBolla ? m_pBolla->m_IDBolla : 0);
    // Outside an invoice the kind of invoice has no meaning and is given as -1, so that it can't
    // be taken for 0, the invoice from delivery notes.
    doc.tipoFatt = doc.invoice ? m_nTipoFatt : -1;
    doc.tipoDa = m_nTipoDa;
    doc.tipoA = m_nTipoA;
    if (const MOVIMENTI::DocumentColumns* r = Record()) {
        // A null column's value means nothing, so the status is looked at first and a missing
        // party becomes 0.
        doc.idDa = r->m_IDDaStatus == DBSTATUS_S_OK ? r->m_IDDa : 0;
        doc.idA = r->m_IDAStatus == DBSTATUS_S_OK ? r->m_IDA : 0;
    }
    return doc;
}

// Both branches end in FillEntries, which hands FulfilmentDoc to the reader; an invoice with kind
// 0 is one made from delivery notes.
void CSecondMov::FillOrdini(LONG id, bool cliente)
{
    if (IsInvoice() && m_nTipoFatt == 0)
        FillBolle(id, cliente);
    else
        FillEntries(id, cliente);
}

void CSecondMov::FillBolle(LONG id, bool cliente)
{
    // The document's kind decides what is read: delivery notes for an invoice from them.
    FillEntries(id, cliente);
}

void CSecondMov::FillEntries(LONG id, bool cliente)
{
    // Setting a check mark below raises the same events as a click of the user; with the handlers
    // on, merely showing a ticked entry would fulfil it again.
    CHandlersOff off(m_bNotify);
    m_lcEvasione->DeleteAllItems();
    // The list is emptied before this test, so calling with an id of 0 is the way to clear it.
    if (id < 1 || !Record())
        return;
    shvw::CWaitCursor wait;
    std::vector<FulfilEntry> entries;
    // A statement that fails leaves the list as far as it was read.
    ReadFulfilEntries(m_session, FulfilmentDoc(), id, cliente, entries);
    for (const FulfilEntry& entry : entries) {
        const int item = m_lcEvasione->InsertItem(m_lcEvasione->GetItemCount(), entry.numero);
        m_lcEvasione->SetItemText(item, 1, entry.data);
        m_lcEvasione->SetItemText(item, 2, entry.descrizione);
        // The key of the order or delivery note travels with the row; ticking, unticking, the
        // dialog and the sort find the source through it, never through the row's position.
        m_lcEvasione->SetItemData(item, entry.id);
        m_lcEvasione->SetCheck(item, entry.checked);
    }
}

// ---- check marks -------------------------------------------------------------------------------

void CSecondMov::SetCheckQuietly(int item, bool check)
{
    // Keeps the change of mark from coming back as a checked or unchecked event, which would start
    // another fulfilment or another removal.
    CHandlersOff off(m_bNotify);
    m_lcEvasione->SetCheck(item, check);
}

// Leaves the mark alone on success: after a click it is already set, while OnEvasSelect sets it
// itself once this returns true.
bool CSecondMov::FulfilItem(int item)
{
    // Raised before the copy and left raised on failure, because rows made before the failure stay
    // in the document.
    m_bIntestazioneCambiata = true;
    const LONG id = static_cast<LONG>(m_lcEvasione->GetItemData(item));
    // The rows made before a failure stay, shown with the entry unticked; a connection lost
    // under the sheet's transaction is told as the sheet's work lost.
    if (const HRESULT hr = FulfilSourceEntry(m_session, FulfilmentDoc(), id, COleDateTime::GetCurrentTime()); hr != S_OK) {
        saveretry::TellFailure(m_session, this, hr);
        SetCheckQuietly(item, false);
        return false;
    }
    return true;
}

bool CSecondMov::UndoItem(int item)
{
    m_bIntestazioneCambiata = true;
    const LONG id = static_cast<LONG>(m_lcEvasione->GetItemData(item));
    // Taken once and captured by reference, so a retried removal works on the same document as the
    // first attempt.
    const FulfilDoc doc = FulfilmentDoc();
    if (RemoveRows(doc, [&] { return UndoSourceEntry(m_session, doc, id); }))
        return true;
    // After a click the mark is already gone and has to come back, since the rows are still in the
    // document; from the menu it is still there and this changes nothing.
    SetCheckQuietly(item, true);
    return false;
}

// Shared by the untick of one entry and by the removal of all the fulfilment's rows when a party
// changes.
bool CSecondMov::RemoveRows(const FulfilDoc& doc, const std::function<HRESULT()>& remove)
{
    // On the server the rows are locked as they go: a wait for another workstation may be retried.
    bool busy = false;
    // The removal may be run more than once here, so the function passed in has to bear being
    // repeated.
    const HRESULT hr = saveretry::Run(m_session, this, remove, &busy);
    // Compared with S_OK itself: S_FALSE is also a success code, and a SUCCEEDED test would take a
    // refused removal for a done one.
    if (hr == S_OK)
        return true;
    if (hr == S_FALSE)
        AfxMessageBox(CarriedRowRefusal(doc.invoice ? kInvoiceRow : kNoteRow), MB_OK, this);
    else if (!busy)
        saveretry::TellFailure(m_session, this, hr);
    return false;
}

void CSecondMov::ShowFulfilmentAgain()
{
    // The party comes before the list, because the entries are read for the party the record
    // holds.
    RestoreReplacedParty();
    if (!m_bNuovo && m_lcEvasione && Record())
        SetFulfilmentList();
}

// Here the mark still tells the state before the command, whereas the list's own events arrive
// after the mark has changed; that is why a ticked entry is undone and an unticked one fulfilled.
void CSecondMov::CheckUnCheckEvas(int item)
{
    if (item < 0 || item >= m_lcEvasione->GetItemCount())
        return;
    if (m_lcEvasione->GetCheck(item))
        UndoItem(item);
    else
        FulfilItem(item);
}

void CSecondMov::OnListItemChecked(wxListEvent& event)
{
    if (!m_bNotify)
        return;
    const int item = static_cast<int>(event.GetIndex());
    shvw::CWaitCursor wait;
    // A tick needs the page's data: when they do not pass, the entry stays unticked.
    if (!UpdateData(true)) {
        SetCheckQuietly(item, false);
        return;
    }
    // Runs after UpdateData because the document handed to the copy takes its parties from the
    // record, not from the controls.
    FulfilItem(item);
}

void CSecondMov::OnListItemUnchecked(wxListEvent& event)
{
    if (!m_bNotify)
        return;
    shvw::CWaitCursor wait;
    // No UpdateData here: an untick is carried out even when the page's fields would not pass.
    UndoItem(static_cast<int>(event.GetIndex()));
}

// ---- commands ----------------------------------------------------------------------------------

std::unique_ptr<wxMenu> CSecondMov::CreateEvasMenu() const
{
    if (m_lcEvasione->GetItemCount() == 0)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_EVAS_OPEN, L"&Apri");
    menu->AppendSeparator();
    menu->Append(ID_EVAS_SELECT, L"&Seleziona");
    menu->Append(ID_EVAS_SELECTALL, L"Seleziona &Tutto");
    menu->AppendSeparator();
    menu->Append(ID_EVAS_DESELECT, L"&Deseleziona");
    menu->Append(ID_EVAS_DESELECTALL, L"Deseleziona T&utto");
    // Counts highlighted rows, not ticked ones. Opening needs exactly one, as the dialog works on
    // a single source; the two "Tutto" commands stay enabled because they ignore the selection.
    const int selected = m_lcEvasione->GetSelectedCount();
    menu->Enable(ID_EVAS_OPEN, selected == 1);
    menu->Enable(ID_EVAS_SELECT, selected > 0);
    menu->Enable(ID_EVAS_DESELECT, selected > 0);
    return menu;
}

void CSecondMov::OnNMRclickListOrdini(wxContextMenuEvent& event)
{
    // Owned by this function, so the menu lives until PopupMenu has returned.
    std::unique_ptr<wxMenu> menu = CreateEvasMenu();
    if (!menu)
        return;
    // The sheet shows it; its commands come back to this page.
    wxWindow* owner = wxGetTopLevelParent(this);
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& command) { ProcessWindowEvent(command); });
    // A context menu asked for from the keyboard carries no position; the mouse pointer's is used
    // then.
    const wxPoint screen = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    owner->PopupMenu(menu.get(), owner->ScreenToClient(screen));
}

void CSecondMov::OnNMDblclkListOrdini(wxListEvent&)
{
    OnEvadOrd();
}

void CSecondMov::OnEvasSelect(bool all)
{
    // The page is stored once for the whole run; if it does not pass, no entry is touched.
    if (!UpdateData(true))
        return;
    shvw::CWaitCursor wait;
    for (int item = 0; item < m_lcEvasione->GetItemCount(); ++item) {
        // Entries already ticked are skipped so that they are not copied twice: with rows 0, 1 and
        // 2 selected and 1 ticked, just 0 and 2 are fulfilled.
        if (m_lcEvasione->GetCheck(item) || (!all && !m_lcEvasione->GetItemState(item, LVIS_SELECTED)))
            continue;
        // A failure has already been told by FulfilItem and does not stop the loop; the next
        // entries are still tried.
        if (FulfilItem(item))
            SetCheckQuietly(item, true);
    }
}

void CSecondMov::OnEvasDeselect(bool all)
{
    shvw::CWaitCursor wait;
    for (int item = 0; item < m_lcEvasione->GetItemCount(); ++item) {
        if (!m_lcEvasione->GetCheck(item) || (!all && !m_lcEvasione->GetItemState(item, LVIS_SELECTED)))
            continue;
        // The mark goes only after the rows are gone, so a refused entry keeps it and the
        // remaining ones are still tried.
        if (UndoItem(item))
            SetCheckQuietly(item, false);
    }
}

void CSecondMov::OnEvadOrd()
{
    // The runner may be empty when no dialog has been provided; the command then does nothing.
    const FulfilmentDialogRunner& dialog = GetFulfilmentDialog();
    const int item = m_lcEvasione->GetNextItem(-1, LVNI_SELECTED);
    if (!dialog || item < 0)
        return;
    const bool fromNotes = IsInvoice() && m_nTipoFatt == 0;
    // A ticked entry has to be unticked first, which removes its rows; opening the dialog on it
    // could copy them a second time.
    if (m_lcEvasione->GetCheck(item)) {
        AfxMessageBox(fromNotes ? L"D.D.T. già fatturato, togliere la spunta per cancellare la fatturazione!"
                                : L"Ordine già evaso, togliere la spunta per cancellare l'evasione!",
                      MB_ICONINFORMATION, this);
        return;
    }
    if (!UpdateData(true))
        return;
    FulfilmentRequest request;
    request.session = &m_session;
    request.idDitta = m_lIDDitta;
    // With an invoice present the delivery note is passed as null, so the dialog is given one
    // target document.
    request.bolla = m_pFattura ? nullptr : m_pBolla;
    request.fattura = m_pFattura;
    request.idSource = static_cast<LONG>(m_lcEvasione->GetItemData(item));
    request.fromNote = fromNotes;
    const FulfilmentAnswer answer = dialog(request, this);
    if (answer.result != IDOK)
        return;
    // An accepted dialog that did not fulfil the whole entry leaves it unticked, though the header
    // still counts as changed.
    if (answer.full)
        SetCheckQuietly(item, true);
    m_bIntestazioneCambiata = true;
}

// ---- sort ----------------------------------------------------------------------------------------

void CSecondMov::SortItems(int column, bool ascending)
{
    // The rows are copied out, sorted in memory and written back over the same items, with texts,
    // key and mark moving together; the selection stays on its position and is the header click's
    // concern.
    const int count = m_lcEvasione->GetItemCount();
    if (count < 2)
        return;
    shvw::CWaitCursor wait;
    std::vector<FulfilRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        FulfilRow& row = rows[static_cast<size_t>(i)];
        for (int c = 0; c < 3; ++c)
            row.texts[static_cast<size_t>(c)] = m_lcEvasione->GetItemText(i, c);
        row.data = m_lcEvasione->GetItemData(i);
        row.checked = m_lcEvasione->GetCheck(i);
    }
    SortFulfilRows(rows, column, ascending);
    // Writing the marks back changes them on rows that swapped places: with a ticked row 0 and an
    // unticked row 1 exchanged, the events would undo one entry and fulfil the other.
    CHandlersOff off(m_bNotify);
    for (int i = 0; i < count; ++i) {
        const FulfilRow& row = rows[static_cast<size_t>(i)];
        for (int c = 0; c < 3; ++c)
            m_lcEvasione->SetItemText(i, c, row.texts[static_cast<size_t>(c)]);
        m_lcEvasione->SetItemData(i, row.data);
        m_lcEvasione->SetCheck(i, row.checked);
    }
}

void CSecondMov::OnHdnItemclickListOrdini(CHeaderEvent& event)
{
    // Clicks on any other header are passed on untouched.
    if (event.GetEventObject() != m_hdrEvasione.GetSafeHwnd()) {
        event.Skip();
        return;
    }
    const int column = event.GetItem();
    if (column < 0 || column > 2)
        return;
    const bool ascending = SortByTitleClick(m_hdrEvasione, column, 3);
    CHandlersOff off(m_bNotify);
    const int selected = m_lcEvasione->GetNextItem(-1, LVNI_SELECTED);
    // Positions mean nothing after the sort, so the first selected row is remembered by its source
    // key and looked up again; with several rows selected only that one is selected afterwards.
    const LPARAM remembered = selected >= 0 ? m_lcEvasione->GetItemData(selected) : 0;
    if (selected >= 0)
        m_lcEvasione->SelectItem(-1);
    SortItems(column, ascending);
    for (int i = 0; selected >= 0 && i < m_lcEvasione->GetItemCount(); ++i)
        if (m_lcEvasione->GetItemData(i) == remembered) {
            m_lcEvasione->SelectItem(i);
            m_lcEvasione->EnsureVisible(i, false);
            break;
        }
    // The sorted column has its own shade, so the whole list is painted again even where no row
    // moved.
    m_lcEvasione->Refresh();
}

// ---- colours -------------------------------------------------------------------------------------

void CSecondMov::ComputeRowColours()
{
    m_crRigaDispari = Adjusted(wxSYS_COLOUR_HIGHLIGHT, 95);
    m_crRigaPari = Adjusted(wxSYS_COLOUR_HIGHLIGHT, 85);
    m_crTestoRiga = Adjusted(wxSYS_COLOUR_HIGHLIGHT, -50);
}

bool CSecondMov::FulfilmentCellColours(int item, int subItem, wxColour& text, wxColour& back) const
{
    // Counted from 0: item 0 takes the even colour, item 1 the odd one.
    COLORREF row = ToColorRef(item % 2 ? m_crRigaDispari : m_crRigaPari);
    // The column sorted by, in either direction, is mixed with the button shadow; the window test
    // covers painting before the header is attached.
    if (m_hdrEvasione.GetSafeHwnd() && (m_hdrEvasione.IsAscending(subItem) || m_hdrEvasione.IsDescending(subItem)))
        row = BlendColor(row, ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)), 90);
    back = ToWxColour(row);
    text = m_crTestoRiga;
    return true;
}

void CSecondMov::OnSysColorChange(wxSysColourChangedEvent& event)
{
    // Lets the event travel on, so that other handlers and the controls themselves take up the new
    // colours.
    event.Skip();
    ComputeRowColours();
    if (IsOlderDesktop())
        m_lcEvasione->SetBackgroundColour(m_crRigaDispari);
    m_lcEvasione->Refresh();
}
