/*
 * Shows a company's assets as a filterable list and runs the card that opens, creates or deletes
 * one. The list's query is limited to the view's period unless a usable date filter takes its
 * place. Opening and creating fill a set of step callbacks (read or insert, run, save, stored,
 * release, draft) and hand it to OpenCard or NewCard, which call back into this class. Those
 * callbacks share, by reference, the handler's local record, the set of asset keys the card
 * touched and the columns as read, so they are valid just while the handler runs. The asset is
 * saved first, and the summaries of the touched assets are computed afterwards.
 */
#include "registers/CespitiView.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/CespitiSet.h"
#include "framework/BoundQuery.h"
#include "registers/CardChoices.h"
#include "registers/CardDraft.h"
#include "registers/CardReads.h"
#include "registers/CardSnapshot.h"
#include "registers/DepreciationPlan.h"
#include "registers/FirstCesp.h"
#include "registers/SecondCesp.h"

#include "db/Savepoint.h"
#include "utl/Filter.h"
#include "utl/ListObject.h"
#include "win/msgbox.h"
#include "win/oledate.h"

wxIMPLEMENT_DYNAMIC_CLASS(CCespitiView, CRegisterListView);

namespace {

// A filter's date (a calendar day) at the time of day given.
SqlParam DayParam(DATE day, int hour, int minute, int second)
{
    // Just the calendar day of the value counts: 45000.75 with 23, 59, 59 gives 15 March 2023 at
    // 23:59:59, whatever time the value carried. The fraction of a second stays zero from the
    // initialisation.
    const COleDateTime d(day);
    DBTIMESTAMP stamp{};
    stamp.year = static_cast<std::int16_t>(d.GetYear());
    stamp.month = static_cast<std::uint16_t>(d.GetMonth());
    stamp.day = static_cast<std::uint16_t>(d.GetDay());
    stamp.hour = static_cast<std::uint16_t>(hour);
    stamp.minute = static_cast<std::uint16_t>(minute);
    stamp.second = static_cast<std::uint16_t>(second);
    return stamp;
}

// The columns a new asset takes from the accounts the fewest of the company's assets use.
struct AccountDefault {
    // Takes one parameter, the company, and returns the account's key as its first column.
    const wchar_t* sql;
    // Member pointers let a single loop fill the value and status of different columns of the
    // record.
    LONG ANAGRAFICHE::_CCespitiSetAccessor::*value;
    DBSTATUS ANAGRAFICHE::_CCespitiSetAccessor::*status;
};

} // namespace

// Built at the first call and kept for the life of the program, so the reference returned stays
// valid. The left join keeps an asset that has no AppCespiti row in the list. A column's position
// matters: kDateColumn must keep pointing at Cespiti.DataUtil, since the date filter is chosen by
// index.
const registers::ListDef& CCespitiView::ListDefinition()
{
    static const registers::ListDef def{
        .from = "Cespiti LEFT JOIN AppCespiti ON Cespiti.IDCespite = AppCespiti.IDCespite",
        .key = "Cespiti.IDCespite",
        .company = "Cespiti.IDDitta",
        .columns = {{"Cespiti.Codice", FILTER_TEXT},
         {"Cespiti.Descrizione", FILTER_TEXT},
         {"Cespiti.DataUtil", FILTER_DATE},
         {"Cespiti.Categoria", FILTER_TEXT},
         {"Cespiti.Valore", FILTER_CURRENCY},
         {"AppCespiti.Accantonato", FILTER_CURRENCY},
         {"AppCespiti.Residuo", FILTER_CURRENCY},
         {"AppCespiti.MinPlus", FILTER_CURRENCY}},
        .viewKind = VIEW_KIND_CESPITI,
        .profileValue = "LastCespite",
        .title = "Cespiti",
        .mapKind = 0,
        .blankNullAmounts = true, // no summary row yet: blank, not 0,00
    };
    return def;
}

// wxWidgets tries dynamically bound handlers from the latest to the earliest, so the help handler
// bound last here is reached before one bound by the base constructor.
CCespitiView::CCespitiView() : CRegisterListView(ListDefinition())
{
    BindListMessage(WM_RECORDOPEN, &CCespitiView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CCespitiView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CCespitiView::OnDel);
    // Bound after the base's: this view's help goes to the frame, not to a video.
    Bind(wxEVT_MENU, &CCespitiView::OnHelpCommand, this, wxID_HELP);
}

CCespitiView::~CCespitiView()
{
    // Unbinds just what OnInitialUpdate bound, with the same arguments, which wxWidgets needs to
    // find the handler again. Without a list control there is nothing to detach from.
    if (HasListCtrl() && m_bListBound)
        GetListCtrl().Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CCespitiView::OnRowActivated, this);
}

