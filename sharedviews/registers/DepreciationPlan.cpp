/*
 * Keeps one asset's depreciation plan as rows of MovCesp: initial cost, yearly instalments,
 * revaluations, devaluations and disposal. Load first creates or refreshes the initial-cost row
 * from the values given to the constructor, then reads the movements. A new movement goes through
 * ReadInsert, CheckInsertType and WriteInsert in that order, sharing one InsertPlan, and reports
 * refusals through InsertOutcome. A movement that changes the cost ends in Recalc, inside the same
 * write step, so that later instalments follow it. Totals come from GetValCesp, and StoreSummary
 * copies them to AppCespiti; no method here calls it, so a caller must run it after a change.
 */
#include "registers/DepreciationPlan.h"

#include "Lookups.h"
#include "SaveStep.h"
#include "data/MovCespSet.h"
#include "framework/BoundQuery.h"

#include "utl/Format.h"
#include "win/oledate.h"

#include <memory>

namespace cespiti {

// The position in the table is the value stored in TipoMov. The queries below write 0 (initial
// cost), 1 (instalment) and 4 (disposal) as literals, so reordering the types means changing those
// texts and the stored rows too.
const wchar_t* const kMovTypeTexts[kMovTypes] = {L"Costo Iniziale", L"Quota Ammortamento", L"Rivalutazione",
                                                 L"Svalutazione", L"Dismissione"};

// A type outside the table gives an empty text; this covers the -1 that FromRecord sets for a null
// type.
wxString MovTypeText(int type)
{
    return type >= 0 && type < kMovTypes ? wxString(kMovTypeTexts[type]) : wxString();
}

namespace {

// Null columns become neutral values: year 0, rate 0, amount zero. A null type becomes -1 and not
// 0, because 0 would turn the row into an initial cost.
Movement FromRecord(const MOVIMENTI::_CMovCespSetAccessor& r)
{
    Movement m;
    m.id = r.m_IDMovCes;
    m.year = r.m_AnnoStatus == DBSTATUS_S_OK ? r.m_Anno : 0;
    m.rate = r.m_PercAmmStatus == DBSTATUS_S_OK ? r.m_PercAmm : 0.0f;
    m.type = r.m_TipoMovStatus == DBSTATUS_S_OK ? r.m_TipoMov : -1;
    m.amount = r.m_ValoreAmmStatus == DBSTATUS_S_OK ? COleCurrency(r.m_ValoreAmm) : COleCurrency();
    return m;
}

// The parameters are bound by position: the values must come in the order of the question marks in
// the statement.
std::vector<SqlParam> Values(const std::vector<long>& values)
{
    std::vector<SqlParam> out;
    for (long v : values)
        out.emplace_back(static_cast<LONG>(v));
    return out;
}

// An amount as the decimal the summary columns take.
double Decimal(const COleCurrency& amount)
{
    return amount.ToDouble();
}

// An insert refused with the message, the focus sent to the field it is about (0: none).
bool Refuse(InsertOutcome& out, const wxString& message, int focus = 0)
{
    out.status = InsertOutcome::Refused;
    out.message = message;
    out.focus = focus;
    // The fixed false lets a check refuse and leave in a single return statement.
    return false;
}

} // namespace

CDepreciationPlan::CDepreciationPlan(db::CSession& session, long idCespite, DATE dataUtil, const COleCurrency& valore,
                                     float quotaAmm, wxWindow* parent)
    : m_session(session), m_idCespite(idCespite), m_dataUtil(dataUtil), m_valore(valore), m_quotaAmm(quotaAmm),
      m_parent(parent)
{
    // A null or invalid value counts as zero, so the sums and comparisons that follow work on a
    // valid amount.
    if (m_valore.GetStatus() != COleCurrency::valid)
        m_valore = COleCurrency();
}

// The year the asset came into use, or -1 without a usable date.
short CDepreciationPlan::UseYear() const
{
    // A DATE of 0 is 30 December 1899, taken here as "no date"; without this test the year would
    // come out as 1899.
    if (m_dataUtil == 0)
        return -1;
    const COleDateTime date(m_dataUtil);
    return date.GetStatus() == COleDateTime::valid ? static_cast<short>(date.GetYear()) : short(-1);
}

// Reads the first column of the first row and keeps three results apart: the query could not be
// opened, there is no value, or there is one. MIN and MAX over no rows still return one row
// holding NULL, which is why the column's status is tested too and gives Missing. The output
// changes only when the result is Value.
CDepreciationPlan::Scalar CDepreciationPlan::FirstValue(const wchar_t* sql, const std::vector<long>& values, long& out)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, sql, Values(values)) != S_OK)
        return Scalar::Failed;
    LONG value = 0;
    if (query.MoveFirst() != S_OK || query.GetValue(1, value) != DBSTATUS_S_OK)
        return Scalar::Missing;
    out = value;
    return Scalar::Value;
}

