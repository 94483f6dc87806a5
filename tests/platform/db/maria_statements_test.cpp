// Statements a MariaDB connection keeps prepared by their text once no longer in use (on a server
// of the test's own): the next statement of the text takes one again instead of preparing, and
// reads the table as it is now; none of a connection lost since is taken; and at the server's
// limit on prepared statements the kept ones make room for a new one.
#include "OwnServer.h"

#include "db/DataSource.h"
#include "db/MariaConnection.h"
#include "db/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class MariaStatementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<testenv::OwnServer>(db::Engine::MariaDB);
        ASSERT_TRUE(server->IsRunning());
        connection = server->CreateDatabase("statements");
        ASSERT_FALSE(connection.empty());
        ASSERT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
        ASSERT_EQ(session.Open(source), S_OK);
        ASSERT_EQ(session.Execute(L"CREATE TABLE Righe (ID INTEGER NOT NULL PRIMARY KEY, Testo VARCHAR(20))"), S_OK);
        ASSERT_EQ(session.Execute(L"INSERT INTO Righe (ID, Testo) VALUES (1, 'uno'), (2, 'due')"), S_OK);
    }
    void TearDown() override
    {
        session.Close();
        source.Close();
        server.reset();
    }

    // A figure the server counts, read over the text protocol (which prepares nothing).
    long long Status(const char* sql)
    {
        auto* maria = dynamic_cast<db::MariaConnection*>(session.GetConnection().get());
        if (!maria || mysql_query(maria->raw(), sql) != 0)
            return -1;
        MYSQL_RES* result = mysql_store_result(maria->raw());
        MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
        const long long value = row && row[1] ? std::atoll(row[1]) : -1;
        mysql_free_result(result);
        return value;
    }
    long long Prepares() { return Status("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'"); }

    // The text of the row's columns, "?" and the error when the statement fails.
    std::string Row(const char* sql, int id)
    {
        std::unique_ptr<db::Statement> st;
        if (session.GetConnection()->Prepare(sql, st) != S_OK || st->BindInt(1, id) != S_OK || st->Execute() != S_OK ||
            st->MoveNext() != S_OK) {
            const db::ErrorRecords& errors = session.GetConnection()->Errors();
            return "?" + (errors.empty() ? std::string() : " " + errors.front().message);
        }
        std::string row;
        for (int c = 0; c < st->ColumnCount(); ++c)
            row.append(c ? "|" : "").append(st->GetText(c));
        return row;
    }

    std::unique_ptr<testenv::OwnServer> server;
    std::wstring connection;
    db::CDataSource source;
    db::CSession session;
};

TEST_F(MariaStatementsTest, AStatementOfTheSameTextIsPreparedOnceAndReadsTheTableAsItIsNow)
{
    const char* const byKey = "SELECT * FROM Righe WHERE ID = ?";
    const long long before = Prepares();
    EXPECT_EQ(Row(byKey, 1), "1|uno");
    EXPECT_EQ(Row(byKey, 2), "2|due");
    EXPECT_EQ(Row(byKey, 1), "1|uno");
    EXPECT_EQ(Prepares() - before, 1);

    // Two in use at once each have a statement of their own.
    std::unique_ptr<db::Statement> first, second;
    ASSERT_EQ(session.GetConnection()->Prepare(byKey, first), S_OK);
    ASSERT_EQ(session.GetConnection()->Prepare(byKey, second), S_OK);
    ASSERT_EQ(first->BindInt(1, 1), S_OK);
    ASSERT_EQ(second->BindInt(1, 2), S_OK);
    ASSERT_EQ(first->Execute(), S_OK);
    ASSERT_EQ(second->Execute(), S_OK);
    ASSERT_EQ(first->MoveNext(), S_OK);
    ASSERT_EQ(second->MoveNext(), S_OK);
    EXPECT_EQ(first->GetText(1), "uno");
    EXPECT_EQ(second->GetText(1), "due");
    first.reset();
    second.reset();

    // Another workstation changes the table: the kept statement reads its columns as they are now.
    db::CSession other;
    ASSERT_EQ(other.Open(source), S_OK);
    ASSERT_EQ(other.Execute(L"ALTER TABLE Righe ADD COLUMN Nota VARCHAR(10) NOT NULL DEFAULT 'n'"), S_OK);
    EXPECT_EQ(Row(byKey, 2), "2|due|n");
    ASSERT_EQ(other.Execute(L"DROP TABLE Righe"), S_OK);
    ASSERT_EQ(other.Execute(L"CREATE TABLE Righe (ID INTEGER NOT NULL PRIMARY KEY)"), S_OK);
    ASSERT_EQ(other.Execute(L"INSERT INTO Righe (ID) VALUES (2)"), S_OK);
    EXPECT_EQ(Row(byKey, 2), "2");

    // A table of this session's made again with as many columns under other names.
    const auto firstName = [&] {
        std::unique_ptr<db::Statement> st;
        if (session.GetConnection()->Prepare("SELECT * FROM Appunti", st) != S_OK || st->Execute() != S_OK)
            return std::string("?");
        return st->Column(0).name;
    };
    ASSERT_EQ(session.Execute(L"CREATE TEMPORARY TABLE Appunti (Primo INTEGER)"), S_OK);
    EXPECT_EQ(firstName(), "Primo");
    ASSERT_EQ(session.Execute(L"DROP TEMPORARY TABLE Appunti"), S_OK);
    ASSERT_EQ(session.Execute(L"CREATE TEMPORARY TABLE Appunti (Secondo INTEGER)"), S_OK);
    EXPECT_EQ(firstName(), "Secondo");
}

TEST_F(MariaStatementsTest, AfterARestartAStatementOfAKeptTextIsPreparedOnTheNewConnection)
{
    const char* const byKey = "SELECT Testo FROM Righe WHERE ID = ?";
    EXPECT_EQ(Row(byKey, 1), "uno");
    ASSERT_TRUE(server->Restart());
    EXPECT_EQ(Row(byKey, 2).substr(0, 1), "?"); // the command that meets the lost connection
    EXPECT_EQ(Row(byKey, 2), "due");
    EXPECT_EQ(Row(byKey, 1), "uno");
}

TEST_F(MariaStatementsTest, AtTheServersLimitTheKeptStatementsMakeRoom)
{
    const long long open = Status("SHOW GLOBAL STATUS LIKE 'Prepared_stmt_count'");
    ASSERT_GE(open, 0);
    auto* maria = dynamic_cast<db::MariaConnection*>(session.GetConnection().get());
    ASSERT_NE(maria, nullptr);
    ASSERT_EQ(mysql_query(maria->raw(), ("SET GLOBAL max_prepared_stmt_count = " + std::to_string(open + 4)).c_str()),
              0);
    for (int n = 0; n < 12; ++n) {
        const std::string sql = "SELECT Testo, " + std::to_string(n) + " FROM Righe WHERE ID = ?";
        EXPECT_EQ(Row(sql.c_str(), 1), "uno|" + std::to_string(n)) << n;
    }
    EXPECT_LE(Status("SHOW GLOBAL STATUS LIKE 'Prepared_stmt_count'"), open + 4);
}

} // namespace
