// The fulfilment dialog's list of an order of 1,000 rows (articles, variants, units), half of
// them carried in part by 3,000 links, among 100 orders of as many rows and 100,000 links of
// the others: ReadOpenSourceRows, which reads the rows with their carried quantities, article,
// variant and unit texts and keeps those still open, against one hand-written statement
// giving the same open rows with a correlated sum per row, run straight through sqlite3 on the
// file and libpq on the server, the repetitions interleaved. Target: within 2 times the
// statement (the ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database,
// on PostgreSQL.
#include "docviews/EvOrdRows.h"

#include "BulkInsert.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long kDitta = 1;
constexpr long kOrdine = 7;
constexpr int kOrders = 100;
constexpr int kRowsPerOrder = 1000;
constexpr int kArticles = 500;
constexpr int kLinks = 100000;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenWithTables(
            d, connection,
            {L"CREATE TABLE SottoOrdini (IDSottoOrdine COUNTER PRIMARY KEY, IDOrdine INTEGER, IDArticolo INTEGER, "
             L"IDVariante INTEGER, IDUM INTEGER, Qt FLOAT)",
             L"CREATE INDEX SottoOrdini_IDOrdine ON SottoOrdini (IDOrdine)",
             L"CREATE TABLE AssMov (IDA INTEGER, IDDa INTEGER, Qt FLOAT, TipoA SMALLINT, TipoDa SMALLINT)",
             L"CREATE INDEX AssMov_Da ON AssMov (TipoDa, IDDa)",
             L"CREATE TABLE Articoli (IDArticolo COUNTER PRIMARY KEY, IDDitta INTEGER, Descrizione TEXT(200))",
             L"CREATE TABLE VarArt (IDVarArt COUNTER PRIMARY KEY, IDArticolo INTEGER, Descrizione TEXT(200))",
             L"CREATE TABLE UnMis (IDUM COUNTER PRIMARY KEY, IDDitta INTEGER, Sigla TEXT(10))"}))
        return false;
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    unsigned seed = 606; // deterministic
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    bench::BulkInsert articles(conn, "Articoli", "IDDitta, Descrizione", 2);
    bench::BulkInsert variants(conn, "VarArt", "IDArticolo, Descrizione", 2);
    for (int a = 1; a <= kArticles; ++a) {
        bench::Binder(articles.Row()).Int(kDitta).Text("Articolo " + std::to_string(a));
        bench::Binder(variants.Row()).Int(a).Text(a % 7 ? "Variante " + std::to_string(a) : std::string());
        if (!articles.Next(d.error) || !variants.Next(d.error))
            return false;
    }
    bench::BulkInsert units(conn, "UnMis", "IDDitta, Sigla", 2);
    for (const char* sigla : {"PZ", "KG", "MT"}) {
        bench::Binder(units.Row()).Int(kDitta).Text(sigla);
        if (!units.Next(d.error))
            return false;
    }
    bench::BulkInsert rows(conn, "SottoOrdini", "IDOrdine, IDArticolo, IDVariante, IDUM, Qt", 5);
    for (int o = 1; o <= kOrders; ++o)
        for (int r = 0; r < kRowsPerOrder; ++r) {
            bench::Binder b(rows.Row());
            b.Int(o).Int(1 + rnd() % (kArticles + 20)); // some articles gone
            if (rnd() % 4 == 0)
                b.Int(1 + rnd() % kArticles);
            else
                b.Null();
            b.Int(1 + rnd() % 4).Double(1 + rnd() % 20); // unit 4 is none
            if (!rows.Next(d.error))
                return false;
        }
    // Rows of order kOrdine are ids (kOrdine - 1) * kRowsPerOrder + 1 onwards.
    const long first = (kOrdine - 1) * kRowsPerOrder + 1;
    bench::BulkInsert links(conn, "AssMov", "IDA, IDDa, Qt, TipoA, TipoDa", 5);
    for (int l = 0; l < kLinks; ++l) {
        const bool own = l < 3000;
        const long idDa = own ? first + static_cast<long>(rnd() % (kRowsPerOrder / 2))
                              : 1 + static_cast<long>(rnd() % (kOrders * kRowsPerOrder));
        bench::Binder(links.Row()).Int(l + 1).Int(idDa).Double(1 + rnd() % 3).Int(1 + rnd() % 2).Int(l % 10 ? 1 : 2);
        if (!links.Next(d.error))
            return false;
    }
    if (!articles.Flush(d.error) || !variants.Flush(d.error) || !units.Flush(d.error) || !rows.Flush(d.error) ||
        !links.Flush(d.error) || FAILED(conn.Commit())) {
        d.error = "cannot write the rows";
        return false;
    }
    return pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

// The same open rows, a correlated sum per row.
const wchar_t kStatement[] =
    L"SELECT S.IDSottoOrdine, S.Qt - COALESCE((SELECT SUM(Qt) FROM AssMov WHERE TipoDa = 1 AND IDDa = "
    L"S.IDSottoOrdine), 0), Articoli.Descrizione, VarArt.Descrizione, UnMis.Sigla FROM ((SottoOrdini AS S "
    L"INNER JOIN Articoli ON Articoli.IDArticolo = S.IDArticolo AND Articoli.IDDitta = 1) LEFT JOIN VarArt ON "
    L"VarArt.IDVarArt = S.IDVariante) LEFT JOIN UnMis ON UnMis.IDUM = S.IDUM WHERE S.IDOrdine = 7 AND S.Qt - "
    L"COALESCE((SELECT SUM(Qt) FROM AssMov WHERE TipoDa = 1 AND IDDa = S.IDSottoOrdine), 0) > 0 ORDER BY "
    L"S.IDSottoOrdine";

// The statement straight on the engine (sqlite3 on the file, libpq on the server): its rows, each
// cell's text read.
long ByStatement(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    long count = 0;
    std::size_t chars = 0;
    raw.Run(st, {}, [&](const bench::RawRow& row) {
        chars += row.Chars();
        ++count;
    });
    benchmark::DoNotOptimize(chars);
    return count;
}

// ReadOpenSourceRows against the statement, interleaved. Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
void BM_ReadOpenSourceRows(benchmark::State& state)
{
    auto [s, raw] = bench::OpenWithBaseline<Database>(state, "evord_list", Fill);
    if (!raw)
        return;
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(kStatement));
    std::vector<docviews::OpenSourceRow> rows;
    bool failed = false;
    long byStatement = 0;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw,
        [&] {
            rows.clear();
            failed |= docviews::ReadOpenSourceRows(s->session, kDitta, kOrdine, false, rows) != S_OK;
            return rows.size();
        },
        [&] { return byStatement = ByStatement(*raw, st); });
    if (!baselineOk)
        return;
    if (failed)
        state.SkipWithError("ReadOpenSourceRows failed");
    // Both sides list the same rows, or the comparison means nothing.
    else if (static_cast<long>(rows.size()) != byStatement || rows.size() < 100)
        state.SkipWithError("the two lists differ");
}

} // namespace

// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
BENCHMARK(BM_ReadOpenSourceRows)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
