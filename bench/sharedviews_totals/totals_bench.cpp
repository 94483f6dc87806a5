// An account's debit and credit totals over a chart of 501 accounts (one root, 20 masters of
// 24 accounts each) and 100,000 journal lines of a year: GetTotalConto, which has the server
// walk the tree and sum each account's lines by kind and side and rounds on its own side,
// against one recursive SQL statement computing the same two totals (rounding lines rounded per
// account), run straight through sqlite3 on the file and libpq on the server, the repetitions
// interleaved. Target: GetTotalConto within 3 times the statement (the ratio counter), on SQLite
// and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
// Both run on the same database, with the indexes a shared database keeps on its keys.
#include "AccountTotals.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include "BulkInsert.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMasters = 20;
constexpr int kPerMaster = 24;
constexpr int kEntries = 20000;
constexpr int kLinesPerEntry = 5; // 100,000 lines
constexpr long kLeftOut = 777;

bool Check(bool ok, const char* what, std::string& error)
{
    if (!ok)
        error = what;
    return ok;
}

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    for (const wchar_t* ddl : {L"CREATE TABLE Conti (IDConto COUNTER PRIMARY KEY, IDDitta INTEGER, IDMastro INTEGER, "
                               L"Nome TEXT(100), Type SMALLINT)",
                               L"CREATE TABLE PrimaNota (IDPrimaNota COUNTER PRIMARY KEY, IDDitta INTEGER, Data DATETIME)",
                               L"CREATE TABLE SottoPrimaNota (IDSottoPrimaNota COUNTER PRIMARY KEY, IDPrimaNota INTEGER, "
                               L"IDConto INTEGER, Importo CURRENCY, Arrotondamento BIT, DarAve BIT)",
                               L"CREATE INDEX ContiMastro ON Conti (IDMastro)",
                               L"CREATE INDEX SottoConto ON SottoPrimaNota (IDConto)"})
        if (!Check(SUCCEEDED(d.session.Execute(ddl)), "cannot make the tables", d.error))
            return false;
    // The data, written in bulk so that building it costs no benchmark time.
    db::Connection& conn = *d.session.GetConnection();
    if (!Check(SUCCEEDED(conn.BeginTransaction(db::Isolation::Default)), "cannot begin", d.error))
        return false;
    bench::BulkInsert conti(conn, "Conti", "IDConto, IDDitta, IDMastro, Type", 4);
    bench::Binder(conti.Row()).Int(1).Int(1).Int(0).Int(0);
    int next = 2;
    for (int m = 0; m < kMasters; ++m) {
        const int master = next++;
        bench::Binder(conti.Row()).Int(master).Int(1).Int(1).Int(0);
        for (int k = 0; k < kPerMaster; ++k)
            bench::Binder(conti.Row()).Int(next++).Int(1).Int(master).Int(0);
        if (!conti.Next(d.error))
            return false;
    }
    if (!conti.Flush(d.error))
        return false;
    const int accounts = next - 1;
    bench::BulkInsert entries(conn, "PrimaNota", "IDPrimaNota, IDDitta, Data", 3);
    bench::BulkInsert lines(conn, "SottoPrimaNota", "IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve", 5);
    unsigned seed = 12345; // deterministic
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int e = 1; e <= kEntries; ++e) {
        DBTIMESTAMP date{};
        date.year = 2011;
        date.month = static_cast<std::uint16_t>(1 + e % 12);
        date.day = static_cast<std::uint16_t>(1 + e % 28);
        date.hour = 10;
        bench::Binder(entries.Row()).Int(e).Int(1).Date(date);
        if (!entries.Next(d.error))
            return false;
        for (int l = 0; l < kLinesPerEntry; ++l) {
            bench::Binder b(lines.Row());
            b.Int(e).Int(1 + static_cast<int>(rnd() % accounts));
            b.Currency(static_cast<std::int64_t>(rnd() % 1000000) * 10); // thousandths of a unit
            b.Int(rnd() % 10 == 0 ? 1 : 0).Int(rnd() % 2);
            if (!lines.Next(d.error))
                return false;
        }
    }
    if (!entries.Flush(d.error) || !lines.Flush(d.error) ||
        !Check(SUCCEEDED(conn.Commit()), "cannot commit the data", d.error))
        return false;
    return pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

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

// The statement straight on the engine (sqlite3 on the file, libpq on the server): the two
// totals in ten-thousandths, as an amount is kept.
std::pair<std::int64_t, std::int64_t> ByStatement(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    std::pair<std::int64_t, std::int64_t> totals{-1, -1};
    raw.Run(st, {}, [&](const bench::RawRow& row) {
        totals = {std::llround(row.Double(0) * 10000), std::llround(row.Double(1) * 10000)};
    });
    return totals;
}

// GetTotalConto against the statement, interleaved. Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
void BM_GetTotalConto(benchmark::State& state)
{
    auto [s, raw] = bench::OpenWithBaseline<Database>(state, "totals", Fill);
    if (!raw)
        return;
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(kRecursive));
    COleCurrency dare, avere;
    std::pair<std::int64_t, std::int64_t> byStatement;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw,
        [&] {
            dare = COleCurrency();
            avere = COleCurrency();
            GetTotalConto(1, &s->session, kFrom, kTo, kLeftOut, dare, avere);
            return dare.m_cur.int64;
        },
        [&] { return (byStatement = ByStatement(*raw, st)).first; });
    if (!baselineOk)
        return;
    // Both sides compute the same figures, or the comparison means nothing.
    if (byStatement.first != dare.m_cur.int64 || byStatement.second != avere.m_cur.int64)
        state.SkipWithError("GetTotalConto and the recursive statement disagree");
}
// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
BENCHMARK(BM_GetTotalConto)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
