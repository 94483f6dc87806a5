/*
 * Shows the employees of a company as a filterable list, opens and creates their cards, deletes
 * them, dials their numbers and fills four side lists with their work in a period. One static
 * definition describes the list, while the filter methods turn typed texts into conditions and
 * treat the two dates apart from the other columns. OnNew and OnOpen fill a CardSteps with lambdas
 * that share one record held by the handler, then pass it to NewCard or OpenCard. The fill methods
 * go on only when StartSideList gives a positive employee id, and they take the period from
 * m_stFrom and m_stTo.
 */
#include "registers/DipendentiView.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/DipendentiSet.h"
#include "data/DitteSet.h"
#include "data/FillDipAutoSet.h"
#include "data/FillDipComSet.h"
#include "data/FillDipLavSet.h"
#include "db/Dialect.h"
#include "framework/BoundQuery.h"
#include "map/ItalyFigures.h"
#include "registers/CardChoices.h"
#include "registers/CardDraft.h"
#include "registers/CardSnapshot.h"
#include "registers/EmployeeHours.h"
#include "registers/EmployeePrintFields.h"
#include "registers/FirstDip.h"
#include "registers/PlanHours.h"
#include "registers/SecondDip.h"

#include "utl/Format.h"
#include "utl/ListObject.h"
#include "win/msgbox.h"

#include <algorithm>
#include <optional>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(CDipendentiView, CRegisterListView);

// The position in this table is the value stored in Dipendenti.Tipo: 0 Impiegato, 1 Operaio, 2
// Agente. KindText and KindFilter both rely on it, so reordering the texts would relabel the
// employees already stored.
const wchar_t* const CDipendentiView::kTipi[3] = {L"Impiegato", L"Operaio", L"Agente"};

namespace {

using registers::IntParam;

// The association of the employees' accounts in the chart of accounts.
constexpr int kAssociaDipendenti = 4;
// The help video of the employees.
constexpr int kHelpVideo = 4;
// The print templates of employees.
constexpr int kPrintEntity = 4;

// Gives the SQL name for a COL_ index. The order must stay that of the columns in ListDefinition,
// or a text typed under one heading would filter another column. The index is not checked here:
// callers test it against COL_COUNT or pass a COL_ constant.
const char* ConditionColumn(int index)
{
    static const char* const kNames[] = {"Dipendenti.Codice",    "Dipendenti.Cognome", "Dipendenti.Nome",
                                         "Dipendenti.Indirizzo", "Comuni.Comune",      "Dipendenti.Qualifica",
                                         "Dipendenti.CodFisc",   "Dipendenti.Telefono", "Dipendenti.Cellulare",
                                         "Dipendenti.Tipo",      "Dipendenti.DataLic", "Dipendenti.DataAss"};
    return kNames[index];
}

// Marks the columns whose filter text is a date condition; the prefix match used for the other
// texts would make no sense on them.
bool IsDateColumn(int index)
{
    return index == CDipendentiView::COL_DATALIC || index == CDipendentiView::COL_DATAASS;
}

// Turns the stored kind into its text for the list. A null, or a number outside 0 to 2, gives a
// single space, so the table is never read out of its bounds.
wxString KindText(db::Statement& st, int col)
{
    if (st.IsNull(col))
        return " ";
    const std::int64_t tipo = st.GetInt(col);
    return tipo >= 0 && tipo <= 2 ? wxString(CDipendentiView::kTipi[tipo]) : wxString(" ");
}

DATE PeriodStart(const SYSTEMTIME& day)
{
    return COleDateTime(day.wYear, day.wMonth, day.wDay, 0, 0, 0).m_dt;
}

// The last second of the day, so that a BETWEEN on the period takes in the whole final day: with a
// period ending on 31 March, a row stamped 14:30 that day still falls inside.
DATE PeriodEnd(const SYSTEMTIME& day)
{
    return COleDateTime(day.wYear, day.wMonth, day.wDay, 23, 59, 59).m_dt;
}

// The hiring and leaving dates the card sets are stored at midnight.
void CutDates(ANAGRAFICHE::CDipendentiSet& set)
{
    // Each pair holds the address of the date and a copy of its status, so the date is rewritten
    // in the record itself. A null date is left as it is. For example, 12 May 15:20 becomes 12 May
    // 00:00.
    for (auto [date, status] :
         {std::pair{&set.m_DataAss, set.m_DataAssStatus}, std::pair{&set.m_DataLic, set.m_DataLicStatus}})
        if (status == DBSTATUS_S_OK) {
            const COleDateTime d(*date);
            *date = COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0).m_dt;
        }
}

// Tests the status before trusting the text: when the column is null its buffer holds no value of
// this row, and the cell is left empty.
wxString TextOr(const wxString& text, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? text : wxString();
}

