// The numbering and vehicle queries over 1,000,000 delivery notes (bench/gen_shared: four
// companies, five years, three numbering series and a refuelling causal each, one row a
// note, every tenth note a refuelling of one of 40 vans):
//   the highest number of one company, series and year   CNumBolleSet (the engine's text)
//   the duplicate check of a number                       CVerifyNumBolla
//   the refuellings of one van over a year                CFillRifAutoSet
// each against the same statement straight on the engine (sqlite3 on the file, libpq or the
// MariaDB client on the server; prepared once, and prepared for each query as one opening of the class is), the
// repetitions interleaved so that one run's ratio holds on a busy machine. Target: the record
// class within 1.2 times the statement (the ratio counter), on SQLite and, with
// BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an empty
// database, on PostgreSQL; with BRIVOLTA_BENCH_MARIADB likewise, on MariaDB (the baseline the
// MariaDB client's text protocol on the program's own connection). Each engine's plan of the
// three statements is printed once, before the runs.
#include "GenShared.h"
#include "data/FillRifAutoSet.h"
#include "data/NumBolleSet.h"
#include "data/VerifyNumBolla.h"
#include "db/DataSource.h"
#include "db/Provider.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNotes = 1000000;
constexpr int kYear = 2022; // the middle of the five years

struct Database {
    std::string path;       // the SQLite file, for the baseline
    db::CDataSource source;
    db::CSession session;
    int dbmsType = 0;       // the host's DBMSType: 3 on a server
    LONG company = 0;       // the first company, its series 1 and the year kYear
    LONG vehicle = 0;       // the first van
    LONG own = 0;           // a note of that company, series and year
    std::wstring number;    // and its number, which another note may not take
    std::string error;
};

DBTIMESTAMP Stamp(int year, int month, int day, int hour, int minute, int second)
{
    DBTIMESTAMP t{};
    t.year = static_cast<std::int16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    t.second = static_cast<std::uint16_t>(second);
    return t;
}
const DBTIMESTAMP kFrom = Stamp(kYear, 1, 1, 0, 0, 0);
const DBTIMESTAMP kTo = Stamp(kYear, 12, 31, 23, 59, 59);

