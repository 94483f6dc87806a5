// The row sums of a document of 2,000 rows (discounts in cascade, each row's own VAT code, some
// rows without price) among 40,000 rows of other documents: SumDocumentRows, which reads the
// rows and adds them up with the currency arithmetic (each row to the cent, the VAT of each code
// on its rows), against one hand-written aggregate statement computing the same taxable amount
// and tax, run straight through sqlite3 on the file, libpq on PostgreSQL and the MariaDB client on
// MariaDB, the repetitions interleaved. Target: within 2 times the statement (the ratio counter),
// on SQLite and, with BRIVOLTA_BENCH_PG and BRIVOLTA_BENCH_MARIADB naming empty databases, on the
// servers.
#include "docpages/DocTotals.h"

#include "BulkInsert.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDocuments = 21;
constexpr int kRowsPerDocument = 2000;
constexpr long kDocument = 7;
constexpr long kDitta = 1;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenWithTables(
            d, connection,
            {L"CREATE TABLE Iva (IDIva COUNTER PRIMARY KEY, IDDitta INTEGER, Valore REAL)",
             L"CREATE TABLE SottoBolle (IDSottoBolla COUNTER PRIMARY KEY, IDBolla INTEGER, Prezzo CURRENCY, Qt FLOAT, "
             L"Sconto1 REAL, Sconto2 REAL, Sconto3 REAL, Provvigione REAL, IDIva INTEGER)",
             L"CREATE INDEX SottoBolleBolla ON SottoBolle (IDBolla)"}))
        return false;
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    bench::BulkInsert iva(conn, "Iva", "IDIva, IDDitta, Valore", 3);
    const double rates[] = {0.22, 0.1, 0.04, 0.05};
    for (int k = 0; k < 4; ++k)
        bench::Binder(iva.Row()).Int(k + 1).Int(kDitta).Double(rates[k]);
    if (!iva.Flush(d.error))
        return false;
    bench::BulkInsert rows(conn, "SottoBolle", "IDBolla, Prezzo, Qt, Sconto1, Sconto2, Sconto3, Provvigione, IDIva", 8);
    unsigned seed = 4242; // deterministic
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int r = 0; r < kRowsPerDocument; ++r)
        for (int doc = 1; doc <= kDocuments; ++doc) {
            bench::Binder b(rows.Row());
            b.Int(doc);
            if (rnd() % 20 == 0)
                b.Null(); // a description line
            else
                b.Currency(static_cast<std::int64_t>(rnd() % 500000) * 100);
            b.Double(1 + rnd() % 12);
            for (int s = 0; s < 3; ++s)
                if (rnd() % 3 == 0)
                    b.Double((1 + rnd() % 20) / 100.0);
                else
                    b.Null();
            b.Double(0.05);
            b.Int(1 + rnd() % 5); // code 5 is none of the company's
            if (!rows.Next(d.error))
                return false;
        }
    if (!rows.Flush(d.error) || FAILED(conn.Commit())) {
        d.error = "cannot write the rows";
        return false;
    }
    return pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

// The same two sums in one statement: each row's amount to the cent, summed by VAT code, each
// code's VAT on its sum to the cent. In double precision throughout, as the rows are read (the
// server's single-precision arithmetic would move many amounts across the half cent).
const wchar_t kAggregate[] =
    L"SELECT SUM(t), SUM(ROUND(CAST(t * COALESCE(CAST(Iva.Valore AS DOUBLE PRECISION), 0) AS NUMERIC), 2)) FROM "
    L"(SELECT IDIva, SUM(ROUND(CAST(n AS NUMERIC), 2)) AS t FROM (SELECT CAST(SottoBolle.Prezzo AS DOUBLE "
    L"PRECISION) * CAST(SottoBolle.Qt AS DOUBLE PRECISION) * (1 - COALESCE(CAST(SottoBolle.Sconto1 AS DOUBLE "
    L"PRECISION), 0)) * (1 - COALESCE(CAST(SottoBolle.Sconto2 AS DOUBLE PRECISION), 0)) * (1 - "
    L"COALESCE(CAST(SottoBolle.Sconto3 AS DOUBLE PRECISION), 0)) AS n, SottoBolle.IDIva AS IDIva FROM SottoBolle "
    L"WHERE SottoBolle.IDBolla = 7 AND SottoBolle.Prezzo IS NOT NULL AND SottoBolle.Qt IS NOT NULL) AS Righe "
    L"GROUP BY IDIva) AS Codici LEFT JOIN Iva ON Iva.IDIva = Codici.IDIva AND Iva.IDDitta = 1";

// The statement in MariaDB's casts: DOUBLE for DOUBLE PRECISION, an exact DECIMAL for NUMERIC
// (both round half away from zero, as PostgreSQL's numeric does).
std::wstring MariaAggregate()
{
    std::wstring sql = kAggregate;
    const auto replace = [&sql](std::wstring_view from, std::wstring_view to) {
        for (size_t at = sql.find(from); at != std::wstring::npos; at = sql.find(from, at + to.size()))
            sql.replace(at, from.size(), to);
    };
    replace(L"AS DOUBLE PRECISION)", L"AS DOUBLE)");
    replace(L"AS NUMERIC)", L"AS DECIMAL(38, 10))");
    return sql;
}

// The statement straight on the engine (sqlite3 on the file, libpq on PostgreSQL, the MariaDB
// client on MariaDB).
std::pair<double, double> ByStatement(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    double taxable = -1, tax = -1;
    raw.Run(st, {}, [&](const bench::RawRow& row) {
        taxable = row.Double(0);
        tax = row.Double(1);
    });
    return {taxable, tax};
}

// SumDocumentRows against the statement, interleaved. Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
void BM_SumDocumentRows(benchmark::State& state)
{
    Database* s = bench::SharedDbWithPathFor<Database>(state, "doc_totals", Fill);
    if (!s)
        return;
    const auto raw = bench::RawDb::For(state.range(0), s->path, s->session);
    if (!raw->Ok()) {
        state.SkipWithError("no connection for the baseline");
        return;
    }
    const std::wstring aggregate = state.range(0) == 2 ? MariaAggregate() : std::wstring(kAggregate);
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(aggregate));
    docpages::RowSums sums;
    std::pair<double, double> byStatement;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)),
        [&] {
            sums = docpages::SumDocumentRows(s->session, kDitta, kDocument, false, false);
            return sums.taxable.ToDouble();
        },
        [&] { return (byStatement = ByStatement(*raw, st)).first; });
    // Both sides compute the same figures, or the comparison means nothing: to some cents over the
    // 2,000 rows, as the statement multiplies in floating point where the rows take each discount
    // off on four decimals, so that a row close to the half cent may round the other way.
    const auto [taxable, tax] = byStatement;
    if (!raw->Failure().empty())
        state.SkipWithError(("baseline: " + raw->Failure()).c_str());
    else if (std::abs(sums.taxable.ToDouble() - taxable) > 0.5 || std::abs(sums.tax.ToDouble() - tax) > 0.5)
        state.SkipWithError("SumDocumentRows and the statement disagree");
}

} // namespace

// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
BENCHMARK(BM_SumDocumentRows)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