// The number of a side list's cell.
wxString Hours(double days)
{
    return FormatPlanHours(days);
}

} // namespace

// The definition is built at the first call, and the same object is returned from then on. The
// order of the columns is shared with the COL_ constants and with ConditionColumn, so a column
// added or moved here must be added or moved there too.
const registers::ListDef& CDipendentiView::ListDefinition()
{
    static const registers::ListDef def{
        .from = "Dipendenti LEFT JOIN Comuni ON Dipendenti.IDComune = Comuni.IDComune",
        .key = "Dipendenti.IDDipendente",
        .company = "Dipendenti.IDDitta",
        .columns = {{"Dipendenti.Codice", FILTER_TEXT},
                    {"Dipendenti.Cognome", FILTER_TEXT},
                    {"Dipendenti.Nome", FILTER_TEXT},
                    {"Dipendenti.Indirizzo", FILTER_TEXT},
                    {"Comuni.Comune", FILTER_TEXT},
                    {"Dipendenti.Qualifica", FILTER_TEXT},
                    {"Dipendenti.CodFisc", FILTER_TEXT},
                    {.name = "Dipendenti.Telefono", .filterType = FILTER_TEXT, .image = 0},
                    {.name = "Dipendenti.Cellulare", .filterType = FILTER_TEXT, .image = 1},
                    {.name = "Dipendenti.Tipo", .filterType = FILTER_TEXT, .pairText = &KindText},
                    {"Dipendenti.DataLic", FILTER_DATE},
                    {"Dipendenti.DataAss", FILTER_DATE}},
        .viewKind = VIEW_KIND_DIPENDENTI,
        .profileValue = "LastDip",
        .title = "Dipendenti",
        .mapKind = italymap::KIND_DIPENDENTI,
        .mapCommand = ID_ITALY,
        .helpVideo = kHelpVideo,
        .makeFilter = &CDipendentiView::ListFilter,
        .printEntity = kPrintEntity,
    };
    return def;
}

listquery::Filter CDipendentiView::KindFilter(const wxString& text)
{
    return registers::KindFilter("Dipendenti.Tipo", kTipi, 3, text);
}

// Builds the list's filter for one column: the kind by its texts, a date by keeping its text
// alone, the rest by prefix. An empty text or an index outside the columns gives an empty filter.
listquery::Filter CDipendentiView::ListFilter(int index, const wxString& text)
{
    if (text.empty() || index < 0 || index >= COL_COUNT)
        return {};
    if (index == COL_TIPO)
        return KindFilter(text);
    if (IsDateColumn(index)) {
        // The list's condition holds its pair; the layout keeps the text.
        listquery::Filter f;
        f.fileCondition = text;
        return f;
    }
    return listquery::PrefixFilter(ConditionColumn(index), text);
}

// Builds the filter of a search, which differs from the list's in its dates and in a kind that
// matches nothing; the other columns end in ListFilter.
listquery::Filter CDipendentiView::SearchFilter(int index, const wxString& text)
{
    wxString typed = text;
    // Apostrophes are dropped before the text is tested for emptiness, so a text made only of them
    // gives no filter, and "l'aquila" is searched as "laquila".
    typed.Replace("'", "");
    if (typed.empty() || index < 0 || index >= COL_COUNT)
        return {};
    // Unlike the list, every date comparison starts at the beginning of the day.
    if (IsDateColumn(index))
        return registers::DateSearch(ConditionColumn(index), typed);
    if (index == COL_TIPO) {
        listquery::Filter f = KindFilter(typed);
        // A text that names no kind leaves the search to the other conditions.
        return f.fileCondition.empty() ? listquery::Filter{} : f;
    }
    return ListFilter(index, typed);
}

// A column index of 0 or more means a search is running; a negative one means the plain list,
// which also needs the date conditions from the layout.
listquery::Columns CDipendentiView::QueryColumns(int searched) const
{
    return ListColumns(CRegisterListView::QueryColumns(searched), m_pColumns, searched >= 0);
}

// Completes the columns for one of two uses. A search only swaps in SearchFilter, which handles
// dates itself; the list gets the two date conditions appended to its where text. The layout may
// be null, and both conditions are then built as inactive.
listquery::Columns CDipendentiView::ListColumns(listquery::Columns columns, const CObArray* layout, bool search)
{
    if (search) {
        columns.makeFilter = &CDipendentiView::SearchFilter;
        return columns;
    }
    // The leaving date's pair, then the hiring date's; "greater than" a hiring date takes the
    // day itself, a leaving date only the days after it.
    for (int index : {COL_DATALIC, COL_DATAASS}) {
        // The layout may hold fewer entries than there are columns, or an entry of another class;
        // in both cases the pointer stays null and the date is treated as not filtered.
        const CListObject* c =
            layout && index < layout->GetSize() ? dynamic_cast<const CListObject*>(layout->GetAt(index)) : nullptr;
        // A filter left on a hidden column does not count, since the user could not see why rows
        // are missing.
        const bool active = c && c->m_bVisible && c->m_bFilterActive;
        // The condition's text and its parameters are extended in the same pass. The parameters
        // are matched by position, so the leaving date must stay before the hiring date in both.
        columns.where += registers::DatePair(ConditionColumn(index), c ? c->m_strFilterText : wxString(), active,
                                             columns.whereParams, index == COL_DATAASS);
    }
    return columns;
}

