/*
 * Shows a company's vehicles as a register list, with a card to edit them, deletes, printing and
 * four side lists for the selected vehicle. The list joins Automezzi with its summary row in
 * AutoGiac, which RecalcScadenzeAutomezzi rewrites, together with the reminders, after a card is
 * saved and, for past dates, as the view starts. List filters and searches take different paths:
 * ListFilter leaves the dates to fixed parameter pairs added by ListColumns, while SearchFilter
 * builds a complete condition itself. The card handlers fill a CardSteps with lambdas over one
 * local record, and the base class decides when each step runs. The side lists read the selected
 * vehicle's rows for the view's period and keep record ids as item data, which a double click uses
 * to open the record.
 */
#include "registers/AutomezziView.h"

#include "DrawObj.h"
#include "Lookups.h"
#include "ModelliDoc.h"
#include "ModelliView.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/ArticoliSet.h"
#include "data/AutomezziSet.h"
#include "data/CommesseAutoSet.h"
#include "data/DipendentiAutoSet.h"
#include "data/FillAutoCarSet.h"
#include "data/FillAutoScaSet.h"
#include "data/FillRifAutoSet.h"
#include "data/UnMisSet.h"
#include "data/VarArtSet.h"
#include "framework/BoundQuery.h"
#include "registers/CardChoices.h"
#include "registers/CardDraft.h"
#include "registers/CardSnapshot.h"
#include "registers/FirstAuto.h"
#include "registers/PlanHours.h"
#include "registers/SecondAuto.h"
#include "registers/VehicleDeadlines.h"

#include "db/DateText.h"
#include "utl/Filter.h"
#include "utl/Format.h"
#include "utl/ListObject.h"
#include "win/msgbox.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cmath>
#include <optional>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(CAutomezziView, CRegisterListView);

// The position of a name is the value stored in Automezzi.Tipo, so 4 is "Escavatrice con gomma".
// Reordering the names would relabel stored vehicles. A new kind also needs the count of 10 in
// KindFilter, the 0 to 9 limits in KindText and FieldText, and the print fields 511 to 520 to
// change.
const wchar_t* const CAutomezziView::kTipi[10] = {
    L"Automobile",        L"Furgone",          L"Camioncino",
    L"Autocarro",         L"Escavatrice con gomma", L"Escavatrice a cingoli",
    L"Macchina per lavoro in cantiere", L"Rimorchio", L"Altro con motore",
    L"Altro senza motore",
};

namespace {


// The date columns with their two parameters each, in the order of the list's condition.
constexpr int kDateColumns[] = {CAutomezziView::COL_DATAACQ, CAutomezziView::COL_DATAIMM, CAutomezziView::COL_DATABOLLO,
                                CAutomezziView::COL_DATAASS, CAutomezziView::COL_DATAREV};

// The columns the conditions name (the kilometres as the layout file always wrote them).
const char* ConditionColumn(int index)
{
    // The order must be that of the COL_ constants, because the index goes straight into the
    // array. There is no range check here: callers pass only a COL_ value they have already
    // matched.
    static const char* const kNames[] = {"Automezzi.Codice",   "Automezzi.Nome",     "Automezzi.Targa",
                                         "Automezzi.DataAcq",  "Automezzi.DataImm",  "AutoGiac.DataBollo",
                                         "AutoGiac.DataAss",   "AutoGiac.Olio",      "AutoGiac.DataRev",
                                         "AutoGiac.TotKm",     "Automezzi.Tipo"};
    return kNames[index];
}

bool IsDateColumn(int index)
{
    for (int c : kDateColumns)
        if (c == index)
            return true;
    return false;
}

using registers::DatePair;
using registers::IntParam;
using registers::OpenDay;

// The cells the register list does not make itself: its texts and dates are its own.
wxString KmText(db::Statement& st, int col)
{
    // A null reading shows a blank instead of "KM. 0", so an unknown distance is not taken for a
    // real zero.
    if (st.IsNull(col))
        return " ";
    return L"KM. " + FormatNumber(st.GetDouble(col), 0); // wide: no conversion
}

wxString KindText(db::Statement& st, int col)
{
    if (st.IsNull(col))
        return " ";
    const std::int64_t tipo = st.GetInt(col);
    // The range check comes before the array access: a stored value outside 0 to 9 shows a blank
    // and does not read past the ten names.
    return tipo >= 0 && tipo <= 9 ? wxString(CAutomezziView::kTipi[tipo]) : wxString(" ");
}

// Midnight at the start of the day, whatever time the picker left in the structure, so that the
// whole first day falls within the period.
DATE PeriodStart(const SYSTEMTIME& day)
{
    return COleDateTime(day.wYear, day.wMonth, day.wDay, 0, 0, 0).m_dt;
}

// The last second of the day, so that records carrying a time of day on the period's last date
// still fall within it. A period ending on 31 March runs to 31 March 23:59:59.
DATE PeriodEnd(const SYSTEMTIME& day)
{
    return COleDateTime(day.wYear, day.wMonth, day.wDay, 23, 59, 59).m_dt;
}

// Every date the card sets is stored at midnight.
void CutDates(ANAGRAFICHE::CAutomezziSet& set)
{
    // Each pair holds a pointer to the date, which is changed in place, and a copy of its status,
    // which is only tested. A date whose status is not DBSTATUS_S_OK holds no usable value and is
    // left alone.
    for (auto [date, status] : {std::pair{&set.m_DataAcq, set.m_DataAcqStatus}, std::pair{&set.m_DataImm, set.m_DataImmStatus},
                                std::pair{&set.m_DataBollo, set.m_DataBolloStatus},
                                std::pair{&set.m_DataAss, set.m_DataAssStatus},
                                std::pair{&set.m_DataCambioOlio, set.m_DataCambioOlioStatus}})
        if (status == DBSTATUS_S_OK) {
            // The date is rebuilt from its day, month and year, which drops the time: 45000.75,
            // six in the evening, becomes 45000.0.
            const COleDateTime d(*date);
            *date = COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0).m_dt;
        }
}

// An article of the company; null when it cannot be read.
std::unique_ptr<ANAGRAFICHE::CArticoliSet> ReadArticle(db::CSession& session, long idDitta, long idArticolo)
{
    // The record is returned open and positioned on its row. A failed query and a missing article
    // both give null, so callers cannot tell them apart and simply leave the article out.
    auto set = std::make_unique<ANAGRAFICHE::CArticoliSet>();
    set->m_IDDittaParam = idDitta;
    set->m_IDArticoloParam = idArticolo;
    if (set->OpenRowset(session) != S_OK || set->MoveFirst() != S_OK)
        return nullptr;
    return set;
}

