/*
 * Edits the units of measure in a dialog that holds every insertion, rename and deletion in memory
 * until OK. FillList reads the table and lays the pending changes over it, while the commands
 * update the list together with m_added, m_renamed and m_removed. OnOK takes in the field's text
 * and has WriteChanges store everything as one unit of work. If another workstation interfered,
 * ResolveElsewhere decides with the user whether to write again or stay in the dialog. The
 * comparison rests on m_read, the symbols as first shown. The caller must set an open m_session
 * before DoModal.
 */
#include "warehouse/UnMisDlg.h"

#include "core/WriteRetry.h"
#include "core/records/UnMisMagSet.h"
#include "db/RowImage.h"
#include "framework/BoundQuery.h"
#include "plants/MainMessages.h"
#include "utl/Color.h"
#include "warehouse/ArticoliList.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/settings.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <memory>

namespace {

// FillList recognises the descending order by comparing this pointer, not the text, so callers
// must pass these very constants.
const wchar_t* const kAscending = L" ORDER BY Sigla ASC";
const wchar_t* const kDescending = L" ORDER BY Sigla DESC";

COLORREF SysColour(wxSystemColour which)
{
    return ToColorRef(wxSystemSettings::GetColour(which));
}

wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// The Sigla column's value for a text the field holds (at most kMaxSigla characters).
void PutSigla(CUnMisMagSet& set, const wxString& text)
{
    const std::wstring wide = text.ToStdWstring().substr(0, CUnMisDlg::kMaxSigla);
    // The whole buffer is zeroed first so that a shorter symbol leaves no tail of the previous
    // one.
    std::fill(std::begin(set.m_Sigla), std::end(set.m_Sigla), L'\0');
    std::copy(wide.begin(), wide.end(), set.m_Sigla);
    // The length is in bytes, not characters: "kg" counts 4 where wchar_t takes 2 bytes.
    set.m_SiglaLength = wide.size() * sizeof(wchar_t);
    set.m_SiglaStatus = DBSTATUS_S_OK;
}

// True when any row of the query names the unit; the query failing is told by `failed`.
bool Used(const db::CSession& session, const char* sql, long idum, bool& failed)
{
    // The flag is raised on failure but never lowered, so the caller starts it at false and tests
    // it before trusting a false result.
    std::unique_ptr<db::Statement> st;
    if (FAILED(shvw::RunBound(session, sql, {static_cast<LONG>(idum)}, st))) {
        failed = true;
        return false;
    }
    return st->MoveNext() == S_OK;
}

} // namespace

// Prepares colours and handlers only; the controls are built by the first DoModal. The row and
// text colours all derive from the system highlight colour, so they follow the desktop's scheme.
CUnMisDlg::CUnMisDlg(wxWindow* parent)
    : CListEditDlg(parent, IDD, Utf8("Gestione Unità di Misura")), m_timer(this)
{
    const COLORREF highlight = SysColour(wxSYS_COLOUR_HIGHLIGHT);
    m_clrOdd = AdjustColor(highlight, 95, 0);
    m_clrEven = AdjustColor(highlight, 85, 0);
    m_clrText = AdjustColor(highlight, -50, 0);
    m_clrShadow = SysColour(wxSYS_COLOUR_BTNSHADOW);
    Bind(wxEVT_BUTTON, &CUnMisDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CUnMisDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CUnMisDlg::OnHelp, this, IDC_AIUTO);
    Bind(wxEVT_CLOSE_WINDOW, &CUnMisDlg::OnClose, this);
    Bind(wxEVT_TIMER, &CUnMisDlg::OnTimer, this);
}

CUnMisDlg::~CUnMisDlg()
{
    m_timer.Stop();
}

