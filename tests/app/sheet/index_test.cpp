// The indexes of the current schema made on a database that lacks them, and made unique on one
// that holds them plain.
#include "core/records/InterventiFSet.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "core/schema/SchemaIndexes.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include "DbFixture.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "PgLocks.h"
#include "PgTest.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty file database in the folder, open on the session.
void OpenNewFile(const testenv::TempDir& dir, db::CDataSource& source, db::CSession& session)
{
    const std::string file = (dir / "Brivolta.mdb").string();
    testenv::WriteFile(file, "");
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
}

// The names of a table's indexes.
std::vector<std::string> IndexNames(db::CSession& session, const wchar_t* table)
{
    std::vector<db::SchemaIndex> indexes;
    EXPECT_EQ(session.GetIndexes(table, indexes), S_OK);
    std::vector<std::string> out;
    for (const auto& index : indexes)
        out.push_back(wxString(index.name).Lower().utf8_string());
    return out;
}

long CountOf(const std::vector<std::string>& names, const char* lowerName)
{
    return static_cast<long>(std::count(names.begin(), names.end(), lowerName));
}

} // namespace

TEST(SchemaIndexes, AMissingIndexIsCreatedAndTheOthersAreLeftAlone)
{
    testenv::TempDir dir("indexes");
    db::CDataSource source;
    db::CSession session;
    schema::RemovedRepeats removed{(dir / "utente").string(), {}, {}, {}};
    OpenNewFile(dir, source, session);
    for (const std::string& sql : schema::CreateSchemaSql(db::Engine::SQLite))
        ASSERT_EQ(session.Execute(db::FromUtf8(sql).c_str()), S_OK);
    ASSERT_EQ(session.Execute(L"DROP INDEX Interventi_DataIntervento"), S_OK);
    const auto before = IndexNames(session, L"Interventi");
    EXPECT_EQ(CountOf(before, "interventi_dataintervento"), 0);
    EXPECT_TRUE(schema::CreateMissingIndexes(session, removed));
    const auto after = IndexNames(session, L"Interventi");
    EXPECT_EQ(CountOf(after, "interventi_dataintervento"), 1);
    EXPECT_EQ(after.size(), before.size() + 1);
    // Nothing is left to make the second time.
    EXPECT_TRUE(schema::CreateMissingIndexes(session, removed));
    EXPECT_EQ(IndexNames(session, L"Interventi"), after);
}

// The plants list's first order is read from an index on either engine: it comes with the
// tables and comes back when missing.
TEST(SchemaIndexes, EveryDatabaseGetsThePlantsListIndex)
{
    {
        testenv::TempDir dir("indexes");
        db::CDataSource source;
        db::CSession session;
        schema::RemovedRepeats removed{(dir / "utente").string(), {}, {}, {}};
        OpenNewFile(dir, source, session);
        ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
        EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
        ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit"), S_OK);
        EXPECT_TRUE(schema::CreateMissingIndexes(session, removed));
        EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
    }
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    testenv::TempDir folder("indexes");
    schema::RemovedRepeats removed{folder.path().string(), {}, {}, {}};
    const testenv::PgServer s = testenv::PgServerInfo();
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(
                  db::ServerConnectionString(db::FromUtf8(scratch.name()), db::FromUtf8(s.host + "," + s.port),
                                             db::FromUtf8(s.user), db::FromUtf8(s.password))
                      .c_str()),
              S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    ASSERT_EQ(db::InstallPgHelpers(*session.GetConnection()), S_OK);
    ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
    ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit"), S_OK);
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 0);
    EXPECT_TRUE(schema::CreateMissingIndexes(session, removed));
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
}