// Ties the record and double-click messages to their handlers; the list itself is described to the
// base class by ListDefinition.
CDipendentiView::CDipendentiView() : CRegisterListView(ListDefinition())
{
    BindListMessage(WM_RECORDOPEN, &CDipendentiView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CDipendentiView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CDipendentiView::OnDel);
    BindListMessage(WM_LISTDBLCLK, &CDipendentiView::OnListDblClk);
}

// ---- records -------------------------------------------------------------------------------

std::unique_ptr<ANAGRAFICHE::CDipendentiSet> CDipendentiView::ReadEmployee(long id, HRESULT& hr) const
{
    auto set = std::make_unique<ANAGRAFICHE::CDipendentiSet>(); // photo and notes: a large record
    // The company goes in beside the employee's key, and both parameters must be set before the
    // rowset is opened because the query runs with them.
    set->m_IDDittaParam = m_nIDDitta;
    set->m_IDDipendenteParam = id;
    hr = set->OpenRowset(m_session);
    if (hr == S_OK)
        hr = set->MoveFirst();
    // An open or a move can succeed without giving a row, for instance at the end of an empty
    // rowset. That is turned into DB_E_DELETEDROW, so a null result always comes with a failure
    // code and callers can tell a vanished employee from a database error.
    if (hr != S_OK) {
        if (!FAILED(hr))
            hr = DB_E_DELETEDROW;
        return nullptr;
    }
    return set;
}

// Joins the parts that are not null with single spaces: code 12 with a surname and no first name
// gives "[12] Surname". The add lambda puts the space in only when something comes before it.
wxString CDipendentiView::MessageName(const ANAGRAFICHE::CDipendentiSet& set)
{
    wxString name;
    const auto add = [&name](const wxString& part) { name = name.empty() ? part : name + " " + part; };
    if (set.m_CodiceStatus == DBSTATUS_S_OK)
        add("[" + shvw::Text(set.m_Codice) + "]");
    if (set.m_CognomeStatus == DBSTATUS_S_OK)
        add(shvw::Text(set.m_Cognome));
    if (set.m_NomeStatus == DBSTATUS_S_OK)
        add(shvw::Text(set.m_Nome));
    return name;
}

// The name shown for a call depends on the surname: without one the result is empty, even when a
// first name is stored.
wxString CDipendentiView::CallName(const ANAGRAFICHE::CDipendentiSet& set)
{
    if (set.m_CognomeStatus != DBSTATUS_S_OK)
        return wxString();
    wxString name = shvw::Text(set.m_Cognome);
    if (set.m_NomeStatus == DBSTATUS_S_OK)
        name += " " + shvw::Text(set.m_Nome);
    return name;
}

// Prepares a blank record: the listed columns become null, then the company, the kind and the
// daily hours get values. It writes nothing to the database; the session serves only to read the
// company's hours.
void CDipendentiView::InitNewDipendente(ANAGRAFICHE::CDipendentiSet& record, db::CSession& session, long idDitta)
{
    auto& r = record;
    // The status decides whether a column counts as null, so marking it is enough and the buffers
    // need no clearing. A column added to the set needs an entry here or a value of its own below.
    for (DBSTATUS* status :
         {&r.m_CellulareStatus, &r.m_CodFiscStatus, &r.m_CodiceStatus, &r.m_CognomeStatus, &r.m_ContrattoStatus,
          &r.m_DataAssStatus, &r.m_DataLicStatus, &r.m_DataNascStatus, &r.m_EMailStatus, &r.m_FotoStatus,
          &r.m_IDComNascStatus, &r.m_IDComuneStatus, &r.m_IDContoStatus, &r.m_INAILStatus, &r.m_IndirizzoStatus,
          &r.m_INPSStatus, &r.m_LivelloStatus, &r.m_MatricolaStatus, &r.m_NomeStatus, &r.m_NotesStatus,
          &r.m_ProvvigioneStatus, &r.m_QualificaStatus, &r.m_SessoStatus, &r.m_StipendioStatus, &r.m_TelefonoStatus,
          &r.m_DareStatus, &r.m_AvereStatus, &r.m_SaldoStatus})
        *status = DBSTATUS_S_ISNULL;
    r.m_IDDitta = idDitta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    // Kind 0 is Impiegato in kTipi, the proposal for a new employee.
    r.m_Tipo = 0;
    r.m_TipoStatus = DBSTATUS_S_OK;
    // The company's working day less its pause; 8 hours when the company has no hours.
    std::optional<DATE> times[4];
    ANAGRAFICHE::CDitteSet ditta;
    ditta.m_IDDittaParam = idDitta;
    // A company that cannot be opened or found leaves the four times empty, the same as one that
    // has no hours stored, so the new card still gets a daily time instead of an error.
    if (ditta.OpenRowset(session) == S_OK && ditta.MoveFirst() == S_OK) {
        // Each time is tested on its own, so a company with working hours but no pause passes two
        // values and two empty ones.
        const auto time = [](DATE value, DBSTATUS status) {
            return status == DBSTATUS_S_OK ? std::optional<DATE>(value) : std::nullopt;
        };
        times[0] = time(ditta.m_OraInizioLavoro, ditta.m_OraInizioLavoroStatus);
        times[1] = time(ditta.m_OraFineLavoro, ditta.m_OraFineLavoroStatus);
        times[2] = time(ditta.m_OraInizioPausa, ditta.m_OraInizioPausaStatus);
        times[3] = time(ditta.m_OraFinePausa, ditta.m_OraFinePausaStatus);
    }
    r.m_OreLav = employees::NewEmployeeDay(times[0], times[1], times[2], times[3]);
    r.m_OreLavStatus = DBSTATUS_S_OK;
}

