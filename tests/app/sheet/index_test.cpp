// The indexes of the current schema made on a database that lacks them.
#include "core/schema/Schema.h"
#include "core/schema/SchemaIndexes.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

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
