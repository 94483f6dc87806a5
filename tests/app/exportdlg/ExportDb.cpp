/*
 * Builds a throwaway database for the export dialog tests, on either SQLite or PostgreSQL, and
 * fills it with a small fixed set of rows. The constructor does the whole setup in order: storage,
 * connection, helpers, schema. It reports trouble through m_error and returns early instead of
 * throwing on a failed step, so m_error has to be looked at before the session is used.
 * AddStandardRows is a separate step that needs the schema in place.
 */
#include "ExportDb.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"

namespace exportdlgtest {

// Only the member for the chosen engine is set; both stay null when no cluster is available.
struct ExportDb::State {
    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
};

ExportDb::ExportDb(db::Engine engine) : m_state(std::make_unique<State>()), m_engine(engine)
{
    std::wstring connection;
    if (engine == db::Engine::SQLite) {
        m_state->dir = std::make_unique<testenv::TempDir>("exportdb");
        const auto file = m_state->dir->path() / "Brivolta.mdb";
        // An empty file is a valid, empty SQLite database.
        testenv::WriteFile(file, "");
        connection = db::JetConnectionString(db::FromUtf8(file.string()));
    } else {
        if (testenv::PgConnInfo().empty()) {
            m_error = "no PostgreSQL cluster";
            return;
        }
        m_state->pg = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        connection = db::ServerConnectionString(db::FromUtf8(m_state->pg->name()), db::FromUtf8(s.host + "," + s.port),
                                                db::FromUtf8(s.user), db::FromUtf8(s.password));
    }
    // The session is opened only if the data source was, since || stops at the first failure.
    if (m_dataSource.OpenFromInitializationString(connection.c_str()) != S_OK || m_session.Open(m_dataSource) != S_OK) {
        m_error = "cannot open the database";
        return;
    }
    if (engine == db::Engine::PostgreSQL && db::InstallPgHelpers(*m_session.GetConnection()) != S_OK) {
        m_error = "cannot install the helpers";
        return;
    }
    // Stops at the first statement that fails and keeps its text in m_error.
    for (const std::string& sql : schema::CreateSchemaSql(engine)) {
        if (!Exec(sql)) {
            m_error = "failed: " + sql;
            return;
        }
    }
}

// Closes the connection before m_state, destroyed after this body, lets go of the folder or
// scratch database under it.
ExportDb::~ExportDb()
{
    m_session.Close();
    m_dataSource.Close();
}

bool ExportDb::Exec(const std::string& sql)
{
    return m_session.Execute(db::FromUtf8(sql).c_str()) == S_OK;
}

// Rows that others refer to go in first, and && stops at the first failure. Plant 1 gets visits 10
// and 12, plant 2 gets visit 11 and two burners; only visit 10 names a maintainer, and visit 11
// has no Totale. Doubled quotes store one, so Sant''Angelo becomes Sant'Angelo.
bool ExportDb::AddStandardRows()
{
    const std::string longNote(300, 'n');
    return Exec("INSERT INTO Impianti (IDImpianto, NomeTit, RagSocOcc, ComuneOcc, Potenza, AnniVer, CatImp, "
                "Occupante, DataInstallazione, Note, Matricola, Modello) VALUES (1, 'Niccolò Œ', "
                "'Èlite & <Soci> \"A\" ''B''', 'Sant''Angelo', 24.5, 2, 0, 1, '2020-03-05 00:00:00', '" +
                longNote + "', 'M1', 'Alfa')") &&
           Exec("INSERT INTO Impianti (IDImpianto, RagSocTit, ComuneOcc, Potenza, AnniVer, CatImp, Occupante) "
                "VALUES (2, 'Nord S.r.l.', 'Milano', 120, 1, 1, 0)") &&
           Exec("INSERT INTO Bruciatori (IDBruciatore, IDImpianto, Matricola) VALUES (1, 2, 'B-1')") &&
           Exec("INSERT INTO Bruciatori (IDBruciatore, IDImpianto, Matricola) VALUES (2, 2, 'B-2')") &&
           Exec("INSERT INTO Manutentori (IDManutentore, Nome, Cognome) VALUES (1, 'Ugo', 'Neri')") &&
           Exec("INSERT INTO Interventi (IDIntervento, IDImpianto, DataIntervento, Totale, Pulizia, Controllo, "
                "Esportato, IDManutentore) VALUES (10, 1, '2026-12-14 00:00:00', 1234.5, 1, 0, 0, 1)") &&
           Exec("INSERT INTO Interventi (IDIntervento, IDImpianto, DataIntervento, Pulizia, Controllo, Esportato) "
                "VALUES (11, 2, '2026-12-15 00:00:00', 0, 1, 0)") &&
           Exec("INSERT INTO Interventi (IDIntervento, IDImpianto, DataIntervento, Totale, Pulizia, Controllo, "
                "Esportato) VALUES (12, 1, '2026-12-16 00:00:00', 7, 0, 0, 0)");
}

} // namespace exportdlgtest