// Opens the rows twice: once to learn whether the asset has any movement, then again after the
// write step, so the list shows what that step stored. False means a rowset could not be opened,
// not that the write failed.
bool CDepreciationPlan::Load(std::vector<Movement>& rows)
{
    rows.clear();
    bool any = false;
    {
        auto set = std::make_unique<MOVIMENTI::CMovCespSet>();
        set->m_IDCespiteParam = m_idCespite;
        if (set->OpenRowset(m_session) != S_OK)
            return false;
        any = set->MoveFirst() == S_OK;
    }
    // Another workstation may hold the initial cost: the rows are read whatever became of it.
    shvw::WriteStep(m_session, m_parent, [&]() -> HRESULT {
        // An asset without movements gets its initial cost: year of use, whole value, rate 1
        // (100%).
        if (!any) {
            long id = 0;
            return InsertRow(UseYear(), 1.0f, kCostoIniziale, m_valore, id);
        }
        // The initial cost is the first initial-cost row created, wherever its year now
        // sorts it: an instalment of an earlier year must not take its place.
        auto cost = std::make_unique<MOVIMENTI::CMovCespSet>();
        cost->m_IDCespiteParam = m_idCespite;
        HRESULT hr = cost->OpenRowset(m_session, L"SELECT Anno, IDCespite, IDMovCes, PercAmm, TipoMov, ValoreAmm FROM "
                                                 L"MovCesp WHERE IDCespite = ? AND TipoMov = 0 ORDER BY IDMovCes");
        // Having no initial-cost row to refresh is not an error: the step succeeds and changes
        // nothing.
        if (hr != S_OK || cost->MoveFirst() != S_OK)
            return FAILED(hr) ? hr : S_OK;
        // Year and value follow the ones given to the constructor at each load; rate and type stay
        // as stored.
        cost->m_Anno = UseYear();
        cost->m_AnnoStatus = DBSTATUS_S_OK;
        cost->m_ValoreAmm = m_valore;
        cost->m_ValoreAmmStatus = DBSTATUS_S_OK;
        hr = cost->SetData(1);
        return FAILED(hr) ? hr : S_OK;
    });
    auto set = std::make_unique<MOVIMENTI::CMovCespSet>();
    set->m_IDCespiteParam = m_idCespite;
    if (set->OpenRowset(m_session) != S_OK)
        return false;
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext())
        rows.push_back(FromRecord(*set));
    return true;
}

bool CDepreciationPlan::ReadMovement(long id, Movement& row)
{
    if (id < 1)
        return false;
    auto set = std::make_unique<MOVIMENTI::CMovCespSet>();
    // The parameter member is named for the asset, but here it carries the movement's key: the
    // statement below replaces the default one and compares its single question mark with
    // IDMovCes.
    set->m_IDCespiteParam = id;
    if (set->OpenRowset(m_session, L"SELECT Anno, IDCespite, IDMovCes, PercAmm, TipoMov, ValoreAmm FROM MovCesp "
                                   L"WHERE IDMovCes = ?") != S_OK ||
        set->MoveFirst() != S_OK)
        return false;
    row = FromRecord(*set);
    return true;
}

// The lowest key, which need not belong to the earliest year. 0 stands for no movement and also
// for a failed query.
long CDepreciationPlan::FirstMovementId()
{
    long id = 0;
    return FirstValue(L"SELECT MIN(IDMovCes) FROM MovCesp WHERE IDCespite = ?", {m_idCespite}, id) == Scalar::Value ? id
                                                                                                                  : 0;
}

long CDepreciationPlan::DisposalId()
{
    long id = 0;
    return FirstValue(L"SELECT IDMovCes FROM MovCesp WHERE IDCespite = ? AND TipoMov = 4", {m_idCespite}, id) ==
                   Scalar::Value
               ? id
               : 0;
}

