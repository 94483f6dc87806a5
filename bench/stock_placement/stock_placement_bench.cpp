// The rows page's stock placement and rows import, on SQLite and, with BRIVOLTA_BENCH_PG and
// BRIVOLTA_BENCH_MARIADB naming empty databases, on PostgreSQL and MariaDB (the database with the
// schema's indexes of these tables only):
// - the import list of a party with 5,000 earlier delivery notes, 50,000 rows and 20,000 links
//   (ReadImportable: rows with their quantity left, article texts, unit and amounts) against one
//   hand-written aggregate statement of the quantities left (through the file provider on
//   SQLite, libpq or the MariaDB client on a server), interleaved; target within 3 times (the
//   ratio counter);
// - the stock of a warehouse over 1,000,000 placements (GetMagGiac) against the raw sum of the
//   same placements straight on the engine (sqlite3 on the file, the server's client library on
//   the program's own session: bench::RawDb), interleaved; target within 1.5 times (the ratio
//   counter).
#include "docpages/ScaricaRows.h"
#include "docpages/StockPlacement.h"
#include "db/Command.h"
#include "db/Utf8.h"

#include "BulkInsert.h"
#include "Interleave.h"
#include "RawDb.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>

namespace {

constexpr long kDitta = 1;
constexpr long kParty = 1;       // the warehouse the notes delivered to
constexpr long kCausal = 1;      // loads from suppliers into a warehouse (TipoA 2)
constexpr long kCurrentCausal = 2; // the document edited: from a warehouse (TipoDa 3)
constexpr int kNotes = 5000;
constexpr int kRowsPerNote = 10;
constexpr int kLinks = 20000;
constexpr int kArticles = 200;
constexpr int kPlacements = 1000000;
constexpr int kWarehouses = 4;
constexpr int kDepartments = 20;


bool Fill(bench::SharedDb& d, const std::wstring& connection, bool pg);

// The database with its file's path, for the baseline that reads the file straight.
struct Database : bench::SharedDb {
    std::string path;
};

bool FillWithPath(Database& d, const std::wstring& connection, bool pg)
{
    return Fill(d, connection, pg);
}

bool Fill(bench::SharedDb& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenWithTables(
            d, connection,
            {L"CREATE TABLE Bolle (IDBolla COUNTER PRIMARY KEY, Data DATETIME, IDA INTEGER, IDCausale INTEGER, "
             L"IDDitta INTEGER, Numero TEXT(10))",
             L"CREATE TABLE CauMag (IDCauMag COUNTER PRIMARY KEY, IDCausale INTEGER, TipoA SMALLINT, TipoDa SMALLINT, "
             L"Fatturare SMALLINT)",
             L"CREATE TABLE SottoBolle (IDSottoBolla COUNTER PRIMARY KEY, IDBolla INTEGER, IDArticolo INTEGER, "
             L"IDVariante INTEGER, IDUM INTEGER, IDIva INTEGER, Qt FLOAT, Prezzo CURRENCY, Sconto1 REAL, Sconto2 REAL, "
             L"Sconto3 REAL)",
             L"CREATE INDEX SottoBolle_IDBolla ON SottoBolle (IDBolla)",
             L"CREATE TABLE Fatture (IDFattura COUNTER PRIMARY KEY, Data DATETIME, IDA INTEGER, IDCausale INTEGER, "
             L"IDDitta INTEGER, Numero TEXT(10))",
             L"CREATE TABLE CauFatt (IDCauFatt COUNTER PRIMARY KEY, IDCausale INTEGER, IDCauMag INTEGER, TipoFatt SMALLINT)",
             L"CREATE TABLE SottoFatture (IDSottoFattura COUNTER PRIMARY KEY, IDFattura INTEGER, IDArticolo INTEGER, "
             L"IDVariante INTEGER, IDUM INTEGER, IDIva INTEGER, Qt FLOAT, Prezzo CURRENCY, Sconto1 REAL, Sconto2 REAL, "
             L"Sconto3 REAL)",
             L"CREATE TABLE AssMov (IDA INTEGER, IDDa INTEGER, Qt FLOAT, TipoA SMALLINT, TipoDa SMALLINT)",
             L"CREATE INDEX AssMov_Da ON AssMov (TipoDa, IDDa)",
             L"CREATE TABLE Articoli (IDArticolo COUNTER PRIMARY KEY, Codice TEXT(20), Descrizione TEXT(255), "
             L"PesoSpec REAL, IDUMBase INTEGER, IDUMSecondo INTEGER)",
             L"CREATE TABLE ReordMag (BollaFattura SMALLINT, Data DATETIME, Entrata SMALLINT, IDArticolo INTEGER, "
             L"IDMagazzino INTEGER, IDReparto INTEGER, IDSottoMov INTEGER, IDUM INTEGER, IDVariante INTEGER, Qt FLOAT)",
             L"CREATE INDEX ReordMag_IDArticolo ON ReordMag (IDArticolo)",
             L"CREATE TABLE VarArt (IDVarArt COUNTER PRIMARY KEY, Codice TEXT(20), Descrizione TEXT(255))",
             L"CREATE TABLE UnMis (IDUM COUNTER PRIMARY KEY, Sigla TEXT(5))",
             L"CREATE TABLE Iva (IDIva COUNTER PRIMARY KEY, Valore REAL)",
             L"INSERT INTO CauMag (IDCausale, TipoA, TipoDa, Fatturare) VALUES (1, 2, 2, 1)",
             L"INSERT INTO CauMag (IDCausale, TipoA, TipoDa, Fatturare) VALUES (2, 0, 3, 1)",
             L"INSERT INTO UnMis (Sigla) VALUES ('PZ')", L"INSERT INTO Iva (Valore) VALUES (0.22)"}))
        return false;
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    unsigned seed = 41;
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    bench::BulkInsert articles(conn, "Articoli", "Codice, Descrizione, PesoSpec, IDUMBase, IDUMSecondo", 5);
    for (int a = 1; a <= kArticles; ++a) {
        bench::Binder(articles.Row()).Text("A" + std::to_string(a)).Text("Articolo " + std::to_string(a)).Double(12).Int(1).Int(2);
        if (!articles.Next(d.error))
            return false;
    }
    // The party's notes, and as many to other warehouses.
    bench::BulkInsert notes(conn, "Bolle", "Data, IDA, IDCausale, IDDitta, Numero", 5);
    for (int n = 0; n < kNotes * 2; ++n) {
        DBTIMESTAMP day{};
        day.year = 2026;
        day.month = static_cast<unsigned short>(1 + rnd() % 6);
        day.day = static_cast<unsigned short>(1 + rnd() % 28);
        bench::Binder(notes.Row()).Date(day).Int(n < kNotes ? kParty : kParty + 1 + n % 3).Int(kCausal).Int(kDitta).Text(
            std::to_string(n + 1));
        if (!notes.Next(d.error))
            return false;
    }
    bench::BulkInsert rows(conn, "SottoBolle", "IDBolla, IDArticolo, IDVariante, IDUM, IDIva, Qt, Prezzo, Sconto1", 8);
    for (int n = 1; n <= kNotes * 2; ++n)
        for (int r = 0; r < kRowsPerNote; ++r) {
            bench::Binder(rows.Row())
                .Int(n)
                .Int(1 + static_cast<int>(rnd() % kArticles))
                .Int(0)
                .Int(1)
                .Int(1)
                .Double(1 + rnd() % 10)
                .Double(10 + rnd() % 100)
                .Double(0.1);
            if (!rows.Next(d.error))
                return false;
        }
    bench::BulkInsert links(conn, "AssMov", "IDA, IDDa, Qt, TipoA, TipoDa", 5);
    for (int l = 0; l < kLinks; ++l) {
        bench::Binder(links.Row())
            .Int(1000000 + l)
            .Int(1 + static_cast<int>(rnd() % (kNotes * kRowsPerNote)))
            .Double(1 + rnd() % 3)
            .Int(1)
            .Int(2);
        if (!links.Next(d.error))
            return false;
    }
    // Every placement of article 1 in one of four warehouses, in and out, in both units.
    DBTIMESTAMP day{};
    day.year = 2026;
    day.month = 3;
    day.day = 1;
    bench::BulkInsert placements(conn, "ReordMag",
                                 "BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, IDUM, "
                                 "IDVariante, Qt",
                                 10);
    for (int p = 0; p < kPlacements; ++p) {
        bench::Binder(placements.Row())
            .Int(p % 2)
            .Date(day)
            .Int(rnd() % 3 ? 1 : 0)
            .Int(1)
            .Int(1 + static_cast<int>(rnd() % kWarehouses))
            .Int(static_cast<int>(rnd() % kDepartments))
            .Int(p + 1)
            .Int(1 + static_cast<int>(rnd() % 2))
            .Int(0)
            .Double(1 + rnd() % 10);
        if (!placements.Next(d.error))
            return false;
    }
    if (!articles.Flush(d.error) || !notes.Flush(d.error) || !rows.Flush(d.error) || !links.Flush(d.error) ||
        !placements.Flush(d.error) || FAILED(conn.Commit())) {
        d.error = "cannot write the rows";
        return false;
    }
    return pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

docpages::ImportTarget Target()
{
    docpages::ImportTarget t;
    t.idDitta = kDitta;
    t.idCausale = kCurrentCausal;
    t.idDa = kParty;
    t.data = COleDateTime(2026, 12, 31, 0, 0, 0);
    return t;
}

std::set<LONG> AllArticles()
{
    std::set<LONG> all;
    for (LONG a = 1; a <= kArticles; ++a)
        all.insert(a);
    return all;
}

// The quantities left of the party's rows in one grouped statement.
const wchar_t kLeft[] =
    L"SELECT Bolle.IDBolla, SottoBolle.IDSottoBolla, SottoBolle.Qt - COALESCE(SUM(AssMov.Qt), 0) FROM (Bolle INNER "
    L"JOIN SottoBolle ON SottoBolle.IDBolla = Bolle.IDBolla) LEFT JOIN AssMov ON AssMov.TipoDa = 2 AND AssMov.IDDa = "
    L"SottoBolle.IDSottoBolla WHERE Bolle.IDDitta = 1 AND Bolle.IDA = 1 GROUP BY Bolle.IDBolla, SottoBolle.IDSottoBolla, "
    L"SottoBolle.Qt ORDER BY Bolle.IDBolla, SottoBolle.IDSottoBolla";

// The rows with a quantity left, through the file provider.
long ProviderLeft(db::CSession& session)
{
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(session, kLeft) != S_OK)
        return -1;
    long rows = 0;
    for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
        double left = 0;
        q.GetValue(3, left);
        rows += left > 0 ? 1 : 0;
    }
    return rows;
}

