// The savepoint guard, the exact sum of amounts and the sum of single-precision quantities, on every engine.
#include "DbFixture.h"

#include "db/Dialect.h"
#include "db/ErrorInfo.h"
#include "db/Savepoint.h"

#include <cmath>
#include <memory>
#include <set>

namespace {

class SavepointTest : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        Exec(L"CREATE TABLE T (ID INTEGER PRIMARY KEY, Nome TEXT(20))");
    }

    HRESULT Insert(int id) const
    {
        const std::wstring sql = L"INSERT INTO T (ID, Nome) VALUES (" + std::to_wstring(id) + L", 'r')";
        return const_cast<db::CSession&>(m_session).Execute(sql.c_str());
    }

    std::set<int> Ids()
    {
        std::unique_ptr<db::Statement> st;
        std::set<int> ids;
        EXPECT_EQ(m_session.GetConnection()->Prepare("SELECT ID FROM T", st), S_OK);
        EXPECT_EQ(st->Execute(), S_OK);
        while (st->MoveNext() == S_OK)
            ids.insert(static_cast<int>(st->GetInt(0)));
        return ids;
    }
};

// A savepoint set after statements of the transaction, with statements after it: rolling
// back to it undoes only its own statements, the transaction goes on and commits the rest.
TEST_P(SavepointTest, RollbackUndoesOnlyTheGuardedStatements)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    ASSERT_EQ(Insert(1), S_OK);
    {
        db::CSavepoint guard(m_session);
        ASSERT_EQ(guard.Start(), S_OK);
        ASSERT_EQ(Insert(2), S_OK);
        ASSERT_EQ(Insert(3), S_OK);
        ASSERT_TRUE(FAILED(Insert(1))); // duplicate key: the command stops here
        EXPECT_EQ(guard.Rollback(), S_OK);
    }
    ASSERT_EQ(Insert(4), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Ids(), (std::set<int>{1, 4}));
}

// A failed statement inside the guard does not end it: the command may go on and keep its work.
TEST_P(SavepointTest, AFailedStatementLeavesTheGuardUsable)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    db::CSavepoint guard(m_session);
    ASSERT_EQ(guard.Start(), S_OK);
    ASSERT_EQ(Insert(1), S_OK);
    ASSERT_TRUE(FAILED(Insert(1)));
    ASSERT_EQ(Insert(2), S_OK);
    EXPECT_EQ(guard.Release(), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Ids(), (std::set<int>{1, 2}));
}

// Nested guards: an inner one undone keeps the outer one's work; an outer one undone takes back
// an inner one already released; a guard left without a release is undone by its destructor.
TEST_P(SavepointTest, GuardsNest)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    {
        db::CSavepoint outer(m_session);
        ASSERT_EQ(outer.Start(), S_OK);
        ASSERT_EQ(Insert(1), S_OK);
        {
            db::CSavepoint inner(m_session);
            ASSERT_EQ(inner.Start(), S_OK);
            ASSERT_EQ(Insert(2), S_OK);
        } // not released
        ASSERT_EQ(Insert(3), S_OK);
        EXPECT_EQ(outer.Release(), S_OK);
    }
    {
        db::CSavepoint outer(m_session);
        ASSERT_EQ(outer.Start(), S_OK);
        ASSERT_EQ(Insert(5), S_OK);
        db::CSavepoint inner(m_session);
        ASSERT_EQ(inner.Start(), S_OK);
        ASSERT_EQ(Insert(6), S_OK);
        ASSERT_EQ(inner.Release(), S_OK);
        ASSERT_EQ(outer.Rollback(), S_OK);
    }
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Ids(), (std::set<int>{1, 3}));
}

