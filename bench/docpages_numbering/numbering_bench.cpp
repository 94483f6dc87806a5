// The header page's numbering over 1,000,000 delivery notes of one company, series and year
// (bench/gen_shared): the next number proposed and then confirmed under the series' lock (the
// highest number, the duplicate check, the lock, inside a savepoint of the transaction),
// against the same statements run through the provider. Target: within 1.5 times. And the
// origin combo filled with 100,000 customers against the provider's statement reading the
// same rows and texts. Target: within 2 times. On SQLite and, with BRIVOLTA_BENCH_PG set to
// "host=... port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "docpages/DocNumbering.h"
#include "docpages/SecondMov.h"

#include "db/Dialect.h"
#include "db/NumberingLock.h"
#include "db/Provider.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include "BenchGui.h"
#include "BenchPage.h"
#include "RawCustomers.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNotes = 1000000;
constexpr int kCustomers = 100000;
constexpr int kYear = 2024;

struct Database : bench::SharedDb {
    LONG company = 0;
    LONG causal = 0;
    short series = 0;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = kNotes;
    options.rowsPerNote = 0;
    options.firstYear = kYear;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    d.company = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    d.causal = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDCausale) FROM Bolle"));
    d.series = static_cast<short>(bench::FirstInt(
        d.session, ("SELECT Numerazione FROM Causali WHERE IDCausale = " + std::to_string(d.causal)).c_str()));
    if (bench::FirstInt(d.session, "SELECT COUNT(*) FROM Bolle") != kNotes) {
        d.error = "the delivery notes are not all there";
        return false;
    }
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "docnumbering", Fill);
}

void BM_ProposeAndConfirm(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const wxString expected = wxString::Format("%d", kNotes + 1);
    for (auto _ : state) {
        if (d->session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK) {
            state.SkipWithError("transaction");
            return;
        }
        docpages::DocNumberToConfirm doc;
        doc.idDitta = d->company;
        doc.idCausale = d->causal;
        doc.data = COleDateTime(kYear, 6, 1, 0, 0, 0);
        doc.numero = docpages::NextDocNumber(d->session, false, d->company, kYear, d->series);
        doc.proposed = true;
        const docpages::NumberConfirm result = docpages::ConfirmDocNumber(d->session, doc);
        d->session.Abort();
        if (result != docpages::NumberConfirm::Kept || doc.numero != expected) {
            state.SkipWithError("number");
            return;
        }
    }
}

// One statement of the provider, run to its first row; the first column as an integer (-1 for
// null), or false.
bool RunFirst(db::Connection& c, const std::string& sql, const std::function<void(db::Statement&)>& bind,
              std::int64_t& value)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(c.Prepare(sql, st)))
        return false;
    bind(*st);
    if (FAILED(st->Execute()))
        return false;
    value = 0;
    if (st->MoveNext() == S_OK)
        value = st->IsNull(0) ? -1 : st->GetInt(0);
    st->Close();
    return true;
}

void BM_RawStatements(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    db::Connection& c = *d->session.GetConnection();
    const db::Engine engine = c.engine();
    const std::string max = "SELECT " + db::MaxWholeNumberSql(engine, "Bolle.Numero") +
                            " FROM Bolle WHERE Bolle.IDDitta = ? AND (Bolle.Data BETWEEN ? AND ?) AND Bolle.IDCausale IN "
                            "(SELECT IDCausale FROM Causali WHERE Numerazione = ?)";
    const std::string dup = "SELECT Bolle.IDBolla FROM Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale "
                            "WHERE Bolle.IDDitta = ? AND Bolle.IDBolla <> ? AND (Bolle.Data BETWEEN ? AND ?) AND "
                            "Causali.Numerazione = ? AND Bolle.Numero IN (?, ?, ?, ?)";
    const DBTIMESTAMP from{kYear, 1, 1, 0, 0, 0, 0}, to{kYear, 12, 31, 23, 59, 59, 0};
    const std::int64_t key = db::NumberingKey("Bolle", d->company, d->series, kYear);
    for (auto _ : state) {
        std::int64_t series = 0, highest = 0, found = 0, locked = 0;
        bool ok = SUCCEEDED(c.BeginTransaction(db::Isolation::ReadCommitted));
        auto period = [&](db::Statement& st, int first) {
            st.BindDate(first, from);
            st.BindDate(first + 1, to);
        };
        ok = ok && RunFirst(c, max, [&](db::Statement& st) {
                 st.BindInt(1, d->company);
                 period(st, 2);
                 st.BindInt(4, d->series);
             }, highest);
        const std::string number = std::to_string(highest + 1);
        ok = ok && SUCCEEDED(c.SetSavepoint("numero"));
        ok = ok && RunFirst(c, "SELECT Numerazione FROM Causali WHERE IDCausale = ?",
                            [&](db::Statement& st) { st.BindInt(1, d->causal); }, series);
        if (engine == db::Engine::PostgreSQL)
            ok = ok && RunFirst(c, "SELECT pg_advisory_xact_lock(?)", [&](db::Statement& st) { st.BindInt(1, key); },
                                locked);
        ok = ok && RunFirst(c, dup, [&](db::Statement& st) {
                 st.BindInt(1, d->company);
                 st.BindInt(2, 0);
                 period(st, 3);
                 st.BindInt(5, series);
                 // The number's spellings with leading zeros, up to 10 characters.
                 for (int zeros = 0; zeros < 4; ++zeros)
                     st.BindText(6 + zeros, std::string(static_cast<size_t>(zeros), '0') + number);
             }, found);
        ok = ok && SUCCEEDED(c.ReleaseSavepoint("numero"));
        c.Rollback();
        if (!ok || highest != kNotes || found != 0) {
            state.SkipWithError("statements");
            return;
        }
    }
}

using BenchPage = bench::BenchPage<CSecondMov>;

void BM_FillComboCli(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d || !bench::StartGui())
        return;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* page = new BenchPage;
    page->m_lIDDitta = d->company;
    page->m_session = d->session;
    if (!page->Make(frame)) {
        state.SkipWithError("page");
        return;
    }
    auto* combo = dynamic_cast<wxItemContainer*>(page->FindWindow(CSecondMov::IDC_COMBOBOXEX_DA));
    for (auto _ : state) {
        page->FillComboCli(true, 0);
        if (!combo || combo->GetCount() != static_cast<unsigned>(kCustomers)) {
            state.SkipWithError("items");
            break;
        }
    }
    frame->Destroy();
}

void BM_RawCustomers(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    bench::TimeRawCustomers(state, *d->session.GetConnection(), d->company, static_cast<size_t>(kCustomers));
}

// Argument 0: SQLite; 1: PostgreSQL. Timed by the clock: on the server the work is not the
// program's own processor time.
BENCHMARK(BM_ProposeAndConfirm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Equal warm runs on both sides: a single run of the combo measured first-use costs (the first
// text measured, memory first touched), not the fill.
BENCHMARK(BM_FillComboCli)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RawCustomers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