// The short text of a unit, read afresh at each call. An unknown unit, such as the 0 that callers
// pass for a null one, gives an empty text, so the quantity next to it still shows.
wxString Sigla(db::CSession& session, long idUM)
{
    TABELLE::CUnMisSet unit;
    unit.m_IDUMParam = idUM;
    if (unit.OpenRowset(session) != S_OK || unit.MoveFirst() != S_OK || unit.m_SiglaStatus != DBSTATUS_S_OK)
        return wxString();
    return shvw::Text(unit.m_Sigla);
}

// The average price of an article in one kind of document row, in the unit in use: the mean
// of the first unit's average and the last other one's. Empty when no row has a price.
std::optional<double> AveragePrice(db::CSession& session, const wchar_t* table, long idArticolo, long unitInUse,
                                   double factor)
{
    // A table name cannot be a query parameter, so it is joined into the text, and callers must
    // pass a fixed literal of their own. The article id is a parameter.
    const std::wstring t = table;
    const std::wstring sql = L"SELECT AVG(" + t + L".Prezzo) AS MidPrice, " + t + L".IDUM FROM " + t + L" WHERE " + t +
                             L".IDArticolo = ? GROUP BY " + t + L".IDUM";
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql.c_str(), {LONG(idArticolo)}) != S_OK)
        return std::nullopt;
    bool priced = false;
    int rows = 0;
    COleCurrency first, second;
    // Grouping by IDUM gives one row per unit of measure. The first row goes into `first`, and
    // each later one overwrites `second`, so with three units the middle one has no effect.
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        // A group whose prices are all null has a null average. It counts as zero and does not set
        // `priced`, which separates "no price at all" from a price of zero.
        COleCurrency price = COleCurrency::FromScaled(0);
        CURRENCY value{};
        if (query.GetValue(1, value) == DBSTATUS_S_OK) {
            price = COleCurrency(value);
            priced = true;
        }
        // Starts at 0 so that a null unit is handled as a different unit from the one in use. With
        // a factor of 0.8, an average of 1.50 in another unit becomes 1.20. Callers that could not
        // convert the unit pass a factor of 1, which leaves prices as they are.
        LONG unit = 0;
        // A price per second unit is a price per base unit times the factor.
        if (query.GetValue(2, unit) != DBSTATUS_S_OK || unit != unitInUse)
            price = MulCurrency(price, factor);
        (rows++ == 0 ? first : second) = price;
    }
    if (!priced)
        return std::nullopt;
    // Without a positive second average the first stands alone. So 1.20 and 1.60 give 1.40, while
    // 1.20 by itself stays 1.20 and is not halved.
    return second.ToDouble() > 0 ? (first.ToDouble() + second.ToDouble()) / 2 : first.ToDouble();
}

} // namespace

const registers::ListDef& CAutomezziView::ListDefinition()
{
    // Built once, at the first call, and shared by all views. The inner join hides a vehicle that
    // has no AutoGiac row. The columns must stand in the order of the COL_ constants, since
    // filters and layouts address them by position. Tipo is stored as a number but filtered as
    // text, because the user types the name of a kind.
    static const registers::ListDef def{
        .from = "Automezzi INNER JOIN AutoGiac ON AutoGiac.IDAutomezzo = Automezzi.IDAutomezzo",
        .key = "Automezzi.IDAutomezzo",
        .company = "Automezzi.IDDitta",
        .columns = {{"Automezzi.Codice", FILTER_TEXT},
         {"Automezzi.Nome", FILTER_TEXT},
         {"Automezzi.Targa", FILTER_TEXT},
         {"Automezzi.DataAcq", FILTER_DATE},
         {"Automezzi.DataImm", FILTER_DATE},
         {"AutoGiac.DataBollo", FILTER_DATE},
         {"AutoGiac.DataAss", FILTER_DATE},
         {.name = "AutoGiac.Olio", .filterType = FILTER_REAL, .pairText = &KmText},
         {"AutoGiac.DataRev", FILTER_DATE},
         {.name = "AutoGiac.TotKM", .filterType = FILTER_REAL, .pairText = &KmText},
         {.name = "Automezzi.Tipo", .filterType = FILTER_TEXT, .pairText = &KindText}},
        .viewKind = VIEW_KIND_AUTOMEZZI,
        .profileValue = "LastAuto",
        .title = "Macchine",
        .mapKind = 0, // vehicles have no map
        .makeFilter = &CAutomezziView::ListFilter,
        .printEntity = VIEW_KIND_AUTOMEZZI,
    };
    return def;
}

listquery::Filter CAutomezziView::KindFilter(const wxString& text)
{
    return registers::KindFilter("Automezzi.Tipo", kTipi, 10, text);
}

listquery::Filter CAutomezziView::ListFilter(int index, const wxString& text)
{
    // An empty text gives an empty filter, which adds no condition.
    if (text.empty())
        return {};
    switch (index) {
    case COL_CODICE:
    case COL_NOME:
    case COL_TARGA: return listquery::PrefixFilter(ConditionColumn(index), text);
    case COL_OLIO:
    case COL_TOTKM: return listquery::ComparisonFilter(ConditionColumn(index), FILTER_REAL, text);
    case COL_TIPO: return KindFilter(text);
    default: {
        // A date: the list's condition holds its pair; the layout keeps the text.
        listquery::Filter f;
        f.fileCondition = text;
        return f;
    }
    }
}

listquery::Filter CAutomezziView::SearchFilter(int index, const wxString& text)
{
    // Single quotes are dropped from what was typed before any condition is made, so "L'auto" is
    // searched as "Lauto". A text made only of quotes becomes empty and gives no condition.
    wxString typed = text;
    typed.Replace("'", "");
    listquery::Filter f;
    if (typed.empty() || index < 0 || index >= COL_COUNT)
        return f;
    // Unlike the list, every comparison starts at the beginning of the day.
    if (IsDateColumn(index))
        return registers::DateSearch(ConditionColumn(index), typed);
    if (index == COL_TIPO) {
        f = KindFilter(typed);
        // A text that names no kind leaves the search to the other conditions.
        if (f.fileCondition.empty())
            f = {};
    } else {
        // The dates and the kind have been dealt with above, so ListFilter is reached only for
        // text and number columns. When it finds no condition in the text, the empty result
        // returns at once, without the two date parameters added below.
        f = ListFilter(index, typed);
        if (f.sql.empty())
            return f;
    }
    // The search always carries its two date parameters.
    const std::string open = "(Automezzi.DataAcq > ? OR Automezzi.DataAcq IS NULL) AND "
                             "(Automezzi.DataImm > ? OR Automezzi.DataImm IS NULL)";
    // Markers are matched to parameters by position. The date condition is therefore joined after
    // the column's own condition, and its two values are pushed after that condition's parameters.
    // Changing only one of the two orders would bind values to the wrong columns.
    f.sql = f.sql.empty() ? open : f.sql + " AND " + open;
    f.params.push_back(OpenDay());
    f.params.push_back(OpenDay());
    return f;
}