int CUnMisDlg::DoModal()
{
    // OnInitDialog has no return value and reports failure by clearing m_bCreated again; the
    // dialog is then never shown and the caller gets IDCANCEL.
    if (!m_bCreated) {
        m_bCreated = true;
        OnInitDialog();
        if (!m_bCreated)
            return IDCANCEL;
    }
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

// ---- building -----------------------------------------------------------------------------

void CUnMisDlg::CreateControls()
{
    ToolIds ids;
    ids.toolbar = IDC_TOOLBAR;
    ids.insert = ID_INSERISCI;
    ids.save = ID_SALVA;
    ids.remove = ID_ELIMINA;
    wxBoxSizer* main = BeginLayout(IDC_LIST, {{"Sigla", 100, "ColUMis0"}},
                                   {Utf8("Inserisci Unità di Misura (Ctrl+Ins)"), Utf8("Salva Unità di Misura (Ctrl+S)"),
                                    Utf8("Elimina Unità di Misura (Ctrl+Canc)")},
                                   ids);
    auto* field = new wxBoxSizer(wxHORIZONTAL);
    field->Add(new wxStaticText(this, wxID_ANY, "&Sigla:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* sigla = new wxTextCtrl(this, IDC_SIGLA, wxString(), wxDefaultPosition, wxSize(90, -1));
    // The same limit at which PutSigla cuts the text before storing it.
    sigla->SetMaxLength(kMaxSigla);
    field->Add(sigla, 1);
    main->Add(field, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"));
    main->Add(buttons, 0, wxEXPAND | wxALL, 7);
    EndLayout(main);

    CListCtrl* list = GetList();
    // Before the toolkit's own themes the list stood a shade darker than the window.
    if (IsOlderDesktop())
        list->SetBackgroundColour(ToWxColour(AdjustColor(SysColour(wxSYS_COLOUR_WINDOW), -2, 0)));
    list->SetCellColourHook([this](int nItem, int nSubItem, wxColour& text, wxColour& back) {
        return CellColours(nItem, nSubItem, text, back);
    });
    m_header.SubclassWindow(list->GetHeaderCtrl());
    // Matches the ascending order of the first fill; OnColumnClick and CellColours read the
    // current order from this mark.
    m_header.SetAscending(0);
    list->Bind(wxEVT_HDN_ITEMCLICK, &CUnMisDlg::OnColumnClick, this);
}

void CUnMisDlg::OnInitDialog()
{
    wxBusyCursor wait;
    CreateControls();
    if (!FillList(kAscending)) {
        AfxMessageBox(Utf8("Impossibile aprire il database delle unità di misura!"), MB_ICONERROR, this);
        m_bCreated = false;
        return;
    }
    SelectCurrent();
}

// Rebuilds the list from the table plus the pending changes. The rows are collected before the
// list is emptied, so when the query cannot be opened the list stays as it was.
bool CUnMisDlg::FillList(const wchar_t* orderBy)
{
    if (!m_session.IsOpen())
        return false;
    CUnMisMagSet set;
    // The parameter belongs to the "IDUM > ?" below, so 0 takes in every positive key. With the
    // set's own query, as in WriteChanges, 0 selects nothing.
    set.m_IDUMParam = 0;
    const std::wstring sql = std::wstring(L"SELECT * FROM UnMis WHERE IDUM > ?") + orderBy;
    if (set.OpenRowset(m_session, sql.c_str()) != S_OK)
        return false;
    std::vector<std::pair<long, wxString>> units;
    // Refreshing m_read for a unit with a pending rename would hide another workstation's change
    // from the comparison made in WriteChanges.
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        units.emplace_back(set.m_IDUM, set.m_SiglaStatus == DBSTATUS_S_OK ? wxString(set.m_Sigla) : wxString());
        // A unit renamed here keeps the symbol it had when it was renamed.
        if (!m_renamed.contains(set.m_IDUM))
            m_read[set.m_IDUM] = units.back().second;
    }
    // Added and renamed symbols break the order the query returned, so the rows are sorted again,
    // but only when there are changes.
    if (HasChanges()) {
        ApplyChanges(units);
        // Ordered as the database orders the symbols: without regard to case.
        const bool descending = orderBy == kDescending;
        std::stable_sort(units.begin(), units.end(), [descending](const auto& a, const auto& b) {
            const int c = a.second.CmpNoCase(b.second);
            return descending ? c > 0 : c < 0;
        });
    }
    CListCtrl* list = GetList();
    // The flag is put back to its former value rather than to true, so a caller that had already
    // lowered it finds it still lowered.
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    list->DeleteAllItems();
    for (const auto& [key, sigla] : units) {
        const int item = list->InsertItem(list->GetItemCount(), sigla);
        list->SetItemData(item, key);
    }
    m_bHandleSel = handle;
    return true;
}

// Lays the pending changes over the stored rows: removals, then renames, then additions at the
// end. For example 1 "kg", 2 "m" and 3 "l", with 2 removed, 1 renamed "Kg" and "pz" added under
// key -1, become 1 "Kg", 3 "l" and -1 "pz". Provisional keys are negative, so they cannot clash
// with the positive ones read.
void CUnMisDlg::ApplyChanges(std::vector<std::pair<long, wxString>>& units) const
{
    std::erase_if(units, [this](const auto& unit) {
        return std::find(m_removed.begin(), m_removed.end(), unit.first) != m_removed.end();
    });
    for (auto& [key, sigla] : units)
        if (auto renamed = m_renamed.find(key); renamed != m_renamed.end())
            sigla = renamed->second;
    units.insert(units.end(), m_added.begin(), m_added.end());
}

// Selects the row whose key is m_nIDUM, where 0 means no current unit. If that unit is not listed
// the first row is taken, and with an empty list SelectRow gets -1.
void CUnMisDlg::SelectCurrent()
{
    CListCtrl* list = GetList();
    int row = -1;
    for (int i = 0; i < list->GetItemCount() && row < 0; ++i)
        if (m_nIDUM != 0 && static_cast<long>(list->GetItemData(i)) == m_nIDUM)
            row = i;
    if (row < 0 && list->GetItemCount() > 0)
        row = 0;
    SelectRow(row);
    // The field and the tools follow, as after any selection.
    StartSelectionTimer();
}

// ---- the selection ------------------------------------------------------------------------

void CUnMisDlg::LoadRow(int)
{
    // A burst of changes (a row left, another taken) loads the field once.
    StartSelectionTimer();
}

// A timer already running is not restarted, so the field loads a fixed delay after the first
// change of a burst, not after the last.
void CUnMisDlg::StartSelectionTimer()
{
    if (m_bTimer)
        return;
    m_bTimer = true;
    m_timer.StartOnce(kSelectionDelayMs);
}

void CUnMisDlg::OnTimer(wxTimerEvent&)
{
    m_timer.Stop();
    m_bTimer = false;
    // The selection is read now, not when the timer started, so after several quick changes only
    // the final row is loaded.
    const int row = GetSelectedRow();
    auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_SIGLA));
    if (row >= 0) {
        m_nIDUM = static_cast<long>(GetList()->GetItemData(row));
        // ChangeValue, unlike SetValue, sends no text event.
        field->ChangeValue(GetList()->GetItemText(row, 0));
    } else {
        m_nIDUM = 0;
        field->ChangeValue(wxString());
    }
    EnableRowTools(row >= 0);
}

bool CUnMisDlg::CellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    // Rows alternate by parity, starting with m_clrEven for row 0. The sorted column is blended
    // with the shadow colour, by a different amount for each direction.
    COLORREF row = nItem % 2 ? m_clrOdd : m_clrEven;
    if (m_header.GetSafeHwnd()) {
        if (m_header.IsAscending(nSubItem))
            row = BlendColor(row, m_clrShadow, 80);
        else if (m_header.IsDescending(nSubItem))
            row = BlendColor(row, m_clrShadow, 70);
    }
    back = ToWxColour(row);
    text = ToWxColour(m_clrText);
    return true;
}