DATE Ole(const DBTIMESTAMP& t)
{
    return COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool FirstInt(db::Connection& conn, const std::string& sql, std::int64_t& value)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(conn.Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return false;
    value = st->GetInt(0);
    return true;
}

// The three statements with this run's values bound, as both sides run them.
void BindNumbering(db::Statement& st, const Database& d)
{
    st.BindInt(1, d.company);
    st.BindDate(2, kFrom);
    st.BindDate(3, kTo);
    st.BindInt(4, 1);
}
void BindVerify(db::Statement& st, const Database& d)
{
    st.BindInt(1, d.company);
    st.BindInt(2, 0); // a new note: nothing left out
    st.BindDate(3, kFrom);
    st.BindDate(4, kTo);
    st.BindInt(5, 1);
    st.BindText(6, db::ToUtf8(d.number));
}
void BindRefuels(db::Statement& st, const Database& d)
{
    st.BindInt(1, d.vehicle);
    st.BindDate(2, kFrom);
    st.BindDate(3, kTo);
}

std::string VerifyText()
{
    const wchar_t* text = nullptr;
    MOVIMENTI::CVerifyNumBolla::GetDefaultCommand(&text);
    return db::ToUtf8(text);
}
std::string RefuelText()
{
    const wchar_t* text = nullptr;
    ANAGRAFICHE::CFillRifAutoSet::GetDefaultCommand(&text);
    return db::ToUtf8(text);
}

void PrintPlan(Database& d, const char* what, const std::string& sql, void (*bind)(db::Statement&, const Database&))
{
    const db::Engine engine = d.session.GetEngine();
    std::unique_ptr<db::Statement> st;
    std::printf("-- %s plan of %s\n", engine == db::Engine::PostgreSQL ? "PostgreSQL"
                                     : engine == db::Engine::MariaDB  ? "MariaDB"
                                                                      : "SQLite",
                what);
    if (FAILED(d.session.GetConnection()->Prepare(
            (engine == db::Engine::SQLite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + sql, st))) {
        std::printf("   (no plan)\n");
        return;
    }
    bind(*st, d);
    if (FAILED(st->Execute()))
        return;
    while (st->MoveNext() == S_OK) {
        std::string line;
        if (engine == db::Engine::MariaDB) // a row a table: each column's value
            for (int c = 0; c < st->ColumnCount(); ++c)
                line.append(c ? " | " : "").append(st->IsNull(c) ? "-" : std::string(st->GetText(c)));
        else
            line = st->GetText(engine == db::Engine::PostgreSQL ? 0 : 3);
        std::printf("   %s\n", line.c_str());
    }
    std::fflush(stdout);
}

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (d.source.OpenFromInitializationString(connection.c_str()) != S_OK || d.session.Open(d.source) != S_OK) {
        d.error = "cannot open the database";
        return false;
    }
    benchgen::SharedOptions options;
    options.companies = 4;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 100;
    options.deliveryNotes = kNotes;
    options.rowsPerNote = 1;
    options.firstYear = kYear - 2;
    options.years = 5;
    options.series = 3;
    options.vehicles = 40;
    options.refuelEvery = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    // The generator wrote a million notes through this session, whose page cache they fill: the
    // same statement ran a third slower on it than on a connection opened afresh. A workstation
    // opens the database as the baseline does, so the record classes get a session of their own.
    d.session.Close();
    d.source.Close();
    if (d.source.OpenFromInitializationString(connection.c_str()) != S_OK || d.session.Open(d.source) != S_OK) {
        d.error = "cannot open the database again";
        return false;
    }
    d.dbmsType = pg ? 3 : 0;
    db::Connection& conn = *d.session.GetConnection();
    std::int64_t company = 0, vehicle = 0, own = 0;
    if (!FirstInt(conn, "SELECT MIN(IDDitta) FROM Ditte", company) ||
        !FirstInt(conn, "SELECT MIN(IDAutomezzo) FROM Automezzi", vehicle)) {
        d.error = "no company or vehicle";
        return false;
    }
    d.company = static_cast<LONG>(company);
    d.vehicle = static_cast<LONG>(vehicle);
    // A note of the company's series 1 in the year: the check looks for its number.
    std::unique_ptr<db::Statement> st;
    if (FAILED(conn.Prepare("SELECT Bolle.IDBolla, Bolle.Numero FROM Bolle INNER JOIN Causali ON Bolle.IDCausale = "
                            "Causali.IDCausale WHERE Bolle.IDDitta = ? AND Causali.Numerazione = 1 AND Bolle.Data "
                            "BETWEEN ? AND ? ORDER BY Bolle.IDBolla",
                            st))) {
        d.error = "cannot read a note";
        return false;
    }
    st->BindInt(1, d.company);
    st->BindDate(2, kFrom);
    st->BindDate(3, kTo);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK) {
        d.error = "no note in the year";
        return false;
    }
    own = st->GetInt(0);
    d.own = static_cast<LONG>(own);
    d.number = db::FromUtf8(std::string(st->GetText(1)));
    PrintPlan(d, "CNumBolleSet", db::ToUtf8(MOVIMENTI::CNumBolleSet::CommandFor(d.dbmsType)), BindNumbering);
    PrintPlan(d, "CVerifyNumBolla", VerifyText(), BindVerify);
    PrintPlan(d, "CFillRifAutoSet", RefuelText(), BindRefuels);
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "records", Fill);
}

// ---- each record class against its statement straight on the engine -------------------------

// The three statements' values, as both sides bind them.
std::vector<bench::RawValue> RawNumbering(const Database& d)
{
    return {bench::RawInt(d.company), bench::RawDate(kYear, 1, 1), bench::RawDate(kYear, 12, 31, 23, 59, 59),
            bench::RawInt(1)};
}
std::vector<bench::RawValue> RawVerify(const Database& d)
{
    return {bench::RawInt(d.company), bench::RawInt(0),   bench::RawDate(kYear, 1, 1), bench::RawDate(kYear, 12, 31, 23, 59, 59),
            bench::RawInt(1),         bench::RawText(db::ToUtf8(d.number))};
}
std::vector<bench::RawValue> RawRefuels(const Database& d)
{
    return {bench::RawInt(d.vehicle), bench::RawDate(kYear, 1, 1), bench::RawDate(kYear, 12, 31, 23, 59, 59)};
}

