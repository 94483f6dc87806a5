// The stock figures of single articles at a date over 100,000 articles and 1,000,000 document
// rows (bench/gen_shared): GetGiacenza, through the library's command layer, against one
// hand-written statement (four sums, one per document kind and direction) run straight on the
// engine (sqlite3 on the file, libpq on PostgreSQL, the MariaDB client on MariaDB), the
// repetitions interleaved, for a
// much-moved article (about 20,000 rows) and a rarely moved one. Before timing, every figure of
// a few articles and a variant is checked against its hand-written statement. Target: the
// look-up within 2 times the statement on each engine (the ratio counter): SQLite, and
// PostgreSQL and MariaDB where BRIVOLTA_BENCH_PG and BRIVOLTA_BENCH_MARIADB name empty databases.
#include "GenShared.h"
#include "GenStock.h"
#include "data/Giacenza.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    benchgen::StockKeys keys;
    db::Engine engine = db::Engine::SQLite;
};

constexpr DBTIMESTAMP kMoment{2022, 6, 30, 23, 59, 59, 0};

SYSTEMTIME Moment()
{
    SYSTEMTIME st{};
    st.wYear = kMoment.year;
    st.wMonth = kMoment.month;
    st.wDay = kMoment.day;
    st.wHour = kMoment.hour;
    st.wMinute = kMoment.minute;
    st.wSecond = kMoment.second;
    return st;
}

// One direction of one document kind: the base-unit quantity (value false) or the value in
// ten-thousandths, each row rounded, of the article's rows up to the moment. Without a direction
// (null) the stock of the kind, each row read once: its loads less its unloads.
std::string Part(db::Engine engine, bool invoices, const char* direction, bool value, bool variant)
{
    const std::string rows = invoices ? "SottoFatture" : "SottoBolle";
    const std::string docs = invoices ? "Fatture" : "Bolle";
    const std::string key = invoices ? "IDFattura" : "IDBolla";
    const std::string qt = "(CASE WHEN r.IDUM <> a.IDUMBase AND a.PesoSpec > 0 THEN r.Qt / a.PesoSpec ELSE r.Qt END)";
    std::string term = direction ? qt
                                 : "(CASE WHEN m.TipoA = 2 THEN 1 ELSE 0 END - CASE WHEN m.TipoDa = 3 THEN 1 ELSE 0 END) * " + qt;
    if (value) {
        const std::string amount = "(CASE WHEN r.Prezzo IS NULL THEN COALESCE(v.Prezzo, a.Prezzo) * " + qt +
                                   " ELSE r.Prezzo * r.Qt END)";
        term = engine == db::Engine::PostgreSQL ? "ROUND(CAST(" + amount + " AS NUMERIC) * 10000)"
               : engine == db::Engine::MariaDB  ? "ROUND(CAST(" + amount + " AS DECIMAL(38, 10)) * 10000)"
                                                : "CAST(ROUND(" + amount + " * 10000) AS INTEGER)";
    }
    std::string sql = "COALESCE((SELECT SUM(" + term + ") FROM " + rows + " r INNER JOIN " + docs + " d ON r." + key +
                      " = d." + key;
    sql += invoices ? " INNER JOIN CauFatt f ON f.IDCausale = d.IDCausale AND f.TipoFatt = 1 INNER JOIN CauMag m ON "
                      "m.IDCausale = f.IDCauMag"
                    : " INNER JOIN CauMag m ON m.IDCausale = d.IDCausale";
    sql += " INNER JOIN Articoli a ON a.IDArticolo = r.IDArticolo LEFT JOIN VarArt v ON v.IDVarArt = r.IDVariante "
           "WHERE r.IDArticolo = ?";
    if (variant)
        sql += " AND r.IDVariante = ?";
    return sql + " AND d.Data <= ? AND " + (direction ? "m." + std::string(direction) : "(m.TipoA = 2 OR m.TipoDa = 3)") +
           "), 0)";
}

// The hand-written statement of a figure: its two sums added; markers article,
// [variant,] moment for each sum in turn.
std::string RawSql(db::Engine engine, giacenza::Figure figure, bool variant)
{
    using giacenza::Figure;
    const bool value = figure == Figure::ValCarico || figure == Figure::ValScarico;
    const auto both = [&](const char* direction) {
        return Part(engine, false, direction, value, variant) + " + " + Part(engine, true, direction, value, variant);
    };
    switch (figure) {
    case Figure::Giacenza: return "SELECT " + both(nullptr);
    case Figure::Carico:
    case Figure::ValCarico: return "SELECT " + both("TipoA = 2");
    case Figure::Scarico:
    case Figure::ValScarico: return "SELECT " + both("TipoDa = 3");
    }
    return {};
}

