// The agenda's commands: a new item, editing and deleting the selected one, the refresh, the
// double click on the day, and the calendar pane's date. Writes go to Appuntamenti by key.
#include "agenda/AgendaInput.h"
#include "agenda/AppDialog.h"
#include "agenda/AppuntamentiView.h"

#include "core/WriteRetry.h"
#include "core/records/AppuntamentiSet.h"
#include "db/RowImage.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "win/msgbox.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

namespace {

const char* const kCannotSave = "Impossibile salvare i dati in agenda!";

// A text into a record's buffer of `width` characters (the dialog already keeps it within).
void PutText(const wxString& text, wchar_t* buffer, size_t width, DBLENGTH& length, DBSTATUS& status)
{
    // Longer text is cut at `width`, and the terminator then lands at index `width`, so the buffer
    // needs width + 1 places: 101 for the subject, 256 for the description.
    const std::wstring wide = text.ToStdWstring().substr(0, width);
    std::wmemcpy(buffer, wide.c_str(), wide.size());
    buffer[wide.size()] = L'\0';
    // The length is in bytes and leaves out the terminator: three characters give 6 where wchar_t
    // has two bytes.
    length = wide.size() * sizeof(wchar_t);
    status = DBSTATUS_S_OK;
}

// The five columns the dialog edits, with the not-null status.
void PutItem(const CAppuntamento& item, CAppuntamentiSet& set)
{
    set.m_DataInit = item.m_dtInit;
    set.m_DataEnd = item.m_dtEnd;
    set.m_Tipo = item.m_nTipo;
    // The status decides whether a bound value or a null is written, so values set without it
    // could be ignored.
    set.m_DataInitStatus = set.m_DataEndStatus = set.m_TipoStatus = DBSTATUS_S_OK;
    PutText(item.m_strOggetto, set.m_Oggetto, 100, set.m_OggettoLength, set.m_OggettoStatus);
    PutText(item.m_strDescrizione, set.m_Descrizione, 255, set.m_DescrizioneLength, set.m_DescrizioneStatus);
}

// Opens the row with this key; S_OK only when it is there.
HRESULT OpenRow(const db::CSession& session, LONG id, CAppuntamentiSet& set)
{
    // The key is a parameter of the query and must be set before the rowset is opened.
    set.m_IDAppuntamentoParam = id;
    HRESULT hr = set.OpenRowset(session);
    if (hr != S_OK)
        return hr;
    // Whatever MoveFirst returns other than S_OK becomes DB_E_DELETEDROW, the code StoreEdited
    // reads as a row that is gone.
    return set.MoveFirst() == S_OK ? S_OK : DB_E_DELETEDROW;
}

bool SameDay(DATE a, DATE b)
{
    const COleDateTime x(a), y(b);
    return x.GetYear() == y.GetYear() && x.GetMonth() == y.GetMonth() && x.GetDay() == y.GetDay();
}

bool Holds(const agenda::Box& box, int x, int y)
{
    // Right and bottom edges are outside, so two adjoining boxes never both hold a point: with top
    // 0 and bottom 20, y 19 is in and y 20 is not.
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

CAppuntamento FromDialog(const CAppDialog& dlg, LONG id)
{
    CAppuntamento item;
    item.m_dtInit = dlg.m_dtInit.m_dt;
    item.m_dtEnd = dlg.m_dtEnd.m_dt;
    item.m_strOggetto = dlg.m_strOggetto;
    item.m_strDescrizione = dlg.m_strDescrizione;
    // The id comes from the caller, not from the dialog: a new item passes 0 because its key is
    // known only after the insert.
    item.m_nID = id;
    item.m_nTipo = dlg.m_nTipo;
    return item;
}

// The five columns the dialog edits, as a row holds them (null texts empty).
CAppuntamento ItemOf(const CAppuntamentiSet& set)
{
    CAppuntamento item;
    item.m_nID = set.m_IDAppuntamento;
    // Null dates and kinds turn into 0, so two readings of the same row compare equal in SameItem
    // even where columns are null.
    item.m_dtInit = set.m_DataInitStatus == DBSTATUS_S_OK ? set.m_DataInit : 0.0;
    item.m_dtEnd = set.m_DataEndStatus == DBSTATUS_S_OK ? set.m_DataEnd : 0.0;
    item.m_nTipo = set.m_TipoStatus == DBSTATUS_S_OK ? set.m_Tipo : 0;
    item.m_strOggetto = set.m_OggettoStatus == DBSTATUS_S_OK ? wxString(set.m_Oggetto) : wxString();
    item.m_strDescrizione = set.m_DescrizioneStatus == DBSTATUS_S_OK ? wxString(set.m_Descrizione) : wxString();
    return item;
}

// The same values in the five columns (times within a second's fraction: they went through the
// database's own type).
bool SameItem(const CAppuntamento& a, const CAppuntamento& b)
{
    // 1e-6 of a day is about 0.09 seconds, while one second is about 1.16e-5, so a change of a
    // single second still counts. The ids are not compared.
    return std::fabs(a.m_dtInit - b.m_dtInit) < 1e-6 && std::fabs(a.m_dtEnd - b.m_dtEnd) < 1e-6 &&
           a.m_nTipo == b.m_nTipo && a.m_strOggetto == b.m_strOggetto && a.m_strDescrizione == b.m_strDescrizione;
}

// NotWritten covers a failure, a deleted row and a refused overwrite alike; callers then reload
// the day, whereas NothingTyped leaves it untouched.
enum class Stored { Written, NothingTyped, NotWritten };

// A stored item the dialog edited: nothing typed writes nothing; otherwise the row is compared,
// locked, with what the dialog was filled from (`before`), so that another workstation's change is
// asked about and its deletion told instead of being written over. Failures are told.
Stored StoreEdited(const db::CSession& session, wxWindow* window, CAppuntamento before, const CAppuntamento& after)
{
    if (SameItem(before, after))
        return Stored::NothingTyped;
    // A pass is one attempt to write. The loop goes round again only after the user has agreed to
    // replace another workstation's values.
    for (;;) {
        bool gone = false, changed = false;
        CAppuntamento found;
        const HRESULT hr = writeretry::Command(
            session, window,
            [&](db::CSession& work) {
                // The update lock is asked for before the row is read; reading first would leave
                // room for another write between the comparison and SetData.
                HRESULT step = db::RowExists(work, "Appuntamenti", "IDAppuntamento", after.m_nID, db::RowLock::Update);
                CAppuntamentiSet set;
                if (step == S_OK)
                    step = OpenRow(work, after.m_nID, set);
                // A missing row shows in two ways: S_FALSE from RowExists, or DB_E_DELETEDROW from
                // OpenRow. The flag tells the code after the call which kind of S_FALSE this was.
                if (step == S_FALSE || step == DB_E_DELETEDROW) {
                    gone = true;
                    return S_FALSE;
                }
                // Other success codes would pass a FAILED test without the row having been read,
                // so they are turned into an error.
                if (step != S_OK)
                    return FAILED(step) ? step : E_FAIL;
                // Kept outside the lambda because it becomes the new `before` if the user chooses
                // to overwrite.
                found = ItemOf(set);
                if (!SameItem(found, before)) {
                    changed = true;
                    return S_FALSE;
                }
                // The record was just read, so replacing the dialog's five columns leaves its
                // other fields, such as the client, with their stored values.
                PutItem(after, set);
                return set.SetData(1);
            },
            [window] { AfxMessageBox(kCannotSave, MB_OK | MB_ICONWARNING, window); });
        if (hr == S_OK)
            return Stored::Written;
        if (gone)
            AfxMessageBox(wxString::FromUTF8("La scadenza è stata eliminata da un'altra postazione: le modifiche non "
                                             "sono state salvate."),
                          MB_OK | MB_ICONWARNING, window);
        // A deleted row leaves `changed` false, so after its message it ends here, as a plain
        // failure does; only a conflict goes on to the question.
        if (!changed)
            return Stored::NotWritten;
        const wxString question = wxString::FromUTF8(
            "La scadenza è stata modificata da un'altra postazione dopo l'apertura della finestra.\n\nSì: salvare i "
            "dati inseriti, sostituendo quelli salvati dall'altra postazione.\nNo: lasciare i dati salvati dall'altra "
            "postazione (i dati inseriti andranno persi).");
        if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING, window) != IDYES)
            return Stored::NotWritten;
        // The next pass compares with the values the user agreed to replace. If yet another change
        // has come in meanwhile, it differs from these and the question is asked again.
        before = found;
    }
}

} // namespace

void CAppuntamentiView::BindCommands()
{
    Bind(wxEVT_MENU, &CAppuntamentiView::OnNewScadenza, this, ID_NEW_SCADENZA);
    Bind(wxEVT_MENU, &CAppuntamentiView::OnOpenScadenza, this, ID_OPEN_SCADENZA);
    Bind(wxEVT_MENU, &CAppuntamentiView::OnDelScadenza, this, ID_DEL_SCADENZA);
    Bind(wxEVT_MENU, &CAppuntamentiView::OnFileAggiorna, this, ID_FILE_AGGIORNA);
    for (int id : {ID_OPEN_SCADENZA, ID_DEL_SCADENZA})
        Bind(wxEVT_UPDATE_UI, &CAppuntamentiView::OnUpdateScadenzaSel, this, id);
    // A new item and the refresh need no selection, so they stay enabled, unlike edit and delete
    // above.
    for (int id : {ID_NEW_SCADENZA, ID_FILE_AGGIORNA})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
    BindMessage(this, WM_AGENDASETDATE, &CAppuntamentiView::OnAgendaSetDate);
}

bool CAppuntamentiView::CanEditSelected() const
{
    const LONG id = m_day.m_nSelectedID;
    if (id <= 0)
        return false;
    // The selection holds just an id, and a computed deadline can carry the same number as a
    // stored row. The whole list is searched, and one such match is enough to refuse.
    return std::none_of(m_day.m_items.begin(), m_day.m_items.end(), [id](const CAppuntamento& item) {
        return item.m_nID == id && item.m_nTipo == APPUNTAMENTO_CALCOLATO;
    });
}

