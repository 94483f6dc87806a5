// The indexes of the current schema made on a database that lacks them.
#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "core/schema/SchemaIndexes.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include "PgTest.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SchemaIndexes, AMissingIndexIsCreatedAndTheOthersAreLeftAlone)
{
    testenv::TempDir dir("indexes");
    const std::string file = (dir / "Brivolta.mdb").string();
    testenv::WriteFile(file, "");
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    for (const std::string& sql : schema::CreateSchemaSql(db::Engine::SQLite))
        ASSERT_EQ(session.Execute(db::FromUtf8(sql).c_str()), S_OK);
    ASSERT_EQ(session.Execute(L"DROP INDEX Interventi_DataIntervento"), S_OK);
    auto names = [&] {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(session.GetIndexes(L"Interventi", indexes), S_OK);
        std::vector<std::string> out;
        for (const auto& index : indexes)
            out.push_back(index.name);
        return out;
    };
    auto before = names();
    EXPECT_EQ(std::count(before.begin(), before.end(), "Interventi_DataIntervento"), 0);
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    auto after = names();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Interventi_DataIntervento"), 1);
    EXPECT_EQ(after.size(), before.size() + 1);
    // Nothing is left to make the second time.
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    EXPECT_EQ(names(), after);
}

// The plants list's first order is read from an index on the server only: there it comes with
// the tables and comes back when missing; a file database never gets it.
TEST(SchemaIndexes, TheServerAloneGetsThePlantsListIndex)
{
    auto names = [](db::CSession& session) {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(session.GetIndexes(L"Impianti", indexes), S_OK);
        std::vector<std::string> out;
        for (const auto& index : indexes)
            if (wxString(index.name).IsSameAs("Impianti_NomeTit", false))
                out.push_back(index.name);
        return out.size();
    };
    {
        testenv::TempDir dir("indexes");
        const std::string file = (dir / "Brivolta.mdb").string();
        testenv::WriteFile(file, "");
        db::CDataSource source;
        db::CSession session;
        ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
        ASSERT_EQ(session.Open(source), S_OK);
        ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
        EXPECT_TRUE(schema::CreateMissingIndexes(session));
        EXPECT_EQ(names(session), 0u);
    }
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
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
    EXPECT_EQ(names(session), 1u);
    ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit"), S_OK);
    EXPECT_EQ(names(session), 0u);
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    EXPECT_EQ(names(session), 1u);
}