// The class's opening (program() false when it failed) against the statement through sqlite3 on
// the file and libpq or the MariaDB client on a server, interleaved. Second argument 1: the
// statement prepared for each query, as a caller that checks one number on each save does; 0:
// prepared once and run again.
template <class Program>
void RunPair(benchmark::State& state, Database& d, Program&& program, const std::string& sql,
             const std::vector<bench::RawValue>& values, int columns)
{
    const auto raw = bench::OpenBaseline(state, d.path, d.session);
    if (!raw)
        return;
    const bool prepareEach = state.range(1) != 0;
    bench::RawDb::Statement st = raw->Prepare(sql);
    const std::string form = raw->Form(sql);
    bool programOk = true, rawOk = true;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw, [&] { programOk = program() && programOk; },
        [&] {
            double sum = 0;
            const auto add = [&](const bench::RawRow& row) {
                for (int c = 0; c < columns; ++c)
                    sum += row.IsNull(c) ? 0.0 : row.Double(c);
            };
            const int rows = prepareEach ? raw->RunForm(form, values, add) : raw->Run(st, values, add);
            rawOk = rows > 0 && rawOk;
            return sum;
        });
    if (!baselineOk)
        return;
    if (!programOk)
        state.SkipWithError("open");
    else if (!rawOk)
        state.SkipWithError("no row");
}

void BM_CNumBolleSet(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    auto set = std::make_unique<MOVIMENTI::CNumBolleSet>();
    set->m_IDDittaParam = d->company;
    set->m_DataInizioParam = Ole(kFrom);
    set->m_DataFineParam = Ole(kTo);
    set->m_NumerazioneParam = 1;
    const wchar_t* text = MOVIMENTI::CNumBolleSet::CommandFor(d->dbmsType);
    RunPair(
        state, *d,
        [&] {
            const bool ok =
                set->OpenRowset(d->session, text) == S_OK && set->MoveFirst() == S_OK && set->m_TotStatus == DBSTATUS_S_OK;
            benchmark::DoNotOptimize(set->m_Tot);
            set->Close();
            return ok;
        },
        db::ToUtf8(text), RawNumbering(*d), 1);
}

void BM_CVerifyNumBolla(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    auto set = std::make_unique<MOVIMENTI::CVerifyNumBolla>();
    set->m_IDDittaParam = d->company;
    set->m_IDDocumentoParam = 0;
    set->m_DataInizioParam = Ole(kFrom);
    set->m_DataFineParam = Ole(kTo);
    set->m_NumerazioneParam = 1;
    std::wcsncpy(set->m_NumeroParam, d->number.c_str(), 10);
    RunPair(
        state, *d,
        [&] {
            const bool ok = set->OpenRowset(d->session) == S_OK && set->MoveFirst() == S_OK && set->m_IDBolla == d->own;
            set->Close();
            return ok;
        },
        VerifyText(), RawVerify(*d), 1);
}

void BM_CFillRifAutoSet(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    auto set = std::make_unique<ANAGRAFICHE::CFillRifAutoSet>();
    set->m_IDAutoCantParam = d->vehicle;
    set->m_DataInizioParam = Ole(kFrom);
    set->m_DataFineParam = Ole(kTo);
    RunPair(
        state, *d,
        [&] {
            if (set->OpenRowset(d->session) != S_OK)
                return false;
            int rows = 0;
            for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
                benchmark::DoNotOptimize(set->m_Tot);
                ++rows;
            }
            set->Close();
            return rows > 0;
        },
        RefuelText(), RawRefuels(*d), 5);
}

// First argument: 0 SQLite, 1 PostgreSQL, 2 MariaDB; second: the baseline's statement prepared once (0) or
// for each query (1).
BENCHMARK(BM_CNumBolleSet)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CVerifyNumBolla)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CFillRifAutoSet)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