void CCespitiView::OnInitialUpdate()
{
    // A second call must not bind the activation again, or one double click would open the card
    // twice; m_bListBound prevents that.
    CRegisterListView::OnInitialUpdate();
    if (m_bListBound || !HasListCtrl())
        return;
    GetListCtrl().Bind(wxEVT_LIST_ITEM_ACTIVATED, &CCespitiView::OnRowActivated, this);
    m_bListBound = true;
}

void CCespitiView::OnRowActivated(wxListEvent& event)
{
    // The row's data is the asset's key, passed on as OnOpen's lParam. A row without a positive
    // key opens nothing.
    const long id = GetRowData(static_cast<int>(event.GetIndex()));
    if (id > 0)
        OnOpen(0, id);
}

void CCespitiView::OnHelpCommand(wxCommandEvent&)
{
    // The event is not skipped, so the search for a handler ends here and the base's help does not
    // run as well.
    SendToFrame(WM_ONLINEHELP, 0, 0);
}

// ---- the list's condition -----------------------------------------------------------------

listquery::Filter CCespitiView::DateCondition(const wxString& filterText)
{
    // An empty condition is the answer for text that cannot be used: one that does not parse, has
    // no first date, or is a range without its second date. AssetColumns relies on the empty sql
    // to tell that no date filter applies.
    listquery::Filter f;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
    if (!ParseFilterText(filterText, FILTER_DATE, op, first, second) || first.IsEmpty() ||
        (op == FILTER_BETWEEN && second.IsEmpty()))
        return f;
    // The one-sided comparisons name the column twice, so that the query keeps its two dates;
    // "at most" and "after" take the whole day.
    static const char* const kOps[] = {"<", "<=", "=", ">", ">="};
    // The range is handled first because kOps has no entry for it. For the others the operator's
    // own value is the index, so the order of kOps must follow that of FILTER_OP.
    if (op == FILTER_BETWEEN) {
        // From the first second of the first day to the last second of the second: 1 to 31 March
        // includes an asset dated 31 March at 18:00.
        f.sql = "(Cespiti.DataUtil BETWEEN ? AND ?)";
        f.params = {DayParam(first.date, 0, 0, 0), DayParam(second.date, 23, 59, 59)};
    } else {
        // "After 15 March" compares with 15 March 23:59:59 and so begins on the 16th, while
        // "before" and "from" compare with midnight. Equality also uses midnight, which matches
        // because StoreCard removes the time from the dates it saves.
        const bool endOfDay = op == FILTER_LESS_EQUAL || op == FILTER_GREATER;
        f.sql = std::string("Cespiti.DataUtil ") + kOps[op] + " ? AND Cespiti.DataUtil " + kOps[op] + " ?";
        const SqlParam day = endOfDay ? DayParam(first.date, 23, 59, 59) : DayParam(first.date, 0, 0, 0);
        f.params = {day, day};
    }
    f.fileCondition = filterText;
    return f;
}

listquery::Columns CCespitiView::AssetColumns(const registers::CRegisterRows& rows, long idDitta, const SYSTEMTIME& from,
                                              const SYSTEMTIME& to, const CListObject* date)
{
    listquery::Columns columns = rows.QueryColumns(idDitta);
    // The filter counts when its column is visible, it is active and its text gives a condition.
    // With unreadable text the period therefore still limits the list, instead of assets of every
    // year appearing.
    const bool dateFiltered =
        date && date->m_bVisible && date->m_bFilterActive && !DateCondition(date->m_strFilterText).sql.empty();
    // The date filter takes the period's place: it is added as the filters are.
    if (!dateFiltered) {
        // The parameters are bound by position, so the period's start must be pushed before its
        // end, right after those already in whereParams.
        columns.where += " AND (Cespiti.DataUtil BETWEEN ? AND ?)";
        columns.whereParams.push_back(TimestampOf(from));
        columns.whereParams.push_back(TimestampOf(to));
    }
    // The date column gets its own condition and the other columns the register's usual one. The
    // function keeps a reference to rows, so the returned columns must not be used after rows is
    // gone.
    columns.makeFilter = [&rows](int index, const wxString& text) {
        return index == kDateColumn ? DateCondition(text) : rows.MakeFilter(index, text);
    };
    return columns;
}

listquery::Columns CCespitiView::QueryColumns(int) const
{
    return AssetColumns(const_cast<CCespitiView*>(this)->Rows(), m_nIDDitta, m_stFrom, m_stTo, Descriptor(kDateColumn));
}