void CAppuntamentiView::OnUpdateScadenzaSel(wxUpdateUIEvent& event)
{
    event.Enable(CanEditSelected());
}

void CAppuntamentiView::OnFileAggiorna(wxCommandEvent&)
{
    LoadDay(m_day.m_date.m_dt, true);
}

LRESULT CAppuntamentiView::OnAgendaSetDate(WPARAM, LPARAM lParam)
{
    const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
    if (!time)
        return 0;
    const COleDateTime date(time->wYear, time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond);
    // An impossible date, such as 31 February, is refused here and the shown day stays as it was.
    if (!date.IsValid())
        return 0;
    LoadDay(date.m_dt, true);
    return 1;
}

void CAppuntamentiView::OnNewScadenza(wxCommandEvent&)
{
    DATE start = 0, end = 0;
    // The drag's rows (-1 for none), the shown date and the clock go in; both times come back. On
    // false no dialog opens.
    if (!agenda::ProposeTimes(m_day.m_date.m_dt, Now(), m_nAnchorRow, m_nEndRow, start, end))
        return;
    NewItem(start, end);
}

void CAppuntamentiView::NewItem(DATE start, DATE end)
{
    CAppDialog dlg(m_pWindow);
    dlg.m_dtInit = COleDateTime(start);
    dlg.m_dtEnd = COleDateTime(end);
    if (dlg.DoModal() != IDOK)
        return;
    // Id 0 marks the item as not stored yet; the real key is filled in after the insert.
    CAppuntamento item = FromDialog(dlg, 0);

    CAppuntamentiSet set;
    set.m_IDAppuntamentoParam = 0;
    HRESULT hr = set.OpenRowset(Session());
    bool busy = false;
    if (hr == S_OK) {
        PutItem(item, set);
        // The dialog has no client or closed field, so a new row gets 0 in both, with a valid
        // status instead of null.
        set.m_IDCliente = 0;
        set.m_Chiuso = 0;
        set.m_IDClienteStatus = set.m_ChiusoStatus = DBSTATUS_S_OK;
        hr = writeretry::Run(Session(), m_pWindow, [&set] { return set.Insert(1); }, &busy);
    }
    // The insert must also have produced a positive key: without it the item could be neither
    // edited nor deleted later. With `busy` set, no message is added here.
    if (hr != S_OK || set.m_IDAppuntamento <= 0) {
        if (!busy)
            AfxMessageBox(kCannotSave, MB_OK | MB_ICONWARNING, m_pWindow);
        return;
    }
    // On the shown day whatever its dates: the next load puts it where they say.
    item.m_nID = set.m_IDAppuntamento;
    AddAppuntamento(std::move(item), true);
}