CAutomezziView::CAutomezziView() : CRegisterListView(ListDefinition())
{
    BindListMessage(WM_RECORDOPEN, &CAutomezziView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CAutomezziView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CAutomezziView::OnDel);
    BindListMessage(WM_LISTDBLCLK, &CAutomezziView::OnListDblClk);
}

COleDateTime CAutomezziView::Now() const
{
    // The clock that the deadline code in this view goes by. When m_now is set it replaces the
    // system time, so new deadline code should ask here and not read the time itself.
    return m_now ? m_now() : COleDateTime::GetCurrentTime();
}

void CAutomezziView::OnInitialUpdate()
{
    // Start-up happens once. Without a list control the flag stays unset, so a later call, made
    // when the control exists, can still start the view.
    if (m_bStarted || !HasListCtrl())
        return;
    // The deadlines are recalculated before the base class starts, so that whatever it then reads
    // from AutoGiac already holds the new dates.
    m_bStarted = true;
    RecalcPastDeadlines();
    CRegisterListView::OnInitialUpdate();
}

listquery::Columns CAutomezziView::QueryColumns(int searched) const
{
    // A column index of 0 or more means a search on that column; a negative one means the list
    // itself.
    return ListColumns(CRegisterListView::QueryColumns(searched), m_pColumns, searched >= 0);
}

listquery::Columns CAutomezziView::ListColumns(listquery::Columns columns, const CObArray* layout, bool search)
{
    // A search gets its own filter maker and returns before the date pairs are added, because
    // SearchFilter writes its date conditions itself. Adding the pairs as well would apply the
    // list's date filters to the search.
    if (search) {
        columns.makeFilter = &CAutomezziView::SearchFilter;
        return columns;
    }
    // The company, then the fixed pair of each date column.
    for (int index : kDateColumns) {
        // The layout may be missing, shorter than the columns, or hold another type of object. In
        // each case `c` is null, and the pair is still added, as an inactive one.
        const CListObject* c =
            layout && index < layout->GetSize() ? dynamic_cast<const CListObject*>(layout->GetAt(index)) : nullptr;
        // A filter on a hidden column does not count, even if it is still marked active.
        const bool active = c && c->m_bVisible && c->m_bFilterActive;
        // DatePair returns the condition and adds its values to whereParams in the same call. This
        // keeps markers and values in step, in the order of kDateColumns.
        columns.where += DatePair(ConditionColumn(index), c ? c->m_strFilterText : wxString(), active,
                                  columns.whereParams);
    }
    return columns;
}

// ---- deadlines ---------------------------------------------------------------------------

COleDateTime CAutomezziView::GetScadData(long idAutomezzo, int kind) const
{
    db::CSession session = m_session;
    // The :: selects the free function. Without it the name would find this member, and the call
    // would not compile.
    return ::GetScadData(session, m_nIDDitta, idAutomezzo, kind, Now());
}

bool CAutomezziView::CalcScad(long idAutomezzo)
{
    // Recalculates one vehicle on request and passes a failure on to GetOleError, unlike the
    // start-up pass below, which ignores failures.
    const HRESULT hr = RecalcScadenzeAutomezzi(m_session, m_nIDDitta, idAutomezzo, Now());
    if (SUCCEEDED(hr))
        return true;
    GetOleError(hr);
    return false;
}

void CAutomezziView::RecalcPastDeadlines()
{
    // The time is taken once, so that the query and every recalculation after it use the same
    // moment.
    const COleDateTime now = Now();
    std::vector<LONG> ids;
    std::unique_ptr<db::Statement> st;
    DBTIMESTAMP stamp{};
    // The chain stops at the first step that fails, so the connection is touched only when the
    // session is open. The query picks the vehicles not marked Dismesso with at least one of the
    // three dates before now. A null date matches none of the comparisons, so it does not select a
    // vehicle by itself.
    if (!m_session.IsOpen() || !db::OleDateToTimestamp(now.m_dt, stamp) ||
        FAILED(m_session.GetConnection()->Prepare(
            "SELECT Automezzi.IDAutomezzo FROM Automezzi INNER JOIN AutoGiac ON Automezzi.IDAutomezzo = "
            "AutoGiac.IDAutomezzo WHERE Automezzi.IDDitta = ? AND Dismesso = 0 AND (AutoGiac.DataBollo < ? OR "
            "AutoGiac.DataAss < ? OR AutoGiac.DataRev < ?) ORDER BY Automezzi.IDAutomezzo",
            st)) ||
        FAILED(st->BindInt(1, m_nIDDitta)) || FAILED(st->BindDate(2, stamp)) || FAILED(st->BindDate(3, stamp)) ||
        FAILED(st->BindDate(4, stamp)) || FAILED(st->Execute()))
        return; // skipped silently
    while (st->MoveNext() == S_OK)
        ids.push_back(static_cast<LONG>(st->GetInt(0)));
    // The ids are collected and the statement closed before the recalculation starts, because that
    // rewrites AutoGiac rows which the open query would still be reading.
    st.reset();
    // Each result is ignored, so a vehicle that fails does not keep the following ones from being
    // recalculated.
    for (LONG id : ids)
        RecalcScadenzeAutomezzi(m_session, m_nIDDitta, id, now); // quietly, as the view starts
}

// ---- side lists ------------------------------------------------------------------------------

void CAutomezziView::SetListCommesse(CListCtrl* list)
{
    // The control stays the host's: it is kept as a plain pointer and not deleted here. Filling it
    // at once shows the current vehicle without waiting for the next selection. The three setters
    // below work the same way.
    m_pListCommesse = list;
    FillCommesse();
}

void CAutomezziView::SetListDipendenti(CListCtrl* list)
{
    m_pListDipendenti = list;
    FillDipendenti();
}

void CAutomezziView::SetListArticoli(CListCtrl* list)
{
    m_pListArticoli = list;
    FillArticoli();
}

void CAutomezziView::SetListRifornimenti(CListCtrl* list)
{
    m_pListRifornimenti = list;
    FillRifornimenti();
}

void CAutomezziView::FillSideLists()
{
    FillCommesse();
    FillDipendenti();
    FillArticoli();
    FillRifornimenti();
}

void CAutomezziView::EmptySideLists()
{
    // The host may have handed in only some of the lists, so the ones still null are skipped.
    for (CListCtrl* list : {m_pListCommesse, m_pListDipendenti, m_pListArticoli, m_pListRifornimenti})
        if (list)
            list->DeleteAllItems();
}