// ---- the record sheet -------------------------------------------------------------------

long CCespitiView::SingleSelectedId() const
{
    // Returns 0 unless exactly one row is selected. The search starts at -1 so that the first row
    // is included.
    if (!HasListCtrl() || GetListCtrl().GetSelectedCount() != 1)
        return 0;
    return GetRowData(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
}

// With key 0 the rowset is opened without moving to a row, which is how OnNew gets a record to
// insert. Anything but S_OK gives null, and hr may then be a success code such as "no rows";
// callers must test it with FAILED and supply an error of their own.
std::unique_ptr<ANAGRAFICHE::CCespitiSet> CCespitiView::ReadAsset(long id, HRESULT& hr)
{
    auto set = std::make_unique<ANAGRAFICHE::CCespitiSet>(); // photo and notes: a large record
    set->m_IDDittaParam = m_nIDDitta;
    set->m_IDCespiteParam = id;
    hr = set->OpenRowset(m_session);
    if (hr == S_OK && id > 0)
        hr = set->MoveFirst();
    return hr == S_OK ? std::move(set) : nullptr;
}

int CCespitiView::RunSheet(ANAGRAFICHE::CCespitiSet& set, bool wizard, bool navigation, std::set<long>& touched)
{
    // A new asset runs as a wizard; an existing one as a sheet with a record name and, when asked,
    // navigation between records.
    CPropSheetEx sheet("Gestione Cespite", Frame());
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (wizard) {
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    } else {
        sheet.m_strRecordName = "Cespite";
        sheet.m_bNavigation = navigation;
    }
    CFirstCesp first;
    CSecondCesp second;
    // Both pages edit the same record object, so what one writes into it the other sees. The
    // caller keeps ownership and must hold it until the sheet closes.
    first.m_pSet = &set;
    second.m_pSet = &set;
    first.m_pTouched = &touched;
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second}) {
        page->m_session = m_session;
        page->m_nIDDitta = m_nIDDitta;
        // The pages take the callbacks as they are now, so OnOpen has to set them before the sheet
        // is built.
        page->m_recordMoved = m_cardMoved;
        page->m_recordLeaving = m_cardLeaving;
        page->m_recordWritten = m_cardWritten;
        page->m_workDropped = m_cardDropped;
        sheet.AddPage(page);
    }
    return sheet.DoModal();
}

void CCespitiView::InitNewAsset(ANAGRAFICHE::CCespitiSet& set)
{
    auto& r = set;
    // These columns start as null, so that the insert does not store leftover values; the account
    // columns may get a default further down.
    for (DBSTATUS* status : {&r.m_CategoriaStatus, &r.m_CodiceStatus, &r.m_DescrizioneStatus, &r.m_FotoStatus,
                             &r.m_IDFatturaStatus, &r.m_NotesStatus, &r.m_ValoreStatus, &r.m_IDContoStatus,
                             &r.m_IDContoResStatus, &r.m_IDContoMinStatus, &r.m_IDContoPlusStatus})
        *status = DBSTATUS_S_ISNULL;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime from(m_stFrom), to(m_stTo);
    // Today when it falls within the view's period, otherwise the period's last day: with the
    // period set to 2023, a card made in March 2024 proposes 31 December 2023, and the new asset
    // appears in the list.
    const DATE day = from <= now && now <= to ? DATE(now) : DATE(to);
    r.m_DataAcq = r.m_DataUtil = day;
    r.m_DataAcqStatus = r.m_DataUtilStatus = DBSTATUS_S_OK;
    r.m_QuotaAmm = 0.2f;
    r.m_QuotaAmmStatus = DBSTATUS_S_OK;
    r.m_IDDitta = m_nIDDitta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    using A = ANAGRAFICHE::_CCespitiSetAccessor;
    // HAVING leaves out assets without an account. The count sorts upwards and the first row is
    // taken: with account 10 on five assets and account 12 on two, 12 is proposed.
    const AccountDefault defaults[] = {
        {L"SELECT IDConto FROM Cespiti WHERE IDDitta = ? GROUP BY IDConto HAVING IDConto > 0 ORDER BY COUNT(IDConto)",
         &A::m_IDConto, &A::m_IDContoStatus},
        {L"SELECT IDContoRes FROM Cespiti WHERE IDDitta = ? GROUP BY IDContoRes HAVING IDContoRes > 0 "
         L"ORDER BY COUNT(IDContoRes)",
         &A::m_IDContoRes, &A::m_IDContoResStatus},
        {L"SELECT IDContoMin FROM Cespiti WHERE IDDitta = ? GROUP BY IDContoMin HAVING IDContoMin > 0 "
         L"ORDER BY COUNT(IDContoMin)",
         &A::m_IDContoMin, &A::m_IDContoMinStatus},
        {L"SELECT IDContoPlus FROM Cespiti WHERE IDDitta = ? GROUP BY IDContoPlus HAVING IDContoPlus > 0 "
         L"ORDER BY COUNT(IDContoPlus)",
         &A::m_IDContoPlus, &A::m_IDContoPlusStatus},
    };
    for (const AccountDefault& d : defaults) {
        shvw::CBoundQuery query;
        LONG id = 0;
        // A query that fails or finds nothing, as for a company's first asset, leaves that account
        // null and does not stop the insert.
        if (shvw::OpenBound(query, m_session, d.sql, {static_cast<LONG>(m_nIDDitta)}) == S_OK &&
            query.MoveFirst() == S_OK && query.GetValue(1, id) == DBSTATUS_S_OK) {
            r.*d.value = id;
            r.*d.status = DBSTATUS_S_OK;
        }
    }
}

