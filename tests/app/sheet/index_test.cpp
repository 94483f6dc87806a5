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

#include <wx/string.h>

#include <algorithm>
#include <string>
#include <vector>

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
    OpenNewFile(dir, source, session);
    for (const std::string& sql : schema::CreateSchemaSql(db::Engine::SQLite))
        ASSERT_EQ(session.Execute(db::FromUtf8(sql).c_str()), S_OK);
    ASSERT_EQ(session.Execute(L"DROP INDEX Interventi_DataIntervento"), S_OK);
    const auto before = IndexNames(session, L"Interventi");
    EXPECT_EQ(CountOf(before, "interventi_dataintervento"), 0);
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    const auto after = IndexNames(session, L"Interventi");
    EXPECT_EQ(CountOf(after, "interventi_dataintervento"), 1);
    EXPECT_EQ(after.size(), before.size() + 1);
    // Nothing is left to make the second time.
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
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
        OpenNewFile(dir, source, session);
        ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
        EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
        ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit"), S_OK);
        EXPECT_TRUE(schema::CreateMissingIndexes(session));
        EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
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
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
    ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit"), S_OK);
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 0);
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
}
