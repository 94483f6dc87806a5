#include "warehouses/MagValue.h"

#include "db/Dialect.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"

namespace magazzini {

namespace {

// The four movements of a warehouse, each grouped by unit, price, article and variant so that a
// group's quantities are summed before they are priced: delivery notes and accompanying invoices
// (TipoFatt 1) into it (kind 2, added) and out of it (kind 3, taken away). The warehouse and the
// kind are bound. Rows without a unit never count: they are left out before they are grouped
// rather than after, so that the engine sorts only the rows that count (a note without rows
// has nothing to group either). The article leads the grouping: SQLite's sort settles a
// comparison on a leading whole number without decoding the rest of the row, and rows share
// their unit far more often than their article.
std::string Movimenti(db::Engine engine)
{
    // A database made before may keep the quantities in single precision: summed in double.
    const auto qt = [engine](const char* column) { return db::RealSumSql(engine, column); };
    return
        "SELECT 1 AS Segno, SottoBolle.IDUM, " + qt("SottoBolle.Qt") + " AS Qt, SottoBolle.Prezzo, "
        "SottoBolle.IDArticolo, SottoBolle.IDVariante "
        "FROM (Bolle INNER JOIN CauMag ON CauMag.IDCausale = Bolle.IDCausale) "
        "INNER JOIN SottoBolle ON SottoBolle.IDBolla = Bolle.IDBolla "
        "WHERE Bolle.IDA = ? AND CauMag.TipoA = ? AND SottoBolle.IDUM IS NOT NULL "
        "GROUP BY SottoBolle.IDArticolo, SottoBolle.IDUM, SottoBolle.Prezzo, SottoBolle.IDVariante "
        "UNION ALL "
        "SELECT 1 AS Segno, SottoFatture.IDUM, " + qt("SottoFatture.Qt") + " AS Qt, SottoFatture.Prezzo, "
        "SottoFatture.IDArticolo, SottoFatture.IDVariante "
        "FROM ((CauFatt INNER JOIN CauMag ON CauFatt.IDCauMag = CauMag.IDCausale) "
        "INNER JOIN Fatture ON CauFatt.IDCausale = Fatture.IDCausale) "
        "INNER JOIN SottoFatture ON Fatture.IDFattura = SottoFatture.IDFattura "
        "WHERE CauFatt.TipoFatt = 1 AND Fatture.IDA = ? AND CauMag.TipoA = ? AND SottoFatture.IDUM IS NOT NULL "
        "GROUP BY SottoFatture.IDArticolo, SottoFatture.IDUM, SottoFatture.Prezzo, SottoFatture.IDVariante "
        "UNION ALL "
        "SELECT -1 AS Segno, SottoBolle.IDUM, " + qt("SottoBolle.Qt") + " AS Qt, SottoBolle.Prezzo, "
        "SottoBolle.IDArticolo, SottoBolle.IDVariante "
        "FROM (Bolle INNER JOIN CauMag ON CauMag.IDCausale = Bolle.IDCausale) "
        "INNER JOIN SottoBolle ON SottoBolle.IDBolla = Bolle.IDBolla "
        "WHERE Bolle.IDDa = ? AND CauMag.TipoDa = ? AND SottoBolle.IDUM IS NOT NULL "
        "GROUP BY SottoBolle.IDArticolo, SottoBolle.IDUM, SottoBolle.Prezzo, SottoBolle.IDVariante "
        "UNION ALL "
        "SELECT -1 AS Segno, SottoFatture.IDUM, " + qt("SottoFatture.Qt") + " AS Qt, SottoFatture.Prezzo, "
        "SottoFatture.IDArticolo, SottoFatture.IDVariante "
        "FROM ((CauFatt INNER JOIN CauMag ON CauFatt.IDCauMag = CauMag.IDCausale) "
        "INNER JOIN Fatture ON CauFatt.IDCausale = Fatture.IDCausale) "
        "INNER JOIN SottoFatture ON Fatture.IDFattura = SottoFatture.IDFattura "
        "WHERE CauFatt.TipoFatt = 1 AND Fatture.IDDa = ? AND CauMag.TipoDa = ? AND SottoFatture.IDUM IS NOT NULL "
        "GROUP BY SottoFatture.IDArticolo, SottoFatture.IDUM, SottoFatture.Prezzo, SottoFatture.IDVariante";
}

constexpr LONG kVersoMagazzino = 2; // MOV_A_KIND: a warehouse as destination
constexpr LONG kDaMagazzino = 3;    // MOV_DA_KIND: a warehouse as origin

} // namespace

std::wstring MagValSql(db::Engine engine)
{
    // A group without a price counts at its variant's list price, else at its article's (of the
    // company), else at zero; a group with no positive quantity does not count.
    const std::string sql =
        "SELECT " +
        db::ExactSumSql(engine, "Mov.Segno * COALESCE(Mov.Prezzo, VarArt.Prezzo, Articoli.Prezzo, 0) * Mov.Qt") +
        " AS Valore FROM (" + Movimenti(engine) +
        ") Mov LEFT JOIN Articoli ON Articoli.IDArticolo = Mov.IDArticolo AND Articoli.IDDitta = ? "
        "LEFT JOIN VarArt ON VarArt.IDVarArt = Mov.IDVariante AND Mov.IDVariante > 0 "
        "WHERE Mov.Qt > 0";
    return db::FromUtf8(sql);
}

COleCurrency GetMagVal(db::CSession& session, LONG idDitta, LONG idMagazzino)
{
    COleCurrency total;
    if (idMagazzino < 1)
        return total;
    shvw::CBoundQuery query;
    const std::wstring sql = MagValSql(session.GetEngine());
    std::int64_t scaled = 0;
    if (shvw::OpenBound(query, session, sql.c_str(),
                        {idMagazzino, kVersoMagazzino, idMagazzino, kVersoMagazzino, idMagazzino, kDaMagazzino,
                         idMagazzino, kDaMagazzino, idDitta}) == S_OK &&
        query.MoveFirst() == S_OK && query.GetValue(1, scaled) == DBSTATUS_S_OK)
        total = COleCurrency::FromScaled(scaled);
    return total;
}

} // namespace magazzini