// Guards that follow one another take the names of those that ended, while two live guards
// never share one: a guard that outlived the savepoint its outer guard ended fails to release
// rather than ending the guard set after it.
TEST_P(SavepointTest, NamesComeBackOnlyWhenTheirGuardEnds)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    db::CSavepoint outer(m_session);
    ASSERT_EQ(outer.Start(), S_OK);
    ASSERT_EQ(Insert(1), S_OK);
    {
        db::CSavepoint first(m_session);
        ASSERT_EQ(first.Start(), S_OK);
        ASSERT_EQ(Insert(2), S_OK);
        ASSERT_EQ(first.Release(), S_OK);
        db::CSavepoint second(m_session); // the name of `first` again, not the outer one's
        ASSERT_EQ(second.Start(), S_OK);
        ASSERT_EQ(Insert(3), S_OK);
        ASSERT_EQ(second.Rollback(), S_OK);
    }
    db::CSavepoint stale(m_session);
    ASSERT_EQ(stale.Start(), S_OK);
    ASSERT_EQ(outer.Release(), S_OK); // ends `stale`'s savepoint too
    db::CSavepoint later(m_session);
    ASSERT_EQ(later.Start(), S_OK);
    ASSERT_EQ(Insert(4), S_OK);
    EXPECT_TRUE(FAILED(stale.Release()));
    ASSERT_EQ(later.Rollback(), S_OK);
    ASSERT_EQ(Insert(5), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Ids(), (std::set<int>{1, 2, 5}));
}

// With no transaction open the command runs in one of its own: committed on success, undone
// on failure with the command's error records kept for the message.
TEST_P(SavepointTest, WithoutATransactionTheGuardRunsItsOwn)
{
    EXPECT_EQ(db::RunInSavepoint(m_session, [&] { return Insert(1); }), S_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());

    const HRESULT hr = db::RunInSavepoint(m_session, [&] {
        HRESULT r = Insert(2);
        return FAILED(r) ? r : Insert(1);
    });
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_FALSE(db::GetLastErrorRecords().empty());
    EXPECT_EQ(Ids(), (std::set<int>{1}));

    // Inside a running transaction the same call leaves the transaction to its owner.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    EXPECT_TRUE(FAILED(db::RunInSavepoint(m_session, [&] {
        HRESULT r = Insert(7);
        return FAILED(r) ? r : Insert(1);
    })));
    EXPECT_TRUE(m_session.IsTransactionActive());
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(Ids(), (std::set<int>{1}));
}

TEST_P(SavepointTest, NamesAreCheckedBeforeTheyReachTheEngine)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    const auto& connection = m_session.GetConnection();
    for (const char* name : {"", "1a", "a b", "a;DROP TABLE T", "a\"b"})
        EXPECT_EQ(connection->SetSavepoint(name), E_INVALIDARG) << name;
    EXPECT_EQ(connection->SetSavepoint("brv_ok_1"), S_OK);
    EXPECT_EQ(connection->ReleaseSavepoint("brv_ok_1"), S_OK);
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(connection->SetSavepoint("brv_ok_2"), DB_E_NOTRANSACTION);
}