void CAppuntamentiView::EditItem(size_t index)
{
    // A copy, not a reference: it is still needed for the comparison of days after m_items[index]
    // has been overwritten.
    const CAppuntamento before = m_day.m_items[index];
    CAppDialog dlg(m_pWindow);
    dlg.m_dtInit = COleDateTime(before.m_dtInit);
    dlg.m_dtEnd = COleDateTime(before.m_dtEnd);
    dlg.m_strOggetto = before.m_strOggetto;
    dlg.m_strDescrizione = before.m_strDescrizione;
    dlg.m_nID = before.m_nID;
    dlg.m_nTipo = before.m_nTipo;
    if (dlg.DoModal() != IDOK)
        return;
    const CAppuntamento after = FromDialog(dlg, before.m_nID);
    switch (StoreEdited(Session(), m_pWindow, before, after)) {
    case Stored::NothingTyped:
        return;
    case Stored::NotWritten:
        // The day as stored: another workstation's values, or the item gone.
        LoadDay(m_day.m_date.m_dt, true);
        return;
    case Stored::Written:
        break;
    }
    m_day.m_items[index] = after;
    // A new hour on the same day needs just a repaint. If the start or end moves to another day,
    // say from the 5th to the 6th, the item may no longer belong here, so the day is read again.
    if (!SameDay(before.m_dtInit, after.m_dtInit) || !SameDay(before.m_dtEnd, after.m_dtEnd))
        LoadDay(m_day.m_date.m_dt, true);
    else
        Repaint();
}

void CAppuntamentiView::OnOpenScadenza(wxCommandEvent&)
{
    // Tested again here, since the command's enabled state may be older than the current
    // selection.
    if (!CanEditSelected())
        return;
    const LONG id = m_day.m_nSelectedID;
    CAppuntamentiSet set;
    // Unlike EditItem, which starts from the day's list, this reads the row by key, so the dialog
    // opens with the values stored now.
    set.m_IDAppuntamentoParam = id;
    if (set.OpenRowset(Session()) != S_OK)
        return;
    if (set.MoveFirst() != S_OK) {
        AfxMessageBox(kCannotSave, MB_OK | MB_ICONWARNING, m_pWindow);
        return;
    }
    CAppDialog dlg(m_pWindow);
    // A null column leaves the dialog's own default in place.
    if (set.m_DataInitStatus == DBSTATUS_S_OK)
        dlg.m_dtInit = COleDateTime(set.m_DataInit);
    if (set.m_DataEndStatus == DBSTATUS_S_OK)
        dlg.m_dtEnd = COleDateTime(set.m_DataEnd);
    if (set.m_OggettoStatus == DBSTATUS_S_OK)
        dlg.m_strOggetto = wxString(set.m_Oggetto);
    if (set.m_DescrizioneStatus == DBSTATUS_S_OK)
        dlg.m_strDescrizione = wxString(set.m_Descrizione);
    if (set.m_TipoStatus == DBSTATUS_S_OK)
        dlg.m_nTipo = set.m_Tipo;
    dlg.m_nID = id;
    if (dlg.DoModal() != IDOK)
        return;
    // The record still holds the row as read before the dialog opened, which is what StoreEdited
    // must compare with. The rowset is then closed, before StoreEdited opens its own on the same
    // row.
    const CAppuntamento before = ItemOf(set);
    set.Close();
    const CAppuntamento after = FromDialog(dlg, id);
    switch (StoreEdited(Session(), m_pWindow, before, after)) {
    case Stored::NothingTyped:
        return;
    case Stored::NotWritten:
        LoadDay(m_day.m_date.m_dt, true);
        return;
    case Stored::Written:
        break;
    }
    // Looked up by id because the selection keeps no index.
    auto found = std::find_if(m_day.m_items.begin(), m_day.m_items.end(),
                              [id](const CAppuntamento& item) { return item.m_nID == id; });
    if (found == m_day.m_items.end())
        return;
    *found = after;
    LoadDay(m_day.m_date.m_dt, true);
}

