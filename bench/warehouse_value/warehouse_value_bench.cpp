// The stock value of a warehouse over 1,000,000 document rows (800,000 delivery-note rows and
// 200,000 invoice rows of bench/gen_shared, moving goods into, out of and between four
// warehouses): GetMagVal, which groups each movement's rows before pricing them, against one
// hand-written statement that prices every row on its own and sums the same total (the rows'
// quantities are whole and their prices whole cents, so grouping changes nothing). Both sum
// exactly. The statement runs straight through sqlite3 on the file and libpq on the server, the
// repetitions interleaved with GetMagVal's. Target: GetMagVal within 2 times the statement (the
// ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "db/Dialect.h"
#include "db/Utf8.h"
#include "warehouses/MagValue.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    LONG company = 0;
    LONG warehouse = 0;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10000;
    options.deliveryNotes = 160000;
    options.rowsPerNote = 5;
    options.warehouses = 4;
    options.invoices = 40000;
    options.rowsPerInvoice = 5;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    else
        d.session.Execute(L"ANALYZE");
    d.company = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    d.warehouse = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDMagazzino) FROM Magazzini"));
    if (bench::FirstInt(d.session, "SELECT COUNT(*) FROM SottoBolle") + bench::FirstInt(d.session, "SELECT COUNT(*) FROM SottoFatture") !=
        1000000) {
        d.error = "not 1,000,000 document rows";
        return false;
    }
    return true;
}

// Every row priced on its own: in (+) by delivery notes and accompanying invoices to the
// warehouse, out (-) by those from it; a row without a price at its variant's or article's.
std::wstring HandWritten(db::Engine engine)
{
    const std::string rows =
        "SELECT 1 AS Segno, r.Qt, r.Prezzo, r.IDArticolo, r.IDVariante FROM Bolle b "
        "INNER JOIN CauMag m ON m.IDCausale = b.IDCausale INNER JOIN SottoBolle r ON r.IDBolla = b.IDBolla "
        "WHERE b.IDA = ? AND m.TipoA = 2 AND r.IDUM IS NOT NULL "
        "UNION ALL SELECT -1, r.Qt, r.Prezzo, r.IDArticolo, r.IDVariante FROM Bolle b "
        "INNER JOIN CauMag m ON m.IDCausale = b.IDCausale INNER JOIN SottoBolle r ON r.IDBolla = b.IDBolla "
        "WHERE b.IDDa = ? AND m.TipoDa = 3 AND r.IDUM IS NOT NULL "
        "UNION ALL SELECT 1, r.Qt, r.Prezzo, r.IDArticolo, r.IDVariante FROM Fatture f "
        "INNER JOIN CauFatt c ON c.IDCausale = f.IDCausale INNER JOIN CauMag m ON m.IDCausale = c.IDCauMag "
        "INNER JOIN SottoFatture r ON r.IDFattura = f.IDFattura "
        "WHERE c.TipoFatt = 1 AND f.IDA = ? AND m.TipoA = 2 AND r.IDUM IS NOT NULL "
        "UNION ALL SELECT -1, r.Qt, r.Prezzo, r.IDArticolo, r.IDVariante FROM Fatture f "
        "INNER JOIN CauFatt c ON c.IDCausale = f.IDCausale INNER JOIN CauMag m ON m.IDCausale = c.IDCauMag "
        "INNER JOIN SottoFatture r ON r.IDFattura = f.IDFattura "
        "WHERE c.TipoFatt = 1 AND f.IDDa = ? AND m.TipoDa = 3 AND r.IDUM IS NOT NULL";
    return db::FromUtf8("SELECT " +
                        db::ExactSumSql(engine, "Righe.Segno * COALESCE(Righe.Prezzo, v.Prezzo, a.Prezzo, 0) * Righe.Qt") +
                        " FROM (" + rows +
                        ") Righe LEFT JOIN Articoli a ON a.IDArticolo = Righe.IDArticolo AND a.IDDitta = ? "
                        "LEFT JOIN VarArt v ON v.IDVarArt = Righe.IDVariante AND Righe.IDVariante > 0 "
                        "WHERE Righe.Qt > 0");
}

// The statement straight on the engine (sqlite3 on the file, libpq on the server).
std::int64_t ByStatement(bench::RawDb& raw, bench::RawDb::Statement& st, const Database& d)
{
    std::int64_t total = -1;
    const bench::RawValue w = bench::RawInt(d.warehouse);
    raw.Run(st, {w, w, w, w, bench::RawInt(d.company)}, [&](const bench::RawRow& row) { total = row.Int(0); });
    return total;
}

// GetMagVal against the statement, interleaved. Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
void BM_GetMagVal(benchmark::State& state)
{
    auto [d, raw] = bench::OpenWithBaseline<Database>(state, "warehouse_value", Fill);
    if (!raw)
        return;
    bench::RawDb::Statement st = raw->Prepare(HandWritten(d->session.GetEngine()));
    COleCurrency value;
    std::int64_t total = 0;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw,
        [&] {
            value = magazzini::GetMagVal(d->session, d->company, d->warehouse);
            return value.m_cur.int64;
        },
        [&] { return total = ByStatement(*raw, st, *d); });
    if (!baselineOk)
        return;
    // Both sides compute the same figure, or the comparison means nothing.
    if (value.m_cur.int64 != total || value.m_cur.int64 == 0)
        state.SkipWithError("GetMagVal and the hand-written statement disagree");
}
BENCHMARK(BM_GetMagVal)->Arg(0)->Arg(1)->Arg(2)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
