// Rows held through the data layer's helpers against another workstation's session: what each
// kind of hold keeps the other from until the holder's transaction ends, the one global order the
// holders take rows in whatever order they are given, a hold that does not wait, one table of a
// join, a table taken whole; and nothing asked of the file, whose writer holds it whole.
#include "DbFixture.h"

#include "OtherWorkstation.h"
#include "PgLocks.h"
#include "db/LockWait.h"
#include "db/RowLocks.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class RowLocksTest : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(L"CREATE TABLE Testate (IDTestata INTEGER PRIMARY KEY, Nota VARCHAR(20))");
        Exec(L"CREATE TABLE Righe (IDRiga INTEGER PRIMARY KEY, IDTestata INTEGER, Nota VARCHAR(20))");
        Exec(L"CREATE INDEX RigheTestata ON Righe (IDTestata)");
        for (const wchar_t* sql : {L"INSERT INTO Testate (IDTestata, Nota) VALUES (1, 'a')",
                                   L"INSERT INTO Testate (IDTestata, Nota) VALUES (2, 'a')",
                                   L"INSERT INTO Testate (IDTestata, Nota) VALUES (3, 'a')",
                                   L"INSERT INTO Righe (IDRiga, IDTestata, Nota) VALUES (11, 1, 'a')",
                                   L"INSERT INTO Righe (IDRiga, IDTestata, Nota) VALUES (12, 1, 'a')",
                                   L"INSERT INTO Righe (IDRiga, IDTestata, Nota) VALUES (21, 2, 'a')",
                                   L"INSERT INTO Righe (IDRiga, IDTestata, Nota) VALUES (22, 2, 'a')",
                                   L"INSERT INTO Righe (IDRiga, IDTestata, Nota) VALUES (31, 3, 'a')"})
            Exec(sql);
    }

    // Another workstation: a connection of its own, taking the lock wait set at that moment.
    std::unique_ptr<db::CSession> Workstation()
    {
        auto session = std::make_unique<db::CSession>();
        EXPECT_EQ(session->Open(m_dataSource), S_OK);
        return session;
    }

    static HRESULT Run(db::CSession& session, const std::wstring& sql) { return session.Execute(sql.c_str()); }

    // A row of either table, by its key.
    struct Row {
        const char* table;
        std::int64_t id;
    };
    static const char* KeyOf(const char* table) { return std::string(table) == "Testate" ? "IDTestata" : "IDRiga"; }
    // Whether `session` could take the row for update at once: false when another holds it.
    static ::testing::AssertionResult FreeFor(db::CSession& session, const Row& row)
    {
        const HRESULT hr = db::HoldRow(session, row.table, KeyOf(row.table), row.id, db::RowLock::Update,
                                       db::LockWait::NoWait);
        if (hr == S_OK)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << row.table << " " << row.id
                                             << (db::LockWaitFailed(session) ? " is held" : " cannot be read");
    }
};