void CAutomezziView::FillCommesse()
{
    // Returns the id of the vehicle to show; 0 or less means there is nothing to fill, and the
    // method ends before any query.
    const long id = StartSideList(m_pListCommesse);
    if (id <= 0)
        return;
    CCommesseAutoSet set;
    set.m_IDAutomezzoParam = id;
    // The query has two pairs of date parameters, and both take the same period. If only one pair
    // were set, the rows would be chosen by two different periods.
    set.m_DataInizioParam = set.m_DataInitDaParam = PeriodStart(m_stFrom);
    set.m_DataFineParam = set.m_DataInitAParam = PeriodEnd(m_stTo);
    set.m_EsportatoParam = -1;
    if (set.OpenRowset(m_session) != S_OK)
        return;
    CListCtrl& list = *m_pListCommesse;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        const int row = list.InsertItem(list.GetItemCount(),
                                        set.m_CodiceStatus == DBSTATUS_S_OK ? shvw::Text(set.m_Codice) : wxString());
        list.SetItemText(row, 1, set.m_DescrizioneStatus == DBSTATUS_S_OK ? shvw::Text(set.m_Descrizione) : wxString());
        list.SetItemText(row, 2, set.m_DataInitStatus == DBSTATUS_S_OK ? FormatDate(set.m_DataInit) : wxString());
        list.SetItemText(row, 3, set.m_DataScadStatus == DBSTATUS_S_OK ? FormatDate(set.m_DataScad) : wxString());
        list.SetItemText(row, 4, FormatPlanHours(set.m_TotStatus == DBSTATUS_S_OK ? set.m_Tot : 0.0));
        // OnListDblClk reads this id to open the row's record. A null id is kept as 0.
        list.SetItemData(row, set.m_IDCantiereStatus == DBSTATUS_S_OK ? set.m_IDCantiere : 0);
    }
}

void CAutomezziView::FillDipendenti()
{
    const long id = StartSideList(m_pListDipendenti);
    if (id <= 0)
        return;
    CDipendentiAutoSet set;
    set.m_IDAutomezzoParam = id;
    set.m_EsportatoParam = -1;
    set.m_DataInizioParam = PeriodStart(m_stFrom);
    set.m_DataFineParam = PeriodEnd(m_stTo);
    if (set.OpenRowset(m_session) != S_OK)
        return;
    static const wchar_t* const kKinds[] = {L"Impiegato", L"Operaio", L"Agente"};
    CListCtrl& list = *m_pListDipendenti;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        const int row = list.InsertItem(list.GetItemCount(),
                                        set.m_CodiceStatus == DBSTATUS_S_OK ? shvw::Text(set.m_Codice) : wxString());
        list.SetItemText(row, 1, wxString::Format("%s %s",
                                                  set.m_CognomeStatus == DBSTATUS_S_OK ? shvw::Text(set.m_Cognome) : wxString(),
                                                  set.m_NomeStatus == DBSTATUS_S_OK ? shvw::Text(set.m_Nome) : wxString()));
        // The kind is checked against the three names before it is used as an index; an unknown or
        // null one leaves the cell empty.
        const bool known = set.m_TipoStatus == DBSTATUS_S_OK && set.m_Tipo >= 0 && set.m_Tipo <= 2;
        list.SetItemText(row, 2, known ? wxString(kKinds[set.m_Tipo]) : wxString());
        // A null total leaves the cell empty here, whereas FillCommesse shows it as zero hours.
        list.SetItemText(row, 3, set.m_TotStatus == DBSTATUS_S_OK ? FormatPlanHours(set.m_Tot) : wxString());
        list.SetItemData(row, set.m_IDDipendenteStatus == DBSTATUS_S_OK ? set.m_IDDipendente : 0);
    }
}

void CAutomezziView::FillArticoli()
{
    const long id = StartSideList(m_pListArticoli);
    if (id <= 0)
        return;
    // The list shows what is on the vehicle at the end of the period, loaded less unloaded. Only
    // the end date is used, since goods loaded before the period began may still be on board.
    const DATE end = PeriodEnd(m_stTo);
    struct Load {
        long article, variant;
        bool hasVariant;
        long unit;
        double tot;
    };
    // The loads are read completely and their rowset closed at the end of the block before the
    // articles, variants and unloads are queried group by group.
    std::vector<Load> loads;
    {
        ANAGRAFICHE::CFillAutoCarSet set;
        set.m_IDAParam = id;
        set.m_DataParam = end;
        if (set.OpenRowset(m_session) != S_OK)
            return;
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
            if (set.m_IDArticoloStatus == DBSTATUS_S_OK)
                loads.push_back({set.m_IDArticolo, set.m_IDVarianteStatus == DBSTATUS_S_OK ? set.m_IDVariante : 0,
                                 set.m_IDVarianteStatus == DBSTATUS_S_OK,
                                 set.m_IDUMStatus == DBSTATUS_S_OK ? set.m_IDUM : 0,
                                 set.m_TotStatus == DBSTATUS_S_OK ? set.m_Tot : 0.0});
    }
    // The running state of one article and variant: `begin` fills it, the loop below adds the
    // loads, and `end_` subtracts the unloads and writes the row.
    struct Group {
        bool ok = false;
        long article = 0, variant = 0, unit = 0;
        double factor = 1, loaded = 0;
        wxString code, description;
    } group;
    const auto begin = [&](const Load& load) {
        group = Group{};
        // The ids are set before the article is read. If the read fails, the group's later rows
        // still match it and are skipped through `ok`, so the read is not repeated for each of
        // them.
        group.article = load.article;
        group.variant = load.variant;
        std::unique_ptr<ANAGRAFICHE::CArticoliSet> article = ReadArticle(m_session, m_nIDDitta, load.article);
        if (!article)
            return; // its rows add nothing
        group.ok = true;
        group.unit = article->m_IDUMBaseStatus == DBSTATUS_S_OK ? article->m_IDUMBase : 0;
        // The factor stays 1 unless the article has a positive one, so inBase cannot divide by
        // zero.
        if (article->m_PesoSpecStatus == DBSTATUS_S_OK && article->m_PesoSpec > 0)
            group.factor = article->m_PesoSpec;
        if (article->m_CodiceStatus == DBSTATUS_S_OK)
            group.code = shvw::Text(article->m_Codice);
        if (article->m_DescrizioneStatus == DBSTATUS_S_OK)
            group.description = shvw::Text(article->m_Descrizione);
        // For a variant, its code replaces the article's and its description is appended, as in
        // "Tubo --> 20 mm". `ok` is already true at this point, so a variant that cannot be read
        // still gets a row under the article's own texts.
        if (!load.hasVariant)
            return;
        auto variant = std::make_unique<ANAGRAFICHE::CVarArtSet>(); // photo and notes: a large record
        variant->m_IDArticoloParam = load.variant;
        if (variant->OpenRowset(m_session, L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, "
                                           L"Prezzo FROM VarArt WHERE IDVarArt = ?") != S_OK ||
            variant->MoveFirst() != S_OK)
            return;
        if (variant->m_CodiceStatus == DBSTATUS_S_OK)
            group.code = shvw::Text(variant->m_Codice);
        if (variant->m_DescrizioneStatus == DBSTATUS_S_OK)
            group.description += wxString::Format(" --> %s", shvw::Text(variant->m_Descrizione));
    };
    // A quantity in the base unit counts as it is; one in another unit, or with a null unit passed
    // as 0, is divided by the factor. With a factor of 0.8, 16 becomes 20.
    const auto inBase = [&](long unit, double quantity) { return unit == group.unit ? quantity : quantity / group.factor; };
    const auto end_ = [&] {
        if (!group.ok)
            return;
        double unloaded = 0;
        // An article without variants is unloaded as it was loaded: with no variant.
        std::wstring command;
        // The query is the accessor's own text with one condition replaced. In SQL a null variant
        // does not equal 0, yet group.variant is 0 for a load without variant, so COALESCE makes
        // the two meet. The new condition still has one marker, so the parameters keep their
        // places. If the condition is not found, the text is used unchanged.
        const wchar_t* text = nullptr;
        ANAGRAFICHE::_CFillAutoScaSetAccessor::GetDefaultCommand(&text);
        command = text;
        const std::wstring was = L"SottoBolle.IDVariante = ?";
        if (const size_t at = command.find(was); at != std::wstring::npos)
            command.replace(at, was.size(), L"COALESCE(SottoBolle.IDVariante, 0) = ?");
        ANAGRAFICHE::CFillAutoScaSet set;
        set.m_IDDaParam = id;
        set.m_DataParam = end;
        set.m_IDArticoloParam = group.article;
        set.m_IDVarianteParam = group.variant;
        if (set.OpenRowset(m_session, command.c_str()) == S_OK)
            for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
                if (set.m_TotStatus == DBSTATUS_S_OK)
                    unloaded += inBase(set.m_IDUMStatus == DBSTATUS_S_OK ? set.m_IDUM : 0, set.m_Tot);
        CListCtrl& list = *m_pListArticoli;
        const int row = list.InsertItem(list.GetItemCount(), group.code);
        list.SetItemText(row, 1, group.description);
        list.SetItemText(row, 2, wxString::Format("%s %s", Sigla(m_session, group.unit),
                                                  FormatNumber(group.loaded - unloaded, 0)));
        // Only the article is kept, so a double click on a variant's row opens its article.
        list.SetItemData(row, group.article);
    };
    for (size_t i = 0; i < loads.size(); ++i) {
        const Load& load = loads[i];
        // A change of article or variant closes the group and opens the next. With loads for (7,
        // 0), (7, 0) and (7, 3), the first two add up in one row and the third starts another.
        // This needs equal pairs to come one after the other: a pair that came back later would
        // get a second row, with the unloads subtracted again.
        if (i == 0 || load.article != group.article || load.variant != group.variant) {
            if (i > 0)
                end_();
            begin(load);
        }
        if (group.ok)
            group.loaded += inBase(load.unit, load.tot);
    }
    // The loop closes a group only when the next one begins, so the last group is closed here.
    if (!loads.empty())
        end_();
}