// Many large amounts with four decimals: the exact form equals the integer sum of their
// ten-thousandths on both engines, where a plain SUM of REAL values drifts on the file.
TEST_P(SavepointTest, ExactSumOfAmounts)
{
    Exec(L"CREATE TABLE Importi (ID INTEGER PRIMARY KEY, Valore CURRENCY)");
    const auto& connection = m_session.GetConnection();
    std::unique_ptr<db::Statement> insert;
    ASSERT_EQ(connection->Prepare("INSERT INTO Importi (ID, Valore) VALUES (?, ?)", insert), S_OK);
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    std::int64_t expected = 0;
    for (int i = 1; i <= 20000; ++i) {
        // 9.876.543,2109 and its neighbours, some negative, every fourth decimal used.
        const std::int64_t tenThousandths = (98765432109LL + i * 7919LL) * (i % 5 == 0 ? -1 : 1);
        expected += tenThousandths;
        ASSERT_EQ(insert->BindInt(1, i), S_OK);
        ASSERT_EQ(insert->BindCurrency(2, tenThousandths), S_OK);
        ASSERT_EQ(insert->Execute(), S_OK);
    }
    ASSERT_EQ(m_session.Commit(), S_OK);

    const auto scalar = [&](const std::string& sql) {
        std::unique_ptr<db::Statement> st;
        EXPECT_EQ(connection->Prepare(sql, st), S_OK);
        EXPECT_EQ(st->Execute(), S_OK);
        EXPECT_EQ(st->MoveNext(), S_OK);
        return st;
    };
    const std::string exact = db::ExactSumSql(GetParam(), "Valore");
    EXPECT_EQ(scalar("SELECT " + exact + " FROM Importi")->GetInt(0), expected);
    EXPECT_EQ(scalar("SELECT " + exact + " FROM Importi WHERE ID < 0")->GetInt(0), 0);
    // Products of a quantity and a price, as the stock value sums them.
    EXPECT_EQ(scalar("SELECT " + db::ExactSumSql(GetParam(), "Valore * 3") + " FROM Importi")->GetInt(0),
              expected * 3);

    if (GetParam() == db::Engine::SQLite) {
        // The fixture shows the fault the form exists for.
        const double plain = scalar("SELECT SUM(Valore) FROM Importi")->GetDouble(0);
        EXPECT_NE(std::llround(plain * 10000), expected);
    }
}

// Quantities in a REAL column: ten thousand of 2.7, and 16,777,216 with two single units. The
// total comes to 27,000 and 16,777,218 on every engine; the server's own SUM of a `real` gives
// 26,997.76 and 16,777,216.
TEST_P(SavepointTest, RealSumOfQuantities)
{
    Exec(L"CREATE TABLE Righe (ID INTEGER PRIMARY KEY, Gruppo INTEGER, Qt REAL)");
    const auto& connection = m_session.GetConnection();
    std::unique_ptr<db::Statement> insert;
    ASSERT_EQ(connection->Prepare("INSERT INTO Righe (ID, Gruppo, Qt) VALUES (?, ?, ?)", insert), S_OK);
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    int id = 0;
    const auto add = [&](int gruppo, double qt) {
        ASSERT_EQ(insert->BindInt(1, ++id), S_OK);
        ASSERT_EQ(insert->BindInt(2, gruppo), S_OK);
        ASSERT_EQ(insert->BindDouble(3, qt), S_OK);
        ASSERT_EQ(insert->Execute(), S_OK);
    };
    for (int i = 0; i < 10000; ++i)
        add(1, 2.7);
    for (const double qt : {16777216.0, 1.0, 1.0})
        add(2, qt);
    ASSERT_EQ(m_session.Commit(), S_OK);

    const auto total = [&](const std::string& sum, int gruppo) {
        std::unique_ptr<db::Statement> st;
        EXPECT_EQ(connection->Prepare("SELECT " + sum + " FROM Righe WHERE Gruppo = ?", st), S_OK);
        EXPECT_EQ(st->BindInt(1, gruppo), S_OK);
        EXPECT_EQ(st->Execute(), S_OK);
        EXPECT_EQ(st->MoveNext(), S_OK);
        return st->IsNull(0) ? -1.0 : st->GetDouble(0);
    };
    const std::string sum = db::RealSumSql(GetParam(), "Qt");
    EXPECT_NEAR(total(sum, 1), 27000, 0.01);
    EXPECT_EQ(total(sum, 2), 16777218);
    EXPECT_EQ(total(sum, 3), -1); // no row: null, as SUM
    EXPECT_EQ(total(db::RealSumSql(GetParam(), "Qt * 2"), 2), 33554436);

    if (GetParam() == db::Engine::PostgreSQL) {
        // The fixture shows the fault the form exists for.
        EXPECT_GT(std::fabs(total("SUM(Qt)", 1) - 27000), 1);
        EXPECT_EQ(total("SUM(Qt)", 2), 16777216);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SavepointTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL,
                                                            db::Engine::MariaDB),
                         dbtest::EngineName);

} // namespace