// What each hold keeps another workstation from, and only until the holder's transaction ends,
// by commit or rollback: every hold keeps the row from deletion and from a hold for update; a
// shared one lets another shared hold through; a key-shared one lets a change of another column
// through where the engine holds keys apart.
TEST_P(RowLocksTest, AHeldRowKeepsOthersFromWhatItsKindForbidsUntilTheTransactionEnds)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "the file's writer holds the whole database (see NothingIsAskedOfTheFile)";
    const testenv::LockWaitForTest shortWait(300);
    auto holder = Workstation();
    auto other = Workstation();
    const bool keysApart = GetParam() == db::Engine::PostgreSQL;
    struct Case {
        const char* what;
        std::function<HRESULT()> meanwhile;
        bool keptFromUpdate, keptFromShare, keptFromKeyShare;
    } const cases[] = {
        {"a change of another column", [&] { return Run(*other, L"UPDATE Testate SET Nota = 'b' WHERE IDTestata = 2"); },
         true, true, !keysApart},
        {"a deletion", [&] { return Run(*other, L"DELETE FROM Testate WHERE IDTestata = 2"); }, true, true, true},
        {"a hold for update",
         [&] { return db::HoldRow(*other, "Testate", "IDTestata", 2, db::RowLock::Update, db::LockWait::NoWait); },
         true, true, true},
        {"a shared hold", [&] { return db::HoldRow(*other, "Testate", "IDTestata", 2, db::RowLock::Share); }, true,
         false, false},
        {"a key-shared hold", [&] { return db::HoldRow(*other, "Testate", "IDTestata", 2, db::RowLock::KeyShare); },
         true, false, false},
    };
    struct Hold {
        db::RowLock lock;
        db::LockWait wait;
        const char* name;
    } const holds[] = {
        {db::RowLock::Update, db::LockWait::Wait, "for update"},
        {db::RowLock::Update, db::LockWait::NoWait, "for update, not waiting"},
        {db::RowLock::Share, db::LockWait::Wait, "shared"},
        {db::RowLock::Share, db::LockWait::NoWait, "shared, not waiting"},
        {db::RowLock::KeyShare, db::LockWait::Wait, "key-shared"},
        {db::RowLock::KeyShare, db::LockWait::NoWait, "key-shared, not waiting"},
    };
    for (const Hold& hold : holds)
        for (const Case& c : cases) {
            // Each kind of hold ends both ways, one with each of its forms.
            const bool commit = hold.wait == db::LockWait::Wait;
            SCOPED_TRACE(std::string("held ") + hold.name + ", " + c.what + (commit ? ", commit" : ", rollback"));
            const bool kept = hold.lock == db::RowLock::Update  ? c.keptFromUpdate
                              : hold.lock == db::RowLock::Share ? c.keptFromShare
                                                                : c.keptFromKeyShare;
            ASSERT_EQ(holder->StartTransaction(), S_OK);
            ASSERT_EQ(db::HoldRow(*holder, "Testate", "IDTestata", 2, hold.lock, hold.wait), S_OK);
            ASSERT_EQ(other->StartTransaction(), S_OK);
            const HRESULT met = c.meanwhile();
            if (kept) {
                EXPECT_TRUE(FAILED(met)) << "not kept from it";
                EXPECT_TRUE(db::LockWaitFailed(*other)) << "failed otherwise than by the hold";
            } else {
                EXPECT_EQ(met, S_OK);
            }
            EXPECT_TRUE(FreeFor(*other, {"Testate", 1})) << "another row held too";
            EXPECT_EQ(other->Abort(), S_OK);
            ASSERT_EQ(commit ? holder->Commit() : holder->Abort(), S_OK);
            ASSERT_EQ(other->StartTransaction(), S_OK);
            EXPECT_EQ(c.meanwhile(), S_OK) << "still kept after the holder's transaction ended";
            EXPECT_EQ(other->Abort(), S_OK);
        }
}

// Two workstations give the same records in different orders: each takes them in ascending key
// order, one record's own row and then its child rows, so that a holder that meets a row the
// other holds has taken only rows below it. Seen while the second waits for the first: the rows
// before the one it waits for are its, those after are still free, whatever order it was given;
// once the first commits, the second gets them all.
TEST_P(RowLocksTest, HoldersTakeRowsInKeyOrderWhateverOrderTheyAreGiven)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "the file's writer holds the whole database (see NothingIsAskedOfTheFile)";
    const testenv::LockWaitForTest longWait(20000);
    struct Case {
        const char* name;
        const wchar_t* firstHolds; // the first workstation's row
        std::function<HRESULT(db::CSession&)> hold; // the second's, keys given out of order
        std::vector<Row> taken, free;               // as the second waits
    } const cases[] = {
        {"records, their own rows and child rows",
         L"UPDATE Righe SET Nota = 'b' WHERE IDRiga = 22",
         [](db::CSession& s) {
             return db::HoldRecords(s, {{"Testate", "IDTestata"}, {"Righe", "IDRiga", "IDTestata"}}, {3, 1, 2, 1});
         },
         {{"Testate", 1}, {"Righe", 11}, {"Righe", 12}, {"Testate", 2}, {"Righe", 21}},
         {{"Testate", 3}, {"Righe", 31}}},
        {"rows in one statement", L"UPDATE Testate SET Nota = 'b' WHERE IDTestata = 2",
         [](db::CSession& s) { return db::HoldRowsAtOnce(s, "Testate", "IDTestata", {3, 2, 1, 3}); },
         {{"Testate", 1}},
         {{"Testate", 3}}},
        {"rows a statement each", L"UPDATE Testate SET Nota = 'b' WHERE IDTestata = 2",
         [](db::CSession& s) {
             return db::HoldRowsAtOnce(s, "Testate", "IDTestata", {3, 2, 1}, db::RowLock::Update, db::LockWait::Wait, 1);
         },
         {{"Testate", 1}},
         {{"Testate", 3}}},
        {"child rows in one statement", L"UPDATE Righe SET Nota = 'b' WHERE IDRiga = 12",
         [](db::CSession& s) { return db::HoldRowsAtOnce(s, "Righe", "IDRiga", {31, 12, 22, 11}); },
         {{"Righe", 11}},
         {{"Righe", 22}, {"Righe", 31}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = Workstation();
        auto second = Workstation();
        const long secondBackend = testenv::BackendOf(*second);
        ASSERT_GT(secondBackend, 0);
        ASSERT_EQ(first->StartTransaction(), S_OK);
        ASSERT_EQ(Run(*first, c.firstHolds), S_OK);
        ASSERT_EQ(second->StartTransaction(), S_OK);
        std::atomic<bool> answered{false};
        HRESULT held = E_FAIL;
        std::thread waiter([&] {
            held = c.hold(*second);
            answered = true;
        });
        bool waiting = false;
        while (!(waiting = testenv::WaitsForALock(m_session, secondBackend)) && !answered) {
        }
        EXPECT_TRUE(waiting) << "the second never waited for the first";
        if (waiting) {
            for (const Row& row : c.taken)
                EXPECT_FALSE(FreeFor(*first, row)) << "not yet taken by the second";
            for (const Row& row : c.free)
                EXPECT_TRUE(FreeFor(*first, row)) << "taken before the row it waits for";
        }
        EXPECT_EQ(first->Commit(), S_OK);
        waiter.join();
        EXPECT_EQ(held, S_OK) << "no deadlock, no wait past the first's commit";
        for (const Row& row : c.taken)
            EXPECT_FALSE(FreeFor(*first, row)) << "given up meanwhile";
        EXPECT_EQ(second->Commit(), S_OK);
    }
}

// Two workstations hold the same records, given in opposite orders, the first one record before
// the other's call and the rest after it queued: the second waits holding nothing, so the first
// gets the rest and commits, and then the second gets them all; neither is broken off as a deadlock.
TEST_P(RowLocksTest, TwoWorkstationsHoldingTheSameRecordsInOppositeOrdersDoNotDeadlock)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "the file's writer holds the whole database (see NothingIsAskedOfTheFile)";
    const testenv::LockWaitForTest longWait(20000);
    const std::vector<db::RecordRows> rows = {{"Testate", "IDTestata"}, {"Righe", "IDRiga", "IDTestata"}};
    auto first = Workstation();
    auto second = Workstation();
    const long secondBackend = testenv::BackendOf(*second);
    ASSERT_GT(secondBackend, 0);
    ASSERT_EQ(first->StartTransaction(), S_OK);
    ASSERT_EQ(db::HoldRecords(*first, rows, {1}), S_OK);
    ASSERT_EQ(second->StartTransaction(), S_OK);
    std::atomic<bool> answered{false};
    HRESULT secondHeld = E_FAIL;
    std::thread waiter([&] {
        secondHeld = db::HoldRecords(*second, rows, {3, 2, 1});
        answered = true;
    });
    bool waiting = false;
    while (!(waiting = testenv::WaitsForALock(m_session, secondBackend)) && !answered) {
    }
    EXPECT_TRUE(waiting) << "the second never waited for the first";
    const HRESULT firstHeld = db::HoldRecords(*first, rows, {2, 3});
    EXPECT_EQ(firstHeld, S_OK);
    EXPECT_FALSE(db::LockWaitFailed(*first));
    EXPECT_EQ(SUCCEEDED(firstHeld) ? first->Commit() : first->Abort(), S_OK);
    waiter.join();
    EXPECT_EQ(secondHeld, S_OK);
    EXPECT_EQ(second->Commit(), S_OK);
}

// A hold that does not wait fails at once where another workstation holds the row, told as a
// wait for another workstation, and leaves the transaction going on; it never queues for the
// row, however long the program's bound.
TEST_P(RowLocksTest, AHoldThatDoesNotWaitIsToldHeldElsewhereAtOnce)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "the file's writer holds the whole database (see NothingIsAskedOfTheFile)";
    const testenv::LockWaitForTest longWait(20000);
    auto holder = Workstation();
    auto other = Workstation();
    const long otherBackend = testenv::BackendOf(*other);
    ASSERT_GT(otherBackend, 0);
    struct Case {
        const char* name;
        std::function<HRESULT()> hold;
    } const cases[] = {
        {"one row",
         [&] { return db::HoldRow(*other, "Testate", "IDTestata", 2, db::RowLock::Update, db::LockWait::NoWait); }},
        {"a shared hold of one row",
         [&] { return db::HoldRow(*other, "Testate", "IDTestata", 2, db::RowLock::Share, db::LockWait::NoWait); }},
        {"rows at once",
         [&] {
             return db::HoldRowsAtOnce(*other, "Testate", "IDTestata", {1, 2, 3}, db::RowLock::Update,
                                       db::LockWait::NoWait);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(holder->StartTransaction(), S_OK);
        ASSERT_EQ(Run(*holder, L"UPDATE Testate SET Nota = 'b' WHERE IDTestata = 2"), S_OK);
        ASSERT_EQ(other->StartTransaction(), S_OK);
        std::atomic<bool> answered{false};
        HRESULT held = S_OK;
        bool heldElsewhere = false;
        std::thread asker([&] {
            held = c.hold();
            heldElsewhere = db::LockWaitFailed(*other);
            answered = true;
        });
        bool waiting = false;
        while (!answered && !(waiting = testenv::WaitsForALock(m_session, otherBackend))) {
        }
        EXPECT_FALSE(waiting) << "queued for the row";
        if (waiting) {
            EXPECT_EQ(holder->Abort(), S_OK);
        }
        asker.join();
        EXPECT_TRUE(FAILED(held));
        EXPECT_TRUE(heldElsewhere);
        EXPECT_EQ(db::HoldRow(*other, "Testate", "IDTestata", 3), S_OK) << "the transaction goes on";
        EXPECT_EQ(other->Abort(), S_OK);
        if (holder->IsTransactionActive()) {
            EXPECT_EQ(holder->Abort(), S_OK);
        }
    }
}

// A row gone is told apart from a row held; a hold of records or rows at once passes over those
// gone.
TEST_P(RowLocksTest, ARowGoneIsToldApartFromARowHeld)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "the file's writer holds the whole database (see NothingIsAskedOfTheFile)";
    auto holder = Workstation();
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    EXPECT_EQ(db::HoldRow(*holder, "Testate", "IDTestata", 9), S_FALSE);
    EXPECT_EQ(db::HoldRow(*holder, "Testate", "IDTestata", 3), S_OK);
    EXPECT_EQ(db::HoldRecords(*holder, {{"Testate", "IDTestata"}, {"Righe", "IDRiga", "IDTestata"}}, {9, 3}), S_OK);
    EXPECT_EQ(db::HoldRowsAtOnce(*holder, "Righe", "IDRiga", {99, 31}), S_OK);
    EXPECT_EQ(db::HoldRecords(*holder, {{"Testate", "IDTestata"}}, {}), S_OK);
    EXPECT_EQ(db::HoldRowsAtOnce(*holder, "Righe", "IDRiga", {}), S_OK);
    EXPECT_EQ(holder->Commit(), S_OK);
}

