/*
 * Keeps the ReordMag records that say how much of a document row lies in each department of a
 * warehouse. The stock query lets the database total the placements per unit, then converts each
 * subtotal with the article's own factor before adding it up. The writer looks for a record with
 * the same key and direction and then updates, inserts or deletes. Values travel as bound
 * parameters, so each list must follow the order of the question marks in its statement.
 */
#include "docpages/StockPlacement.h"

#include "db/Dialect.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"

#include <string>

namespace docpages {

namespace {

struct ArticleUnits {
    // How many `secondo` units make one `base` unit: InRowUnit divides by it to reach the base and
    // multiplies by it to leave the base.
    double pesoSpec = 0;
    LONG base = 0, secondo = 0;
};

// An article that is not found, or a failing query, gives all zeros, and InRowUnit then returns
// totals unconverted.
ArticleUnits ReadUnits(db::CSession& session, LONG idArticolo)
{
    ArticleUnits units;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT PesoSpec, IDUMBase, IDUMSecondo FROM Articoli WHERE IDArticolo = ?",
                        {idArticolo}) != S_OK ||
        query.MoveFirst() != S_OK)
        return units;
    // Each column is checked by itself, so a null in one becomes 0 without losing the other two.
    if (query.GetValue(1, units.pesoSpec) != DBSTATUS_S_OK)
        units.pesoSpec = 0;
    if (query.GetValue(2, units.base) != DBSTATUS_S_OK)
        units.base = 0;
    if (query.GetValue(3, units.secondo) != DBSTATUS_S_OK)
        units.secondo = 0;
    return units;
}

// A total counted in unit `idUM` as a quantity of the row's unit.
double InRowUnit(const ArticleUnits& a, LONG idUM, LONG rowUM, double total)
{
    // Without a distinct second unit or a positive factor no conversion is possible, and the total
    // goes back as it is. This test also keeps the division below away from zero.
    if (a.secondo <= 0 || a.secondo == a.base || !(a.pesoSpec > 0) || idUM == rowUM)
        return total;
    // With a factor of 2.5, a total of 10 in the second unit is 4 in the base unit, and 4 in the
    // base unit is 10 in the second.
    return idUM == a.secondo ? total / a.pesoSpec : total * a.pesoSpec;
}

} // namespace

double GetMagGiac(db::CSession& session, const PlacedRow& row, LONG idReparto)
{
    if (row.idArticolo <= 0)
        return 0;
    const ArticleUnits units = ReadUnits(session, row.idArticolo);
    // One pass over the placements, each unit apart, what entered less what left (the unit
    // conversion is a factor, so it applies to the difference alike); summed in double also
    // where a database made before still keeps the quantities in single precision.
    std::wstring sql = L"SELECT IDUM, " +
                       db::FromUtf8(db::RealSumSql(session.GetEngine(), "CASE WHEN Entrata <> 0 THEN Qt ELSE -Qt END")) +
                       L" FROM ReordMag WHERE IDMagazzino = ?";
    // Each optional value is appended together with the text that holds its question mark, which
    // keeps the two in step: warehouse, department, article, variant, row.
    std::vector<SqlParam> values{row.idMagazzino};
    if (idReparto > 0) {
        sql += L" AND IDReparto = ?";
        values.emplace_back(idReparto);
    }
    sql += L" AND IDArticolo = ?";
    values.emplace_back(row.idArticolo);
    if (row.idVariante > 0) {
        sql += L" AND IDVariante = ?";
        values.emplace_back(row.idVariante);
    }
    sql += L" AND IDSottoMov <> ? GROUP BY IDUM";
    values.emplace_back(row.idSottoMov);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql.c_str(), values) != S_OK)
        return 0;
    double stock = 0;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG idUM = 0;
        if (query.GetValue(1, idUM) != DBSTATUS_S_OK)
            idUM = 0;
        double total = 0;
        if (query.GetValue(2, total) != DBSTATUS_S_OK)
            total = 0;
        // Subtotals are converted before they are added, since figures in different units cannot
        // be summed. A group with 10 in and 4 out arrives here as 6.
        stock += InRowUnit(units, idUM, row.idUM, total);
    }
    return stock;
}