// ---- the card ------------------------------------------------------------------------------

int CDipendentiView::RunSheet(ANAGRAFICHE::CDipendentiSet& set, bool wizard)
{
    // Runs the two card pages as a property sheet, or as a wizard for a new employee, and returns
    // the result of DoModal. Nothing is saved here: saving belongs to the steps of OnNew and
    // OnOpen.
    CPropSheetEx sheet("Gestione Dipendente", Frame());
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (wizard)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    CFirstDip first;
    CSecondDip second;
    // Both pages edit the same record, so what one changes is already there for the other and a
    // single save covers the whole card.
    first.m_pSet = &set;
    second.m_pSet = &set;
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second}) {
        // The session and the company must reach a page before the sheet runs, since the page
        // works with them once it is shown.
        page->m_session = m_session;
        page->m_nIDDitta = m_nIDDitta;
        sheet.AddPage(page);
    }
    return sheet.DoModal();
}

LRESULT CDipendentiView::OnNew(WPARAM, LPARAM)
{
    // Declared before the steps because their lambdas hold a reference to it. It is still null
    // while the steps are being filled; the record exists only after the insert step has run.
    std::unique_ptr<ANAGRAFICHE::CDipendentiSet> set;
    CardSteps steps;
    // The row is written only at Finish.
    steps.insert = [this, &set](long& id) {
        set = std::make_unique<ANAGRAFICHE::CDipendentiSet>(); // photo and notes: a large record
        set->m_IDDittaParam = m_nIDDitta;
        set->m_IDDipendenteParam = 0; // an empty rowset to insert into
        const HRESULT hr = set->OpenRowset(m_session);
        // A success code other than S_OK must not pass for success, as the record would then be
        // missing its initial values; it is turned into E_FAIL.
        if (hr != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
        InitNewDipendente(*set, m_session, m_nIDDitta);
        id = 0;
        return S_OK;
    };
    steps.run = [this, &set](bool) { return RunSheet(*set, true); };
    // The dates are cut to midnight just before the write, here and in the save step, so whatever
    // time the pages left in them does not reach the table.
    steps.add = [&set] {
        CutDates(*set);
        return InsertAndReadBack(*set);
    };
    // A Finish tried again on a file (busy, the wizard shown again) writes the row its draft holds.
    steps.save = [&set] {
        CutDates(*set);
        return set->SetData(1);
    };
    steps.savedId = [&set] { return static_cast<long>(set->m_IDDipendente); };
    // A new record: every row its pages chose is held where it lands.
    const std::vector<std::vector<std::uint8_t>> none;
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CDipendentiSet>("Dipendenti", none, set);
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<ANAGRAFICHE::CDipendentiSet>("Dipendenti", id));
    };
    steps.table = "Dipendenti";
    return NewCard(steps, "il dipendente");
}