namespace {

// The indexes of the lists' orders by texts (on the server only) the database open on the
// session has, lowered and sorted.
std::vector<std::string> TextOrderIndexes(db::CSession& session)
{
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(session.GetConnection()->Prepare("SELECT indexname FROM pg_indexes WHERE indexname IN "
                                               "('impianti_nometit_testo', 'articoli_codice_testo') ORDER BY 1",
                                               st),
              S_OK);
    std::vector<std::string> out;
    if (st && SUCCEEDED(st->Execute()))
        while (st->MoveNext() == S_OK)
            out.emplace_back(st->GetText(0));
    return out;
}

} // namespace

// On the server the plants list's and the spare-parts list's first orders are read from
// indexes of their texts lowered: they come with the tables and at an opening of a database
// made without them. One present is not made again, so an opening never waits for another
// workstation writing its table.
TEST(SchemaIndexes, ServerDatabasesGetTheListsTextOrderIndexes)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    testenv::TempDir folder("indexes");
    schema::RemovedRepeats removed{folder.path().string(), {}, {}, {}};
    const testenv::PgServer s = testenv::PgServerInfo();
    const std::wstring connection =
        db::ServerConnectionString(db::FromUtf8(scratch.name()), db::FromUtf8(s.host + "," + s.port),
                                   db::FromUtf8(s.user), db::FromUtf8(s.password));
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    ASSERT_EQ(db::InstallPgHelpers(*session.GetConnection()), S_OK);
    ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
    const std::vector<std::string> both{"articoli_codice_testo", "impianti_nometit_testo"};
    EXPECT_EQ(TextOrderIndexes(session), both);
    ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit_Testo"), S_OK);
    ASSERT_EQ(session.Execute(L"DROP INDEX Articoli_Codice_Testo"), S_OK);
    EXPECT_TRUE(TextOrderIndexes(session).empty());
    EXPECT_TRUE(schema::CreateMissingIndexes(session, removed));
    EXPECT_EQ(TextOrderIndexes(session), both);

    // Another workstation's sheet writes both tables, not yet committed: an opening that asked
    // for the indexes again would wait for it, here until the server's bound.
    db::CDataSource otherSource;
    db::CSession other;
    ASSERT_EQ(otherSource.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(other.Open(otherSource), S_OK);
    ASSERT_EQ(other.Execute(L"INSERT INTO Articoli (Codice) VALUES ('A1')"), S_OK);
    ASSERT_EQ(other.Execute(L"INSERT INTO Impianti (NomeTit, TipoImp) VALUES ('Anna', 0)"), S_OK);
    ASSERT_EQ(other.StartTransaction(), S_OK);
    ASSERT_EQ(other.Execute(L"UPDATE Articoli SET Descrizione = 'in corso'"), S_OK);
    ASSERT_EQ(other.Execute(L"UPDATE Impianti SET CognomeTit = 'in corso'"), S_OK);
    ASSERT_EQ(session.Execute(L"SET lock_timeout = '3s'"), S_OK);
    EXPECT_TRUE(schema::CreateExpressionIndexes(session, schema::MainSchema()));
    EXPECT_EQ(TextOrderIndexes(session), both);
    EXPECT_EQ(other.Commit(), S_OK);
}