double GetMagROrd(db::CSession& session, const PlacedRow& row, LONG idReparto)
{
    shvw::CBoundQuery query;
    double qt = 0;
    if (shvw::OpenBound(query, session,
                        L"SELECT Qt FROM ReordMag WHERE BollaFattura = ? AND IDSottoMov = ? AND IDMagazzino = ? "
                        L"AND IDReparto = ?",
                        {LONG(row.bolla ? 1 : 0), row.idSottoMov, row.idMagazzino, idReparto}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, qt) != DBSTATUS_S_OK)
        return 0;
    return qt;
}

HRESULT WritePlacement(db::CSession& session, const PlacedRow& row, LONG idReparto, bool entrata, double qt, DATE data)
{
    // The direction is fixed text and carries no value, so this one list serves the delete, the
    // lookup and the update.
    const std::vector<SqlParam> key{LONG(row.bolla ? 1 : 0), row.idSottoMov, row.idMagazzino, idReparto};
    const wchar_t* direction = entrata ? L" AND Entrata <> 0" : L" AND Entrata = 0";
    const std::wstring where =
        std::wstring(L" WHERE BollaFattura = ? AND IDSottoMov = ? AND IDMagazzino = ? AND IDReparto = ?") + direction;
    // Written as a negation so that a quantity that is not a number also takes the delete path.
    if (!(qt > 0))
        return shvw::ExecuteBound(session, (L"DELETE FROM ReordMag" + where).c_str(), key);
    std::vector<LONG> found;
    // A failed lookup must stop here: read as "nothing found", it would lead to a second record
    // for the same key.
    if (!shvw::ReadIds(session, (L"SELECT IDSottoMov FROM ReordMag" + where).c_str(), key, found))
        return E_FAIL;
    if (!found.empty()) {
        // SET comes before WHERE, so the quantity goes in front of the key. Only Qt changes; the
        // record keeps its first date, article and unit.
        std::vector<SqlParam> values{qt};
        values.insert(values.end(), key.begin(), key.end());
        return shvw::ExecuteBound(session, (L"UPDATE ReordMag SET Qt = ?" + where).c_str(), values);
    }
    return shvw::ExecuteBound(session,
                              L"INSERT INTO ReordMag (BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, "
                              L"IDSottoMov, IDUM, IDVariante, Qt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              {LONG(row.bolla ? 1 : 0), COleDateTime(data), LONG(entrata ? 1 : 0), row.idArticolo,
                               row.idMagazzino, idReparto, row.idSottoMov, row.idUM, row.idVariante, qt});
}

bool LoadDepartments(db::CSession& session, const PlacedRow& row, bool lifo, std::vector<LONG>& out)
{
    // A department loaded on two dates appears twice: loads in 3, then 5, then 3 again give 3, 5,
    // 3. The variant must match exactly, 0 included, unlike in GetMagGiac.
    return shvw::ReadIds(session,
                         lifo ? L"SELECT IDReparto FROM ReordMag WHERE Entrata <> 0 AND IDMagazzino = ? AND IDArticolo = ? "
                                L"AND IDVariante = ? GROUP BY Data, IDReparto ORDER BY Data DESC"
                              : L"SELECT IDReparto FROM ReordMag WHERE Entrata <> 0 AND IDMagazzino = ? AND IDArticolo = ? "
                                L"AND IDVariante = ? GROUP BY Data, IDReparto ORDER BY Data ASC",
                         {row.idMagazzino, row.idArticolo, row.idVariante}, out);
}

HRESULT RemoveUnplacedRow(db::CSession& session, bool invoice, LONG idRow)
{
    return db::RunInSavepoint(session, [&] {
        HRESULT hr = shvw::ExecuteBound(session, L"DELETE FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ?",
                                        {idRow, LONG(invoice ? 0 : 1)});
        // AssMov marks an invoice row with 2 and a delivery-note row with 1, while ReordMag uses 0
        // and 1. Each step runs only if the one before returned S_OK, and the row itself goes
        // last.
        if (hr == S_OK)
            hr = shvw::ExecuteBound(session, L"DELETE FROM AssMov WHERE TipoA = ? AND IDA = ?",
                                    {LONG(invoice ? 2 : 1), idRow});
        if (hr == S_OK)
            hr = shvw::ExecuteBound(session,
                                    invoice ? L"DELETE FROM SottoFatture WHERE IDSottoFattura = ?"
                                            : L"DELETE FROM SottoBolle WHERE IDSottoBolla = ?",
                                    {idRow});
        return hr;
    });
}

} // namespace docpages
