// The stock figures as single statements over the movement rows of both document kinds.
#include "data/Giacenza.h"

#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"

#include <initializer_list>
#include <string_view>

namespace giacenza {

namespace {

// Joins the pieces of a statement (appending, rather than chaining operator+ on temporaries).
std::string Join(std::initializer_list<std::string_view> pieces)
{
    // The pieces are only viewed, so each caller's temporaries must last until this call returns;
    // a Join nested in the argument list does, since temporaries live to the end of the full
    // expression.
    std::string out;
    for (std::string_view piece : pieces)
        out.append(piece);
    return out;
}

// The rows of one document kind that move the article, as Mov's columns. `kind` limits them
// to loads, unloads or both.
std::string MovementPart(std::string_view rows, std::string_view docs, std::string_view docKey,
                         std::string_view causalJoin, std::string_view kind, bool variante)
{
    // `causalJoin` must bring CauMag into scope, because both the select list and `kind` read its
    // columns. The markers stand in the order article, variant (only when `variante`), moment,
    // left-out document, and the values must be bound in that same order.
    return Join({"SELECT ", rows, ".Qt AS Qt, ", rows, ".Prezzo AS Prezzo, ", rows, ".IDUM AS IDUM, ", rows,
                 ".IDVariante AS IDVariante, CauMag.TipoDa AS TipoDa, CauMag.TipoA AS TipoA FROM ", causalJoin,
                 " WHERE ", rows, ".IDArticolo = ?", variante ? Join({" AND ", rows, ".IDVariante = ?"}) : "",
                 " AND ", docs, ".Data <= ? AND ", docs, ".", docKey, " <> ? AND ", kind});
}

// The base-unit quantity of a movement row: another unit is divided by the article's weight.
// Quantities are summed with db::RealSumSql: a server database made before keeps them in single
// precision until a later connection widens them.
constexpr std::string_view kBaseQt =
    "(CASE WHEN Mov.IDUM <> Articoli.IDUMBase AND Articoli.PesoSpec > 0 THEN Mov.Qt / Articoli.PesoSpec ELSE Mov.Qt END)";

// A movement row's value: a row without a price counts its base-unit quantity at the list price.
std::string ValueTerm()
{
    // A priced row multiplies by the quantity in its own unit, an unpriced one by the base-unit
    // quantity. With Qt 10 in another unit, PesoSpec 2 and price 3, the row counts 3 * 10 = 30;
    // with a null price and a list price of 3 it counts 3 * (10 / 2) = 15.
    return Join({"(CASE WHEN Mov.Prezzo IS NULL THEN COALESCE(VarArt.Prezzo, Articoli.Prezzo) * ", kBaseQt,
                 " ELSE Mov.Prezzo * Mov.Qt END)"});
}

std::string Aggregate(db::Engine engine, Figure figure)
{
    switch (figure) {
    case Figure::Giacenza:
        // The two CASEs give each row a sign: 1 for a load, -1 for an unload, 0 for a move between
        // warehouses. A load of 10, an unload of 4 and a move of 3 give 10 - 4 + 0 = 6. COALESCE
        // turns the null sum of no rows into 0.
        return Join({"COALESCE(",
                     db::RealSumSql(engine, Join({"(CASE WHEN Mov.TipoA = 2 THEN 1 ELSE 0 END - CASE WHEN Mov.TipoDa = 3 "
                                                  "THEN 1 ELSE 0 END) * ",
                                                  kBaseQt})),
                     ", 0)"});
    case Figure::Carico:
    // A plain sum is enough here because KindCondition has already limited the rows to loads or to
    // unloads.
    case Figure::Scarico: return Join({"COALESCE(", db::RealSumSql(engine, kBaseQt), ", 0)"});
    case Figure::ValCarico:
    case Figure::ValScarico:
        return db::ExactSumSql(engine, ValueTerm());
    }
    // Reached only by a value outside the enumerators; it keeps the select list valid SQL.
    return "0";
}

// Pairs with Aggregate, which relies on this filter to drop the rows of the other kind; the two
// must be changed together.
std::string_view KindCondition(Figure figure)
{
    switch (figure) {
    case Figure::Carico:
    case Figure::ValCarico: return "CauMag.TipoA = 2";
    case Figure::Scarico:
    case Figure::ValScarico: return "CauMag.TipoDa = 3";
    case Figure::Giacenza: break;
    }
    // The parentheses are needed because MovementPart appends this after AND. Without them the OR
    // would bind last and let in unloads of other articles, dates and documents.
    return "(CauMag.TipoA = 2 OR CauMag.TipoDa = 3)";
}

// A load's or an unload's aggregate over movement rows of both kinds, counting only its own.
std::string OwnKindAggregate(db::Engine engine, Figure figure)
{
    // The CASE has no ELSE, so a row of the other kind becomes null and SUM skips it. A move
    // between warehouses passes both tests and counts in both figures: a load of 10, an unload of
    // 4 and a move of 3 give carico 13 and scarico 7.
    const bool load = figure == Figure::Carico || figure == Figure::ValCarico;
    const std::string own = load ? "CASE WHEN Mov.TipoA = 2 THEN " : "CASE WHEN Mov.TipoDa = 3 THEN ";
    if (figure == Figure::Carico || figure == Figure::Scarico)
        return Join({"COALESCE(", db::RealSumSql(engine, Join({own, kBaseQt, " END"})), ", 0)"});
    return db::ExactSumSql(engine, Join({own, ValueTerm(), " END"}));
}

// The movement rows of both document kinds, of the figure's kind, aggregated by `aggregates`
// (the select list).
std::wstring MovementsSql(std::string_view aggregates, std::string_view kind, bool variante)
{
    // A delivery note reaches CauMag directly through its causal, while an invoice goes through
    // CauFatt first. The inner joins drop a document whose causal has no warehouse part.
    const std::string notes = MovementPart(
        "SottoBolle", "Bolle", "IDBolla",
        "(SottoBolle INNER JOIN Bolle ON SottoBolle.IDBolla = Bolle.IDBolla) INNER JOIN CauMag ON Bolle.IDCausale = "
        "CauMag.IDCausale",
        kind, variante);
    const std::string invoices = MovementPart(
        "SottoFatture", "Fatture", "IDFattura",
        "((SottoFatture INNER JOIN Fatture ON SottoFatture.IDFattura = Fatture.IDFattura) INNER JOIN CauFatt ON "
        "Fatture.IDCausale = CauFatt.IDCausale) INNER JOIN CauMag ON CauFatt.IDCauMag = CauMag.IDCausale",
        Join({"CauFatt.TipoFatt = 1 AND ", kind}), variante);
    // UNION ALL matters: UNION would merge two equal rows, say two of quantity 5 at the same
    // price, into one. The article's marker in the join comes last in the text, so its value is
    // bound last. VarArt is joined with LEFT so that a row without a variant stays and falls back
    // to the article's price.
    return db::FromUtf8(Join({"SELECT ", aggregates, " FROM (", notes, " UNION ALL ", invoices,
                              ") Mov LEFT JOIN Articoli ON Articoli.IDArticolo = ? LEFT JOIN VarArt ON "
                              "VarArt.IDVarArt = Mov.IDVariante"}));
}

} // namespace

std::wstring FigureSql(db::CSession& session, Figure figure, bool variante)
{
    // `variante` decides the number of markers, 9 with a variant and 7 without, so the caller must
    // bind its values by the same flag.
    return MovementsSql(Join({Aggregate(session.GetEngine(), figure), " AS Tot"}), KindCondition(figure), variante);
}

StockFigures ReadStockFigures(db::CSession& session, long idArticolo, const SYSTEMTIME& data)
{
    // One text per engine, composed once: a save reads the figures of each of its articles.
    auto compose = [](db::Engine engine) {
        // The condition of Figure::Giacenza lets loads and unloads through together, and each
        // column then picks out its own kind. The order of the columns is the order in which they
        // are read below, 1 to 4.
        return MovementsSql(Join({OwnKindAggregate(engine, Figure::Carico), ", ",
                                  OwnKindAggregate(engine, Figure::Scarico), ", ",
                                  OwnKindAggregate(engine, Figure::ValCarico), ", ",
                                  OwnKindAggregate(engine, Figure::ValScarico)}),
                            KindCondition(Figure::Giacenza), false);
    };
    // The array is indexed by the engine's numeric value, so its order must follow the enumerators
    // of db::Engine. The static is initialised on the first call only, even with several threads.
    static const std::wstring texts[] = {compose(db::Engine::SQLite), compose(db::Engine::PostgreSQL),
                                         compose(db::Engine::MariaDB)};
    const std::wstring& sql = texts[static_cast<int>(session.GetEngine())];
    const COleDateTime moment(data);
    const LONG id = static_cast<LONG>(idArticolo);
    StockFigures figures;
    shvw::CBoundQuery query;
    // Seven values for a text without a variant: article, moment and 0 (no document left out) for
    // each of the two parts, then the article for the join.
    if (shvw::OpenBound(query, session, sql.c_str(), {id, moment, LONG(0), id, moment, LONG(0), id}) != S_OK ||
        query.MoveFirst() != S_OK)
        return figures;
    // Each column is read on its own, so a null or unreadable one leaves just that figure at 0.
    double quantity = 0;
    // Values are read as scaled integers and handed to COleCurrency as they are, without passing
    // through a double.
    std::int64_t scaled = 0;
    if (query.GetValue(1, quantity) == DBSTATUS_S_OK)
        figures.carico = quantity;
    if (query.GetValue(2, quantity) == DBSTATUS_S_OK)
        figures.scarico = quantity;
    if (query.GetValue(3, scaled) == DBSTATUS_S_OK)
        figures.valCarico = COleCurrency::FromScaled(scaled);
    if (query.GetValue(4, scaled) == DBSTATUS_S_OK)
        figures.valScarico = COleCurrency::FromScaled(scaled);
    return figures;
}

} // namespace giacenza

