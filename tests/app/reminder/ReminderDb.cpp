/*
 * Builds a fresh main database on either engine and fills it with plants and visits for the
 * reminder's tests. Each factory first makes the storage and the connection string, then Create
 * opens the source and session and lays out the current schema. The inserts go through that
 * session, while the stored string lets a test open further connections to the same data. A plant
 * must be added before its visits, which refer to it by the returned key.
 */
#include "ReminderDb.h"

#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "db/PgProvider.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <fstream>

namespace remindertest {

std::unique_ptr<ReminderDb> ReminderDb::Sqlite()
{
    auto d = std::make_unique<ReminderDb>();
    d->m_dir = std::make_unique<testenv::TempDir>("reminder");
    d->file = (d->m_dir->path() / "Brivolta.mdb").string();
    // SQLite accepts a file of zero length as an empty database, so the open in Create finds an
    // existing file.
    std::ofstream(d->file).close();
    d->connection = db::JetConnectionString(db::FromUtf8(d->file));
    d->Create();
    return d;
}

std::unique_ptr<ReminderDb> ReminderDb::Postgres()
{
    auto d = std::make_unique<ReminderDb>();
    d->m_pg = std::make_unique<testenv::ScratchPgDatabase>();
    const testenv::PgServer s = testenv::PgServerInfo();
    d->connection = db::ServerConnectionString(db::FromUtf8(d->m_pg->name()), db::FromUtf8(s.host + "," + s.port),
                                               db::FromUtf8(s.user), db::FromUtf8(s.password));
    d->Create();
    return d;
}

// A failed ASSERT returns from this function only, which is why it is void. The factories still
// return the object, with the failure recorded.
void ReminderDb::Create()
{
    ASSERT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    if (session.GetConnection()->engine() == db::Engine::PostgreSQL) {
        ASSERT_EQ(db::InstallPgHelpers(*session.GetConnection()), S_OK);
    }
    ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
}

namespace {

DBTIMESTAMP Stamp(Day d, int hour = 0)
{
    DBTIMESTAMP t;
    t.year = static_cast<std::int16_t>(d.year);
    t.month = static_cast<std::uint16_t>(d.month);
    t.day = static_cast<std::uint16_t>(d.day);
    t.hour = static_cast<std::uint16_t>(hour);
    return t;
}

} // namespace

// Absent values are bound as nulls, so a test can tell "no interval" from an interval. Returns 0
// when the insert cannot be prepared.
long AddPlant(const db::CSession& session, std::optional<long> anniVer, std::optional<Day> dataFumi, int tipoImp,
              const std::string& cognome)
{
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(session.GetConnection()->Prepare(
                  "INSERT INTO Impianti (AnniVer, DataFumi, TipoImp, CognomeOcc, NomeOcc) VALUES (?, ?, ?, ?, ?)", st),
              S_OK);
    if (!st)
        return 0;
    anniVer ? st->BindInt(1, *anniVer) : st->BindNull(1);
    dataFumi ? st->BindDate(2, Stamp(*dataFumi)) : st->BindNull(2);
    st->BindInt(3, tipoImp);
    st->BindText(4, cognome);
    st->BindText(5, "Mario");
    EXPECT_EQ(st->Execute(), S_OK);
    std::int64_t key = 0;
    // Must be asked on the connection that ran the insert, before another insert follows.
    session.GetConnection()->LastInsertedKey("Impianti", "IDImpianto", key);
    return static_cast<long>(key);
}

void AddVisit(const db::CSession& session, long plant, Day day, bool pulizia, bool controllo, bool pagato, int hour)
{
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(session.GetConnection()->Prepare(
                  "INSERT INTO Interventi (IDImpianto, DataIntervento, Pulizia, Controllo, Pagato) VALUES (?, ?, ?, ?, ?)",
                  st),
              S_OK);
    // The EXPECT above records a failure but does not stop, so the null statement has to be caught
    // here.
    if (!st)
        return;
    st->BindInt(1, plant);
    st->BindDate(2, Stamp(day, hour));
    st->BindInt(3, pulizia ? 1 : 0);
    st->BindInt(4, controllo ? 1 : 0);
    st->BindInt(5, pagato ? 1 : 0);
    EXPECT_EQ(st->Execute(), S_OK);
}

// Reports failure by its result alone; the calling test decides whether to stop.
bool ReminderDb::Exec(const std::string& sql)
{
    return SUCCEEDED(session.GetConnection()->Execute(sql));
}

} // namespace remindertest