void CAppuntamentiView::OnDelScadenza(wxCommandEvent&)
{
    const LONG id = m_day.m_nSelectedID;
    if (id <= 0)
        return;
    if (AfxMessageBox("Si desidera eliminare definitivamente la scadenza selezionata?", MB_YESNO | MB_ICONQUESTION,
                      m_pWindow) != IDYES)
        return;
    // By the bound key; the item leaves the day only when its row has left the table (a row
    // already gone counts as deleted).
    const HRESULT hr = writeretry::Command(
        Session(), m_pWindow,
        [id](db::CSession& work) {
            CAppuntamentiSet set;
            set.m_IDAppuntamentoParam = id;
            HRESULT step = set.OpenRowset(work);
            // No row found leaves `step` at S_OK, which is how a row already deleted counts as
            // success; otherwise the result of Delete decides.
            if (step == S_OK && set.MoveFirst() == S_OK)
                step = set.Delete();
            // Just S_OK takes the item off the day below, so other success codes are turned into
            // an error.
            return step == S_OK || FAILED(step) ? step : E_FAIL;
        },
        [this] { AfxMessageBox(kCannotSave, MB_OK | MB_ICONWARNING, m_pWindow); });
    if (hr != S_OK)
        return;
    // A computed deadline with the same id has no row of its own in the table and must stay on the
    // day.
    auto found = std::find_if(m_day.m_items.begin(), m_day.m_items.end(), [id](const CAppuntamento& item) {
        return item.m_nID == id && item.m_nTipo != APPUNTAMENTO_CALCOLATO;
    });
    if (found != m_day.m_items.end())
        m_day.m_items.erase(found);
    Repaint();
}

void CAppuntamentiView::OnLButtonDblClk(wxMouseEvent& event)
{
    if (!m_pWindow)
        return;
    const int x = event.GetX(), y = event.GetY();
    const int s = ScrollY();
    // The first click of the pair has already been through OnLButtonDown and set the selected id.
    // A computed item with that id ends the search; other computed items are passed over so that a
    // stored one can still be hit.
    for (size_t i = 0; i < m_day.m_items.size(); ++i) {
        const CAppuntamento& item = m_day.m_items[i];
        if (item.m_nTipo == APPUNTAMENTO_CALCOLATO) {
            if (item.m_nID == m_day.m_nSelectedID)
                return; // a computed deadline is never edited, nor is anything under it
            continue;
        }
        bool allDay = false;
        // Item boxes are in document pixels, so the scroll position is added to the mouse's y.
        if (Holds(GetAppuntamentoRect(item.m_nID, item.m_dtInit, item.m_dtEnd, allDay), x, y + s)) {
            EditItem(i);
            return;
        }
    }
    const COleDateTime day(m_day.m_date.m_dt);
    // Drops the time of day from the shown date, so the row offsets below count from 00:00.
    const COleDateTime midnight(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
    // The header does not scroll, so its limits are tested in window pixels: below it lies the
    // grid, from 45 down to its end the all-day band, and above 45 nothing happens.
    if (y > agenda::kHeaderHeight) {
        const int row = agenda::HitTestRow(x, y, s, m_pWindow->GetClientSize().GetWidth());
        if (row == -1)
            return;
        // Rows are half hours: row 19 gives 19 / 2 = 9 hours and 19 % 2 * 30 = 30 minutes, so the
        // new item runs from 9:30 to 10:00.
        const COleDateTime start = midnight + COleDateTimeSpan(0, row / 2, (row % 2) * 30, 0);
        NewItem(start.m_dt, (start + COleDateTimeSpan(0, 0, 30, 0)).m_dt);
    } else if (y >= 45) {
        NewItem(midnight.m_dt, COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59).m_dt);
    }
}

