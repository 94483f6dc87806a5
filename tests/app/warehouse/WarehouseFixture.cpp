/*
 * Fills and reads the article tables of a test database through SQL on the session's connection,
 * so a test can set up rows and check what the database holds afterwards. The factories open the
 * engine; the insert helpers then return generated keys, which the movement and read helpers take
 * as article ids. Each helper prepares its own statement and binds parameters from 1, while result
 * columns count from 0. Failed writes are reported as gtest failures, whereas the readers return
 * marker values for the test to compare.
 */
#include "WarehouseFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace warehousetest {

std::unique_ptr<WarehouseDb> WarehouseDb::Sqlite()
{
    auto d = std::make_unique<WarehouseDb>();
    d->OpenSqlite("warehouse");
    return d;
}

std::unique_ptr<WarehouseDb> WarehouseDb::Postgres()
{
    auto d = std::make_unique<WarehouseDb>();
    d->OpenPostgres();
    return d;
}

namespace {

void BindText(db::Statement& st, int i, const std::optional<std::string>& v)
{
    v ? st.BindText(i, *v) : st.BindNull(i);
}

void BindReal(db::Statement& st, int i, const std::optional<double>& v)
{
    v ? st.BindDouble(i, *v) : st.BindNull(i);
}

} // namespace

long WarehouseDb::AddUnit(const std::string& sigla)
{
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(session.GetConnection()->Prepare("INSERT INTO UnMis (Sigla) VALUES (?)", st), S_OK);
    st->BindText(1, sigla);
    EXPECT_EQ(st->Execute(), S_OK);
    std::int64_t key = 0;
    // The key is read on the connection that ran the insert, right after it; the result stays 0 if
    // the call doesn't set it.
    session.GetConnection()->LastInsertedKey("UnMis", "IDUM", key);
    return static_cast<long>(key);
}

std::vector<long> WarehouseDb::Add(const std::vector<Article>& articles)
{
    std::vector<long> keys;
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(session.GetConnection()->Prepare(
                  "INSERT INTO Articoli (Codice, Descrizione, IDUM, ScortaMin, Prezzo, Marca, Fornitore, Giacenza, Foto) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  st),
              S_OK);
    db::Connection& conn = *session.GetConnection();
    // Starts a transaction only when the caller has none open, so a long list is committed once.
    // Inside a caller's transaction, the commit stays with the caller.
    const bool own = !conn.InTransaction() && SUCCEEDED(conn.BeginTransaction(db::Isolation::Default));
    for (const Article& a : articles) {
        // The statement is reused for every article, so all nine parameters are bound on each
        // pass, nulls included; otherwise a value could carry over from the previous row.
        BindText(*st, 1, a.codice);
        BindText(*st, 2, a.descrizione);
        a.idum ? st->BindInt(3, *a.idum) : st->BindNull(3);
        BindReal(*st, 4, a.scortaMin);
        // Currency is bound as an integer count of ten-thousandths: a price of 12.5 becomes
        // 125000. Rounding absorbs the binary error of the double.
        a.prezzo ? st->BindCurrency(5, std::llround(*a.prezzo * 10000)) : st->BindNull(5);
        BindText(*st, 6, a.marca);
        BindText(*st, 7, a.fornitore);
        BindReal(*st, 8, a.giacenza);
        a.foto.empty() ? st->BindNull(9) : st->BindBytes(9, a.foto.data(), a.foto.size());
        EXPECT_EQ(st->Execute(), S_OK);
        std::int64_t key = 0;
        conn.LastInsertedKey("Articoli", "IDArticolo", key);
        keys.push_back(static_cast<long>(key));
    }
    if (own)
        conn.Commit();
    return keys;
}

void WarehouseDb::Load(long article, double qt, long idum)
{
    std::unique_ptr<db::Statement> st;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(session.GetConnection()->Prepare("INSERT INTO SottoCarichi (IDCarico, IDUM, IDArticolo, Qt) VALUES (1, ?, ?, ?)", st),
              S_OK);
    st->BindInt(1, idum);
    st->BindInt(2, article);
    st->BindDouble(3, qt);
    EXPECT_EQ(st->Execute(), S_OK);
}

void WarehouseDb::Unload(long article, double qt, long idum)
{
    std::unique_ptr<db::Statement> st;
    ASSERT_EQ(session.GetConnection()->Prepare("INSERT INTO Scarichi (IDIntervento, IDUM, IDArticolo, Qt) VALUES (1, ?, ?, ?)", st),
              S_OK);
    // With the default idum, the unit is stored as 0, not as null.
    st->BindInt(1, idum);
    st->BindInt(2, article);
    st->BindDouble(3, qt);
    EXPECT_EQ(st->Execute(), S_OK);
}

Stock WarehouseDb::StockOf(long article)
{
    std::unique_ptr<db::Statement> st;
    // Keeps -1 in all four fields if the query fails or the article doesn't exist.
    Stock s;
    if (FAILED(session.GetConnection()->Prepare(
            "SELECT Carichi, Scarichi, Giacenza, Riordino FROM Articoli WHERE IDArticolo = ?", st)))
        return s;
    st->BindInt(1, article);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return s;
    // A null column becomes -999, which tells it apart from a real 0 and from the -1 of a missing
    // row.
    auto value = [&](int col) { return st->IsNull(col) ? -999.0 : st->GetDouble(col); };
    return {value(0), value(1), value(2), value(3)};
}

std::vector<unsigned char> WarehouseDb::FotoOf(long article)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare("SELECT Foto FROM Articoli WHERE IDArticolo = ?", st)))
        return {};
    st->BindInt(1, article);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK || st->IsNull(0))
        return {};
    const auto bytes = st->GetBytes(0);
    return {bytes.begin(), bytes.end()};
}

std::string WarehouseDb::TextOf(long article, const std::string& column)
{
    std::unique_ptr<db::Statement> st;
    // A placeholder can stand only for a value, so the column name is joined into the SQL text.
    if (FAILED(session.GetConnection()->Prepare("SELECT " + column + " FROM Articoli WHERE IDArticolo = ?", st)))
        return "<error>";
    st->BindInt(1, article);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return "<none>";
    return st->IsNull(0) ? std::string("<null>") : std::string(st->GetText(0));
}

} // namespace warehousetest