HRESULT CCespitiView::StoreCard(ANAGRAFICHE::CCespitiSet& set)
{
    // Assets are dated by the day only, so that a date filter "UGUALE a" finds them.
    for (auto [date, status] : {std::pair{&set.m_DataAcq, set.m_DataAcqStatus}, {&set.m_DataUtil, set.m_DataUtilStatus}})
        if (status == DBSTATUS_S_OK)
            *date = static_cast<DATE>(static_cast<long long>(*date));
    // The cut above drops the fraction of the day, so 45000.75 is stored as 45000; null dates are
    // left alone.
    return set.SetData(1);
}

HRESULT CCespitiView::StoreSummaries(const std::set<long>& touched, long draftId, long id)
{
    // Every asset the card moved through was stored when it was left, and the movements page
    // may have written each one's initial cost: each summary follows its asset.
    HRESULT hr = S_OK;
    // The asset inserted as a draft may have another key once stored: with touched {57}, draftId
    // 57 and id 61, the summary is written for 61. The first failure ends the loop and is
    // returned.
    for (auto it = touched.begin(); SUCCEEDED(hr) && it != touched.end(); ++it)
        hr = cespiti::StoreSummary(m_session, *it == draftId ? id : *it);
    return hr;
}

LRESULT CCespitiView::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<ANAGRAFICHE::CCespitiSet> set;
    std::set<long> touched;
    // What the card wrote over is what it read: another workstation's save meanwhile is told.
    registers::CardReads reads;
    // A reference, not a copy: the checks below must compare with the columns of the record shown
    // now, which change at each move.
    std::vector<std::vector<std::uint8_t>>& read = reads.read;
    CardSteps steps;
    steps.read = [this, &set, &touched, &reads](long id) {
        HRESULT hr = S_OK;
        // A null record with a success code means the row is no longer there, so it is reported as
        // deleted.
        if (!(set = ReadAsset(id, hr))) {
            GetOleError(FAILED(hr) ? hr : DB_E_DELETEDROW);
            return false;
        }
        // Starts afresh with the asset just read; the first page holds a pointer to this set while
        // the sheet runs.
        touched = {id};
        reads.Read(*set, id);
        return true;
    };
    // Runs when the shared record already holds the asset moved to, so the key is taken from the
    // record and not from the one first opened.
    m_cardMoved = [&set, &reads] { reads.Read(*set, set->m_IDCespite); };
    m_cardDropped = [&set, &reads] { reads.Dropped(set->m_IDCespite); };
    // The accounts chosen on each asset the card leaves: OK holds them with the shown one's.
    registers::LeftChoices left;
    // Runs after the asset is written and before the next is read, while both the record and the
    // columns as read still belong to the asset being left.
    m_cardWritten = [&set, &read, &left] {
        registers::NoteLeftChoices("Cespiti", read, *set, set->m_IDCespite, left);
    };
    // Reads the shown asset into a separate object, so the user's unsaved values in the card are
    // not overwritten by the comparison.
    const std::function<std::unique_ptr<ANAGRAFICHE::CCespitiSet>(HRESULT&)> storedNow =
        [this, &set](HRESULT& hr) { return ReadAsset(set->m_IDCespite, hr); };
    steps.changedElsewhere = registers::ChangedSinceRead<ANAGRAFICHE::CCespitiSet>(read, set, storedNow);
    steps.takeTheirs = registers::TakeTheirs<ANAGRAFICHE::CCespitiSet>(read, set, storedNow);
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CCespitiSet>(
        "Cespiti", read, set, &left, [](const ANAGRAFICHE::CCespitiSet& s) {
            return static_cast<long>(s.m_IDCespite);
        });
    steps.changedQuestion = registers::ChangedElsewhereQuestion("il cespite");
    steps.run = [this, &set, &touched](bool navigation) { return RunSheet(*set, false, navigation, touched); };
    steps.save = [this, &set] { return StoreCard(*set); };
    // The same key is passed twice because an opened asset already has its final one, so no key is
    // replaced.
    steps.stored = [this, &touched](long id, wxString&) { return StoreSummaries(touched, id, id); };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) { return OpenCardDraft(AssetDraftSetup(id)); };
    steps.table = "Cespiti";
    const LRESULT result = OpenCard(lParam, steps);
    // These callbacks refer to local variables of this method and must be cleared before it
    // returns, or a later card would call into objects that no longer exist.
    m_cardMoved = nullptr;
    m_cardWritten = nullptr;
    m_cardDropped = nullptr;
    return result;
}