LRESULT CDipendentiView::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<ANAGRAFICHE::CDipendentiSet> set;
    // What the card wrote over is what it read: another workstation's save meanwhile is told.
    std::vector<std::vector<std::uint8_t>> read;
    CardSteps steps;
    // Reads the employee and at once copies its columns into the snapshot, before the pages can
    // change the record. Taken later, the snapshot would contain the user's own edits and could
    // not show what another workstation has changed.
    steps.read = [this, &set, &read](long id) {
        HRESULT hr = S_OK;
        set = ReadEmployee(id, hr);
        // A database failure is shown here; a row that is no longer there is only reported by
        // returning false.
        if (!set && FAILED(hr) && hr != DB_E_DELETEDROW)
            GetOleError(hr);
        if (set)
            read = registers::CardColumnList(*set);
        return set != nullptr;
    };
    // Neither page moves the card to another employee: no navigation.
    steps.run = [this, &set](bool) { return RunSheet(*set, false); };
    // Reads the employee again by the key of the open card, giving the row as it is stored now.
    // Both the check for changes and the taking over of the other version use it, and it needs a
    // record that has already been read.
    const std::function<std::unique_ptr<ANAGRAFICHE::CDipendentiSet>(HRESULT&)> storedNow =
        [this, &set](HRESULT& hr) { return ReadEmployee(set->m_IDDipendente, hr); };
    steps.changedElsewhere = registers::ChangedSinceRead<ANAGRAFICHE::CDipendentiSet>(read, set, storedNow);
    steps.takeTheirs = registers::TakeTheirs<ANAGRAFICHE::CDipendentiSet>(read, set, storedNow);
    // The rows its pages chose, held where the card lands.
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CDipendentiSet>("Dipendenti", read, set);
    steps.changedQuestion = registers::ChangedElsewhereQuestion("il dipendente");
    steps.save = [&set] {
        CutDates(*set);
        return set->SetData(1);
    };
    // Frees the record, photo included, as soon as the card is done with it rather than at the end
    // of the handler.
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<ANAGRAFICHE::CDipendentiSet>("Dipendenti", id));
    };
    steps.table = "Dipendenti";
    return OpenCard(lParam, steps);
}

// ---- deleting ------------------------------------------------------------------------------

HRESULT CDipendentiView::CheckInUse(long id, wxString& message)
{
    // Looks for uses that forbid deleting, first in the accounting lines, then in the work plans.
    // The answer has two parts: a failure code means the check could not be made, while S_OK with
    // an empty message means no use was found and S_OK with a text means the employee is in use.
    wxString name;
    {
        HRESULT hr = S_OK;
        // The record is needed only for the name in the messages, so it lives in this block and is
        // freed before the other queries.
        std::unique_ptr<ANAGRAFICHE::CDipendentiSet> set = ReadEmployee(id, hr);
        if (!set)
            return hr;
        name = MessageName(*set);
    }
    // First note: a line on an account associated with employees; the same key on another
    // register's account is another record.
    std::vector<LONG> accounts;
    if (!shvw::ReadIds(m_session, L"SELECT IDConto FROM SottoPrimaNota WHERE IDAna = ? AND IDConto IS NOT NULL",
                       {LONG(id)}, accounts)) {
        return E_FAIL;
    }
    // An account is looked up for each line found, and the first one associated with employees
    // ends the search. An account that no longer exists gives no row and is passed over.
    for (LONG conto : accounts) {
        std::vector<LONG> tipo;
        if (!shvw::ReadIds(m_session, L"SELECT Tipo FROM Conti WHERE IDConto = ?", {conto}, tipo))
            return E_FAIL;
        // The association sits in the high 16 bits of the account's Tipo: 262145 is 4 x 65536 + 1,
        // so its high word is 4 and the account belongs to employees, whatever the low word holds.
        if (!tipo.empty() && HIWORD(static_cast<DWORD>(tipo.front())) == kAssociaDipendenti) {
            message = wxString::Format(
                L"Trovato il dipendente %s nella prima nota, eliminare tutte le registrazioni del dipendente e riprovare!",
                name);
            return S_OK;
        }
    }
    std::vector<LONG> planned;
    if (!shvw::ReadIds(m_session, L"SELECT IDDipendente FROM SottoPiani WHERE IDDipendente = ?", {LONG(id)}, planned))
        return E_FAIL;
    if (!planned.empty())
        message = wxString::Format(
            L"Trovato il dipendente %s nei rapporti di lavoro, eliminare tutte le attività del dipendente e riprovare!", name);
    return S_OK;
}

// Passes CheckInUse as the check on an employee and a delete bound to the key as the action, along
// with the texts for several or one selected row.
LRESULT CDipendentiView::OnDel(WPARAM, LPARAM)
{
    return DeleteSelected([this](long id, wxString& message) { return CheckInUse(id, message); },
                          "i dipendenti selezionati", "il dipendente selezionato",
                          {{"Dipendenti", "IDDipendente"}}, [this](long id) {
                              return shvw::ExecuteBound(m_session, L"DELETE FROM Dipendenti WHERE IDDipendente = ?",
                                                        {LONG(id)});
                          });
}

// ---- dialling ------------------------------------------------------------------------------

void CDipendentiView::Dial(int row, const wxString& text, const wxString& digits)
{
    // The user is asked first, and the record with its photo is read only after a yes. When the
    // employee can no longer be read, no call is placed.
    if (AfxMessageBox("Chiamare il numero " + text + "?", MB_YESNO | MB_ICONQUESTION, Frame()) == IDNO)
        return;
    HRESULT hr = S_OK;
    std::unique_ptr<ANAGRAFICHE::CDipendentiSet> set = ReadEmployee(GetRowData(row), hr);
    if (!set)
        return;
    // The photo is passed only when the column is not null. Its length is limited to the size of
    // the buffer, because the stored photo can be longer than what the record holds.
    const bool photo = set->m_FotoStatus == DBSTATUS_S_OK;
    PlaceCall(digits, CallName(*set), photo ? set->m_Foto : nullptr,
              photo ? std::min<size_t>(set->m_FotoLength, sizeof set->m_Foto) : 0);
}

// ---- side lists ----------------------------------------------------------------------------

void CDipendentiView::SetListCommesse(CListCtrl* list)
{
    // The list is remembered and filled at once, so it does not wait for the next change of
    // selection; the other three setters do the same.
    m_pListCommesse = list;
    FillCommesse();
}

void CDipendentiView::SetListAutomezzi(CListCtrl* list)
{
    m_pListAutomezzi = list;
    FillAutomezzi();
}

void CDipendentiView::SetListLavori(CListCtrl* list)
{
    m_pListLavori = list;
    FillLavori();
}

void CDipendentiView::SetListAltro(CListCtrl* list)
{
    m_pListAltro = list;
    FillAltro();
}

void CDipendentiView::FillSideLists()
{
    FillCommesse();
    FillAutomezzi();
    FillLavori();
    FillAltro();
}

void CDipendentiView::EmptySideLists()
{
    // A side list that has not been set yet is null and is skipped.
    for (CListCtrl* list : {m_pListCommesse, m_pListAutomezzi, m_pListLavori, m_pListAltro})
        if (list)
            list->DeleteAllItems();
}

// Reads the employee's daily hours. The fallback covers a failed query, a missing row and a null;
// a stored 0 is returned as 0. FillCommesse falls back on the default day, FillAltro on 0.
double CDipendentiView::DailyTime(long id, double fallback) const
{
    std::unique_ptr<db::Statement> st =
        registers::RunBound(m_session, "SELECT OreLav FROM Dipendenti WHERE IDDipendente = ?", {IntParam(id)});
    if (!st || st->MoveNext() != S_OK || st->IsNull(0))
        return fallback;
    return st->GetDouble(0);
}

// Lists the sites of the employee in two passes: the sites of the period are collected first, then
// each gets its days and hours from a query of its own.
void CDipendentiView::FillCommesse()
{
    const long id = StartSideList(m_pListCommesse);
    if (id <= 0)
        return;
    const double daily = DailyTime(id, employees::kDefaultDay);
    struct Site {
        long id;
        wxString code, description;
        DATE start, end;
    };
    std::vector<Site> sites;
    {
        // The rowset closes with this block, so it is no longer open when the statements for the
        // single sites run.
        CFillDipComSet set;
        set.m_IDDipendenteParam = id;
        set.m_EsportatoParam = -1;
        // The set takes the period twice, under two pairs of parameters, and both must be given
        // the same limits.
        set.m_DataDaParam = set.m_InizioDaParam = PeriodStart(m_stFrom);
        set.m_DataAParam = set.m_InizioAParam = PeriodEnd(m_stTo);
        if (set.OpenRowset(m_session) != S_OK)
            return;
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
            sites.push_back({set.m_IDCantiereStatus == DBSTATUS_S_OK ? set.m_IDCantiere : 0,
                             TextOr(shvw::Text(set.m_Codice), set.m_CodiceStatus),
                             TextOr(shvw::Text(set.m_Descrizione), set.m_DescrizioneStatus),
                             set.m_DataInitStatus == DBSTATUS_S_OK ? set.m_DataInit : 0,
                             set.m_DataScadStatus == DBSTATUS_S_OK ? set.m_DataScad : 0});
    }
    CListCtrl& list = *m_pListCommesse;
    // In double precision also where a server database made before keeps single precision.
    const std::string hoursSum = db::RealSumSql(m_session.GetEngine(), "SottoPiani.Ore");
    for (const Site& site : sites) {
        // Over every exported planning day, not only the period's: a day of the site is a
        // planning date, its hours the sum of the employee's rows on it.
        long days = 0;
        employees::HoursSplit split;
        // Grouping by date is what makes the split right: two rows of 5 hours on one date reach
        // AddDay as a single day of 10 hours to compare with the daily time, not as two short
        // days.
        if (std::unique_ptr<db::Statement> st = registers::RunBound(
                m_session,
                "SELECT Pianificazioni.Data, " + hoursSum +
                    " AS Tot FROM SottoPiani INNER JOIN Pianificazioni ON SottoPiani.IDPianificazione = "
                    "Pianificazioni.IDPianificazione WHERE SottoPiani.IDDipendente = ? AND "
                    "Pianificazioni.Esportato <> 0 AND SottoPiani.IDCantiere = ? AND SottoPiani.TipoCant = 1 "
                    "GROUP BY Pianificazioni.Data",
                {IntParam(id), IntParam(site.id)}))
            while (st->MoveNext() == S_OK) {
                ++days;
                // A date whose hours are null still counts as a day, with 0 hours.
                split.AddDay(st->IsNull(1) ? 0.0 : st->GetDouble(1), daily);
            }
        const int row = list.InsertItem(list.GetItemCount(), site.code);
        list.SetItemText(row, 1, site.description);
        list.SetItemText(row, 2, FormatDate(site.start));
        // An end of 0 stands for a null date and leaves the cell empty.
        list.SetItemText(row, 3, site.end > 0 ? FormatDate(site.end) : wxString());
        list.SetItemText(row, 4, FormatInteger(days));
        list.SetItemText(row, 5, Hours(split.total));
        list.SetItemText(row, 6, Hours(split.ordinary));
        list.SetItemText(row, 7, Hours(split.overtime));
        // The row carries the key of its site, 0 when the key is null, so the site can be found
        // from the row.
        list.SetItemData(row, site.id);
    }
}