// The year after the latest initial cost or instalment; revaluations and devaluations do not move
// it. With a cost in 2008 and instalments up to 2009 it gives 2010. When no positive year is found
// it falls back on the year of use, which may be -1. The disposal check in CheckInsertType relies
// on this result minus one.
short CDepreciationPlan::ProposedYear()
{
    long year = 0;
    if (FirstValue(L"SELECT MAX(Anno) FROM MovCesp WHERE IDCespite = ? AND (TipoMov = 1 OR TipoMov = 0)",
                   {m_idCespite}, year) == Scalar::Value &&
        year > 0)
        return static_cast<short>(year + 1);
    return UseYear();
}

// Callers here pass year 0 for the whole plan. For a single year they take the depreciation as
// that year's alone, which is why YearTotals adds it up.
bool CDepreciationPlan::GetFigures(short year, Figures& figures)
{
    return GetValCesp(&m_session, m_idCespite, figures.cost, figures.depreciation, figures.disposal, year);
}

// The residual of each year is its cost less the depreciation accumulated so far: with a cost of
// 1000 and instalments of 200, 2008 shows 800 and 2009 shows 600. A year whose figures cannot be
// read is left out of both the list and the running sum.
std::vector<YearTotal> CDepreciationPlan::YearTotals()
{
    std::vector<YearTotal> totals;
    std::vector<LONG> years;
    if (!shvw::ReadIds(m_session, L"SELECT DISTINCT Anno FROM MovCesp WHERE IDCespite = ? ORDER BY Anno",
                       {static_cast<LONG>(m_idCespite)}, years))
        return totals;
    COleCurrency sum;
    for (LONG y : years) {
        Figures f;
        if (!GetFigures(static_cast<short>(y), f))
            continue;
        sum += f.depreciation;
        totals.push_back({static_cast<short>(y), f.depreciation, f.cost - sum});
    }
    return totals;
}

// Refreshes only the given years instead of rebuilding the list, and gives them the residual of
// the whole plan. A year not yet listed is appended at the end, not sorted in. If the overall
// figures cannot be read, the list stays as it was.
void CDepreciationPlan::UpdateTotals(std::vector<YearTotal>& totals, const std::vector<short>& years)
{
    Figures all;
    if (!GetFigures(0, all))
        return;
    for (short y : years) {
        Figures f;
        if (!GetFigures(y, f))
            continue;
        bool found = false;
        for (YearTotal& t : totals)
            if (t.year == y) {
                t.accantonato = f.depreciation;
                t.residuo = all.Residual();
                found = true;
                break;
            }
        if (!found)
            totals.push_back({y, f.depreciation, all.Residual()});
    }
}

TotalFields CDepreciationPlan::Totals(const Figures& all, bool afterInsert)
{
    TotalFields t;
    t.accantonato = all.depreciation;
    t.residuo = all.Residual();
    // Gain or loss is the disposal less the residual: 500 against 400 gives 100. Without a
    // disposal the two cases differ: after an insert the field shows 0, otherwise it shows the
    // residual as a loss, here -400.
    t.minusPlus = !afterInsert || COleCurrency() < all.disposal ? all.disposal - all.Residual() : all.disposal;
    return t;
}

// Rates are fractions of the cost, not of the residual: 0.2 of 1000 gives 200. A rate of zero or
// less, or unreadable figures, gives zero.
COleCurrency CDepreciationPlan::AmountOfRate(double rate)
{
    Figures all;
    if (rate <= 0 || !GetFigures(0, all))
        return COleCurrency();
    return MulCurrency(all.cost, rate);
}

// The inverse of AmountOfRate: 200 on a cost of 1000 gives 0.2. The test for a zero cost guards
// the division.
float CDepreciationPlan::RateOfAmount(const COleCurrency& amount)
{
    Figures all;
    if (!(COleCurrency() < amount) || !GetFigures(0, all) || all.cost.ToDouble() == 0)
        return 0.0f;
    return static_cast<float>(amount.ToDouble() / all.cost.ToDouble());
}