void CUnMisDlg::OnColumnClick(CHeaderEvent&)
{
    const wchar_t* order = kAscending;
    // The header's mark is the only record of the current order: ascending turns to descending,
    // anything else to ascending.
    if (m_header.IsAscending(0)) {
        m_header.SetDescending(0);
        order = kDescending;
    } else {
        m_header.SetAscending(0);
    }
    if (!FillList(order)) {
        AfxMessageBox(Utf8("Impossibile ordinare le unità di misura!"), MB_ICONWARNING, this);
        return;
    }
    SelectCurrent();
}

// ---- the field ----------------------------------------------------------------------------

wxString CUnMisDlg::FieldText() const
{
    return dynamic_cast<wxTextCtrl*>(FindWindow(IDC_SIGLA))->GetValue();
}

void CUnMisDlg::TellEmpty()
{
    AfxMessageBox(Utf8("Il valore non può essere nullo!"), MB_ICONINFORMATION, this);
    FindWindow(IDC_SIGLA)->SetFocus();
}

// ---- insert, save, delete -----------------------------------------------------------------

void CUnMisDlg::OnInsert()
{
    const wxString text = FieldText();
    if (text.empty()) {
        TellEmpty();
        return;
    }
    if (AfxMessageBox(wxString::Format(Utf8("Inserire '%s' come una nuova unità di misura?"), text), MB_YESNO | MB_ICONQUESTION,
                      this) == IDNO)
        return;
    // Written at OK; until then a provisional key below 0 stands for it.
    const long key = m_nextNew--;
    // The same key goes into m_added and the row's data, which is how a later save or delete finds
    // the pending unit. The counter goes down at each insertion, so no two added units share a
    // key.
    m_added.emplace_back(key, text);
    CListCtrl* list = GetList();
    // The new row stands last whatever its symbol; it takes its sorted place at the next FillList.
    const int item = list->InsertItem(list->GetItemCount(), text);
    list->SetItemData(item, key);
    SelectRow(item);
    EnableRowTools(true);
    m_nIDUM = key;
}