void CAutomezziView::FillRifornimenti()
{
    const long id = StartSideList(m_pListRifornimenti);
    if (id <= 0)
        return;
    // One refuelling total in one unit, with its lowest and highest kilometre readings. The
    // readings are optional so that a missing one is not taken for kilometre 0.
    struct Refuel {
        long article, unit;
        double tot;
        std::optional<double> minKm, maxKm;
    };
    std::vector<Refuel> rows;
    {
        ANAGRAFICHE::CFillRifAutoSet set;
        set.m_IDAutoCantParam = id;
        set.m_DataInizioParam = PeriodStart(m_stFrom);
        set.m_DataFineParam = PeriodEnd(m_stTo);
        if (set.OpenRowset(m_session) != S_OK)
            return;
        // Rows without an article are dropped, as they could be neither named nor grouped.
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
            if (set.m_IDArticoloStatus != DBSTATUS_S_OK)
                continue;
            Refuel r{set.m_IDArticolo, set.m_IDUMStatus == DBSTATUS_S_OK ? set.m_IDUM : 0,
                     set.m_TotStatus == DBSTATUS_S_OK ? set.m_Tot : 0.0, std::nullopt, std::nullopt};
            if (set.m_MinKmStatus == DBSTATUS_S_OK)
                r.minKm = set.m_MinKm;
            if (set.m_MaxKmStatus == DBSTATUS_S_OK)
                r.maxKm = set.m_MaxKm;
            rows.push_back(r);
        }
    }
    CListCtrl& list = *m_pListRifornimenti;
    long previous = 0;
    int row = -1;
    double total = 0, smallest = 0, largest = 0;
    for (const Refuel& r : rows) {
        // `row` is -1 until the current article has its list row. A new article resets the row and
        // the running totals, so rows of the same article must come one after the other to be
        // summed together.
        if (row < 0 || r.article != previous) {
            previous = r.article;
            row = -1;
            total = smallest = largest = 0;
        }
        std::unique_ptr<ANAGRAFICHE::CArticoliSet> article = ReadArticle(m_session, m_nIDDitta, r.article);
        if (!article)
            continue; // an article no longer there shows nothing
        // The row's own unit is kept unless the article has a different base unit and a positive
        // factor. Only then are both unit and factor changed, so the total and its label stay in
        // step.
        long unit = r.unit;
        double factor = 1;
        if (article->m_IDUMBaseStatus == DBSTATUS_S_OK && article->m_IDUMBase != r.unit &&
            article->m_PesoSpecStatus == DBSTATUS_S_OK && article->m_PesoSpec > 0) {
            unit = article->m_IDUMBase;
            factor = article->m_PesoSpec;
        }
        const long secondary = article->m_IDUMSecondoStatus == DBSTATUS_S_OK ? article->m_IDUMSecondo : unit;
        if (row < 0) {
            row = list.InsertItem(list.GetItemCount(),
                                  article->m_CodiceStatus == DBSTATUS_S_OK ? shvw::Text(article->m_Codice) : wxString());
            list.SetItemText(row, 1, article->m_DescrizioneStatus == DBSTATUS_S_OK ? shvw::Text(article->m_Descrizione)
                                                                                   : wxString());
            list.SetItemData(row, r.article);
        }
        // What is still needed has been copied out, including the second unit, so the article's
        // record is closed before the unit and price queries below.
        article.reset();
        // Several rows of one article share a list row. The cells are rewritten at each pass with
        // the totals so far, and the last pass leaves the final values.
        total += r.tot / factor;
        list.SetItemText(row, 2, Sigla(m_session, unit) + " " + FormatNumber(total, 0));
        // A `smallest` of 0 means that no reading has been taken yet, so the first one is accepted
        // whatever its size. Ranges of 12000 to 12500 and 12400 to 13000 give 12000 and 13000, a
        // distance of 1000.
        if (r.minKm && (smallest <= 0 || *r.minKm < smallest))
            smallest = *r.minKm;
        if (r.maxKm && *r.maxKm > largest)
            largest = *r.maxKm;
        const double distance = largest - smallest;
        list.SetItemText(row, 3, FormatNumber(distance, 0));
        // The quantity used per kilometre: 80 over 1000 kilometres is 0.08. The test also prevents
        // a division by zero when there are no readings or just one.
        double consumption = distance > 0 ? total / distance : r.tot;
        long shownUnit = unit;
        // With a large factor the figure in the base unit would be very small, so it is turned
        // back into the second unit: 0.08 with a factor of 100 shows as 8.
        if (factor > 50) {
            consumption *= factor;
            shownUnit = secondary;
        }
        list.SetItemText(row, 4, Sigla(m_session, shownUnit) + " " + FormatNumber(consumption, 0));
        // The cost per kilometre has no value without a distance; a kind of document with no
        // priced row does not enter the mean.
        wxString cost;
        if (distance > 0) {
            const std::optional<double> notes = AveragePrice(m_session, L"SottoBolle", r.article, unit, factor);
            const std::optional<double> invoices = AveragePrice(m_session, L"SottoFatture", r.article, unit, factor);
            // When delivery notes and invoices both have prices, their averages are averaged;
            // otherwise the one that exists is used. With 1.50 and 1.70 the price is 1.60, and at
            // 0.08 per kilometre the cost is 0.128.
            double price = 0;
            if (notes && invoices)
                price = (*notes + *invoices) / 2;
            else if (notes || invoices)
                price = notes ? *notes : *invoices;
            cost = FormatCurrency(MulCurrency(COleCurrency::FromDouble(price), total / distance), wxString());
        }
        list.SetItemText(row, 5, cost);
    }
}