// The server's own upkeep (its autovacuum, which comes on its own after rows were removed) holds
// the documentation table as the database opens: it is no workstation writing, and the server
// stops it for whoever waits for the table, so the opening makes the index unique all the same.
// Slowed down here so that it holds the table for longer than the test.
TEST(SchemaIndexes, TheServersUpkeepOfTheTableDoesNotKeepTheOpeningFromMakingTheIndexUnique)
{
    REQUIRE_PG();
    testenv::OwnServer server(db::Engine::PostgreSQL);
    ASSERT_TRUE(server.IsRunning());
    const std::wstring connection = server.CreateDatabase("upkeep");
    ASSERT_FALSE(connection.empty());
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    ASSERT_EQ(db::InstallPgHelpers(*session.GetConnection()), S_OK);
    auto exec = [&](const std::wstring& sql) {
        ASSERT_EQ(session.Execute(sql.c_str()), S_OK)
            << db::ToUtf8(sql) << ": "
            << (session.GetErrorRecords().empty() ? "" : session.GetErrorRecords()[0].message);
    };
    for (const std::string& sql :
         schema::CreateSchemaSql(db::Engine::PostgreSQL, schema::SchemaAt(schema::kCurrentVersion),
                                 schema::kCurrentVersion))
        exec(db::FromUtf8(sql));
    exec(L"ALTER TABLE InterventiF SET (autovacuum_vacuum_threshold = 0, autovacuum_vacuum_scale_factor = 0, "
         L"autovacuum_vacuum_cost_delay = 100, autovacuum_vacuum_cost_limit = 1)");
    exec(L"INSERT INTO Impianti (RagSocTit) VALUES ('Condominio Aurora')");
    exec(L"INSERT INTO Interventi (IDImpianto, NumeroDocumento, DataIntervento) VALUES (1, '7', '2024-03-01 "
         L"00:00:00')");
    exec(L"INSERT INTO InterventiF (IDIntervento, NoteLibCentrale) VALUES (1, 'prima'), (1, 'seconda')");
    exec(L"INSERT INTO InterventiF (IDIntervento, NoteLibCentrale) SELECT n, 'altra visita' FROM "
         L"generate_series(2, 40001) AS n");
    exec(L"DELETE FROM InterventiF WHERE IDIntervento > 1 AND IDIntervento % 2 = 0");
    testenv::TempDir folder("utente");
    schema::RemovedRepeats removed{folder.path().string(), "upkeep", {}, {}};

    // An analyze run by hand, in a transaction still open: the server does not stop it, and the
    // opening, past its bound, leaves the table as it was for the next one.
    {
        db::CDataSource otherSource;
        db::CSession other;
        ASSERT_EQ(otherSource.OpenFromInitializationString(connection.c_str()), S_OK);
        ASSERT_EQ(other.Open(otherSource), S_OK);
        ASSERT_EQ(other.StartTransaction(), S_OK);
        ASSERT_EQ(other.Execute(L"ANALYZE InterventiF"), S_OK);
        EXPECT_FALSE(schema::CreateMissingIndexes(session, removed));
        EXPECT_FALSE(session.IsTransactionActive());
        EXPECT_EQ(testenv::ServerScalar(session, "SELECT COUNT(*) FROM InterventiF"), 20002);
        EXPECT_TRUE(removed.visits.empty());
        EXPECT_FALSE(fs::exists(folder / "Documentazione tecnica tolta.txt"));
        EXPECT_EQ(other.Commit(), S_OK);
    }

    exec(L"ALTER SYSTEM SET autovacuum_naptime = 1");
    ASSERT_EQ(testenv::ServerScalar(session, "SELECT CAST(pg_reload_conf() AS INTEGER)"), 1);
    const std::string upkeepHolds =
        "SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.relation = "
        "'interventif'::regclass AND l.granted AND a.backend_type = 'autovacuum worker'";
    for (int tries = 0; tries < 1200 && testenv::ServerScalar(session, upkeepHolds) < 1; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(testenv::ServerScalar(session, upkeepHolds), 1);

    EXPECT_TRUE(schema::CreateMissingIndexes(session, removed));
    EXPECT_FALSE(session.IsTransactionActive());
    EXPECT_EQ(testenv::ServerScalar(session, "SELECT CAST(indisunique AS INTEGER) FROM pg_index WHERE indexrelid = "
                                             "'interventif_idintervento'::regclass"),
              1);
    EXPECT_EQ(testenv::ServerScalar(session, "SELECT COUNT(*) FROM InterventiF WHERE IDIntervento = 1"), 1);
    EXPECT_EQ(testenv::ServerScalar(session, "SELECT COUNT(*) FROM InterventiF"), 20001);
    EXPECT_EQ(removed.visits.size(), 1u);
    EXPECT_NE(testenv::ReadFile(folder / "Documentazione tecnica tolta.txt").find("[NoteLibCentrale]: seconda\n"),
              std::string::npos);
}

namespace {

class UniqueOnOpening : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        dbtest::DbEngineTest::SetUp();
        removed.folder = folder.path().string();
        removed.database = "archivio di prova";
    }

    // The tables as the previous version made them: a visit's documentation rows under a plain
    // index; two plants, each with a visit.
    void MakeTables()
    {
        const auto layout = schema::SchemaAt(schema::kCurrentVersion);
        if (GetParam() == db::Engine::SQLite) {
            ASSERT_EQ(records::CreateTables(m_session, layout, schema::kCurrentVersion), S_OK);
        } else {
            for (const std::string& sql : schema::CreateSchemaSql(GetParam(), layout, schema::kCurrentVersion))
                Exec(db::FromUtf8(sql).c_str());
        }
        ASSERT_FALSE(Unique());
        Exec(L"INSERT INTO Impianti (RagSocTit, TipoIndTit, IndirizzoTit, NumCivTit, ComuneTit) VALUES ('Condominio "
             L"Aurora', 'Via', 'Roma', '3', 'Milano')");
        Exec(L"INSERT INTO Impianti (CognomeTit, NomeTit, ComuneTit) VALUES ('Rossi', 'Mario', 'Lodi')");
        Exec(L"INSERT INTO Interventi (IDImpianto, NumeroDocumento, DataIntervento) VALUES (1, '12', '2024-05-03 "
             L"00:00:00')");
        Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento) VALUES (2, '2025-01-20 00:00:00')");
    }

    void AddDocumentation(std::initializer_list<const wchar_t*> rows)
    {
        for (const wchar_t* values : rows)
            Exec((std::wstring(L"INSERT INTO InterventiF (IDIntervento, LibCentrale, NoteLibCentrale) VALUES (") +
                  values + L")")
                     .c_str());
    }

    // The rows of InterventiF as "key|visit|booklet|note", by key.
    std::vector<std::string> Documentation()
    {
        db::CCommand<db::CDynamicAccessor> q;
        std::vector<std::string> rows;
        EXPECT_EQ(q.Open(m_session, L"SELECT IDInterventoF, IDIntervento, LibCentrale, NoteLibCentrale FROM "
                                    L"InterventiF ORDER BY IDInterventoF"),
                  S_OK);
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            std::string row;
            for (int col = 1; col <= 4; ++col) {
                std::wstring value;
                row += (col > 1 ? "|" : "") +
                       (q.GetValue(col, value) == DBSTATUS_S_ISNULL ? std::string("-") : db::ToUtf8(value));
            }
            rows.push_back(row);
        }
        return rows;
    }

    bool Unique()
    {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(m_session.GetIndexes(L"InterventiF", indexes), S_OK);
        for (const auto& index : indexes)
            if (wxString(index.name).IsSameAs("InterventiF_IDIntervento", false))
                return index.unique;
        return false;
    }

    // What the intervention sheet does with a visit's documentation: reads the first row of the
    // visit, and at OK writes the user's note into it. The key of the row it read.
    long SheetEdits(LONG visit, const wchar_t* note)
    {
        EXPECT_EQ(m_session.StartTransaction(), S_OK);
        CInterventiFSet set;
        set.m_IDInterventoParam = visit;
        EXPECT_EQ(set.OpenRowset(m_session), S_OK);
        EXPECT_EQ(set.MoveFirst(), S_OK);
        const long key = set.m_IDInterventoF;
        std::wmemset(set.m_NoteLibCentrale, 0, std::size(set.m_NoteLibCentrale));
        std::wcsncpy(set.m_NoteLibCentrale, note, std::size(set.m_NoteLibCentrale) - 1);
        set.m_NoteLibCentraleLength = std::wcslen(set.m_NoteLibCentrale) * sizeof(wchar_t);
        set.m_NoteLibCentraleStatus = DBSTATUS_S_OK;
        EXPECT_EQ(set.SetData(1), S_OK);
        set.Close();
        EXPECT_EQ(m_session.Commit(), S_OK);
        return key;
    }

    // The key of the row the sheet reads for the visit.
    long SheetReads(LONG visit)
    {
        CInterventiFSet set;
        set.m_IDInterventoParam = visit;
        EXPECT_EQ(set.OpenRowset(m_session), S_OK);
        return set.MoveFirst() == S_OK ? static_cast<long>(set.m_IDInterventoF) : -1;
    }

    std::string RecordFile() { return testenv::ReadFile(folder / "Documentazione tecnica tolta.txt"); }

    std::string DatabaseFile()
    {
        db::ConnectionPairs pairs;
        EXPECT_TRUE(db::ParseConnectionString(m_connectionString, pairs));
        return db::ToUtf8(db::FindConnectionValue(pairs, L"Data Source"));
    }

    testenv::TempDir folder{"utente"};
    schema::RemovedRepeats removed;
};

