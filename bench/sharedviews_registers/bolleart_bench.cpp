// The delivery notes that hold an article (CBolleArtSet: the newest 500 in a year, one line a
// note) for an article on 5,000 of 1,000,000 delivery-note rows (bench/gen_shared), against
// the statement of the same text reading the same rows, run with the sqlite3 API on the file and
// libpq on the server, interleaved. Target: the record class within 1.2 times the statement (the
// ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG set to "host=...
// port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "data/BolleArtSet.h"
#include "db/DateText.h"
#include "db/Dialect.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawPg.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNotes = 200000;
constexpr int kRowsPerNote = 5;
constexpr int kHeldRows = 5000;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    LONG article = 0;
    LONG company = 0;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10000;
    options.deliveryNotes = kNotes;
    options.rowsPerNote = kRowsPerNote;
    options.heldArticleRows = kHeldRows;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    d.article = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDArticolo) FROM Articoli"));
    d.company = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    if (bench::FirstInt(d.session, "SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = (SELECT MIN(IDArticolo) FROM Articoli)") !=
        kHeldRows) {
        d.error = "the article is not on the rows it should be";
        return false;
    }
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "bolleart", Fill);
}

const COleDateTime kFrom(2024, 1, 1, 0, 0, 0);
const COleDateTime kTo(2024, 12, 31, 23, 59, 59);

// A row of the statement read as the record class keeps it: the key, three texts (wide, in
// buffers of the record's size) and the date.
void ReadRow(std::int64_t id, const char* numero, const char* descrizione, const char* date, const char* causale,
             std::vector<wchar_t>& text)
{
    benchmark::DoNotOptimize(id);
    for (const char* utf8 : {numero, descrizione, causale}) {
        const std::wstring value = db::FromUtf8(utf8);
        value.copy(text.data(), std::min(value.size(), text.size() - 1));
    }
    DBTIMESTAMP stamp{};
    benchmark::DoNotOptimize(db::ParseDateText(date, stamp));
    benchmark::DoNotOptimize(text.data());
}

const char* Column(sqlite3_stmt* st, int c)
{
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The record class against its statement run straight on the engine, interleaved. Argument 0:
// SQLite (the sqlite3 API, CPU time); 1: PostgreSQL (libpq, elapsed time).
void BM_CBolleArtSet(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    auto set = std::make_unique<MOVIMENTI::CBolleArtSet>();
    set->m_IDArticoloParam = d->article;
    set->m_IDDittaParam = d->company;
    set->m_DataDaParam = kFrom;
    set->m_DataAParam = kTo;
    int programRows = 0, rawRows = 0;
    const auto program = [&] {
        programRows = 0;
        if (set->OpenRowset(d->session) != S_OK)
            return programRows;
        for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
            benchmark::DoNotOptimize(set->m_IDBolla);
            benchmark::DoNotOptimize(set->m_CauDesc[0]);
            ++programRows;
        }
        set->Close();
        return programRows;
    };
    // The statement as the engine receives it from the program.
    const wchar_t* command = nullptr;
    MOVIMENTI::CBolleArtSet::GetDefaultCommand(&command);
    const bool server = state.range(0) != 0;
    const std::string sql = db::RewriteSql(bench::EngineOf(state.range(0)), db::ToUtf8(command));
    const char* const from = "2024-01-01 00:00:00";
    const char* const to = "2024-12-31 23:59:59";
    std::vector<wchar_t> text(201);
    if (!server) {
        sqlite3* db = nullptr;
        db::OpenSqliteSession(d->path, true, &db);
        bench::Interleave(state, bench::Clock::Cpu, program, [&] {
            // Prepared at each opening, as the record class is: the pane opens its query anew
            // for each article.
            sqlite3_stmt* st = nullptr;
            rawRows = 0;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                return rawRows;
            sqlite3_bind_int64(st, 1, d->article);
            sqlite3_bind_int64(st, 2, d->company);
            sqlite3_bind_text(st, 3, from, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, to, -1, SQLITE_STATIC);
            for (; sqlite3_step(st) == SQLITE_ROW; ++rawRows)
                ReadRow(sqlite3_column_int64(st, 0), Column(st, 1), Column(st, 2), Column(st, 3), Column(st, 4), text);
            sqlite3_finalize(st);
            return rawRows;
        });
        sqlite3_close(db);
    } else if (state.range(0) == 2) {
        const auto maria = bench::OpenMariaBaseline(state, d->session);
        if (!maria)
            return;
        bench::Interleave(state, bench::Clock::Wall, program, [&] {
            const bench::MariaRows r = maria->Exec(
                sql, {bench::MariaInt(d->article), bench::MariaInt(d->company), bench::MariaText(from), bench::MariaText(to)});
            for (int i = 0; i < r.Rows(); ++i)
                ReadRow(r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4), text);
            return rawRows = r.Rows();
        });
    } else {
        const auto pg = bench::OpenPgBaseline(state, d->session);
        if (!pg)
            return;
        bench::Interleave(state, bench::Clock::Wall, program, [&] {
            // Parsed and planned for the values bound at each opening, as the server plans the
            // record class's query.
            const bench::PgRows r = pg->Exec(sql, {bench::PgInt(d->article), bench::PgInt(d->company), from, to});
            for (int i = 0; i < r.Rows(); ++i)
                ReadRow(r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4), text);
            return rawRows = r.Rows();
        });
    }
    if (programRows != 500 || rawRows != 500)
        state.SkipWithError("rows");
}

// Several turns a side even where one turn takes most of a second (the file's): one turn's
// processor time swings by a quarter on a busy machine, more than the bound leaves.
BENCHMARK(BM_CBolleArtSet)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace
