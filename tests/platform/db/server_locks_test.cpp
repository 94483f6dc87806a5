// Workstations on a server database at once: numbering under the transaction's lock (one number
// per document, however many number together), a lock wait bounded by the program and told apart
// from other failures, and a transaction the server broke off for a deadlock writing nothing more.
#include "DbFixture.h"

#include "OtherWorkstation.h"
#include "db/LockWait.h"
#include "db/NumberingLock.h"
#include "db/Utf8.h"

#include <array>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class ServerLocksTest : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(L"CREATE TABLE Documenti (IDDocumento INTEGER PRIMARY KEY, Serie INTEGER, Numero INTEGER)");
        ASSERT_EQ(db::CreateNumberingTable(m_session), S_OK);
        ASSERT_EQ(db::CreateNumberingTable(m_session), S_OK) << "made again over itself";
    }

    // Another workstation: a connection of its own, taking the lock wait set at that moment.
    std::unique_ptr<db::CSession> Workstation()
    {
        auto session = std::make_unique<db::CSession>();
        EXPECT_EQ(session->Open(m_dataSource), S_OK);
        return session;
    }

    static HRESULT Run(db::CSession& session, const std::wstring& sql) { return session.Execute(sql.c_str()); }
};

// Each workstation reads the series' highest number and stores the next, under the series' lock,
// round after round, some rounds rolled back: every stored number is a different one.
TEST_P(ServerLocksTest, WorkstationsNumberingAtOnceNeverStoreANumberTwice)
{
    constexpr int kStations = 5, kRounds = 8;
    std::vector<std::unique_ptr<db::CSession>> sessions;
    for (int n = 0; n < kStations; ++n)
        sessions.push_back(Workstation());
    std::atomic<int> failures{0}, commits{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < kStations; ++n)
        threads.emplace_back([&, n] {
            db::CSession& session = *sessions[n];
            for (int round = 0; round < kRounds; ++round) {
                const int key = n * 100 + round + 1;
                db::CCommand<db::CDynamicAccessor> highest;
                std::int64_t max = 0;
                const bool stored =
                    session.StartTransaction() == S_OK && db::LockNumbering(session, "Documenti", 1, 1, 2026) == S_OK &&
                    highest.Open(session, L"SELECT COALESCE(MAX(Numero), 0) FROM Documenti WHERE Serie = 1") == S_OK &&
                    highest.MoveFirst() == S_OK && highest.GetValue(1, max) == DBSTATUS_S_OK &&
                    Run(session, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (" + std::to_wstring(key) +
                                     L", 1, " + std::to_wstring(max + 1) + L")") == S_OK;
                highest.Close();
                if (!stored) {
                    ++failures;
                    if (session.IsTransactionActive())
                        session.Abort();
                } else if (round % 3 == 2) {
                    session.Abort();
                } else if (session.Commit() == S_OK) {
                    ++commits;
                } else {
                    ++failures;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti"), commits.load());
    EXPECT_EQ(Scalar(L"SELECT COUNT(DISTINCT Numero) FROM Documenti"), commits.load()) << "a number stored twice";
    EXPECT_EQ(Scalar(L"SELECT MAX(Numero) FROM Documenti"), commits.load()) << "a gap";
}

// The series' lock lasts until the transaction ends, by commit or rollback, and holds that series
// only; meanwhile another workstation's wait for it ends at the program's bound as a lock wait.
TEST_P(ServerLocksTest, TheSeriesLockLastsUntilTheTransactionEndsAndStopsOnlyThatSeries)
{
    const testenv::LockWaitForTest shortWait(300);
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        auto holder = Workstation();
        auto other = Workstation();
        ASSERT_EQ(holder->StartTransaction(), S_OK);
        ASSERT_EQ(db::LockNumbering(*holder, "Fatture", 1, 0, 2026), S_OK);

        ASSERT_EQ(other->StartTransaction(), S_OK);
        EXPECT_EQ(db::LockNumbering(*other, "Fatture", 1, 0, 2027), S_OK) << "another series";
        EXPECT_TRUE(FAILED(db::LockNumbering(*other, "Fatture", 1, 0, 2026)));
        EXPECT_TRUE(db::LockWaitFailed(*other));
        other->Abort();

        ASSERT_EQ(commit ? holder->Commit() : holder->Abort(), S_OK);
        ASSERT_EQ(other->StartTransaction(), S_OK);
        EXPECT_EQ(db::LockNumbering(*other, "Fatture", 1, 0, 2026), S_OK);
        other->Abort();
    }
}

// Each series and each register entry's contact lists lock a row of their own, named by them: an
// entry's lists held (a card storing them) stop no series, nor one series another, whatever their
// names hash to; a name that differs only in case is another series.
TEST_P(ServerLocksTest, EachSeriesAndEachContactListLocksOnlyItself)
{
    const testenv::LockWaitForTest shortWait(300);
    struct Case {
        const char* held;
        const char* other;
    } const cases[] = {
        // Pairs whose names hash to one row of 4,096: a customer's lists and the delivery notes',
        // or a VAT register's protocols; two series of one company.
        {"AnaData 1 1384", "Bolle.1.0.2026"},
        {"AnaData 1 611", "PrimaNota.NumProt.1.2026.2"},
        {"Fatture.1.3.2075", "PrimaNota.NumProt.1.2075.8"},
        {"Bolle.1.0.2026", "Bolle.1.0.2027"},
        {"Articoli.Codice.1", "articoli.codice.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " / " + c.other);
        auto holder = Workstation();
        auto other = Workstation();
        ASSERT_EQ(holder->StartTransaction(), S_OK);
        ASSERT_EQ(db::LockNumbering(*holder, c.held), S_OK);
        ASSERT_EQ(other->StartTransaction(), S_OK);
        EXPECT_EQ(db::LockNumbering(*other, c.other), S_OK);
        EXPECT_TRUE(FAILED(db::LockNumbering(*other, c.held))) << "the held one waits";
        EXPECT_TRUE(db::LockWaitFailed(*other));
        other->Abort();
        ASSERT_EQ(holder->Commit(), S_OK);
    }
}

// A row another workstation holds: the wait for it ends at the program's bound (MariaDB counts it
// in whole seconds), and so does a request that will not wait, each as a lock wait.
TEST_P(ServerLocksTest, AWaitForAHeldRowEndsAtTheProgramsBoundAsALockWait)
{
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (1, 1, 1)");
    const testenv::LockWaitForTest shortWait(300);
    auto holder = Workstation();
    auto other = Workstation();
    if (GetParam() == db::Engine::MariaDB) {
        db::CCommand<db::CDynamicAccessor> bound;
        ASSERT_EQ(bound.Open(*other, L"SELECT @@innodb_lock_wait_timeout"), S_OK);
        ASSERT_EQ(bound.MoveFirst(), S_OK);
        std::int64_t seconds = 0;
        bound.GetValue(1, seconds);
        EXPECT_EQ(seconds, 1);
    }
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    ASSERT_EQ(Run(*holder, L"UPDATE Documenti SET Numero = 2 WHERE IDDocumento = 1"), S_OK);
    for (const wchar_t* sql : {L"UPDATE Documenti SET Numero = 3 WHERE IDDocumento = 1",
                               L"SELECT IDDocumento FROM Documenti WHERE IDDocumento = 1 FOR UPDATE NOWAIT"}) {
        SCOPED_TRACE(db::ToUtf8(sql));
        ASSERT_EQ(other->StartTransaction(), S_OK);
        EXPECT_TRUE(FAILED(Run(*other, sql)));
        EXPECT_TRUE(db::LockWaitFailed(*other));
        other->Abort();
    }
    ASSERT_EQ(holder->Commit(), S_OK);
}

// Two workstations each hold a row and ask for the other's: the server breaks the deadlock, and
// the one broken off is told it met a lock. On MariaDB the server has undone its whole transaction:
// nothing it runs afterwards is written, until it rolls back (on PostgreSQL only the statement is
// undone and the transaction goes on, as after any failed statement). Its rollback leaves nothing
// of it; the other goes on and commits.
TEST_P(ServerLocksTest, ADeadlockBrokenOffLeavesNothingOfTheBrokenTransaction)
{
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (1, 1, 0)");
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (2, 1, 0)");
    std::array<std::unique_ptr<db::CSession>, 2> sessions{Workstation(), Workstation()};
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(sessions[n]->StartTransaction(), S_OK);
        ASSERT_EQ(Run(*sessions[n], L"UPDATE Documenti SET Numero = " + std::to_wstring(n + 10) +
                                        L" WHERE IDDocumento = " + std::to_wstring(n + 1)),
                  S_OK);
    }
    std::array<HRESULT, 2> crossed{E_FAIL, E_FAIL}, after{E_FAIL, E_FAIL};
    std::array<bool, 2> waited{false, false};
    const auto cross = [&](int n) {
        db::CSession& session = *sessions[n];
        crossed[n] = Run(session, L"UPDATE Documenti SET Numero = " + std::to_wstring(n + 20) + L" WHERE IDDocumento = " +
                                      std::to_wstring(2 - n));
        waited[n] = FAILED(crossed[n]) && db::LockWaitFailed(session);
        after[n] = Run(session, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (" +
                                    std::to_wstring(n + 3) + L", 9, 9)");
        // As a save that failed does: its transaction rolled back.
        if (FAILED(crossed[n]))
            session.Abort();
    };
    std::thread first(cross, 0), second(cross, 1);
    first.join();
    second.join();
    ASSERT_NE(SUCCEEDED(crossed[0]), SUCCEEDED(crossed[1])) << "one of the two is broken off";
    const int broken = FAILED(crossed[0]) ? 0 : 1, kept = 1 - broken;
    EXPECT_TRUE(waited[broken]);
    EXPECT_EQ(SUCCEEDED(after[broken]), GetParam() == db::Engine::PostgreSQL)
        << "on MariaDB a statement after the deadlock would run outside any transaction";
    EXPECT_EQ(after[kept], S_OK);
    ASSERT_EQ(sessions[kept]->Commit(), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Documenti WHERE IDDocumento = " + std::to_wstring(broken + 3)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT Numero FROM Documenti WHERE IDDocumento = " + std::to_wstring(kept + 1)).c_str()),
              kept + 10);
    EXPECT_EQ(Scalar((L"SELECT Numero FROM Documenti WHERE IDDocumento = " + std::to_wstring(2 - kept)).c_str()),
              kept + 20);
    // The broken-off workstation starts again and gets through.
    ASSERT_EQ(sessions[broken]->StartTransaction(), S_OK);
    EXPECT_EQ(Run(*sessions[broken], L"UPDATE Documenti SET Serie = 2 WHERE IDDocumento = 1"), S_OK);
    EXPECT_EQ(sessions[broken]->Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti WHERE Serie = 2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerLocksTest, ::testing::Values(db::Engine::PostgreSQL, db::Engine::MariaDB),
                         dbtest::EngineName);

} // namespace