HRESULT CDepreciationPlan::InsertRow(short year, float rate, int type, const COleCurrency& amount, long& id)
{
    auto set = std::make_unique<MOVIMENTI::CMovCespSet>();
    set->m_IDCespiteParam = 0; // an empty rowset to insert into
    HRESULT hr = set->OpenRowset(m_session);
    if (FAILED(hr))
        return hr;
    set->m_Anno = year;
    set->m_IDCespite = m_idCespite;
    set->m_PercAmm = rate;
    set->m_TipoMov = static_cast<short>(type);
    set->m_ValoreAmm = amount;
    set->m_AnnoStatus = set->m_IDCespiteStatus = set->m_PercAmmStatus = set->m_TipoMovStatus =
        set->m_ValoreAmmStatus = DBSTATUS_S_OK;
    hr = set->Insert(1);
    // The key is not among the values set above, so the row is read back after the insert to
    // obtain it. On failure the caller's id is left untouched.
    if (SUCCEEDED(hr))
        hr = set->GetData(0);
    if (SUCCEEDED(hr))
        id = set->m_IDMovCes;
    return hr;
}

// ReadInsert fills the plan's year, rate and amount; CheckInsertType may move its starting year
// back; WriteInsert then writes one row for each year from that start to the requested one.
InsertOutcome CDepreciationPlan::Insert(const InsertRequest& request, const std::function<bool(const wxString&)>& ask)
{
    InsertOutcome out;
    InsertPlan plan;
    plan.type = request.type;
    // First: the type's rules below need the year, rate and amount read and checked.
    if (!ReadInsert(request, plan, out))
        return out;
    // Once the values stand: the question of the missing years comes only for an insert that
    // passed every other check.
    if (!CheckInsertType(plan, ask, out))
        return out;
    // Last, with nothing left to refuse: the save loop's step is the only write.
    WriteInsert(plan, out);
    return out;
}

bool CDepreciationPlan::ReadInsert(const InsertRequest& request, InsertPlan& plan, InsertOutcome& out)
{
    const int type = plan.type;
    // An unknown type is refused with an empty message.
    if (type < 0 || type >= kMovTypes)
        return Refuse(out, wxString());
    Figures all;
    if (!GetFigures(0, all))
        return Refuse(out, L"Errore nel controllo del cespite!");
    const COleCurrency residual = all.Residual();
    // With nothing left to depreciate, initial costs and instalments are refused; the other three
    // types may still be entered.
    if (!(COleCurrency() < residual) && (type == kCostoIniziale || type == kQuotaAmmortamento))
        return Refuse(out, L"Cespite concluso, inserimento consentito solo rivalutazione, svalutazione o dismissione!");
    // Four characters at most also keep the year within a short.
    if (request.year.empty() || request.year.length() > 4)
        return Refuse(out, L"Inserire un anno valido, ad esempio 2008 o 2009!", kFieldYear);
    plan.year = static_cast<short>(ParseInteger(request.year, 1));
    // One year by default; CheckInsertType widens the range when missing years are to be filled
    // in.
    plan.from = plan.year;
    out.year = plan.year;
    long first = 0;
    // Nothing may come before the initial cost, so an asset without a dated initial-cost row is
    // refused as well.
    switch (FirstValue(L"SELECT MIN(Anno) FROM MovCesp WHERE IDCespite = ? AND TipoMov = 0", {m_idCespite}, first)) {
    case Scalar::Failed: return Refuse(out, L"Errore nell'apertura della tabella cespiti!");
    case Scalar::Missing: return Refuse(out, L"Errore nella verifica dei cespiti!");
    case Scalar::Value: break;
    }
    if (plan.year < first)
        return Refuse(out, wxString::Format(L"Anno non valido, immettere un anno superiore o uguale a %ld!", first));
    if (request.rate.empty())
        return Refuse(out, L"Inserire una percentuale valida!", kFieldRate);
    plan.rate = static_cast<float>(ParseNumber(request.rate, 1, 1));
    if (!(plan.rate > 0))
        return Refuse(out, L"Inserire una percentuale maggiore di 0,00%!", kFieldRate);
    if (request.amount.empty())
        return Refuse(out, L"Inserire un valore valido!", kFieldAmount);
    plan.amount = ParseCurrency(request.amount, 1);
    if (plan.amount.GetStatus() != COleCurrency::valid || !(COleCurrency() < plan.amount))
        return Refuse(out, L"Inserire un valore maggiore di 0,00!", kFieldAmount);
    // No instalment beyond what is left to depreciate. A revaluation adds to the cost: cutting
    // it to the residual would turn it into nothing once the asset is fully depreciated.
    if (type != kDismissione && type != kRivalutazione && residual < plan.amount) {
        // The rate is recomputed with the amount because Recalc later derives the amount from the
        // rate. With a cost of 1000, a residual of 150 and a request for 200 at 0.2, the row
        // becomes 150 at 0.15; keeping 0.2 would bring back 200 at the next recalculation.
        plan.amount = residual;
        plan.rate = all.cost.ToDouble() != 0 ? static_cast<float>(plan.amount.ToDouble() / all.cost.ToDouble()) : 0.0f;
    }
    return true;
}