LRESULT CCespitiView::OnNew(WPARAM, LPARAM)
{
    std::unique_ptr<ANAGRAFICHE::CCespitiSet> set;
    std::set<long> touched;
    long draftId = 0;
    // Still empty while the steps are being set up; it is filled when steps.insert runs.
    std::vector<std::vector<std::uint8_t>> inserted;
    CardSteps steps;
    // Inside the host's transaction a cancelled wizard takes its asset back with it.
    steps.insert = [this, &set, &touched, &draftId, &inserted](long& id) {
        HRESULT hr = S_OK;
        if (!(set = ReadAsset(0, hr)))
            return FAILED(hr) ? hr : E_FAIL;
        // Clearing comes before InitNewAsset, which would otherwise lose the defaults it sets.
        set->ClearRecord();
        InitNewAsset(*set);
        hr = set->Insert(1);
        if (hr == S_OK)
            hr = set->GetData(0);
        // The key at insertion is kept apart from id, so that StoreSummaries can recognise it and
        // use the stored key instead.
        id = draftId = set->m_IDCespite;
        touched = {id};
        inserted = registers::CardColumnList(*set);
        return hr;
    };
    // The asset as inserted, with its default accounts: those the wizard chooses besides are held
    // at Fine.
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CCespitiSet>("Cespiti", inserted, set);
    // A new asset has no neighbours to move to, so the navigation flag is ignored and the sheet
    // runs as a wizard.
    steps.run = [this, &set, &touched](bool) { return RunSheet(*set, true, false, touched); };
    steps.save = [this, &set] { return StoreCard(*set); };
    steps.stored = [this, &touched, &draftId](long id, wxString&) { return StoreSummaries(touched, draftId, id); };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) { return OpenCardDraft(AssetDraftSetup(id)); };
    steps.table = "Cespiti";
    return NewCard(steps, "il cespite");
}

db::DraftSetup CCespitiView::AssetDraftSetup(long id) const
{
    // The asset and its movements, which its second page writes as the user goes.
    db::DraftSetup setup = registers::CardDraftSetup<ANAGRAFICHE::CCespitiSet>("Cespiti", id);
    setup.tables.push_back("MovCesp");
    setup.references.push_back({"MovCesp", "IDCespite", "Cespiti", "", 0});
    // An asset being created has no stored movements to watch; an existing one has its own watched
    // by key.
    if (id > 0)
        setup.watches.push_back({"MovCesp", "IDCespite = ?", {id}});
    return setup;
}

// ---- deleting ---------------------------------------------------------------------------

LRESULT CCespitiView::OnDel(WPARAM, LPARAM)
{
    // No other record refers to an asset: nothing to check before the question. The asset's row
    // is held first, so that a card saving it on another workstation (its movements with it)
    // commits before the delete reads what to remove, and none of its movements is left behind.
    return DeleteSelected([](long, wxString&) { return S_OK; }, "i cespiti selezionati", "il cespite selezionato",
                          {{"Cespiti", "IDCespite"}}, [this](long id) {
                              // Movements and summary go before the asset they belong to. The
                              // first failure is returned at once, so the asset's own row is not
                              // deleted when removing its dependent rows failed.
                              for (const wchar_t* sql : {L"DELETE FROM MovCesp WHERE IDCespite = ?",
                                                         L"DELETE FROM AppCespiti WHERE IDCespite = ?",
                                                         L"DELETE FROM Cespiti WHERE IDCespite = ?"})
                                  if (const HRESULT hr = shvw::ExecuteBound(m_session, sql, {LONG(id)}); FAILED(hr))
                                      return hr;
                              return S_OK;
                          });
}