LRESULT CAutomezziView::OnListDblClk(WPARAM wParam, LPARAM lParam)
{
    struct Side {
        CListCtrl* list;
        int kind;
        void (CAutomezziView::*fill)();
    };
    // The order follows the list numbers sent in wParam: 1 for Commesse, 2 for Dipendenti, 3 for
    // Articoli. A new list needs its entry here and a wider limit in the check below.
    const Side sides[] = {{m_pListCommesse, VIEW_KIND_CANTIERI, &CAutomezziView::FillCommesse},
                          {m_pListDipendenti, VIEW_KIND_DIPENDENTI, &CAutomezziView::FillDipendenti},
                          {m_pListArticoli, VIEW_KIND_ARTICOLI, &CAutomezziView::FillArticoli}};
    if (wParam == 4) {
        FillRifornimenti(); // no refuelling document is opened from here
        return 1;
    }
    // Must come before the array access: wParam is unsigned, so for 0 the subtraction below would
    // give a huge index.
    if (wParam < 1 || wParam > 3)
        return 1;
    const Side& side = sides[wParam - 1];
    if (!side.list)
        return 1;
    const int row = static_cast<int>(lParam);
    // A double click outside the rows gives id 0, and the message is still sent to the frame with
    // it.
    const LPARAM id = row >= 0 && row < side.list->GetItemCount() ? side.list->GetItemData(row) : 0;
    // A positive answer from the frame refills this one side list, as the record just opened may
    // have changed what it shows.
    if (SendToFrame(WM_RECORDOPEN, static_cast<WPARAM>(side.kind), id) > 0)
        (this->*side.fill)();
    return 1;
}

// ---- the card ------------------------------------------------------------------------------

int CAutomezziView::RunSheet(ANAGRAFICHE::CAutomezziSet& set, bool wizard)
{
    // Runs the two pages modally over one record. Both pages point to the caller's `set`, so what
    // is typed in either lands in the record that the save step writes.
    CPropSheetEx sheet("Gestione Automezzo", Frame());
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (wizard)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    // The pages are locals, and the sheet refers to them until DoModal returns, so they must not
    // be created in a narrower scope. Session and company are set before a page is added, and the
    // order of adding is the order of the pages.
    CFirstAuto first;
    CSecondAuto second;
    first.m_pSet = &set;
    second.m_pSet = &set;
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second}) {
        page->m_session = m_session;
        page->m_nIDDitta = m_nIDDitta;
        sheet.AddPage(page);
    }
    return sheet.DoModal();
}

LRESULT CAutomezziView::OnNew(WPARAM, LPARAM)
{
    // The vehicle, its summary row and its reminders in one transaction: the view's own, or a
    // savepoint of the host's. The row is written only once the wizard is finished.
    std::unique_ptr<ANAGRAFICHE::CAutomezziSet> set;
    // The lambdas hold `set` by reference, so it is declared before the steps and must live until
    // NewCard returns.
    CardSteps steps;
    steps.insert = [this, &set](long& id) {
        set = std::make_unique<ANAGRAFICHE::CAutomezziSet>(); // photo and notes: a large record
        set->m_IDDittaParam = m_nIDDitta;
        set->m_IDAutomezzoParam = 0; // an empty rowset to insert into
        const HRESULT hr = set->OpenRowset(m_session);
        // OpenRowset can return a success code other than S_OK. It is turned into E_FAIL so that
        // the caller does not go on with a rowset that is not open.
        if (hr != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
        InitNewAutomezzo(*set, m_nIDDitta);
        id = 0;
        return S_OK;
    };
    steps.run = [this, &set](bool) { return RunSheet(*set, true); };
    // The dates are cut before the row is inserted. Reading the row back puts its new key into the
    // record, where savedId picks it up.
    steps.add = [&set] {
        CutDates(*set);
        return InsertAndReadBack(*set);
    };
    // A Finish tried again on a file (busy, the wizard shown again) writes the row its draft holds.
    steps.save = [&set] {
        CutDates(*set);
        return set->SetData(1);
    };
    // A vehicle without its summary row could not be listed, opened nor deleted.
    steps.stored = [this](long id, wxString&) { return RecalcScadenzeAutomezzi(m_session, m_nIDDitta, id, Now()); };
    steps.savedId = [&set] { return static_cast<long>(set->m_IDAutomezzo); };
    // A new record: every row its pages chose is held where it lands.
    const std::vector<std::vector<std::uint8_t>> none;
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CAutomezziSet>("Automezzi", none, set);
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<ANAGRAFICHE::CAutomezziSet>("Automezzi", id));
    };
    steps.table = "Automezzi";
    const LRESULT id = NewCard(steps, "l'automezzo");
    // Only a stored vehicle has a positive id. After a cancel or a failure the frame is not told
    // to refresh its deadlines.
    if (id > 0)
        SendToFrame(WM_UPDATESCADENZE, 0, 1);
    return id;
}

