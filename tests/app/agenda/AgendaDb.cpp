/*
 * Gives the agenda tests a database of their own on either engine and fills it with rows through
 * plain SQL. Open has to succeed first: it creates the storage, connects the session and, on
 * PostgreSQL, builds the schema. The Add functions then compose INSERT statements, quoting text
 * through Literal, and send them through Exec.
 */
#include "AgendaDb.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace agendatest {

// Open fills only the member its engine needs; the other stays null.
struct AgendaDb::State {
    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
};

// Builds an SQL text literal by doubling each single quote: L'Aquila becomes 'L''Aquila'. A null
// pointer gives the keyword NULL, while an empty string gives '', so the two stay distinct in a
// row.
std::string Literal(const char* text)
{
    if (!text)
        return "NULL";
    std::string quoted = "'";
    for (const char* c = text; *c; ++c) {
        quoted += *c;
        if (*c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

bool AgendaDb::Open(db::Engine engine, std::string& error)
{
    m_engine = engine;
    m_state = std::make_shared<State>();
    std::wstring connection;
    if (engine == db::Engine::SQLite) {
        m_state->dir = std::make_unique<testenv::TempDir>("agenda");
        const auto file = m_state->dir->path() / "Brivolta.mdb";
        // Tests write to this copy, so the database in the build tree keeps its content.
        std::filesystem::copy_file(testenv::BinaryDir() / "share" / "brivolta" / "Database" / "Brivolta.mdb", file);
        m_file = file.string();
        connection = db::JetConnectionString(db::FromUtf8(file.string()));
    } else {
        if (testenv::PgConnInfo().empty()) {
            error = "BRIVOLTA_TEST_PG is not set: run the tests with scripts/test.sh";
            return false;
        }
        m_state->pg = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        // Host and port travel as one value joined by a comma, such as localhost,5432.
        connection = db::ServerConnectionString(db::FromUtf8(m_state->pg->name()), db::FromUtf8(s.host + "," + s.port),
                                                db::FromUtf8(s.user), db::FromUtf8(s.password));
    }
    m_connection = connection;
    if (m_dataSource.OpenFromInitializationString(connection.c_str()) != S_OK || m_session.Open(m_dataSource) != S_OK) {
        error = "the database does not open";
        return false;
    }
    // The copied SQLite file is used as it comes. For PostgreSQL the helpers go in first, and the
    // tables are attempted only if that worked.
    if (engine == db::Engine::PostgreSQL &&
        (db::InstallPgHelpers(*m_session.GetConnection()) != S_OK ||
         records::CreateTables(m_session, schema::MainSchema(), schema::kCurrentVersion) != S_OK)) {
        error = "the schema was not created";
        return false;
    }
    return true;
}

// The session closes before its data source, and the storage behind both is released last.
AgendaDb::~AgendaDb()
{
    m_session.Close();
    m_dataSource.Close();
    m_state.reset();
}

// A failing statement marks the test as failed and prints its SQL, but the test carries on.
void AgendaDb::Exec(const std::string& sql)
{
    const std::wstring text = db::FromUtf8(sql);
    EXPECT_EQ(m_session.Execute(text.c_str()), S_OK) << sql;
}

// anniVer enters the statement unquoted, so it must already be valid SQL, such as 2 or NULL; the
// text fields may be null.
void AgendaDb::AddPlant(const Plant& p)
{
    Exec("INSERT INTO Impianti (IDImpianto, AnniVer, RagSocOcc, NomeOcc, CognomeOcc, RagSocTit, NomeTit, CognomeTit, "
         "Costruttore, Caldaia, Matricola) VALUES (" +
         std::to_string(p.id) + ", " + p.anniVer + ", " + Literal(p.ragSocOcc) + ", " + Literal(p.nomeOcc) + ", " +
         Literal(p.cognomeOcc) + ", " + Literal(p.ragSocTit) + ", " + Literal(p.nomeTit) + ", " +
         Literal(p.cognomeTit) + ", " + Literal(p.costruttore) + ", " + Literal(p.caldaia) + ", " +
         Literal(p.matricola) + ")");
}

// Takes the day alone, since midnight is appended here.
void AgendaDb::AddVisit(long plant, const std::string& date, int pulizia, int controllo)
{
    Exec("INSERT INTO Interventi (IDImpianto, DataIntervento, Pulizia, Controllo) VALUES (" + std::to_string(plant) +
         ", '" + date + " 00:00:00', " + std::to_string(pulizia) + ", " + std::to_string(controllo) + ")");
}

// Unlike AddVisit, start and end are stored exactly as given, time included. An empty description
// becomes NULL, whereas an empty subject stays an empty text.
void AgendaDb::AddAppointment(long id, const std::string& start, const std::string& end, const std::string& subject,
                              int tipo, const std::string& description)
{
    Exec("INSERT INTO Appuntamenti (IDAppuntamento, DataInit, DataEnd, Oggetto, Descrizione, Chiuso, Tipo, IDCliente) "
         "VALUES (" +
         std::to_string(id) + ", '" + start + "', '" + end + "', " + Literal(subject.c_str()) + ", " +
         (description.empty() ? std::string("NULL") : Literal(description.c_str())) + ", 0, " + std::to_string(tipo) +
         ", 0)");
}

} // namespace agendatest