// A database of the previous version holding a visit's documentation twice (two sheets saved at
// once), once three times, and twice for a visit since deleted: the sheet read and edited the
// first row of the visit, the lowest key; as the database opens that row stays, with the
// user's edit, and every other row of the visit is removed, its values and the visit it
// belonged to written to a file first. The user is told once, in plain words, which visits were
// cleaned and where the file is. Rows of other visits and of no visit stay; the index is then
// unique; the next opening finds nothing to do.
TEST_P(UniqueOnOpening, AVisitKeepsTheDocumentationTheSheetShowsAndTheRestIsKeptInAFile)
{
    MakeTables();
    AddDocumentation({L"1, 1, 'in centrale termica'", L"2, 0, NULL", L"1, 0, 'seconda copia'", L"NULL, 1, NULL",
                      L"2, 1, 'doppia'", L"2, 1, 'tripla'", L"3, 1, 'solo'", L"NULL, 0, NULL", L"9, 1, 'orfana'",
                      L"9, 0, 'orfana bis'"});
    EXPECT_EQ(SheetEdits(1, L"corretta dall'utente"), 1);
    EXPECT_EQ(SheetReads(1), 1);
    EXPECT_EQ(SheetReads(2), 2);

    EXPECT_TRUE(schema::CreateMissingIndexes(m_session, removed));
    EXPECT_EQ(Documentation(), (std::vector<std::string>{"1|1|1|corretta dall'utente", "2|2|0|-", "4|-|1|-",
                                                         "7|3|1|solo", "8|-|0|-", "9|9|1|orfana"}));
    EXPECT_EQ(SheetReads(1), 1);
    EXPECT_TRUE(Unique());
    EXPECT_TRUE(FAILED(m_session.Execute(L"INSERT INTO InterventiF (IDIntervento) VALUES (3)")));
    EXPECT_FALSE(m_session.IsTransactionActive());

    EXPECT_EQ(removed.file, (folder / "Documentazione tecnica tolta.txt").string());
    EXPECT_EQ(removed.visits,
              (std::vector<wxString>{"impianto Condominio Aurora, Via Roma 3, Milano, intervento del 03/05/2024, "
                                     "documento n. 12",
                                     "impianto Rossi Mario, Lodi, intervento del 20/01/2025",
                                     wxString::FromUTF8("intervento non più presente")}));
    const std::string file = RecordFile();
    for (const char* kept : {"Archivio dati: archivio di prova\n",
                             "Impianto Condominio Aurora, Via Roma 3, Milano, intervento del 03/05/2024, documento n. "
                             "12\n  Riga 3 tolta (tenuta la riga 1, quella che la scheda dell'intervento mostra):\n"
                             "    IDInterventoF: 3\n    IDIntervento: 1\n    Libretto di centrale [LibCentrale]: no\n"
                             "    Note libretto di centrale [NoteLibCentrale]: seconda copia\n"
                             "    Rapporto di controllo UNI 10435 [RappControllo]: non indicato\n",
                             "  Riga 5 tolta (tenuta la riga 2", "[NoteLibCentrale]: doppia\n",
                             "  Riga 6 tolta (tenuta la riga 2", "[NoteLibCentrale]: tripla\n",
                             "Intervento non più presente\n  Riga 10 tolta (tenuta la riga 9",
                             "[NoteLibCentrale]: orfana bis\n",
                             "    Esame visivo linee elettriche [EsameLineeElettriche]: non indicato\n"})
        EXPECT_NE(file.find(kept), std::string::npos) << kept << "\n---\n" << file;
    const wxString message = schema::RemovedRepeatsMessage(removed);
    EXPECT_NE(message.Find(removed.visits[0]), wxNOT_FOUND) << message;
    EXPECT_NE(message.Find(removed.visits[2]), wxNOT_FOUND) << message;
    EXPECT_TRUE(message.EndsWith(wxString::FromUTF8("I dati tolti sono conservati nel file:\n") + removed.file))
        << message;
    for (const char* technical : {"InterventiF", "IDIntervento", "NoteLibCentrale", "vuoto", "riga"})
        EXPECT_EQ(message.Find(technical), wxNOT_FOUND) << technical << "\n" << message;

    schema::RemovedRepeats again{removed.folder, removed.database, {}, {}};
    EXPECT_TRUE(schema::CreateMissingIndexes(m_session, again));
    EXPECT_TRUE(again.visits.empty());
    EXPECT_TRUE(schema::RemovedRepeatsMessage(again).empty());
    EXPECT_EQ(Documentation().size(), 6u);
    EXPECT_EQ(RecordFile(), file);
}