LRESULT CAutomezziView::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<ANAGRAFICHE::CAutomezziSet> set;
    long opened = 0;
    // What the card wrote over is what it read: another workstation's save meanwhile is told.
    std::vector<std::vector<std::uint8_t>> read;
    // Used both for the card's first read and for the later look at what is stored now, so that
    // the two can be compared. The caller gets the result code through `hr`, and null unless a row
    // was read.
    const auto readVehicle = [this](long id, HRESULT& hr) {
        auto vehicle = std::make_unique<ANAGRAFICHE::CAutomezziSet>();
        vehicle->m_IDDittaParam = m_nIDDitta;
        vehicle->m_IDAutomezzoParam = id;
        hr = vehicle->OpenRowset(m_session);
        if (hr == S_OK)
            hr = vehicle->MoveFirst();
        return hr == S_OK ? std::move(vehicle) : nullptr;
    };
    CardSteps steps;
    steps.read = [this, &set, &opened, &read, readVehicle](long id) {
        // The id is remembered so that storedNow reads again the vehicle the card is showing.
        opened = id;
        HRESULT hr = S_OK;
        if ((set = readVehicle(id, hr))) {
            // The columns are copied right after the read, before the card can change them; taken
            // later, the copy would hold the user's own edits.
            read = registers::CardColumnList(*set);
            return true;
        }
        // A query that succeeds without finding a row has no failure code of its own, so it is
        // passed on as a deleted row.
        GetOleError(FAILED(hr) ? hr : DB_E_DELETEDROW);
        return false;
    };
    steps.run = [this, &set](bool) { return RunSheet(*set, false); };
    const std::function<std::unique_ptr<ANAGRAFICHE::CAutomezziSet>(HRESULT&)> storedNow =
        [&opened, readVehicle](HRESULT& hr) { return readVehicle(opened, hr); };
    // `read` and `set` are still empty here and are filled when steps.read runs, so both locals
    // must live until OpenCard returns.
    steps.changedElsewhere = registers::ChangedSinceRead<ANAGRAFICHE::CAutomezziSet>(read, set, storedNow);
    steps.takeTheirs = registers::TakeTheirs<ANAGRAFICHE::CAutomezziSet>(read, set, storedNow);
    // The rows its pages chose, held where the card lands.
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CAutomezziSet>("Automezzi", read, set);
    steps.changedQuestion = registers::ChangedElsewhereQuestion("l'automezzo");
    steps.save = [&set] {
        CutDates(*set);
        return set->SetData(1);
    };
    steps.stored = [this](long id, wxString&) { return RecalcScadenzeAutomezzi(m_session, m_nIDDitta, id, Now()); };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<ANAGRAFICHE::CAutomezziSet>("Automezzi", id));
    };
    steps.table = "Automezzi";
    // The summary row and the reminders are written with the vehicle: a cancel takes them back.
    const LRESULT id = OpenCard(lParam, steps, true);
    // A positive result means the card was stored and the reminders recalculated, so the frame is
    // asked to refresh its deadlines.
    if (id > 0)
        SendToFrame(WM_UPDATESCADENZE, 0, 1);
    return id;
}

// ---- deleting ------------------------------------------------------------------------------

wxString CAutomezziView::MessageName(const ANAGRAFICHE::CAutomezziSet& set)
{
    wxString name;
    // The blank goes in only between parts, so a null field leaves no double or leading blank:
    // "[A12] Furgone bianco [AB123CD]", or "Furgone bianco" when only the name is set.
    const auto add = [&name](const wxString& part) { name = name.empty() ? part : name + " " + part; };
    if (set.m_CodiceStatus == DBSTATUS_S_OK)
        add("[" + shvw::Text(set.m_Codice) + "]");
    if (set.m_NomeStatus == DBSTATUS_S_OK)
        add(shvw::Text(set.m_Nome));
    if (set.m_TargaStatus == DBSTATUS_S_OK)
        add("[" + shvw::Text(set.m_Targa) + "]");
    return name;
}

// There are three outcomes: a failure means the check could not be made, S_OK with a message means
// the vehicle is in use, and S_OK with the message left empty means no use was found. A caller
// that tested only the result would delete vehicles in use.
HRESULT CAutomezziView::CheckInUse(long id, wxString& message)
{
    wxString name;
    {
        // The block closes the vehicle's record before the checks run their own queries; only its
        // name is kept for the messages.
        auto set = std::make_unique<ANAGRAFICHE::CAutomezziSet>();
        set->m_IDDittaParam = m_nIDDitta;
        set->m_IDAutomezzoParam = id;
        HRESULT hr = set->OpenRowset(m_session);
        if (hr == S_OK)
            hr = set->MoveFirst();
        if (hr != S_OK)
            return FAILED(hr) ? hr : DB_E_DELETEDROW;
        name = MessageName(*set);
    }
    // First note: a line on an account associated with vehicles. A check that cannot run
    // stops the delete like the others.
    std::vector<LONG> accounts;
    if (!shvw::ReadIds(m_session, L"SELECT IDConto FROM SottoPrimaNota WHERE IDAna = ? AND IDConto IS NOT NULL",
                       {LONG(id)}, accounts)) {
        return E_FAIL;
    }
    for (LONG conto : accounts) {
        std::vector<LONG> tipo;
        if (!shvw::ReadIds(m_session, L"SELECT Tipo FROM Conti WHERE IDConto = ?", {conto}, tipo))
            return E_FAIL;
        // A line with this id in IDAna counts only if its account's Tipo has 5 in the upper 16
        // bits. 0x00050002 counts, whatever its lower half holds, while 0x00040002 does not. An
        // account that is not found is passed over.
        if (!tipo.empty() && HIWORD(static_cast<DWORD>(tipo.front())) == 5) {
            message = wxString::Format(
                L"Trovato l'automezzo %s nella prima nota, eliminare tutte le registrazioni dell'automezzo e riprovare!",
                name);
            return S_OK;
        }
    }
    // Each query needs as many params as it has markers, in the same order, and each message needs
    // exactly one %s for the vehicle's name.
    struct Check {
        const wchar_t* sql;
        std::vector<SqlParam> params;
        const wchar_t* message;
    };
    // The order decides which message the user sees, as the first check with a row ends the
    // search. In Scadenze only rows with Tipo 4 to 7 count as the vehicle's.
    const Check checks[] = {
        {L"SELECT IDAutomezzo FROM AutoOpe WHERE IDAutomezzo = ?",
         {LONG(id)},
         L"Trovato l'automezzo %s nelle operazioni, eliminare tutte le registrazioni dell'automezzo e riprovare!"},
        {L"SELECT IDAutomezzo FROM SottoFatture WHERE IDAutomezzo = ?",
         {LONG(id)},
         L"Trovato l'automezzo %s nei rifornimenti carburante, eliminare tutte le registrazioni dell'automezzo e "
         L"riprovare!"},
        {L"SELECT Bolle.IDBolla FROM (Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale) "
         L"INNER JOIN CauMag ON Causali.IDCausale = CauMag.IDCausale "
         L"WHERE Causali.Tipo <= 2 AND (CauMag.TipoDa = 4 OR CauMag.TipoA = 3) "
         L"AND (Bolle.IDDa = ? OR Bolle.IDA = ?) AND Bolle.IDDitta = ?",
         {LONG(id), LONG(id), LONG(m_nIDDitta)},
         L"Trovato l'automezzo %s nei movimenti, eliminare tutte le attività dell'automezzo e riprovare!"},
        {L"SELECT IDAutomezzo FROM SottoPiani WHERE IDAutomezzo = ?",
         {LONG(id)},
         L"Trovato l'automezzo %s nei rapporti di lavoro, eliminare tutte le attività dell'automezzo e riprovare!"},
        {L"SELECT IDHelper FROM Scadenze WHERE IDHelper = ? AND (Tipo > 3 AND Tipo < 8)",
         {LONG(id)},
         L"Trovato l'automezzo %s nelle scadenze, eliminare tutte le registrazioni dell'automezzo e riprovare!"},
    };
    for (const Check& check : checks) {
        std::vector<LONG> found;
        // A query that fails must not pass as "nothing found", or the delete would go ahead
        // without this check.
        if (!shvw::ReadIds(m_session, check.sql, check.params, found))
            return E_FAIL;
        if (!found.empty()) {
            message = wxString::Format(check.message, name);
            return S_OK;
        }
    }
    return S_OK;
}