// The rules that depend on the type; revaluations and devaluations have none beyond those of
// ReadInsert.
bool CDepreciationPlan::CheckInsertType(InsertPlan& plan, const std::function<bool(const wxString&)>& ask,
                                        InsertOutcome& out)
{
    const short year = plan.year;
    switch (plan.type) {
    case kCostoIniziale: {
        // Here the minimum covers movements of every type: a further initial cost is accepted only
        // in the asset's earliest year.
        long firstYear = 0;
        switch (FirstValue(L"SELECT MIN(Anno) FROM MovCesp WHERE IDCespite = ?", {m_idCespite}, firstYear)) {
        case Scalar::Failed: return Refuse(out, L"Errore nell'apertura della tabella cespiti!");
        case Scalar::Missing: return Refuse(out, L"Errore nella verifica dei cespiti!");
        case Scalar::Value: break;
        }
        if (firstYear != year)
            return Refuse(out, wxString::Format(L"Anno non valido, probabilmente si intendeva il periodo del %ld; ",
                                                firstYear) +
                                   L"se si intende rivalutare il bene usare il movimento 'Rivalutazione'.");
        break;
    }
    case kQuotaAmmortamento: {
        // Missing is the good result here, unlike in the other lookups: a value means the year
        // already has its instalment.
        long existing = 0;
        switch (FirstValue(L"SELECT IDMovCes FROM MovCesp WHERE IDCespite = ? AND Anno = ? AND TipoMov = 1",
                           {m_idCespite, static_cast<long>(year)}, existing)) {
        case Scalar::Failed: return Refuse(out, L"Errore nell'apertura della tabella cespiti!");
        case Scalar::Value: return Refuse(out, wxString::Format(L"Ammortamento già effettuato per l'anno %d", year));
        case Scalar::Missing: break;
        }
        long last = 0;
        // With the last instalment in 2008 and 2011 requested, the gap is 3, so the question is
        // asked and the range starts at 2009, writing 2009, 2010 and 2011. Without an earlier
        // instalment there is no question and only the requested year is written.
        if (FirstValue(L"SELECT MAX(Anno) FROM MovCesp WHERE IDCespite = ? AND TipoMov = 1", {m_idCespite}, last) ==
                Scalar::Value &&
            year - last > 1) {
            if (!ask(wxString::Format(L"Richiesta di inserimento anni successivi al %ld, continuo automaticamente "
                                      L"completando gli anni mancanti?",
                                      last))) {
                out.status = InsertOutcome::Declined;
                return false;
            }
            plan.from = static_cast<short>(last + 1);
        }
        break;
    }
    case kDismissione:
        // A disposal must fall in the latest year holding an initial cost or an instalment: with
        // instalments up to 2010, ProposedYear gives 2011 and only 2010 is accepted.
        if (static_cast<short>(ProposedYear() - 1) != year)
            return Refuse(out, wxString::Format(L"Errore, occorre inserire un anno valido, %d in questo caso!",
                                                ProposedYear() - 1));
        break;
    default: break;
    }
    return true;
}

void CDepreciationPlan::WriteInsert(const InsertPlan& plan, InsertOutcome& out)
{
    const int type = plan.type;
    // The years and the instalments they move are written together or not at all.
    const shvw::StepOutcome step = shvw::WriteStep(m_session, m_parent, [&]() -> HRESULT {
        // The save loop may run this step again, so keys and years collected by a failed attempt
        // must be dropped first.
        out.ids.clear();
        out.years.clear();
        for (short y = plan.from; y <= plan.year; ++y) {
            long id = 0;
            const HRESULT hr = InsertRow(y, plan.rate, type, plan.amount, id);
            if (FAILED(hr))
                return hr;
            out.ids.push_back(id);
            out.years.push_back(y);
        }
        // These types change the cost on which the instalments are calculated; an instalment or a
        // disposal leaves the other rows as they are. A failure in Recalc fails the whole step,
        // the inserted row included.
        if (type == kCostoIniziale || type == kRivalutazione || type == kSvalutazione)
            return Recalc(plan.year);
        return S_OK;
    });
    if (step != shvw::StepOutcome::Written) {
        // Already told (or Annulla chosen): nothing of it was kept.
        out.ids.clear();
        out.years.clear();
        // Declined rather than Refused, and without a message, since the user has already been
        // told.
        out.status = InsertOutcome::Declined;
        return;
    }
    out.disposed = type == kDismissione;
    out.status = InsertOutcome::Inserted;
}