// The same straight on a server (libpq on PostgreSQL, the MariaDB client on MariaDB); -1 when
// it failed.
long ServerLeft(bench::RawDb& raw, bench::RawDb::Statement& left)
{
    long rows = 0;
    raw.Run(left, {}, [&rows](const bench::RawRow& r) { rows += r.Double(2) > 0 ? 1 : 0; });
    return raw.Failure().empty() ? rows : -1;
}

// ReadImportable against the aggregate statement, interleaved. Argument 0: SQLite; 1: PostgreSQL;
// 2: MariaDB.
void BM_ImportList(benchmark::State& state)
{
    Database* s = bench::SharedDbWithPathFor<Database>(state, "stock_placement", FillWithPath);
    if (!s)
        return;
    const std::set<LONG> articles = AllArticles();
    size_t documents = 0;
    long rows = 0;
    const auto program = [&] {
        std::vector<docpages::ImportDocument> out;
        if (docpages::ReadImportable(s->session, Target(), 3, true, articles, out) != S_OK)
            state.SkipWithError("ReadImportable failed");
        documents = out.size();
        return out.size();
    };
    if (state.range(0) == 0) {
        bench::Interleave(state, bench::Clock::Cpu, program, [&] { return rows = ProviderLeft(s->session); });
    } else {
        const auto raw = bench::RawDb::For(state.range(0), s->path, s->session);
        bench::RawDb::Statement left = raw->Prepare(db::ToUtf8(kLeft));
        bench::Interleave(state, bench::Clock::Wall, program, [&] { return rows = ServerLeft(*raw, left); });
    }
    if (rows < 0)
        state.SkipWithError("the aggregate statement failed");
    state.counters["documents"] = static_cast<double>(documents);
    state.counters["rows"] = static_cast<double>(rows);
}

