/*
 * Opens small plants databases for tests, fills them with rows and reads single values back. Each
 * factory makes a PlantsDb and then opens it on one engine, so the session is ready before a
 * caller inserts or queries. Inserts report a failed statement as a test failure, while the two
 * readers return a marker value and leave the judgement to the caller.
 */
#include "PlantsFixture.h"

#include <gtest/gtest.h>

namespace plantstest {

std::unique_ptr<PlantsDb> PlantsDb::Sqlite()
{
    auto d = std::make_unique<PlantsDb>();
    d->OpenSqlite("plants");
    return d;
}

std::unique_ptr<PlantsDb> PlantsDb::Postgres()
{
    auto d = std::make_unique<PlantsDb>();
    d->OpenPostgres();
    return d;
}

std::unique_ptr<PlantsDb> PlantsDb::OnServer(const std::wstring& connection)
{
    auto d = std::make_unique<PlantsDb>();
    d->OpenServer(connection);
    return d;
}

namespace {

// An unset optional becomes NULL, but a set empty string is bound as empty text. Callers that want
// an empty field stored as null must pass nullopt, as Add does for nome, cognome and note.
void BindText(db::Statement& st, int i, const std::optional<std::string>& v)
{
    if (v)
        st.BindText(i, *v);
    else
        st.BindNull(i);
}

} // namespace

std::vector<long> PlantsDb::Add(const std::vector<Plant>& plants)
{
    std::vector<long> keys;
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(session.GetConnection()->Prepare(
                  "INSERT INTO Impianti (NomeTit, CognomeTit, TipoIndTit, IndirizzoTit, NumCivTit, ComuneTit, "
                  "DataInstallazione, Potenza, CatImp, TipoImp, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  st),
              S_OK);
    db::Connection& conn = *session.GetConnection();
    // Joins a transaction the caller already has open and leaves the commit to them; otherwise it
    // opens its own and commits the batch once. If the begin fails, own is false and the rows are
    // still inserted.
    const bool own = !conn.InTransaction() && SUCCEEDED(conn.BeginTransaction(db::Isolation::Default));
    for (const Plant& p : plants) {
        BindText(*st, 1, p.nome.empty() ? std::nullopt : std::optional(p.nome));
        BindText(*st, 2, p.cognome.empty() ? std::nullopt : std::optional(p.cognome));
        BindText(*st, 3, p.tipoInd);
        BindText(*st, 4, p.indirizzo);
        BindText(*st, 5, p.numCiv);
        BindText(*st, 6, p.comune);
        if (p.installed) {
            DBTIMESTAMP t;
            t.year = static_cast<std::int16_t>(p.installed->year);
            t.month = static_cast<std::uint16_t>(p.installed->month);
            t.day = static_cast<std::uint16_t>(p.installed->day);
            st->BindDate(7, t);
        } else {
            st->BindNull(7);
        }
        p.potenza ? st->BindDouble(8, *p.potenza) : st->BindNull(8);
        p.catImp ? st->BindInt(9, *p.catImp) : st->BindNull(9);
        st->BindInt(10, p.tipoImp);
        BindText(*st, 11, p.note.empty() ? std::nullopt : std::optional(p.note));
        EXPECT_EQ(st->Execute(), S_OK);
        std::int64_t key = 0;
        // Read right after its own insert, before the next one, so that keys[i] belongs to
        // plants[i].
        session.GetConnection()->LastInsertedKey("Impianti", "IDImpianto", key);
        keys.push_back(static_cast<long>(key));
    }
    if (own)
        conn.Commit();
    return keys;
}

void PlantsDb::AddBurners(const std::vector<Burner>& burners)
{
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(session.GetConnection()->Prepare(
                  "INSERT INTO Bruciatori (IDImpianto, Matricola, Costruttore, Modello) VALUES (?, ?, ?, ?)", st),
              S_OK);
    for (const Burner& b : burners) {
        st->BindInt(1, b.plant);
        BindText(*st, 2, b.matricola);
        BindText(*st, 3, b.costruttore);
        BindText(*st, 4, b.modello);
        EXPECT_EQ(st->Execute(), S_OK);
    }
}

long PlantsDb::CountRows(const std::string& table)
{
    std::unique_ptr<db::Statement> st;
    // A table name cannot be a bound parameter, so it is joined into the text. Failure gives -1,
    // since 0 is a true count.
    if (FAILED(session.GetConnection()->Prepare("SELECT COUNT(*) FROM " + table, st)) || FAILED(st->Execute()) ||
        st->MoveNext() != S_OK)
        return -1;
    return static_cast<long>(st->GetInt(0));
}

std::string PlantsDb::NoteOf(long plant)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare("SELECT Note FROM Impianti WHERE IDImpianto = ?", st)))
        return "<error>";
    st->BindInt(1, plant);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return "<none>";
    return st->IsNull(0) ? std::string() : std::string(st->GetText(0));
}

} // namespace plantstest