// Runs the raw statement; false when it fails.
bool RunRaw(db::Statement& st, long article, long variant, int sums, double& out)
{
    int at = 1;
    for (int s = 0; s < sums; ++s) {
        st.BindInt(at++, article);
        if (variant > 0)
            st.BindInt(at++, variant);
        st.BindDate(at++, kMoment);
    }
    if (FAILED(st.Execute()) || st.MoveNext() != S_OK)
        return false;
    out = st.GetDouble(0);
    return true;
}

// The sums of every figure's statement: one of each document kind.
constexpr int kSums = 2;

double Lookup(Database& d, giacenza::Figure figure, long article, long variant)
{
    using giacenza::Figure;
    const SYSTEMTIME moment = Moment();
    switch (figure) {
    case Figure::Giacenza: return GetGiacenza(&d.session, article, variant, moment);
    case Figure::Carico: return GetCarico(&d.session, article, variant, moment);
    case Figure::Scarico: return GetScarico(&d.session, article, variant, moment);
    case Figure::ValCarico: return static_cast<double>(GetValCarico(&d.session, article, variant, moment).m_cur.int64);
    case Figure::ValScarico: return static_cast<double>(GetValScarico(&d.session, article, variant, moment).m_cur.int64);
    }
    return 0;
}

// Every figure of the held, the rare and a variant's article, and of the variant, agrees with
// its hand-written statement: quantities to a millionth of their size, values exactly.
bool Agree(Database& d)
{
    using giacenza::Figure;
    const struct {
        long article, variant;
    } keys[] = {{d.keys.heldArticle, 0}, {d.keys.rareArticle, 0}, {d.keys.variantArticle, 0},
                {d.keys.variantArticle, d.keys.variant}};
    for (const auto& k : keys)
        for (Figure f : {Figure::Giacenza, Figure::Carico, Figure::Scarico, Figure::ValCarico, Figure::ValScarico}) {
            std::unique_ptr<db::Statement> st;
            double raw = 0;
            if (FAILED(d.session.GetConnection()->Prepare(RawSql(d.engine, f, k.variant > 0), st)) ||
                !RunRaw(*st, k.article, k.variant, kSums, raw)) {
                d.error = "the hand-written statement failed";
                return false;
            }
            const double got = Lookup(d, f, k.article, k.variant);
            const bool value = f == Figure::ValCarico || f == Figure::ValScarico;
            if (value ? got != raw : std::abs(got - raw) > 1e-6 * std::max(1.0, std::abs(raw))) {
                d.error = "figure " + std::to_string(static_cast<int>(f)) + " of article " + std::to_string(k.article) +
                          "/" + std::to_string(k.variant) + ": " + std::to_string(got) + " against " +
                          std::to_string(raw);
                return false;
            }
        }
    return true;
}

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    d.engine = d.session.GetEngine();
    benchgen::SharedOptions shared;
    shared.customers = 0;
    shared.suppliers = 0;
    shared.articles = 0;
    shared.deliveryNotes = 0;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, shared, d.error) ||
        !benchgen::GenerateStock(d.session, benchgen::StockOptions{}, d.keys, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    return Agree(d);
}

long Article(const Database& d, benchmark::State& state)
{
    return state.range(1) == 0 ? d.keys.heldArticle : d.keys.rareArticle;
}

// GetGiacenza against the hand-written statement straight on the engine (sqlite3 on the file,
// libpq on the server, prepared once), interleaved.
void BM_GetGiacenza(benchmark::State& state)
{
    auto [d, raw] = bench::OpenWithBaseline<Database>(state, "stocklookup", Fill);
    if (!raw)
        return;
    const long article = Article(*d, state);
    const SYSTEMTIME moment = Moment();
    bench::RawDb::Statement st = raw->Prepare(RawSql(d->engine, giacenza::Figure::Giacenza, false));
    std::vector<bench::RawValue> values;
    for (int s = 0; s < kSums; ++s) {
        values.push_back(bench::RawInt(article));
        values.push_back(bench::RawDate(kMoment.year, kMoment.month, kMoment.day, kMoment.hour, kMoment.minute,
                                        kMoment.second));
    }
    double program = 0, byStatement = 0;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw, [&] { return program = GetGiacenza(&d->session, article, 0, moment); },
        [&] {
            raw->Run(st, values, [&](const bench::RawRow& row) { byStatement = row.Double(0); });
            return byStatement;
        });
    if (!baselineOk)
        return;
    if (std::abs(program - byStatement) > 1e-6 * std::max(1.0, std::abs(byStatement)))
        state.SkipWithError("GetGiacenza and the statement disagree");
}

// Arguments: engine (0 SQLite, 1 PostgreSQL, 2 MariaDB); article (0 the much-moved one, 1 a rare one).
BENCHMARK(BM_GetGiacenza)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