void CUnMisDlg::OnSave()
{
    const int row = GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(Utf8("Selezionare l'unità di misura da modificare!"), MB_OK, this);
        return;
    }
    const wxString question =
        wxString::Format(Utf8("Salvare i nuovi dati per l'unità di misura '%s'?"), GetList()->GetItemText(row, 0));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDNO)
        SaveUnMis();
}

// Moves the field's text into the list and the pending changes, without touching the database.
// TRUE also covers a text left as it was; FALSE means an empty field or no selected row, and stops
// OnOK.
BOOL CUnMisDlg::SaveUnMis()
{
    const wxString text = FieldText();
    if (text.empty()) {
        TellEmpty();
        return FALSE;
    }
    const int row = GetSelectedRow();
    if (row < 0)
        return FALSE;
    // The symbol as listed: nothing typed, nothing to write.
    if (text == GetList()->GetItemText(row, 0))
        return TRUE;
    const long key = static_cast<long>(GetList()->GetItemData(row));
    // Kept until OK, as every change of the dialog.
    auto added = std::find_if(m_added.begin(), m_added.end(), [key](const auto& unit) { return unit.first == key; });
    // A unit added in this dialog has no stored row to update, so its pending insertion takes the
    // new symbol. For a stored unit m_renamed holds one entry per key, and the last symbol saved
    // wins.
    if (added != m_added.end())
        added->second = text;
    else
        m_renamed[key] = text;
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    GetList()->SetItemText(row, 0, text);
    GetList()->SetItemData(row, key);
    m_bHandleSel = handle;
    return TRUE;
}

