// The header page's fulfilment list of a customer with 2,000 orders, 10,000 order rows and
// 8,000 links (some into the delivery note being edited), among the orders of other customers:
// ReadFulfilEntries, which reads every order with its rows' fulfilled quantities and applies the
// fulfilment state row by row, against one hand-written grouped statement giving each order's
// state, run straight through sqlite3 on the file and libpq on the server, the repetitions
// interleaved. Target: within 3 times the statement (the ratio counter), on SQLite and, with
// BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "docpages/Fulfilment.h"

#include "BulkInsert.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long kDitta = 1;
constexpr long kCliente = 1;
constexpr long kBolla = 7; // the delivery note being edited
constexpr int kOrders = 2000;
constexpr int kRowsPerOrder = 5;
constexpr int kOtherCustomers = 4;
constexpr int kLinks = 8000;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenWithTables(
            d, connection,
            {L"CREATE TABLE Ordini (IDOrdine COUNTER PRIMARY KEY, CliFor SMALLINT, Data DATETIME, Descrizione TEXT(255), "
             L"IDCliFor INTEGER, IDDitta INTEGER, Numero TEXT(10))",
             L"CREATE TABLE SottoOrdini (IDSottoOrdine COUNTER PRIMARY KEY, IDOrdine INTEGER, Qt FLOAT)",
             L"CREATE INDEX SottoOrdini_IDOrdine ON SottoOrdini (IDOrdine)",
             L"CREATE TABLE SottoBolle (IDSottoBolla COUNTER PRIMARY KEY, IDBolla INTEGER, Qt FLOAT)",
             L"CREATE INDEX SottoBolle_IDBolla ON SottoBolle (IDBolla)",
             L"CREATE TABLE AssMov (IDA INTEGER, IDDa INTEGER, Qt FLOAT, TipoA SMALLINT, TipoDa SMALLINT)",
             L"CREATE INDEX AssMov_Da ON AssMov (TipoDa, IDDa)",
             L"CREATE INDEX AssMov_A ON AssMov (TipoA, IDA)"}))
        return false;
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    unsigned seed = 97; // deterministic
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    // Orders of the customer first (ids 1 to 2,000), then as many of each other customer.
    bench::BulkInsert orders(conn, "Ordini", "CliFor, Data, Descrizione, IDCliFor, IDDitta, Numero", 6);
    for (int c = 0; c <= kOtherCustomers; ++c)
        for (int o = 0; o < kOrders; ++o) {
            DBTIMESTAMP day{};
            day.year = 2026;
            day.month = static_cast<unsigned short>(1 + rnd() % 12);
            day.day = static_cast<unsigned short>(1 + rnd() % 28);
            bench::Binder(orders.Row())
                .Int(1)
                .Date(day)
                .Text("Ordine " + std::to_string(o))
                .Int(kCliente + c)
                .Int(kDitta)
                .Text(std::to_string(o + 1));
            if (!orders.Next(d.error))
                return false;
        }
    bench::BulkInsert rows(conn, "SottoOrdini", "IDOrdine, Qt", 2);
    for (int o = 1; o <= kOrders * (kOtherCustomers + 1); ++o)
        for (int r = 0; r < kRowsPerOrder; ++r) {
            bench::Binder(rows.Row()).Int(o).Double(1 + rnd() % 10);
            if (!rows.Next(d.error))
                return false;
        }
    // Target rows: 8,000 rows of twenty delivery notes, the edited one among them.
    bench::BulkInsert notes(conn, "SottoBolle", "IDBolla, Qt", 2);
    for (int n = 0; n < kLinks; ++n) {
        bench::Binder(notes.Row()).Int(1 + n % 20).Double(1);
        if (!notes.Next(d.error))
            return false;
    }
    // Links from the customer's order rows (ids 1 to 10,000) to those rows.
    bench::BulkInsert links(conn, "AssMov", "IDA, IDDa, Qt, TipoA, TipoDa", 5);
    for (int l = 0; l < kLinks; ++l) {
        bench::Binder(links.Row())
            .Int(1 + l)
            .Int(1 + static_cast<int>(rnd() % (kOrders * kRowsPerOrder)))
            .Double(1 + rnd() % 10)
            .Int(1)
            .Int(1);
        if (!links.Next(d.error))
            return false;
    }
    if (!orders.Flush(d.error) || !rows.Flush(d.error) || !notes.Flush(d.error) || !links.Flush(d.error) ||
        FAILED(conn.Commit())) {
        d.error = "cannot write the rows";
        return false;
    }
    return pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