// Another workstation is writing as the database opens: the opening does not wait for it and
// leaves the rows and the index as they are, with nothing written or told; the next opening,
// once the other is done, makes the mend.
TEST_P(UniqueOnOpening, ADatabaseAnotherWorkstationWritesIsLeftAtOnceAndMendedAtTheNextOpening)
{
    MakeTables();
    AddDocumentation({L"1, 1, 'prima'", L"1, 0, 'seconda'"});
    // Long enough that an opening that waited would outlast the other's work.
    testenv::LockWaitForTest wait(60000);
    std::unique_ptr<testenv::OtherWorkstation> file;
    db::CDataSource otherSource;
    db::CSession other;
    std::thread ends;
    if (GetParam() == db::Engine::SQLite) {
        file = std::make_unique<testenv::OtherWorkstation>(DatabaseFile());
        ASSERT_TRUE(file->HoldWriteLock(std::chrono::seconds(6)));
    } else {
        // Its sheet open on the visit, the documentation written, not yet committed.
        ASSERT_EQ(otherSource.OpenFromInitializationString(m_connectionString.c_str()), S_OK);
        ASSERT_EQ(other.Open(otherSource), S_OK);
        ASSERT_EQ(other.StartTransaction(), S_OK);
        ASSERT_EQ(other.Execute(L"UPDATE InterventiF SET NoteLibCentrale = 'in corso' WHERE IDInterventoF = 2"), S_OK);
        ends = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(6));
            other.Commit();
        });
    }

    EXPECT_FALSE(schema::CreateMissingIndexes(m_session, removed));
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_FALSE(Unique());
    EXPECT_TRUE(removed.visits.empty());
    EXPECT_FALSE(fs::exists(folder / "Documentazione tecnica tolta.txt"));

    if (file)
        EXPECT_TRUE(file->Finished());
    else
        ends.join();
    EXPECT_EQ(Documentation().size(), 2u);
    EXPECT_TRUE(schema::CreateMissingIndexes(m_session, removed));
    EXPECT_TRUE(Unique());
    EXPECT_EQ(Documentation(), (std::vector<std::string>{"1|1|1|prima"}));
    EXPECT_EQ(removed.visits.size(), 1u);
    EXPECT_NE(RecordFile().find("[NoteLibCentrale]: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, UniqueOnOpening,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         dbtest::EngineName);

} // namespace