void CUnMisDlg::OnDelete()
{
    const int row = GetSelectedRow();
    if (row < 0)
        return;
    const long key = static_cast<long>(GetList()->GetItemData(row));
    const wxString sigla = GetList()->GetItemText(row, 0);
    bool failed = false;
    bool inArticles = false, inMovements = false;
    // A unit added here is used by nothing yet.
    if (key > 0) {
        wxBusyCursor wait;
        // This check lets the user know at once; WriteChanges repeats it at OK, since the unit may
        // be put to use in between.
        inArticles = Used(m_session, "SELECT IDArticolo FROM Articoli WHERE IDUM = ?", key, failed);
        // Load rows and unloads name their unit too: deleting it would leave them pointing at none.
        if (!failed && !inArticles)
            inMovements = Used(m_session, "SELECT IDSottoCarichi FROM SottoCarichi WHERE IDUM = ?", key, failed) ||
                          (!failed && Used(m_session, "SELECT IDScarico FROM Scarichi WHERE IDUM = ?", key, failed));
    }
    if (failed) {
        AfxMessageBox(Utf8("Impossibile eliminare l'unità di misura!"), MB_ICONWARNING, this);
        return;
    }
    if (inArticles || inMovements) {
        const char* format = inArticles ? "%s utilizzata negli articoli, impossibile continuare!"
                                        : "%s utilizzata nei movimenti di magazzino, impossibile continuare!";
        AfxMessageBox(wxString::Format(Utf8(format), sigla), MB_OK, this);
        return;
    }
    if (AfxMessageBox(wxString::Format(Utf8("Eliminare definitivamente l'Unità di Misura: %s?"), sigla),
                      MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    // Deleted at OK.
    std::erase_if(m_added, [key](const auto& unit) { return unit.first == key; });
    // A rename left behind would make WriteChanges look for a row it has just deleted and report
    // it as deleted elsewhere.
    m_renamed.erase(key);
    // A provisional key has nothing stored to delete, so dropping it from m_added is enough.
    if (key > 0)
        m_removed.push_back(key);
    CListCtrl* list = GetList();
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    list->DeleteItem(row);
    m_bHandleSel = handle;
    if (list->GetItemCount() == 0) {
        m_nIDUM = 0;
        EnableRowTools(false);
        return;
    }
    // The row above takes over, loaded by its selection.
    const int next = row > 0 ? row - 1 : 0;
    // Deleting row 3 selects row 2; deleting row 0 selects the row that moved up into its place.
    // The key is set at once, without waiting for the selection timer.
    m_nIDUM = static_cast<long>(list->GetItemData(next));
    list->SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->EnsureVisible(next, false);
}

// ---- closing ------------------------------------------------------------------------------

HRESULT CUnMisDlg::WriteChanges()
{
    // Joins a transaction already active, leaving its commit or rollback to whoever began it;
    // otherwise it starts and ends its own. The result is S_OK when all is written, S_FALSE when
    // another workstation's work stands in the way, and a failure otherwise. Each loop below runs
    // only while hr is S_OK, so the first obstacle stops the rest.
    const bool own = !m_session.IsTransactionActive();
    HRESULT hr = own ? m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) : S_OK;
    std::map<long, long> keys; // provisional key -> stored key
    m_elsewhere = Elsewhere::None;
    // What another workstation did meanwhile refuses the whole write (S_FALSE), nothing half done.
    auto found = [this](Elsewhere what, long key) {
        m_elsewhere = what;
        m_elsewhereKey = key;
        return S_FALSE;
    };
    for (size_t i = 0; hr == S_OK && i < m_removed.size(); ++i) {
        // A unit that another workstation has put to use meanwhile stays.
        bool failed = false;
        if (Used(m_session, "SELECT IDArticolo FROM Articoli WHERE IDUM = ?", m_removed[i], failed))
            hr = found(Elsewhere::UsedInArticles, m_removed[i]);
        else if (!failed && (Used(m_session, "SELECT IDSottoCarichi FROM SottoCarichi WHERE IDUM = ?", m_removed[i],
                                  failed) ||
                             (!failed && Used(m_session, "SELECT IDScarico FROM Scarichi WHERE IDUM = ?",
                                              m_removed[i], failed))))
            hr = found(Elsewhere::UsedInMovements, m_removed[i]);
        else if (failed)
            hr = E_FAIL;
        // The conditions are repeated inside the statement, so a unit put to use after the checks
        // above is not matched by the deletion.
        if (hr == S_OK)
            hr = shvw::ExecuteBound(m_session,
                                    "DELETE FROM UnMis WHERE IDUM = ? AND NOT EXISTS (SELECT 1 FROM Articoli WHERE "
                                    "IDUM = ?) AND NOT EXISTS (SELECT 1 FROM SottoCarichi WHERE IDUM = ?) "
                                    "AND NOT EXISTS (SELECT 1 FROM Scarichi WHERE IDUM = ?)",
                                    {LONG(m_removed[i]), LONG(m_removed[i]), LONG(m_removed[i]), LONG(m_removed[i])});
    }
    for (auto it = m_renamed.begin(); hr == S_OK && it != m_renamed.end(); ++it) {
        // Locked before it is compared with what was read: nobody changes it in between.
        hr = db::RowExists(m_session, "UnMis", "IDUM", it->first, db::RowLock::Update);
        // The row is gone: the rename has nothing to apply to, and ResolveElsewhere will drop it.
        if (hr == S_FALSE) {
            hr = found(Elsewhere::Deleted, it->first);
            break;
        }
        CUnMisMagSet set;
        set.m_IDUMParam = static_cast<LONG>(it->first);
        if (hr == S_OK)
            hr = set.OpenRowset(m_session);
        if (hr == S_OK && set.MoveFirst() == S_OK) {
            // A null symbol reads as empty, exactly as in FillList, so that it compares equal to
            // what m_read holds.
            const wxString stored = set.m_SiglaStatus == DBSTATUS_S_OK ? wxString(set.m_Sigla) : wxString();
            if (auto read = m_read.find(it->first); read != m_read.end() && read->second != stored) {
                // Kept for the question in ResolveElsewhere and, if the user overwrites, as the
                // new value to compare with.
                m_elsewhereSigla = stored;
                hr = found(Elsewhere::Changed, it->first);
                break;
            }
            PutSigla(set, it->second);
            hr = set.SetData(1);
        }
    }
    for (size_t i = 0; hr == S_OK && i < m_added.size(); ++i) {
        CUnMisMagSet set;
        set.m_IDUMParam = 0; // selects nothing: a rowset to insert into
        hr = set.OpenRowset(m_session);
        if (hr == S_OK) {
            PutSigla(set, m_added[i].second);
            hr = set.Insert(1);
        }
        // The new key is read back from the inserted row; without a positive one the addition
        // counts as failed, and so does the whole write.
        if (hr == S_OK && (set.GetData(0) != S_OK || set.m_IDUM <= 0))
            hr = E_FAIL;
        if (hr == S_OK)
            keys[m_added[i].first] = set.m_IDUM;
    }
    if (own && hr == S_OK)
        hr = m_session.Commit();
    // The pending changes and m_nIDUM are still untouched here, so the same write can be run again
    // in full.
    if (hr != S_OK) {
        if (own && m_session.IsTransactionActive())
            m_session.Abort();
        return hr;
    }
    // If the current unit was added in this dialog, its provisional key gives way to the stored
    // one: with -1 stored as 12, m_nIDUM becomes 12.
    if (auto stored = keys.find(m_nIDUM); stored != keys.end())
        m_nIDUM = stored->second;
    m_added.clear();
    m_renamed.clear();
    m_removed.clear();
    return S_OK;
}

void CUnMisDlg::OnOK(wxCommandEvent&)
{
    // A symbol typed but not yet saved is taken in here for the selected row, without the
    // confirmation OnSave asks for.
    if (!SaveUnMis())
        return;
    bool busy = false;
    HRESULT hr = S_FALSE;
    // S_FALSE repeats the write only when ResolveElsewhere returns true, that is when the user
    // chose to overwrite. Any other conflict returns to the open dialog, with the list already
    // refreshed.
    while ((hr = writeretry::Run(m_session, this, [this] { return WriteChanges(); }, &busy)) == S_FALSE)
        if (!ResolveElsewhere())
            return;
    if (hr != S_OK) {
        if (!busy)
            AfxMessageBox(Utf8("Impossibile completare la transazione sulle unità di misura!"), MB_ICONWARNING, this);
        // Everything is still in the list: OK again, or Annulla.
        return;
    }
    m_timer.Stop();
    EndModal(wxID_OK);
}

// Handles the one conflict WriteChanges recorded in m_elsewhere and m_elsewhereKey. True means
// write again at once; false means the dialog stays open. Several conflicts come up one at a time,
// as each write stops at the first.
bool CUnMisDlg::ResolveElsewhere()
{
    const long key = m_elsewhereKey;
    const wxString listed = m_renamed.contains(key) ? m_renamed[key] : wxString();
    switch (m_elsewhere) {
    case Elsewhere::Changed:
        if (AfxMessageBox(wxString::Format(Utf8("L'unità di misura \"%s\" è stata modificata da un'altra postazione "
                                                "(ora \"%s\") dopo l'apertura della finestra. Salvare \"%s\" al "
                                                "suo posto?"),
                                           m_read[key], m_elsewhereSigla, listed),
                          MB_YESNO | MB_ICONWARNING, this) == IDYES) {
            // Taking the other workstation's symbol as the one read makes the next comparison
            // match, so the rename goes through unless the unit changes yet again.
            m_read[key] = m_elsewhereSigla;
            return true;
        }
        // The other workstation's symbol stays, and shows.
        m_renamed.erase(key);
        break;
    case Elsewhere::Deleted:
        AfxMessageBox(wxString::Format(Utf8("L'unità di misura \"%s\" è stata eliminata da un'altra postazione: le "
                                            "modifiche non sono state salvate."),
                                       m_read[key]),
                      MB_ICONWARNING, this);
        // Both entries are dropped after the message has used them; the refill below then lists
        // the unit no more.
        m_renamed.erase(key);
        m_read.erase(key);
        break;
    case Elsewhere::UsedInArticles:
    case Elsewhere::UsedInMovements: {
        const char* format = m_elsewhere == Elsewhere::UsedInArticles
                                 ? "%s utilizzata negli articoli, impossibile continuare!"
                                 : "%s utilizzata nei movimenti di magazzino, impossibile continuare!";
        AfxMessageBox(wxString::Format(Utf8(format), m_read[key]), MB_OK, this);
        // With the deletion withdrawn, the refill below shows the unit again and the next OK
        // leaves it alone.
        std::erase(m_removed, key);
        break;
    }
    case Elsewhere::None:
        return false;
    }
    // The list as the database holds it now, with the changes still to write.
    FillList(kAscending);
    SelectCurrent();
    return false;
}

void CUnMisDlg::OnCancel(wxCommandEvent&)
{
    m_timer.Stop();
    // A unit added here and never written is no current unit.
    if (m_nIDUM < 0)
        m_nIDUM = 0;
    // The pending changes are simply left unwritten, as only OnOK calls WriteChanges.
    EndModal(wxID_CANCEL);
}

void CUnMisDlg::OnClose(wxCloseEvent&)
{
    // Closing the window takes the same path as Annulla, including the stopped timer and the
    // cleared provisional key.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    OnCancel(cancel);
}

void CUnMisDlg::OnHelp(wxCommandEvent&)
{
    // Without a parent the application's top window is asked instead; that may be this very
    // dialog, which must not send the help message to itself.
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : wxTheApp->GetTopWindow();
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, kHelpTopic, 0);
}