void CAppuntamentiView::ScrollRowTopIntoView(int row)
{
    // Rows outside the grid are ignored, so callers may pass a neighbour of the first or last row
    // unchecked.
    if (!m_pWindow || row < 0 || row >= agenda::kRowCount)
        return;
    const int top = agenda::GetRowRect(row, 0).top;
    // The fixed header covers the top of the window, so a row is hidden until its top is at least
    // the header's height below the scroll position.
    if (top < ScrollY() + agenda::kHeaderHeight)
        m_pWindow->Scroll(0, std::max(0, top - agenda::kHeaderHeight));
}

void CAppuntamentiView::ScrollRowBottomIntoView(int row)
{
    if (!m_pWindow || row < 0 || row >= agenda::kRowCount)
        return;
    const int bottom = agenda::GetRowRect(row, 0).bottom;
    const int height = m_pWindow->GetClientSize().GetHeight();
    // Moves just far enough for the row's bottom to meet the window's lower edge.
    if (bottom > ScrollY() + height)
        m_pWindow->Scroll(0, bottom - height);
}

void CAppuntamentiView::OnLButtonDown(wxMouseEvent& event)
{
    event.Skip(); // the window takes the focus for the keys
    if (!m_pWindow)
        return;
    const int x = event.GetX(), y = event.GetY();
    const int s = ScrollY();
    m_bAllDaySelected = false;
    // A press starts a new selection, so the old rows go first; the end row stays -1 until the
    // mouse moves or the button is released.
    m_nAnchorRow = m_nEndRow = -1;
    // Items are tried before the grid they lie on, and where boxes overlap the first in the list
    // wins.
    for (const CAppuntamento& item : m_day.m_items) {
        bool allDay = false;
        if (Holds(GetAppuntamentoRect(item.m_nID, item.m_dtInit, item.m_dtEnd, allDay), x, y + s)) {
            m_day.m_nSelectedID = item.m_nID;
            Repaint();
            return;
        }
    }
    if (y > agenda::kHeaderHeight) {
        m_day.m_nSelectedID = -1;
        m_nAnchorRow = agenda::HitTestRow(x, y, s, m_pWindow->GetClientSize().GetWidth());
        if (m_nAnchorRow != -1) {
            // With the mouse captured, movement and release still arrive when the pointer leaves
            // the window.
            m_bDragging = true;
            // A window not on the screen cannot hold the mouse.
            if (m_pWindow->IsShownOnScreen() && !m_pWindow->HasCapture())
                m_pWindow->CaptureMouse();
            ScrollRowTopIntoView(m_nAnchorRow);
            ScrollRowBottomIntoView(m_nAnchorRow);
        }
    } else if (y >= 45) {
        m_bAllDaySelected = true;
    }
    Repaint();
}

void CAppuntamentiView::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
    if (!m_bDragging || !m_pWindow)
        return;
    m_nEndRow = agenda::HitTestRow(event.GetX(), event.GetY(), ScrollY(), m_pWindow->GetClientSize().GetWidth());
    if (m_nEndRow != -1) {
        // The row next to the pointer is brought into view as well, so a drag that reaches the
        // edge keeps scrolling. From row 0 this passes -1, which is ignored.
        ScrollRowTopIntoView(m_nEndRow - 1);
        ScrollRowBottomIntoView(m_nEndRow + 1);
    }
    Repaint();
}

void CAppuntamentiView::OnLButtonUp(wxMouseEvent& event)
{
    event.Skip();
    if (!m_bDragging || !m_pWindow)
        return;
    // Taken from the release point, so a plain click without movement ends with anchor and end on
    // the same row.
    m_nEndRow = agenda::HitTestRow(event.GetX(), event.GetY(), ScrollY(), m_pWindow->GetClientSize().GetWidth());
    m_bDragging = false;
    if (m_pWindow->HasCapture())
        m_pWindow->ReleaseMouse();
    Repaint();
}

int CAppuntamentiView::ScrollLimit() const
{
    // A window taller than the document gives 0, never a negative limit, which std::clamp in
    // ScrollTo relies on.
    return m_pWindow ? std::max(0, agenda::kDocumentHeight - m_pWindow->GetClientSize().GetHeight()) : 0;
}

void CAppuntamentiView::ScrollTo(int position)
{
    if (m_pWindow)
        m_pWindow->Scroll(0, std::clamp(position, 0, ScrollLimit()));
}

void CAppuntamentiView::OnKeyDown(wxKeyEvent& event)
{
    // A key that moves the row returns and is consumed; one with nowhere to go breaks out and is
    // skipped on to other handlers. Moving also resets the end row, so a dragged range shrinks to
    // one row.
    switch (event.GetKeyCode()) {
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        // The page keys jump to the first and last row of the day, not by one window height.
        if (m_nAnchorRow == 0)
            break;
        m_nAnchorRow = 0;
        ScrollTo(0);
        m_nEndRow = -1;
        Repaint();
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        if (m_nAnchorRow == agenda::kRowCount - 1)
            break;
        m_nAnchorRow = agenda::kRowCount - 1;
        ScrollTo(ScrollLimit());
        m_nEndRow = -1;
        Repaint();
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        // Covers both the first row and no selection (-1): Up never creates a selection, while
        // Down does.
        if (m_nAnchorRow <= 0)
            break;
        --m_nAnchorRow;
        ScrollRowTopIntoView(m_nAnchorRow);
        m_nEndRow = -1;
        Repaint();
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (m_nAnchorRow >= agenda::kRowCount - 1)
            break;
        ++m_nAnchorRow; // from none, the first row
        ScrollRowBottomIntoView(m_nAnchorRow);
        m_nEndRow = -1;
        Repaint();
        return;
    default:
        break;
    }
    event.Skip();
}

void CAppuntamentiView::OnMouseWheel(wxMouseEvent& event)
{
    // Rotation counts directly as pixels and is positive away from the user: one usual notch of
    // 120 takes position 300 to 180. The event is not skipped, so the window does not scroll a
    // second time.
    ScrollTo(ScrollY() - event.GetWheelRotation());
    Repaint();
}

void CAppuntamentiView::OnVScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL) {
        event.Skip();
        return;
    }
    const int s = ScrollY();
    const wxEventType type = event.GetEventType();
    // An event type not listed below leaves the position unchanged.
    int position = s;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        position = s - agenda::kRowHeight;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        position = s + agenda::kRowHeight;
    else if (type == wxEVT_SCROLLWIN_PAGEUP || type == wxEVT_SCROLLWIN_TOP)
        position = 0;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN || type == wxEVT_SCROLLWIN_BOTTOM)
        position = ScrollLimit();
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        position = event.GetPosition();
    // ScrollTo limits the result, so a line up from less than one row below the top stops at 0.
    ScrollTo(position);
    Repaint();
}