docpages::FulfilDoc Doc()
{
    docpages::FulfilDoc doc;
    doc.idDitta = kDitta;
    doc.idDoc = kBolla;
    doc.tipoDa = 3;
    doc.tipoA = 0;
    doc.idA = kCliente;
    return doc;
}

// Each order's state in one grouped statement: its rows, the rows fulfilled at least in full,
// exactly, and the links into the edited note.
const wchar_t kGrouped[] =
    L"SELECT Ordini.IDOrdine, MIN(Ordini.Numero), MIN(Ordini.Data), COUNT(SottoOrdini.IDSottoOrdine), "
    L"SUM(CASE WHEN COALESCE(Preso.Qt, 0) >= SottoOrdini.Qt THEN 1 ELSE 0 END), "
    L"SUM(CASE WHEN COALESCE(Preso.Qt, 0) = SottoOrdini.Qt THEN 1 ELSE 0 END), SUM(COALESCE(Preso.Qui, 0)) "
    L"FROM (Ordini LEFT JOIN SottoOrdini ON SottoOrdini.IDOrdine = Ordini.IDOrdine) LEFT JOIN "
    L"(SELECT AssMov.IDDa AS IDDa, SUM(AssMov.Qt) AS Qt, SUM(CASE WHEN AssMov.TipoA = 1 AND SottoBolle.IDBolla = 7 "
    L"THEN 1 ELSE 0 END) AS Qui FROM AssMov LEFT JOIN SottoBolle ON SottoBolle.IDSottoBolla = AssMov.IDA "
    L"WHERE AssMov.TipoDa = 1 GROUP BY AssMov.IDDa) AS Preso ON Preso.IDDa = SottoOrdini.IDSottoOrdine "
    L"WHERE Ordini.IDDitta = 1 AND Ordini.CliFor <> 0 AND Ordini.IDCliFor = 1 "
    L"GROUP BY Ordini.IDOrdine ORDER BY MIN(Ordini.Data), Ordini.IDOrdine";

// The statement straight on the engine (sqlite3 on the file, libpq on the server): its orders,
// each cell read.
long ByStatement(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    std::size_t chars = 0;
    const long count = raw.Run(st, {}, [&](const bench::RawRow& row) { chars += row.Chars(); });
    benchmark::DoNotOptimize(chars);
    return count;
}

// ReadFulfilEntries against the statement, interleaved. Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
void BM_FulfilmentList(benchmark::State& state)
{
    auto [s, raw] = bench::OpenWithBaseline<Database>(state, "fulfilment_list", Fill);
    if (!raw)
        return;
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(kGrouped));
    std::vector<docpages::FulfilEntry> entries;
    bool failed = false;
    long orders = 0;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw,
        [&] {
            entries.clear();
            failed |= !docpages::ReadFulfilEntries(s->session, Doc(), kCliente, true, entries);
            return entries.size();
        },
        [&] { return orders = ByStatement(*raw, st); });
    state.counters["entries"] = static_cast<double>(entries.size());
    if (!baselineOk)
        return;
    if (failed)
        state.SkipWithError("ReadFulfilEntries failed");
    else if (orders != kOrders)
        state.SkipWithError("the statement does not give every order");
}

} // namespace

// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
BENCHMARK(BM_FulfilmentList)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
