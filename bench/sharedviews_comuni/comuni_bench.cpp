// The municipalities dialog's list over 8,000 towns sorted by name: 50 rows read at the
// start, the middle and the end through the dialog's own rowset (each row reached by its
// position, as the list asks for it), against the raw sqlite3 statement returning the same 50
// rows (LIMIT 50 OFFSET r), with the index on the name. Target: the rowset within 2 times the statement. Both run on the
// same SQLite file in the same run.
#include "ComuniList.h"
#include "db/DataSource.h"
#include "db/Session.h"

#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kTowns = 8000;
constexpr int kPage = 50;

struct Database {
    static Database& Get()
    {
        static Database db;
        return db;
    }

    bench::ScratchDatabase scratch{"comuni", "shared.mdb"};
    db::CDataSource source;
    db::CSession session;

private:
    Database()
    {
        source.OpenFromInitializationString(scratch.connection.c_str());
        session.Open(source);
        session.Execute(L"CREATE TABLE Comuni (IDComune COUNTER PRIMARY KEY, Comune TEXT(60), CF TEXT(4), CAP TEXT(5), "
                        L"Provincia TEXT(2), Regione TEXT(50))");
        // The shared database keeps an index on the name: the statement need not sort.
        session.Execute(L"CREATE INDEX ComuniNome ON Comuni (Comune)");
        sqlite3* conn = nullptr;
        sqlite3_open_v2(scratch.path.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(conn, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(conn,
                           "INSERT INTO Comuni (Comune, CF, CAP, Provincia, Regione) VALUES (?, ?, ?, ?, 'Regione')",
                           -1, &insert, nullptr);
        for (int i = 0; i < kTowns; ++i) {
            // Names in an order unlike the keys, so that the sort does work.
            const std::string name = "Comune " + std::to_string((i * 7919) % kTowns);
            const std::string cf = "A" + std::to_string(i % 1000);
            const std::string cap = std::to_string(10000 + i);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, cf.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, cap.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, "MI", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(conn);
    }
};

int StartRow(int where)
{
    return where == 0 ? 0 : where == 1 ? kTowns / 2 : kTowns - kPage;
}

void BM_DialogRowset(benchmark::State& state)
{
    Database& d = Database::Get();
    const wxString filters[kComuniColumns];
    std::vector<std::wstring> values;
    const wxString sql = ComuniListSql(filters, 0, true, &values);
    CComuniListSet set;
    for (int i = 0; i < kComuniColumns; ++i) {
        std::wmemcpy(set.m_Filter[i], values[i].c_str(), values[i].size());
        set.m_Filter[i][values[i].size()] = L'\0';
    }
    if (set.OpenRowset(d.session, sql.wc_str()) != S_OK) {
        state.SkipWithError("the list's rowset did not open");
        return;
    }
    const int start = StartRow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t chars = 0;
        for (int r = start; r < start + kPage; ++r) {
            if (set.MoveToRow(r) != S_OK) {
                state.SkipWithError("row not reached");
                return;
            }
            chars += wcslen(set.m_Comune) + wcslen(set.m_CAP) + wcslen(set.m_Provincia) + wcslen(set.m_Regione);
        }
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_DialogRowset)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RawStatement(benchmark::State& state)
{
    Database& d = Database::Get();
    sqlite3* conn = nullptr;
    sqlite3_open_v2(d.scratch.path.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(conn,
                       "SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni ORDER BY Comune ASC "
                       "LIMIT 50 OFFSET ?",
                       -1, &stmt, nullptr);
    const int start = StartRow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t chars = 0;
        sqlite3_bind_int(stmt, 1, start);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 1; c <= 5; ++c)
                if (c != 2)
                    chars += static_cast<std::size_t>(sqlite3_column_bytes16(stmt, c));
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(conn);
}
BENCHMARK(BM_RawStatement)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
