// The municipalities dialog's list over 8,000 towns sorted by name: 50 rows read at the
// start, the middle and the end through the dialog's own rowset (each row reached by its
// position, as the list asks for it), against a prepared statement returning the same 50 rows
// (LIMIT 50 OFFSET r), with the index on the name, run with the sqlite3 API on the file and
// libpq on the server, interleaved. Target: the rowset within 2 times the statement (the ratio
// counter), on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "ComuniList.h"
#include "db/Provider.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"

#include "BulkInsert.h"
#include "Interleave.h"
#include "RawMaria.h"
#include "RawPg.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kTowns = 8000;
constexpr int kPage = 50;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    if (FAILED(d.session.Execute(L"CREATE TABLE Comuni (IDComune COUNTER PRIMARY KEY, Comune TEXT(60), CF TEXT(4), "
                                 L"CAP TEXT(5), Provincia TEXT(2), Regione TEXT(50))")) ||
        // The shared database keeps an index on the name: the statement need not sort.
        FAILED(d.session.Execute(L"CREATE INDEX ComuniNome ON Comuni (Comune)"))) {
        d.error = "cannot make the table";
        return false;
    }
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    bench::BulkInsert insert(conn, "Comuni", "Comune, CF, CAP, Provincia, Regione", 5);
    for (int i = 0; i < kTowns; ++i) {
        // Names in an order unlike the keys, so that the sort does work.
        bench::Binder(insert.Row())
            .Text("Comune " + std::to_string((i * 7919) % kTowns))
            .Text("A" + std::to_string(i % 1000))
            .Text(std::to_string(10000 + i))
            .Text("MI")
            .Text("Regione");
        if (!insert.Next(d.error))
            return false;
    }
    if (!insert.Flush(d.error) || FAILED(conn.Commit())) {
        d.error = "cannot write the towns";
        return false;
    }
    return !pg || bench::SettlePg(d.session);
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "comuni", Fill);
}

int StartRow(int where)
{
    return where == 0 ? 0 : where == 1 ? kTowns / 2 : kTowns - kPage;
}

const char kPageSql[] =
    "SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni ORDER BY Comune ASC LIMIT 50 OFFSET ?";

// A row's four shown texts as the dialog keeps them (wide), their length.
std::size_t Shown(const char* comune, const char* cap, const char* provincia, const char* regione)
{
    std::size_t chars = 0;
    for (const char* text : {comune, cap, provincia, regione})
        chars += db::FromUtf8(text).size();
    return chars;
}

const char* Column(sqlite3_stmt* st, int c)
{
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The dialog's rowset, each row reached by its position, against the page statement prepared
// once and run straight on the engine, interleaved. Arguments: the engine (0 SQLite, CPU time;
// 1 PostgreSQL, 2 MariaDB, elapsed time), then where the rows are (start, middle, end).
void BM_DialogRowset(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const wxString filters[kComuniColumns];
    std::vector<std::wstring> values;
    const wxString sql = ComuniListSql(filters, 0, true, &values);
    CComuniListSet set;
    for (int i = 0; i < kComuniColumns; ++i) {
        std::wmemcpy(set.m_Filter[i], values[i].c_str(), values[i].size());
        set.m_Filter[i][values[i].size()] = L'\0';
    }
    if (set.OpenRowset(d->session, sql.wc_str()) != S_OK) {
        state.SkipWithError("the list's rowset did not open");
        return;
    }
    const int start = StartRow(static_cast<int>(state.range(1)));
    bool ok = true;
    const auto program = [&] {
        std::size_t chars = 0;
        for (int r = start; r < start + kPage; ++r) {
            if (set.MoveToRow(r) != S_OK) {
                ok = false;
                break;
            }
            chars += wcslen(set.m_Comune) + wcslen(set.m_CAP) + wcslen(set.m_Provincia) + wcslen(set.m_Regione);
        }
        return chars;
    };
    std::size_t rows = 0;
    if (state.range(0) == 0) {
        sqlite3* db = nullptr;
        db::OpenSqliteSession(d->path, true, &db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, kPageSql, -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            state.SkipWithError("the statement did not prepare");
            return;
        }
        bench::Interleave(state, bench::Clock::Cpu, program, [&] {
            std::size_t chars = 0;
            sqlite3_bind_int64(st, 1, start);
            for (rows = 0; sqlite3_step(st) == SQLITE_ROW; ++rows)
                chars += Shown(Column(st, 1), Column(st, 3), Column(st, 4), Column(st, 5));
            sqlite3_reset(st);
            return chars;
        });
        sqlite3_finalize(st);
        sqlite3_close(db);
    } else if (state.range(0) == 2) {
        const bench::RawMaria maria(d->session);
        if (!maria.Ok()) {
            state.SkipWithError("no MariaDB connection for the baseline");
            return;
        }
        const bench::RawMaria::Prepared page = maria.Prepare(kPageSql);
        bench::Interleave(state, bench::Clock::Wall, program, [&] {
            const bench::MariaRows r = page.Run({bench::MariaInt(start)});
            std::size_t chars = 0;
            for (int i = 0; i < r.Rows(); ++i)
                chars += Shown(r.Text(i, 1), r.Text(i, 3), r.Text(i, 4), r.Text(i, 5));
            rows = static_cast<std::size_t>(r.Rows());
            return chars;
        });
    } else {
        const bench::RawPg pg(d->session);
        const bench::RawPg::Prepared page = pg.Prepare(kPageSql);
        if (!pg.Ok() || !page.Ok()) {
            state.SkipWithError("the statement did not prepare on PostgreSQL");
            return;
        }
        bench::Interleave(state, bench::Clock::Wall, program, [&] {
            const bench::PgRows r = page.Run({bench::PgInt(start)});
            std::size_t chars = 0;
            for (int i = 0; i < r.Rows(); ++i)
                chars += Shown(r.Text(i, 1), r.Text(i, 3), r.Text(i, 4), r.Text(i, 5));
            rows = static_cast<std::size_t>(r.Rows());
            return chars;
        });
    }
    if (!ok)
        state.SkipWithError("row not reached");
    else if (rows != static_cast<std::size_t>(kPage))
        state.SkipWithError("the statement gave another number of rows");
}
// A fixed number of turns: the iterations are counted on the program's time alone, and the
// rowset reads its rows from memory while the statement goes to the engine each time.
BENCHMARK(BM_DialogRowset)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

} // namespace