LRESULT CAutomezziView::OnDel(WPARAM, LPARAM)
{
    return DeleteSelected([this](long id, wxString& message) { return CheckInUse(id, message); },
                          "gli automezzi selezionati", "l'automezzo selezionato",
                          {{"Automezzi", "IDAutomezzo"}}, [this](long id) {
                              // The summary row is deleted only after its vehicle has been. The
                              // first failure is handed back to DeleteSelected, so a half-finished
                              // delete is not reported as done.
                              HRESULT hr = shvw::ExecuteBound(m_session, L"DELETE FROM Automezzi WHERE IDAutomezzo = ?",
                                                              {LONG(id)});
                              if (SUCCEEDED(hr))
                                  hr = shvw::ExecuteBound(m_session, L"DELETE FROM AutoGiac WHERE IDAutomezzo = ?",
                                                          {LONG(id)});
                              return hr;
                          });
}

// ---- printing ------------------------------------------------------------------------------

namespace {

// The photo has a number of its own within the vehicle's range because it prints as an image;
// FieldText gives an empty text for it.
constexpr LONG kFieldPhoto = 508;

} // namespace

wxString CAutomezziView::FieldText(db::CSession& session, long idDitta, const ANAGRAFICHE::CAutomezziSet& set, int field)
{
    using registers::PrintText;
    // Checked before any use of the kind as an index, so a null or unknown Tipo prints neither a
    // name nor a cross.
    const bool hasTipo = set.m_TipoStatus == DBSTATUS_S_OK && set.m_Tipo >= 0 && set.m_Tipo <= 9;
    switch (field) {
    case 500: return PrintText(set.m_Codice, set.m_CodiceStatus);
    case 501: {
        if (set.m_IDAssicuratoreStatus != DBSTATUS_S_OK)
            return wxString();
        // The record holds only the insurer's id, so the name is looked up at each call. An
        // insurer that cannot be read prints as an empty text.
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session, L"SELECT RagSoc, Nome FROM Fornitori WHERE IDFornitore = ?",
                            {LONG(set.m_IDAssicuratore)}) != S_OK ||
            query.MoveFirst() != S_OK)
            return wxString();
        std::wstring ragSoc, nome;
        wxString insurer;
        if (query.GetValue(1, ragSoc) == DBSTATUS_S_OK)
            insurer = ragSoc;
        if (query.GetValue(2, nome) == DBSTATUS_S_OK)
            insurer += " " + wxString(nome);
        return insurer;
    }
    case 502: return PrintText(set.m_Nome, set.m_NomeStatus);
    case 503: return PrintText(set.m_Targa, set.m_TargaStatus);
    case 504: return registers::PrintDate(set.m_DataAcq, set.m_DataAcqStatus);
    case 505: return registers::PrintDayMonthYear(set.m_DataAcq, set.m_DataAcqStatus);
    case 506: return registers::PrintDate(set.m_DataImm, set.m_DataImmStatus);
    case 507: return registers::PrintDayMonthYear(set.m_DataImm, set.m_DataImmStatus);
    case 509: return PrintText(set.m_Notes, set.m_NotesStatus);
    // The card's own names of the kinds.
    case 510: return hasTipo ? wxString(CFirstAuto::kTipi[set.m_Tipo]) : wxString();
    case 521:
    case 522:
        // Fields 521 and 522 ask GetContoField for its fields 1 and 2.
        return set.m_IDContoStatus == DBSTATUS_S_OK ? GetContoField(session, set.m_IDConto, idDitta, field - 520)
                                                   : wxString();
    default:
        // Ten tick boxes, one for each kind, of which only the vehicle's own gets an X. With Tipo
        // 3, field 514 prints X and the other nine stay empty.
        if (field >= 511 && field <= 520)
            return hasTipo && set.m_Tipo == field - 511 ? wxString("X") : wxString();
        return wxString();
    }
}

std::unique_ptr<wxImage> CAutomezziView::FieldPhoto(const ANAGRAFICHE::CAutomezziSet& set)
{
    // A missing photo and one that could not be decoded both give null, so callers need a single
    // test.
    std::unique_ptr<wxImage> image = registers::PrintPhoto(set).image;
    if (!image || !image->IsOk())
        return nullptr;
    return image;
}

CRegisterListView::PrintRecord CAutomezziView::ReadPrintRecord(long id)
{
    // Shared ownership keeps the record alive inside the returned function, which is called after
    // this method has ended. The function also holds `this`, so it must not outlive the view.
    auto set = std::make_shared<ANAGRAFICHE::CAutomezziSet>();
    set->m_IDDittaParam = m_nIDDitta;
    set->m_IDAutomezzoParam = id;
    // A vehicle that cannot be read gives an empty record, which the caller has to test before
    // asking for fields.
    if (set->OpenRowset(m_session) != S_OK || set->MoveFirst() != S_OK)
        return {};
    return [this, set](LONG field) {
        registers::PrintFieldValue v;
        // Numbers outside 500 to 522 are marked as not known, which tells them apart from a
        // vehicle field that is merely empty.
        v.known = field >= 500 && field <= 522;
        if (field == kFieldPhoto) {
            // Set even when there is no picture, so that the field is still treated as a photo and
            // not as an empty text.
            v.photo = true;
            v.image = FieldPhoto(*set);
        } else if (v.known) {
            v.text = FieldText(m_session, m_nIDDitta, *set, field);
        }
        return v;
    };
}