// Lists the vehicles used in the period with their hours. The totals come ready from the query, so
// one pass over the rowset is enough, unlike the sites.
void CDipendentiView::FillAutomezzi()
{
    const long id = StartSideList(m_pListAutomezzi);
    if (id <= 0)
        return;
    CFillDipAutoSet set;
    set.m_IDDipendenteParam = id;
    set.m_EsportatoParam = -1;
    set.m_DataDaParam = PeriodStart(m_stFrom);
    set.m_DataAParam = PeriodEnd(m_stTo);
    if (set.OpenRowset(m_session) != S_OK)
        return;
    CListCtrl& list = *m_pListAutomezzi;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        const int row = list.InsertItem(list.GetItemCount(), TextOr(shvw::Text(set.m_Codice), set.m_CodiceStatus));
        list.SetItemText(row, 1, TextOr(shvw::Text(set.m_Nome), set.m_NomeStatus));
        list.SetItemText(row, 2, TextOr(shvw::Text(set.m_Targa), set.m_TargaStatus));
        list.SetItemText(row, 3, set.m_TotStatus == DBSTATUS_S_OK ? Hours(set.m_Tot) : wxString("00.00.00"));
        list.SetItemData(row, set.m_IDAutomezzoStatus == DBSTATUS_S_OK ? set.m_IDAutomezzo : 0);
    }
}

// Works like the list of vehicles, for the jobs done: one row for each row of the query, with the
// total hours already summed.
void CDipendentiView::FillLavori()
{
    const long id = StartSideList(m_pListLavori);
    if (id <= 0)
        return;
    CFillDipLavSet set;
    set.m_EsportatoParam = -1;
    set.m_IDDipendenteParam = id;
    set.m_DataDaParam = PeriodStart(m_stFrom);
    set.m_DataAParam = PeriodEnd(m_stTo);
    if (set.OpenRowset(m_session) != S_OK)
        return;
    CListCtrl& list = *m_pListLavori;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        const int row = list.InsertItem(list.GetItemCount(), TextOr(shvw::Text(set.m_Codice), set.m_CodiceStatus));
        list.SetItemText(row, 1, TextOr(shvw::Text(set.m_Descrizione), set.m_DescrizioneStatus));
        list.SetItemText(row, 2, set.m_TotStatus == DBSTATUS_S_OK ? Hours(set.m_Tot) : wxString("00.00.00"));
        // The key of the job goes with the row, 0 when it is null.
        list.SetItemData(row, set.m_IDOperazioneStatus == DBSTATUS_S_OK ? set.m_IDOperazione : 0);
    }
}

void CDipendentiView::FillAltro()
{
    const long id = StartSideList(m_pListAltro);
    if (id <= 0)
        return;
    // The order is that of the question marks: employee, first day, last day. The figures, the
    // counts and the split query below share these parameters, so a placeholder moved in one text
    // breaks that query.
    const std::vector<SqlParam> params = {IntParam(id), registers::DayParam(m_stFrom, false),
                                          registers::DayParam(m_stTo, true)};
    const std::string from = " FROM Pianificazioni LEFT JOIN SottoPiani ON Pianificazioni.IDPianificazione = "
                             "SottoPiani.IDPianificazione WHERE ";
    // The condition on the employee also drops the planning days without rows that the LEFT JOIN
    // would keep, since their employee is null.
    const std::string rest = " AND SottoPiani.IDDipendente = ? AND (Pianificazioni.Data BETWEEN ? AND ?) AND "
                             "Pianificazioni.Esportato <> 0";
    // A figure of the period: 0 when there is none or the statement fails.
    const auto figure = [&](const std::string& what, const std::string& kinds) {
        std::unique_ptr<db::Statement> st = registers::RunBound(m_session, what + from + kinds + rest, params);
        return st && st->MoveNext() == S_OK && !st->IsNull(0) ? st->GetDouble(0) : 0.0;
    };
    // Counts planning rows, not distinct dates: two rows of the same kind on one day count as 2.
    const auto count = [&](const std::string& kinds) {
        std::unique_ptr<db::Statement> st =
            registers::RunBound(m_session, "SELECT COUNT(Pianificazioni.Data) AS Tot" + from + kinds + rest, params);
        return st && st->MoveNext() == S_OK && !st->IsNull(0) ? static_cast<long>(st->GetInt(0)) : 0L;
    };
    const auto kind = [](int tipo) { return "SottoPiani.TipoCant = " + std::to_string(tipo); };
    const std::string grouped = "(SottoPiani.TipoCant = 2 OR SottoPiani.TipoCant = 7 OR SottoPiani.TipoCant = 8)";
    // The day count of the grouped column also takes kind 3, which the hours leave out, so the two
    // need separate conditions.
    const std::string groupedDays =
        "(SottoPiani.TipoCant = 2 OR SottoPiani.TipoCant = 3 OR SottoPiani.TipoCant = 7 OR SottoPiani.TipoCant = 8)";
    // In double precision also where a server database made before keeps single precision.
    const std::string hoursSum = db::RealSumSql(m_session.GetEngine(), "SottoPiani.Ore");
    const std::string hours = "SELECT " + hoursSum + " AS Tot";
    std::vector<wxString> cells;
    // The order of the kinds is the order of the columns, two cells each, count then hours. With
    // the grouped pair and the three totals that makes 10 + 2 + 3 = 15 cells; a kind added here
    // shifts those after it.
    for (int tipo : {3, 5, 4, 6, 10}) {
        cells.push_back(FormatInteger(count(kind(tipo))));
        cells.push_back(Hours(figure(hours, kind(tipo))));
    }
    cells.push_back(FormatInteger(count(groupedDays)));
    cells.push_back(Hours(figure(hours, grouped)));
    // The split of the site, holiday and leave hours, day by day, against the employee's daily
    // time (none when it has none: every hour is overtime then).
    const double daily = DailyTime(id, 0.0);
    employees::HoursSplit split;
    // One row a date, with the hours of the three kinds summed together, so a day split between
    // site and leave is compared with the daily time as a whole. Dates whose sum is null are
    // skipped.
    if (std::unique_ptr<db::Statement> st = registers::RunBound(
            m_session,
            "SELECT " + hoursSum +
                " AS Tot FROM SottoPiani INNER JOIN Pianificazioni ON SottoPiani.IDPianificazione = "
                "Pianificazioni.IDPianificazione WHERE SottoPiani.IDDipendente = ? AND Pianificazioni.Esportato <> 0 "
                "AND (SottoPiani.TipoCant = 1 OR SottoPiani.TipoCant = 2 OR SottoPiani.TipoCant = 3) AND "
                "Pianificazioni.Data BETWEEN ? AND ? GROUP BY Pianificazioni.Data",
            params))
        while (st->MoveNext() == S_OK)
            if (!st->IsNull(0))
                split.AddDay(st->GetDouble(0), daily);
    cells.push_back(Hours(split.total));
    cells.push_back(Hours(split.ordinary));
    cells.push_back(Hours(split.overtime));
    CListCtrl& list = *m_pListAltro;
    // The whole list is one row: the first cell is the text of the item itself, so the loop sets
    // the others from column 1.
    const int row = list.InsertItem(0, cells[0]);
    for (size_t c = 1; c < cells.size(); ++c)
        list.SetItemText(row, static_cast<int>(c), cells[c]);
}

// The first parameter says which side list was clicked, 1 for the sites and 2 for the vehicles,
// and the second gives the row. The list is filled again only when OpenSideDocument returns true,
// as the document may have changed what the row shows.
LRESULT CDipendentiView::OnListDblClk(WPARAM wParam, LPARAM lParam)
{
    const int row = static_cast<int>(lParam);
    if (wParam == 1 && OpenSideDocument(m_pListCommesse, kViewKindCantieri, row))
        FillCommesse();
    else if (wParam == 2 && OpenSideDocument(m_pListAutomezzi, kViewKindAutomezzi, row))
        FillAutomezzi();
    return 1;
}

// The fields for printing are built by the shared function from the session, the current company
// and the employee's key.
CRegisterListView::PrintRecord CDipendentiView::ReadPrintRecord(long id)
{
    return registers::EmployeePrintRecord(m_session, m_nIDDitta, id);
}
