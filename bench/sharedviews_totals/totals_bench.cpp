// An account's debit and credit totals over a chart of 501 accounts (one root, 20 masters of
// 24 accounts each) and 100,000 journal lines of a year: GetTotalConto, which asks four sums
// per account and walks the tree, against one recursive SQL statement computing the same two
// totals (rounding lines rounded per account). Target: GetTotalConto within 3 times the
// statement. Both run on the same SQLite file, with the indexes a shared database keeps on its
// keys.
#include "AccountTotals.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMasters = 20;
constexpr int kPerMaster = 24;
constexpr int kEntries = 20000;
constexpr int kLinesPerEntry = 5; // 100,000 lines
constexpr long kLeftOut = 777;

struct Database {
    static Database& Get()
    {
        static Database db;
        return db;
    }

private:
    bench::ScratchDatabase m_scratch{"totals", "shared.mdb"};

public:
    const std::string& path = m_scratch.path;
    const std::wstring& connection = m_scratch.connection;

private:
    Database()
    {
        {
            db::CDataSource source;
            db::CSession session;
            source.OpenFromInitializationString(connection.c_str());
            session.Open(source);
            session.Execute(L"CREATE TABLE Conti (IDConto COUNTER PRIMARY KEY, IDDitta INTEGER, IDMastro INTEGER, "
                            L"Nome TEXT(100), Type SMALLINT)");
            session.Execute(L"CREATE TABLE PrimaNota (IDPrimaNota COUNTER PRIMARY KEY, IDDitta INTEGER, Data DATETIME)");
            session.Execute(L"CREATE TABLE SottoPrimaNota (IDSottoPrimaNota COUNTER PRIMARY KEY, IDPrimaNota INTEGER, "
                            L"IDConto INTEGER, Importo CURRENCY, Arrotondamento BIT, DarAve BIT)");
            session.Execute(L"CREATE INDEX ContiMastro ON Conti (IDMastro)");
            session.Execute(L"CREATE INDEX SottoConto ON SottoPrimaNota (IDConto)");
        }
        // The data, written raw so that building it costs no benchmark time.
        sqlite3* conn = nullptr;
        sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(conn, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(conn, "INSERT INTO Conti (IDConto, IDDitta, IDMastro, Type) VALUES (1, 1, 0, 0)", nullptr, nullptr,
                     nullptr);
        int next = 2;
        for (int m = 0; m < kMasters; ++m) {
            const int master = next++;
            sqlite3_exec(conn, ("INSERT INTO Conti (IDConto, IDDitta, IDMastro, Type) VALUES (" + std::to_string(master) +
                                ", 1, 1, 0)").c_str(), nullptr, nullptr, nullptr);
            for (int k = 0; k < kPerMaster; ++k)
                sqlite3_exec(conn, ("INSERT INTO Conti (IDConto, IDDitta, IDMastro, Type) VALUES (" +
                                    std::to_string(next++) + ", 1, " + std::to_string(master) + ", 0)").c_str(),
                             nullptr, nullptr, nullptr);
        }
        const int accounts = next - 1;
        sqlite3_stmt* entry = nullptr;
        sqlite3_stmt* line = nullptr;
        sqlite3_prepare_v2(conn, "INSERT INTO PrimaNota (IDPrimaNota, IDDitta, Data) VALUES (?, 1, ?)", -1, &entry, nullptr);
        sqlite3_prepare_v2(conn, "INSERT INTO SottoPrimaNota (IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve) "
                                 "VALUES (?, ?, ?, ?, ?)", -1, &line, nullptr);
        unsigned seed = 12345; // deterministic
        auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
        for (int e = 1; e <= kEntries; ++e) {
            char date[32];
            std::snprintf(date, sizeof date, "2011-%02d-%02d 10:00:00", 1 + e % 12, 1 + e % 28);
            sqlite3_bind_int(entry, 1, e);
            sqlite3_bind_text(entry, 2, date, -1, SQLITE_TRANSIENT);
            sqlite3_step(entry);
            sqlite3_reset(entry);
            for (int l = 0; l < kLinesPerEntry; ++l) {
                sqlite3_bind_int(line, 1, e);
                sqlite3_bind_int(line, 2, 1 + static_cast<int>(rnd() % accounts));
                sqlite3_bind_double(line, 3, static_cast<double>(rnd() % 1000000) / 1000.0);
                sqlite3_bind_int(line, 4, rnd() % 10 == 0 ? 1 : 0);
                sqlite3_bind_int(line, 5, rnd() % 2);
                sqlite3_step(line);
                sqlite3_reset(line);
            }
        }
        sqlite3_finalize(entry);
        sqlite3_finalize(line);
        sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(conn, "ANALYZE", nullptr, nullptr, nullptr);
        sqlite3_close(conn);
    }
};

const COleDateTime kFrom(2011, 1, 1, 0, 0, 0), kTo(2011, 12, 31, 23, 59, 59);

// The same two totals in one statement.
const wchar_t kRecursive[] =
    L"WITH RECURSIVE Albero(IDConto) AS (SELECT 1 UNION SELECT Conti.IDConto FROM Conti INNER JOIN Albero "
    L"ON Conti.IDMastro = Albero.IDConto) "
    L"SELECT SUM(CASE WHEN DarAve = 1 THEN T ELSE 0 END), SUM(CASE WHEN DarAve = 0 THEN T ELSE 0 END) FROM ("
    L"SELECT s.DarAve AS DarAve, CASE WHEN s.Arrotondamento = 1 THEN ROUND(SUM(s.Importo), 2) ELSE SUM(s.Importo) "
    L"END AS T FROM SottoPrimaNota s INNER JOIN PrimaNota p ON p.IDPrimaNota = s.IDPrimaNota "
    L"WHERE s.IDConto IN (SELECT IDConto FROM Albero) AND p.Data BETWEEN '2011-01-01 00:00:00' AND "
    L"'2011-12-31 23:59:59' AND p.IDPrimaNota <> 777 GROUP BY s.IDConto, s.Arrotondamento, s.DarAve) AS Somme";

struct Session {
    db::CDataSource source;
    db::CSession session;
    Session()
    {
        if (source.OpenFromInitializationString(Database::Get().connection.c_str()) != S_OK ||
            session.Open(source) != S_OK) {
            std::fprintf(stderr, "cannot open the benchmark database\n");
            std::abort();
        }
    }
};

std::pair<std::int64_t, std::int64_t> ByStatement(db::CSession& session)
{
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(session, kRecursive) != S_OK || q.MoveFirst() != S_OK) {
        std::fprintf(stderr, "the recursive statement failed\n");
        std::abort();
    }
    CURRENCY dare{}, avere{};
    q.GetValue(1, dare);
    q.GetValue(2, avere);
    return {dare.int64, avere.int64};
}

void BM_GetTotalConto(benchmark::State& state)
{
    Session s;
    COleCurrency dare, avere;
    for (auto _ : state) {
        dare = COleCurrency();
        avere = COleCurrency();
        GetTotalConto(1, &s.session, kFrom, kTo, kLeftOut, dare, avere);
        benchmark::DoNotOptimize(dare);
    }
    // Both sides compute the same figures, or the comparison means nothing.
    const auto [d, a] = ByStatement(s.session);
    if (d != dare.m_cur.int64 || a != avere.m_cur.int64)
        state.SkipWithError("GetTotalConto and the recursive statement disagree");
}
BENCHMARK(BM_GetTotalConto)->Unit(benchmark::kMillisecond);

void BM_RecursiveStatement(benchmark::State& state)
{
    Session s;
    for (auto _ : state)
        benchmark::DoNotOptimize(ByStatement(s.session));
}
BENCHMARK(BM_RecursiveStatement)->Unit(benchmark::kMillisecond);

} // namespace