// A join that holds one of its tables' rows holds only those, where the engine can say so;
// elsewhere there is no such clause, and the caller holds the rows first.
TEST_P(RowLocksTest, AJoinHoldsOnlyTheNamedTablesRows)
{
    const std::optional<std::string> clause = db::LockClauseOf(m_session, db::RowLock::Update, "Righe");
    if (GetParam() == db::Engine::SQLite) {
        EXPECT_EQ(clause.value_or("none"), "") << "nothing to hold on the file";
        return;
    }
    if (GetParam() == db::Engine::MariaDB) {
        EXPECT_FALSE(clause.has_value()) << "the clause would hold every table's rows there";
        return;
    }
    ASSERT_TRUE(clause.has_value());
    const testenv::LockWaitForTest shortWait(300);
    auto holder = Workstation();
    auto other = Workstation();
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    std::unique_ptr<db::Statement> st;
    ASSERT_EQ(holder->GetConnection()->Prepare("SELECT Righe.IDRiga, Testate.Nota FROM Righe INNER JOIN Testate ON "
                                               "Testate.IDTestata = Righe.IDTestata WHERE Righe.IDRiga = ?" + *clause,
                                               st),
              S_OK);
    ASSERT_EQ(st->BindInt(1, 21), S_OK);
    ASSERT_EQ(st->Execute(), S_OK);
    ASSERT_EQ(st->MoveNext(), S_OK);
    ASSERT_EQ(other->StartTransaction(), S_OK);
    EXPECT_FALSE(FreeFor(*other, {"Righe", 21}));
    EXPECT_TRUE(FreeFor(*other, {"Testate", 2}));
    EXPECT_EQ(other->Abort(), S_OK);
    EXPECT_EQ(holder->Commit(), S_OK);
}

// A table taken whole for work that rebuilds it: where the engine takes tables so, refused at
// once while another workstation holds any of its rows, and taken once that one's transaction
// ends; then the other's next change waits for it.
TEST_P(RowLocksTest, ATableIsTakenWholeOnlyWhenNobodyHoldsAPartOfIt)
{
    if (GetParam() != db::Engine::PostgreSQL) {
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        EXPECT_EQ(db::LockTableNoWait(m_session, "Testate"), S_OK) << "nothing to take there";
        EXPECT_EQ(m_session.Abort(), S_OK);
        return;
    }
    const testenv::LockWaitForTest shortWait(300);
    auto holder = Workstation();
    auto builder = Workstation();
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    ASSERT_EQ(db::HoldRow(*holder, "Testate", "IDTestata", 3, db::RowLock::KeyShare), S_OK);
    ASSERT_EQ(builder->StartTransaction(), S_OK);
    EXPECT_TRUE(FAILED(db::LockTableNoWait(*builder, "Testate")));
    EXPECT_TRUE(db::LockWaitFailed(*builder));
    EXPECT_EQ(db::LockTableNoWait(*builder, "Righe"), S_OK) << "another table";
    EXPECT_EQ(holder->Commit(), S_OK);
    EXPECT_EQ(db::LockTableNoWait(*builder, "Testate"), S_OK);
    ASSERT_EQ(holder->StartTransaction(), S_OK);
    EXPECT_TRUE(FAILED(db::HoldRow(*holder, "Testate", "IDTestata", 1)));
    EXPECT_TRUE(db::LockWaitFailed(*holder));
    EXPECT_EQ(holder->Abort(), S_OK);
    EXPECT_EQ(builder->Abort(), S_OK);
}

// On the file a writing transaction holds the whole database: no lock clause is spelled, and the
// helpers read nothing and hold nothing more, so that a row gone, or a table, changes nothing of
// what they answer.
TEST_P(RowLocksTest, NothingIsAskedOfTheFile)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "a server holds rows one by one";
    for (const db::RowLock lock : {db::RowLock::None, db::RowLock::KeyShare, db::RowLock::Share, db::RowLock::Update})
        for (const db::LockWait wait : {db::LockWait::Wait, db::LockWait::NoWait})
            EXPECT_STREQ(db::LockClause(m_session, lock, wait), "");
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    ASSERT_EQ(Run(m_session, L"UPDATE Testate SET Nota = 'b' WHERE IDTestata = 1"), S_OK);
    EXPECT_EQ(db::HoldRow(m_session, "Testate", "IDTestata", 9), S_OK) << "a row gone is no question here";
    EXPECT_EQ(db::HoldRow(m_session, "Sparita", "IDSparita", 1, db::RowLock::Update, db::LockWait::NoWait), S_OK);
    EXPECT_EQ(db::HoldRecords(m_session, {{"Sparita", "IDSparita"}, {"Righe", "IDRiga", "IDSparita"}}, {2, 1}), S_OK);
    EXPECT_EQ(db::HoldRowsAtOnce(m_session, "Sparita", "IDSparita", {2, 1}), S_OK);
    EXPECT_EQ(db::LockTableNoWait(m_session, "Sparita"), S_OK);
    EXPECT_EQ(m_session.Commit(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowLocksTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         dbtest::EngineName);

} // namespace