// The same sum straight on the engine: the placements of article 1 in warehouse 1, what entered
// less what left, each unit apart.
const char kRawSum[] = "SELECT SUM(CASE WHEN Entrata <> 0 THEN Qt ELSE -Qt END) FROM ReordMag WHERE IDMagazzino = 1 AND "
                       "IDArticolo = 1 AND IDSottoMov <> 0 GROUP BY IDUM";

double SqliteSum(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kRawSum, -1, &st, nullptr);
    double stock = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        stock += sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    return stock;
}

double ServerSum(bench::RawDb& raw, bench::RawDb::Statement& sum)
{
    double stock = 0;
    raw.Run(sum, {}, [&stock](const bench::RawRow& r) { stock += r.Double(0); });
    return stock;
}

// GetMagGiac against the raw sum, interleaved. Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
void BM_GetMagGiac(benchmark::State& state)
{
    Database* s = bench::SharedDbWithPathFor<Database>(state, "stock_placement", FillWithPath);
    if (!s)
        return;
    docpages::PlacedRow row;
    row.idSottoMov = 0;
    row.idMagazzino = 1;
    row.idArticolo = 1;
    row.idUM = 1;
    double stock = 0;
    const auto program = [&] { return stock = docpages::GetMagGiac(s->session, row, 0); };
    if (state.range(0) == 0) {
        const bench::RawSqlite raw(s->path);
        bench::Interleave(state, bench::Clock::Cpu, program, [&] { return SqliteSum(raw.db); });
    } else {
        // The program's own session: with PostgreSQL's defaults the sum over a million
        // placements runs in parallel workers that the program never starts.
        const auto raw = bench::RawDb::For(state.range(0), s->path, s->session);
        bench::RawDb::Statement sum = raw->Prepare(kRawSum);
        if (!raw->Ok() || (ServerSum(*raw, sum), !raw->Failure().empty())) {
            state.SkipWithError(("the baseline cannot run: " + raw->Failure()).c_str());
            return;
        }
        bench::Interleave(state, bench::Clock::Wall, program, [&] { return ServerSum(*raw, sum); });
    }
    state.counters["stock"] = stock;
}

} // namespace

// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
// Ten turns a side or more: with the library's half second a turn of a quarter second gave three,
// too few for one run's median on a busy machine (3.14 in one run, 2.15-2.46 in three soon after).
BENCHMARK(BM_ImportList)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GetMagGiac)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