// Recomputes the instalments from the given year on as running cost times their own stored rate.
// With a cost of 1000, a rate of 0.2 and a revaluation of 500, the instalments that follow it go
// from 200 to 300. The result depends on the order of the rowset, since an instalment sees only
// the cost changes read before it.
HRESULT CDepreciationPlan::Recalc(short year)
{
    // The starting cost is that of the year before, because the loop adds the changes of the given
    // year itself; starting from that year would count them twice.
    Figures before;
    if (!GetFigures(static_cast<short>(year - 1), before))
        return E_FAIL;
    COleCurrency cost = before.cost;
    auto set = std::make_unique<MOVIMENTI::CMovCespSet>();
    set->m_IDCespiteParam = m_idCespite;
    HRESULT hr = set->OpenRowset(m_session);
    // A success code other than S_OK also becomes a failure, so that the write step is not kept
    // with the instalments left as they were.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    for (HRESULT moved = set->MoveFirst(); moved == S_OK; moved = set->MoveNext()) {
        // Earlier years are already in the starting cost. Rows with a null year or type are passed
        // over.
        if (set->m_AnnoStatus != DBSTATUS_S_OK || set->m_Anno < year || set->m_TipoMovStatus != DBSTATUS_S_OK)
            continue;
        const COleCurrency amount = set->m_ValoreAmmStatus == DBSTATUS_S_OK ? COleCurrency(set->m_ValoreAmm)
                                                                            : COleCurrency();
        switch (set->m_TipoMov) {
        case kCostoIniziale:
        case kRivalutazione: cost += amount; break;
        case kSvalutazione: cost -= amount; break;
        case kQuotaAmmortamento:
            set->m_ValoreAmm = MulCurrency(cost, set->m_PercAmmStatus == DBSTATUS_S_OK ? set->m_PercAmm : 0.0);
            set->m_ValoreAmmStatus = DBSTATUS_S_OK;
            if (FAILED(hr = set->SetData(1)))
                return hr;
            break;
        default: break;
        }
    }
    return S_OK;
}

// Brings the asset's row in AppCespiti in line with the whole plan's figures, inserting it when it
// is not there.
HRESULT StoreSummary(db::CSession& session, long idCespite)
{
    Figures f;
    if (!GetValCesp(&session, idCespite, f.cost, f.depreciation, f.disposal, 0))
        return E_FAIL;
    // Without a disposal the gain or loss is stored as 0, as Totals gives after an insert; a
    // disposal of 500 with a residual of 400 stores 100.
    const COleCurrency minPlus = COleCurrency() < f.disposal ? f.disposal - f.Residual() : COleCurrency();
    const LONG id = idCespite;
    // Whether the row is there decides the statement: an UPDATE of a missing row would change
    // nothing and leave the asset without a summary.
    std::vector<LONG> ids;
    if (!shvw::ReadIds(session, L"SELECT IDCespite FROM AppCespiti WHERE IDCespite = ?", {id}, ids))
        return E_FAIL;
    if (ids.empty())
        return shvw::ExecuteBound(session,
                                  L"INSERT INTO AppCespiti (IDCespite, Accantonato, Residuo, MinPlus) VALUES(?, ?, ?, ?)",
                                  {id, Decimal(f.depreciation), Decimal(f.Residual()), Decimal(minPlus)});
    // The key comes last here and first in the INSERT, following the question marks of each
    // statement.
    return shvw::ExecuteBound(session,
                              L"UPDATE AppCespiti SET Accantonato = ?, Residuo = ?, MinPlus = ? WHERE IDCespite = ?",
                              {Decimal(f.depreciation), Decimal(f.Residual()), Decimal(minPlus), id});
}

} // namespace cespiti