namespace {

using giacenza::Figure;

// The markers' values in FigureSql's order; false when the statement fails or gives no row.
bool RunFigure(db::CSession* session, Figure figure, long idArticolo, long idVariante, const SYSTEMTIME& data,
               long idEscluso, MovDoc escluso, shvw::CBoundQuery& query)
{
    if (!session)
        return false;
    // Zero and negative keys both mean the whole article, and drop the variant's marker and value
    // together.
    const bool variante = idVariante > 0;
    const COleDateTime moment(data);
    // Only the part that matches `escluso` receives the key; the other gets 0. With Fattura and
    // 12, invoice 12 is left out while delivery note 12 still counts.
    const LONG notaEsclusa = escluso == MovDoc::Bolla ? static_cast<LONG>(idEscluso) : 0;
    const LONG fatturaEsclusa = escluso == MovDoc::Fattura ? static_cast<LONG>(idEscluso) : 0;
    std::vector<SqlParam> values;
    // One pass for each part of the UNION ALL, delivery notes first as in MovementsSql. With a
    // variant the result is article, variant, moment, excluded, twice, and then the article once
    // more.
    for (LONG excluded : {notaEsclusa, fatturaEsclusa}) {
        values.emplace_back(static_cast<LONG>(idArticolo));
        if (variante)
            values.emplace_back(static_cast<LONG>(idVariante));
        values.emplace_back(moment);
        values.emplace_back(excluded);
    }
    values.emplace_back(static_cast<LONG>(idArticolo));
    const std::wstring sql = giacenza::FigureSql(*session, figure, variante);
    return shvw::OpenBound(query, *session, sql.c_str(), values) == S_OK && query.MoveFirst() == S_OK;
}

double Quantity(db::CSession* session, Figure figure, long idArticolo, long idVariante, const SYSTEMTIME& data,
                long idEscluso, MovDoc escluso)
{
    // A missing session, a failed statement and a null total all end as 0, so a caller can't tell
    // them from a true zero by the result.
    shvw::CBoundQuery query;
    double total = 0;
    if (!RunFigure(session, figure, idArticolo, idVariante, data, idEscluso, escluso, query) ||
        query.GetValue(1, total) != DBSTATUS_S_OK)
        return 0;
    return total;
}

COleCurrency Value(db::CSession* session, Figure figure, long idArticolo, long idVariante, const SYSTEMTIME& data,
                   long idEscluso, MovDoc escluso)
{
    // Same path as Quantity, but the column is read as a scaled integer so that the exact sum
    // stays exact.
    shvw::CBoundQuery query;
    std::int64_t scaled = 0;
    if (!RunFigure(session, figure, idArticolo, idVariante, data, idEscluso, escluso, query) ||
        query.GetValue(1, scaled) != DBSTATUS_S_OK)
        return COleCurrency::FromScaled(0);
    return COleCurrency::FromScaled(scaled);
}

} // namespace

double GetGiacenza(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data, long idEscluso,
                   MovDoc escluso)
{
    return Quantity(session, Figure::Giacenza, idArticolo, idVariante, data, idEscluso, escluso);
}

double GetCarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data, long idEscluso,
                 MovDoc escluso)
{
    return Quantity(session, Figure::Carico, idArticolo, idVariante, data, idEscluso, escluso);
}

double GetScarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data, long idEscluso,
                  MovDoc escluso)
{
    return Quantity(session, Figure::Scarico, idArticolo, idVariante, data, idEscluso, escluso);
}

COleCurrency GetValCarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data,
                          long idEscluso, MovDoc escluso)
{
    return Value(session, Figure::ValCarico, idArticolo, idVariante, data, idEscluso, escluso);
}

COleCurrency GetValScarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data,
                           long idEscluso, MovDoc escluso)
{
    return Value(session, Figure::ValScarico, idArticolo, idVariante, data, idEscluso, escluso);
}
