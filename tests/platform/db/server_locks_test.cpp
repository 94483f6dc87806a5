// Workstations on a server database at once: numbering under the transaction's lock (one number
// per document, however many number together), a lock wait bounded by the program and told apart
// from other failures, and a transaction the server broke off for a deadlock writing nothing more.
#include "DbFixture.h"

#include "OtherWorkstation.h"
#include "PgLocks.h"
#include "db/LockWait.h"
#include "db/MariaConnection.h"
#include "db/NumberingLock.h"
#include "db/Parking.h"
#include "db/PgConnectOptions.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <atomic>
#include <functional>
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

// An attempt undone to its savepoint gives back every lock it took, a failed statement's too (a
// refused save then holds nothing other workstations wait for), while what the transaction did
// before the savepoint stays, with its locks, and is stored at the commit.
TEST_P(ServerLocksTest, ARollbackToASavepointGivesBackWhatTheAttemptLocked)
{
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (1, 1, 0)");
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (2, 1, 0)");
    const testenv::LockWaitForTest shortWait(300);
    auto holder = Workstation();
    auto other = Workstation();
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    ASSERT_EQ(Run(*holder, L"UPDATE Documenti SET Numero = 5 WHERE IDDocumento = 1"), S_OK);
    struct Case {
        const char* name;
        std::function<void()> attempt;
        std::function<HRESULT()> meanwhile; // the other workstation, while the holder goes on
    } const cases[] = {
        {"a row read for update",
         [&] { EXPECT_EQ(Run(*holder, L"SELECT IDDocumento FROM Documenti WHERE IDDocumento = 2 FOR UPDATE"), S_OK); },
         [&] { return Run(*other, L"UPDATE Documenti SET Serie = 3 WHERE IDDocumento = 2"); }},
        {"a row written",
         [&] { EXPECT_EQ(Run(*holder, L"UPDATE Documenti SET Numero = 7 WHERE IDDocumento = 2"), S_OK); },
         [&] { return Run(*other, L"UPDATE Documenti SET Serie = 4 WHERE IDDocumento = 2"); }},
        {"a row met by a duplicate key",
         [&] {
             EXPECT_TRUE(FAILED(Run(*holder, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (2, 8, 8)")));
         },
         [&] { return Run(*other, L"UPDATE Documenti SET Serie = 5 WHERE IDDocumento = 2"); }},
        {"a numbering series", [&] { EXPECT_EQ(db::LockNumbering(*holder, "Fatture", 1, 0, 2026), S_OK); },
         [&] { return db::LockNumbering(*other, "Fatture", 1, 0, 2026); }},
        {"a row inserted",
         [&] { EXPECT_EQ(Run(*holder, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (9, 1, 9)"), S_OK); },
         [&] { return Run(*other, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (9, 2, 9)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            db::CSavepoint attempt(*holder);
            ASSERT_EQ(attempt.Start(), S_OK);
            c.attempt();
            attempt.Rollback();
        }
        ASSERT_EQ(other->StartTransaction(), S_OK);
        EXPECT_EQ(c.meanwhile(), S_OK) << "held by an undone attempt";
        const HRESULT before = Run(*other, L"UPDATE Documenti SET Serie = 6 WHERE IDDocumento = 1");
        if (GetParam() == db::Engine::MariaDB) {
            // Parked while the refusal is told: what ran before the savepoint runs again later.
            EXPECT_EQ(before, S_OK) << "the undone attempt's transaction holds nothing";
        } else {
            EXPECT_TRUE(FAILED(before)) << "what ran before the savepoint keeps its lock";
            EXPECT_TRUE(db::LockWaitFailed(*other));
        }
        EXPECT_EQ(other->Commit(), S_OK);
    }
    ASSERT_EQ(holder->Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT Numero FROM Documenti WHERE IDDocumento = 1"), 5);
    EXPECT_EQ(Scalar(L"SELECT Numero FROM Documenti WHERE IDDocumento = 2"), 0);
    EXPECT_EQ(Scalar(L"SELECT Serie FROM Documenti WHERE IDDocumento = 2"), 5);
    EXPECT_EQ(Scalar(L"SELECT Serie FROM Documenti WHERE IDDocumento = 9"), 2);
}

// Another workstation that queued for a row while an attempt held it gets the row as soon as the
// attempt is undone, while the holder's transaction goes on: whether it queued before or after
// the attempt ran a statement more (which on PostgreSQL used to release the subtransaction that
// took the lock, leaving the row held for those queued until the whole transaction ended), and
// whether the attempt took it directly or in a savepoint of its own, released inside the attempt.
TEST_P(ServerLocksTest, WhoQueuedDuringAnUndoneAttemptGetsTheRowAtTheUndo)
{
    for (int id = 1; id <= 3; ++id)
        Exec((L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (" + std::to_wstring(id) + L", 1, 0)").c_str());
    // The waiter's bound is far above what an undo takes: a wait that lasts until the holder's
    // commit (which comes only after the waiter's answer) ends at it as a lock wait.
    const testenv::LockWaitForTest longWait(10000);
    auto holder = Workstation();
    auto other = Workstation();
    const long otherBackend = testenv::BackendOf(*other);
    ASSERT_GT(otherBackend, 0);
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    ASSERT_EQ(Run(*holder, L"UPDATE Documenti SET Numero = 5 WHERE IDDocumento = 1"), S_OK);
    struct Case {
        const char* name;
        std::function<HRESULT()> take;    // the holder's attempt takes the row
        std::function<HRESULT()> queue;   // the other workstation asks for it
    } const cases[] = {
        {"a row read for update",
         [&] { return Run(*holder, L"SELECT IDDocumento FROM Documenti WHERE IDDocumento = 2 FOR UPDATE"); },
         [&] { return Run(*other, L"UPDATE Documenti SET Serie = 3 WHERE IDDocumento = 2"); }},
        {"a row written", [&] { return Run(*holder, L"UPDATE Documenti SET Numero = 7 WHERE IDDocumento = 2"); },
         [&] { return Run(*other, L"UPDATE Documenti SET Serie = 4 WHERE IDDocumento = 2"); }},
        {"a row inserted",
         [&] { return Run(*holder, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (9, 1, 9)"); },
         [&] { return Run(*other, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (9, 2, 9)"); }},
        {"a numbering series", [&] { return db::LockNumbering(*holder, "Fatture", 1, 0, 2026); },
         [&] { return db::LockNumbering(*other, "Fatture", 1, 0, 2026); }},
    };
    int round = 0;
    for (const Case& c : cases)
        for (const bool queuedFirst : {true, false})
            for (const bool inner : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (queuedFirst ? ", queued before the next statement" : ", queued after it") +
                             (inner ? ", taken in a savepoint of its own released inside the attempt" : ""));
                ++round;
                db::CSavepoint attempt(*holder);
                ASSERT_EQ(attempt.Start(), S_OK);
                if (inner) {
                    ASSERT_EQ(db::RunInSavepoint(*holder, c.take), S_OK);
                } else {
                    ASSERT_EQ(c.take(), S_OK);
                }
                const auto nextStatement = [&] {
                    EXPECT_EQ(Run(*holder, L"UPDATE Documenti SET Numero = " + std::to_wstring(round) +
                                               L" WHERE IDDocumento = 3"),
                              S_OK);
                };
                if (!queuedFirst)
                    nextStatement();
                ASSERT_EQ(other->StartTransaction(), S_OK);
                HRESULT queued = E_FAIL;
                std::atomic<bool> answered{false};
                std::thread waiter([&] {
                    queued = c.queue();
                    answered = true;
                });
                bool waiting = false;
                while (!(waiting = testenv::WaitsForALock(m_session, otherBackend)) && !answered) {
                }
                EXPECT_TRUE(waiting) << "the other workstation never queued";
                if (queuedFirst)
                    nextStatement();
                attempt.Rollback();
                waiter.join();
                EXPECT_EQ(queued, S_OK) << "still held after the undo";
                EXPECT_EQ(other->Commit(), S_OK);
                Exec(L"DELETE FROM Documenti WHERE IDDocumento = 9");
            }
    ASSERT_EQ(holder->Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT Numero FROM Documenti WHERE IDDocumento = 1"), 5);
    EXPECT_EQ(Scalar(L"SELECT Numero FROM Documenti WHERE IDDocumento = 2"), 0);
    EXPECT_EQ(Scalar(L"SELECT Serie FROM Documenti WHERE IDDocumento = 2"), 4);
    EXPECT_EQ(Scalar(L"SELECT Numero FROM Documenti WHERE IDDocumento = 3"), 0);
}

// Attempts of more statements than the connection keeps nested (then released into one another,
// bounded by the server's lock table), inside one another, some failing: each attempt keeps or
// undoes exactly its own rows, and the transaction goes on after each.
TEST_P(ServerLocksTest, LongAttemptsKeepOrUndoExactlyTheirOwnRows)
{
    auto holder = Workstation();
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    const auto insert = [&](int id) {
        return Run(*holder, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (" + std::to_wstring(id) +
                                L", 1, 0)");
    };
    int next = 1;
    for (const bool kept : {true, false, true}) {
        SCOPED_TRACE(kept ? "kept" : "undone");
        db::CSavepoint outer(*holder);
        ASSERT_EQ(outer.Start(), S_OK);
        const int first = next;
        for (int i = 0; i < 1200; ++i) {
            ASSERT_EQ(insert(next++), S_OK);
            if (i % 400 == 0) {
                EXPECT_TRUE(FAILED(insert(first))) << "a duplicate key fails alone";
            }
            if (i == 600) {
                db::CSavepoint inner(*holder);
                ASSERT_EQ(inner.Start(), S_OK);
                ASSERT_EQ(insert(100000 + next), S_OK);
                inner.Rollback();
            }
            if (i == 900) {
                db::CSavepoint inner(*holder);
                ASSERT_EQ(inner.Start(), S_OK);
                ASSERT_EQ(insert(200000 + next), S_OK);
                ASSERT_EQ(inner.Release(), S_OK);
            }
        }
        if (kept) {
            ASSERT_EQ(outer.Release(), S_OK);
        } else {
            outer.Rollback();
        }
    }
    ASSERT_EQ(holder->Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti"), 2402);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti WHERE IDDocumento BETWEEN 1201 AND 2400"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti WHERE IDDocumento BETWEEN 100000 AND 199999"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti WHERE IDDocumento > 200000"), 2)
        << "a savepoint released inside an attempt goes with the attempt";
}

// A MariaDB connection gives up a silent link from its end within the program's bound for a dead
// link, as PostgreSQL's does: its socket is probed after half the bound without traffic, three
// times in the other half, and data left unacknowledged gives up at the bound.
TEST_P(ServerLocksTest, ThisEndOfASilentLinkIsGivenUpWithinTheBound)
{
    if (GetParam() != db::Engine::MariaDB)
        GTEST_SKIP() << "libpq's own keywords, tested with them";
    const int was = db::PgDeadLinkSeconds();
    db::SetPgDeadLinkSeconds(40);
    auto session = Workstation();
    db::SetPgDeadLinkSeconds(was);
    auto* maria = dynamic_cast<db::MariaConnection*>(session->GetConnection().get());
    ASSERT_NE(maria, nullptr);
    my_socket fd = -1;
    ASSERT_EQ(mariadb_get_infov(maria->raw(), MARIADB_CONNECTION_SOCKET, &fd), 0);
    const auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        return getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 20);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 6);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 40000);
}

// The server ends a MariaDB session whose transaction waits for its next command past the
// program's dead-link bound, and the locks go with it: a workstation gone in the middle of a
// transaction holds nothing for long, whatever the server's keepalive. A live workstation's
// transaction that claimed its row for as long as its window is open (never parked), kept alive
// meanwhile as its main window does every few seconds, lasts as long as its user takes.
TEST_P(ServerLocksTest, AnIdleTransactionLastsWhileItsWorkstationKeepsItAliveAndEndsWhenItDoesNot)
{
    if (GetParam() != db::Engine::MariaDB)
        GTEST_SKIP() << "PostgreSQL bounds a dead workstation's session by its link (tcp_user_timeout)";
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (1, 1, 0)");
    struct ShortBound {
        int was = db::PgDeadLinkSeconds();
        ShortBound() { db::SetPgDeadLinkSeconds(3); }
        ~ShortBound() { db::SetPgDeadLinkSeconds(was); }
    } const shortBound;
    auto holder = Workstation();
    auto other = Workstation();
    ASSERT_EQ(db::SetServerLockWaitMs(*other, 100), S_OK);
    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "kept alive" : "left");
        ASSERT_EQ(holder->StartTransaction(), S_OK);
        ASSERT_EQ(Run(*holder, L"SELECT IDDocumento FROM Documenti WHERE IDDocumento = 1 FOR UPDATE NOWAIT"), S_OK);
        ASSERT_EQ(Run(*holder, L"UPDATE Documenti SET Numero = Numero + 1 WHERE IDDocumento = 1"), S_OK);
        // Twice the bound without a statement.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (std::chrono::steady_clock::now() < until) {
            if (alive)
                db::KeepServerSessionsAlive();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        other->ClearErrors();
        const HRESULT hr = Run(*other, L"UPDATE Documenti SET Serie = Serie + 1 WHERE IDDocumento = 1");
        if (alive) {
            EXPECT_TRUE(FAILED(hr) && db::LockWaitFailed(*other)) << "the live transaction keeps its row";
            EXPECT_EQ(holder->Commit(), S_OK);
        } else {
            EXPECT_EQ(hr, S_OK) << "the row of a transaction left idle past the bound";
            EXPECT_TRUE(FAILED(holder->Commit())) << "nothing of it is stored";
            if (holder->IsTransactionActive())
                holder->Abort();
        }
    }
    EXPECT_EQ(Scalar(L"SELECT Numero FROM Documenti WHERE IDDocumento = 1"), 1);
    EXPECT_EQ(Scalar(L"SELECT Serie FROM Documenti WHERE IDDocumento = 1"), 2);
    // The left workstation's next transaction works again, on a connection opened anew.
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    EXPECT_EQ(Run(*holder, L"UPDATE Documenti SET Numero = 5 WHERE IDDocumento = 1"), S_OK);
    EXPECT_EQ(holder->Commit(), S_OK);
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

// Two workstations each hold a row, number a row of their own and ask for the other's row: the
// server breaks the deadlock, and the one broken off is told it met a lock, as a wait that may be
// tried again. Its transaction goes on as it was before that statement: a savepoint rolled back
// stays undone, one released stays, the key it numbered is the row's. On MariaDB the server undid
// the whole transaction, which runs again once the other commits: the other wrote its row
// meanwhile, so the user is asked first, and on Sì its own row ends with its value; on PostgreSQL it kept its locks and commits first (the other's value ends there).
TEST_P(ServerLocksTest, ADeadlockIsALockWaitAndTheBrokenTransactionGoesOn)
{
    Exec(L"CREATE TABLE Righe (IDRiga COUNTER PRIMARY KEY, Testo TEXT(20))");
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (1, 1, 0)");
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (2, 1, 0)");
    std::array<std::unique_ptr<db::CSession>, 2> sessions{Workstation(), Workstation()};
    std::array<std::int64_t, 2> keys{0, 0};
    const auto n_ = [](int n) { return std::to_wstring(n); };
    for (int n = 0; n < 2; ++n) {
        db::CSession& session = *sessions[n];
        ASSERT_EQ(session.StartTransaction(), S_OK);
        ASSERT_EQ(Run(session, L"UPDATE Documenti SET Numero = " + n_(n + 10) + L" WHERE IDDocumento = " + n_(n + 1)),
                  S_OK);
        ASSERT_EQ(Run(session, L"INSERT INTO Righe (Testo) VALUES ('prima " + n_(n) + L"')"), S_OK);
        ASSERT_EQ(session.GetConnection()->LastInsertedKey("Righe", "IDRiga", keys[n]), S_OK);
        {
            db::CSavepoint undone(session);
            ASSERT_EQ(undone.Start(), S_OK);
            ASSERT_EQ(Run(session, L"INSERT INTO Righe (Testo) VALUES ('annullata " + n_(n) + L"')"), S_OK);
            undone.Rollback();
        }
        ASSERT_EQ(db::RunInSavepoint(session, [&] {
                      return Run(session, L"INSERT INTO Righe (Testo) VALUES ('tenuta " + n_(n) + L"')");
                  }),
                  S_OK);
    }
    std::array<HRESULT, 2> crossed{E_FAIL, E_FAIL}, after{E_FAIL, E_FAIL}, committed{E_FAIL, E_FAIL};
    std::array<bool, 2> waited{false, false}, asked{false, false};
    const auto cross = [&](int n) {
        db::CSession& session = *sessions[n];
        crossed[n] =
            Run(session, L"UPDATE Documenti SET Numero = " + n_(n + 20) + L" WHERE IDDocumento = " + n_(2 - n));
        waited[n] = FAILED(crossed[n]) && db::LockWaitFailed(session);
        const auto insert = [&] {
            return Run(session, L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (" + n_(n + 3) + L", 9, 9)");
        };
        after[n] = insert();
        // The other wrote the row this one had written once the deadlock let it go: asked, and Sì.
        if ((asked[n] = db::MetChangeMeanwhile(session))) {
            db::WriteOverChangeMeanwhile(session);
            after[n] = insert();
        }
        committed[n] = session.Commit();
    };
    std::thread first(cross, 0), second(cross, 1);
    first.join();
    second.join();
    ASSERT_NE(SUCCEEDED(crossed[0]), SUCCEEDED(crossed[1])) << "one of the two is broken off";
    const int broken = FAILED(crossed[0]) ? 0 : 1, kept = 1 - broken;
    EXPECT_TRUE(waited[broken]);
    const bool maria = GetParam() == db::Engine::MariaDB;
    EXPECT_EQ(asked[broken], maria);
    EXPECT_FALSE(asked[kept]);
    EXPECT_EQ(after[broken], S_OK) << "the transaction goes on";
    EXPECT_EQ(after[kept], S_OK);
    EXPECT_EQ(committed[broken], S_OK);
    EXPECT_EQ(committed[kept], S_OK);
    EXPECT_EQ(Scalar((L"SELECT Numero FROM Documenti WHERE IDDocumento = " + n_(broken + 1)).c_str()),
              maria ? broken + 10 : kept + 20);
    EXPECT_EQ(Scalar((L"SELECT Numero FROM Documenti WHERE IDDocumento = " + n_(kept + 1)).c_str()), kept + 10);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti WHERE IDDocumento IN (3, 4)"), 2);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Righe WHERE IDRiga = " + std::to_wstring(keys[n]) +
                          L" AND Testo = 'prima " + n_(n) + L"'")
                             .c_str()),
                  1)
            << "the key read back is the row's";
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Righe WHERE Testo = 'annullata " + n_(n) + L"'").c_str()), 0);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Righe WHERE Testo = 'tenuta " + n_(n) + L"'").c_str()), 1);
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Righe"), 4);
}

// The same deadlock, where the broken-off transaction had read its row under a lock that the other
// one then changed: on MariaDB, whose server undid it, it cannot be run again as it was (what it did
// after that read may no longer hold), so it is lost whole, nothing of it written, and the rest of
// its statements fail, not as a wait, until it rolls back. On PostgreSQL it kept its lock.
TEST_P(ServerLocksTest, ADeadlockAfterAReadRowChangedMeanwhileLosesTheWholeTransaction)
{
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (1, 1, 0)");
    Exec(L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (2, 1, 0)");
    std::array<std::unique_ptr<db::CSession>, 2> sessions{Workstation(), Workstation()};
    const auto n_ = [](int n) { return std::to_wstring(n); };
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(sessions[n]->StartTransaction(), S_OK);
        db::CCommand<db::CDynamicAccessor> read;
        ASSERT_EQ(read.Open(*sessions[n], (L"SELECT Numero FROM Documenti WHERE IDDocumento = " + n_(n + 1) +
                                           L" FOR UPDATE")
                                              .c_str()),
                  S_OK);
        read.Close();
        ASSERT_EQ(Run(*sessions[n], L"INSERT INTO Documenti (IDDocumento, Serie, Numero) VALUES (" + n_(n + 3) +
                                        L", 9, 9)"),
                  S_OK);
    }
    std::array<HRESULT, 2> crossed{E_FAIL, E_FAIL}, after{E_FAIL, E_FAIL};
    std::array<bool, 2> waited{false, false}, afterWaited{false, false};
    const auto cross = [&](int n) {
        db::CSession& session = *sessions[n];
        crossed[n] =
            Run(session, L"UPDATE Documenti SET Numero = " + n_(n + 20) + L" WHERE IDDocumento = " + n_(2 - n));
        waited[n] = FAILED(crossed[n]) && db::LockWaitFailed(session);
        if (SUCCEEDED(crossed[n])) {
            EXPECT_EQ(session.Commit(), S_OK);
            return;
        }
        after[n] = Run(session, L"UPDATE Documenti SET Serie = 5 WHERE IDDocumento = " + n_(n + 3));
        afterWaited[n] = FAILED(after[n]) && db::LockWaitFailed(session);
        if (FAILED(after[n]))
            session.Abort();
        else
            EXPECT_EQ(session.Commit(), S_OK);
    };
    std::thread first(cross, 0), second(cross, 1);
    first.join();
    second.join();
    ASSERT_NE(SUCCEEDED(crossed[0]), SUCCEEDED(crossed[1])) << "one of the two is broken off";
    const int broken = FAILED(crossed[0]) ? 0 : 1, kept = 1 - broken;
    EXPECT_TRUE(waited[broken]);
    const bool maria = GetParam() == db::Engine::MariaDB;
    EXPECT_EQ(SUCCEEDED(after[broken]), !maria);
    EXPECT_FALSE(afterWaited[broken]) << "a lost transaction is no wait to try again";
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Documenti WHERE IDDocumento = " + n_(broken + 3)).c_str()), maria ? 0 : 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Documenti WHERE IDDocumento = " + n_(kept + 3)).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT Numero FROM Documenti WHERE IDDocumento = " + n_(2 - kept)).c_str()),
              maria ? kept + 20 : kept + 20);
    // The broken-off workstation starts again and gets through.
    ASSERT_EQ(sessions[broken]->StartTransaction(), S_OK);
    EXPECT_EQ(Run(*sessions[broken], L"UPDATE Documenti SET Serie = 2 WHERE IDDocumento = 1"), S_OK);
    EXPECT_EQ(sessions[broken]->Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Documenti WHERE Serie = 2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerLocksTest, ::testing::Values(db::Engine::PostgreSQL, db::Engine::MariaDB),
                         dbtest::EngineName);

} // namespace
