// A MariaDB transaction waiting for its user is parked: nothing of it stays on the server (no
// lock another workstation waits for), its statements run again at its next command, and its
// commit stores it whole, once. Where the run again meets what another workstation changed, it
// waits for the user's answer (written over, or dropped) and is never half stored; another workstation's lock met then is a wait that may
// be tried again; a workstation killed while its parked work runs again leaves nothing of it.
#include "DbFixture.h"

#include "MariaTest.h"
#include "OtherWorkstation.h"
#include "PgLocks.h"
#include "db/LockWait.h"
#include "db/Parking.h"
#include "db/MariaConnection.h"
#include "db/Savepoint.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

using std::to_wstring;

class MariaParkTest : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(L"CREATE TABLE Testate (IDTestata COUNTER PRIMARY KEY, IDCliente INTEGER, Numero INTEGER)");
        Exec(L"CREATE TABLE Righe (IDRiga COUNTER PRIMARY KEY, IDTestata INTEGER, IDArticolo INTEGER, Qt INTEGER)");
        Exec(L"CREATE TABLE Clienti (IDCliente INTEGER PRIMARY KEY, RagSoc TEXT(40), Saldo INTEGER)");
        Exec(L"CREATE TABLE Giacenze (IDArticolo INTEGER PRIMARY KEY, Scarico INTEGER)");
        Exec(L"INSERT INTO Clienti (IDCliente, RagSoc, Saldo) VALUES (1, 'Rossi Impianti', 0)");
        Exec(L"INSERT INTO Giacenze (IDArticolo, Scarico) VALUES (7, 0)");
        db::SetServerParkIdleMs(0);
    }
    void TearDown() override
    {
        db::SetServerParkIdleMs(db::kServerParkIdleMs);
        DbEngineTest::TearDown();
    }

    std::unique_ptr<db::CSession> Workstation()
    {
        auto session = std::make_unique<db::CSession>();
        EXPECT_EQ(session->Open(m_dataSource), S_OK);
        return session;
    }
    static HRESULT Run(db::CSession& session, const std::wstring& sql) { return session.Execute(sql.c_str()); }
    static db::MariaConnection& Maria(db::CSession& session)
    {
        return static_cast<db::MariaConnection&>(*session.GetConnection());
    }

    // A sheet's work before OK: its header inserted at opening, rows typed, the stock of their
    // article written; the header's key.
    std::int64_t TypeADocument(db::CSession& sheet, int rows)
    {
        EXPECT_EQ(sheet.StartTransaction(), S_OK);
        EXPECT_EQ(Run(sheet, L"INSERT INTO Testate (IDCliente) VALUES (1)"), S_OK);
        std::int64_t key = 0;
        EXPECT_EQ(sheet.GetConnection()->LastInsertedKey("Testate", "IDTestata", key), S_OK);
        for (int n = 1; n <= rows; ++n) {
            EXPECT_EQ(Run(sheet, L"INSERT INTO Righe (IDTestata, IDArticolo, Qt) VALUES (" + to_wstring(key) +
                                     L", 7, " + to_wstring(n) + L")"),
                      S_OK);
            EXPECT_EQ(Run(sheet, L"UPDATE Giacenze SET Scarico = Scarico + " + to_wstring(n) + L" WHERE IDArticolo = 7"),
                      S_OK);
        }
        return key;
    }

    // The card (its customer written 'Scheda', Saldo 5) parked while another workstation wrote
    // 'Altrove' in the same row: its next command asks, nothing written; the answer, then a commit
    // that stores the card's values (Sì) or keeps the other's (No).
    void AnswerTheChangeMet(db::CSession& card, bool writeOver)
    {
        EXPECT_TRUE(FAILED(Run(card, L"INSERT INTO Testate (IDCliente) VALUES (1)")));
        EXPECT_TRUE(db::IsChangedMeanwhile(card.GetErrorRecords()));
        ASSERT_TRUE(db::MetChangeMeanwhile(card));
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE RagSoc = 'Altrove'"), 1) << "nothing written unasked";
        if (writeOver)
            db::WriteOverChangeMeanwhile(card);
        else
            db::DropChangedWork(card);
        ASSERT_EQ(Run(card, L"INSERT INTO Testate (IDCliente) VALUES (1)"), S_OK);
        ASSERT_EQ(card.Commit(), S_OK);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE RagSoc = 'Scheda' AND Saldo = 5"), writeOver ? 1 : 0);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE RagSoc = 'Altrove' AND Saldo = 0"), writeOver ? 0 : 1);
    }

    // The sheet's connection: no transaction of it on the server, as a third session sees it.
    bool HoldsNothing(long backend) { return !testenv::MariaTransactionActive(m_session, backend); }

    // Runs `work` in a process of its own (another workstation, its own connection, waiting at
    // most a second for a lock): true when it ended well.
    bool InAnotherProcess(const std::function<bool(db::CSession&)>& work)
    {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            db::SetLockWaitMs(1000);
            db::CDataSource source;
            db::CSession session;
            const bool ok = source.OpenFromInitializationString(m_connectionString.c_str()) == S_OK &&
                            session.Open(source) == S_OK && work(session);
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// Parked with its header, rows and stock written, the sheet holds nothing: another workstation
// stores a document of the same customer and article, writes the same stock row and changes the
// customer's card without waiting. The sheet's commit then stores its document whole, once, with
// both workstations' stock.
TEST_P(MariaParkTest, AParkedSheetHoldsNothingAndItsCommitStoresItWhole)
{
    auto sheet = Workstation();
    const long backend = testenv::BackendOf(*sheet);
    const std::int64_t key = TypeADocument(*sheet, 3);
    ASSERT_TRUE(db::ParkServerTransaction(*sheet));
    ASSERT_TRUE(Maria(*sheet).Parked());
    EXPECT_TRUE(HoldsNothing(backend));
    EXPECT_TRUE(InAnotherProcess([](db::CSession& other) {
        return other.StartTransaction() == S_OK && Run(other, L"INSERT INTO Testate (IDCliente, Numero) VALUES (1, 1)") == S_OK &&
               Run(other, L"INSERT INTO Righe (IDTestata, IDArticolo, Qt) VALUES (999, 7, 10)") == S_OK &&
               Run(other, L"UPDATE Giacenze SET Scarico = Scarico + 10 WHERE IDArticolo = 7") == S_OK &&
               Run(other, L"UPDATE Clienti SET RagSoc = 'Rossi Impianti srl', Saldo = Saldo + 50 WHERE IDCliente = 1") ==
                   S_OK &&
               other.Commit() == S_OK;
    })) << "the other workstation waited for the parked sheet";
    ASSERT_EQ(sheet->Commit(), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Testate WHERE IDTestata = " + to_wstring(key)).c_str()), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Testate"), 2);
    EXPECT_EQ(Scalar((L"SELECT SUM(Qt) FROM Righe WHERE IDTestata = " + to_wstring(key)).c_str()), 6);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Righe"), 4);
    EXPECT_EQ(Scalar(L"SELECT Scarico FROM Giacenze WHERE IDArticolo = 7"), 16);
}

// Parked between its statements and at an undone attempt (the savepoint's rows gone, what ran
// before it kept), the transaction goes on where it was: savepoints set, released and rolled
// back while parked are the server's again when it runs; the key read back stays the row's.
TEST_P(MariaParkTest, SavepointsAndKeysOfAParkedTransactionRunAgainAsTheyWere)
{
    auto sheet = Workstation();
    const long backend = testenv::BackendOf(*sheet);
    const std::int64_t key = TypeADocument(*sheet, 1);
    std::int64_t row = 0;
    ASSERT_EQ(sheet->GetConnection()->LastInsertedKey("Righe", "IDRiga", row), S_OK);
    {
        db::CSavepoint attempt(*sheet);
        ASSERT_EQ(attempt.Start(), S_OK);
        ASSERT_EQ(Run(*sheet, L"UPDATE Testate SET Numero = 5 WHERE IDTestata = " + to_wstring(key)), S_OK);
        ASSERT_EQ(Run(*sheet, L"SELECT IDCliente FROM Clienti WHERE IDCliente = 1 FOR UPDATE"), S_OK);
        attempt.Rollback();
    }
    EXPECT_TRUE(Maria(*sheet).Parked()) << "an undone attempt holds nothing while its refusal is told";
    EXPECT_TRUE(HoldsNothing(backend));
    auto other = Workstation();
    EXPECT_EQ(Run(*other, L"UPDATE Clienti SET Saldo = 9 WHERE IDCliente = 1"), S_OK);
    // Parked again; a savepoint set, an attempt in it undone, one released.
    db::ParkServerTransaction(*sheet);
    {
        db::CSavepoint undone(*sheet);
        ASSERT_EQ(undone.Start(), S_OK);
        db::ParkServerTransaction(*sheet);
        ASSERT_EQ(Run(*sheet, L"INSERT INTO Righe (IDTestata, IDArticolo, Qt) VALUES (" + to_wstring(key) + L", 7, 100)"),
                  S_OK);
        db::ParkServerTransaction(*sheet);
        undone.Rollback();
    }
    ASSERT_EQ(db::RunInSavepoint(*sheet,
                                 [&] {
                                     db::ParkServerTransaction(*sheet);
                                     return Run(*sheet, L"UPDATE Testate SET Numero = 8 WHERE IDTestata = " +
                                                            to_wstring(key));
                                 }),
              S_OK);
    db::ParkServerTransaction(*sheet);
    ASSERT_EQ(sheet->Commit(), S_OK);
    EXPECT_EQ(Scalar((L"SELECT Numero FROM Testate WHERE IDTestata = " + to_wstring(key)).c_str()), 8);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Righe"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Righe WHERE Qt = 1 AND IDRiga = " + to_wstring(row)).c_str()), 1);
    EXPECT_EQ(Scalar(L"SELECT Saldo FROM Clienti WHERE IDCliente = 1"), 9);
}

// What the parked transaction had read under a lock or written was changed or removed by another
// workstation meanwhile: its next command fails, told as changed meanwhile and not as a wait, every
// command after it too until the rollback, and nothing of it is stored.
TEST_P(MariaParkTest, ARunAgainThatMeetsAnotherWorkstationsChangeIsLostAndToldSo)
{
    Exec(L"INSERT INTO Righe (IDRiga, IDTestata, IDArticolo, Qt) VALUES (50, 0, 7, 1)");
    struct Case {
        const char* name;
        const wchar_t* before;    // the sheet's, before it is parked
        const wchar_t* meanwhile; // the other workstation's
    } const cases[] = {
        {"a row read under a lock, changed", L"SELECT Saldo FROM Clienti WHERE IDCliente = 1 FOR UPDATE",
         L"UPDATE Clienti SET Saldo = Saldo + 1 WHERE IDCliente = 1"},
        {"a row locked, deleted", L"SELECT Qt FROM Righe WHERE IDRiga = 50 FOR UPDATE",
         L"DELETE FROM Righe WHERE IDRiga = 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = Workstation();
        TypeADocument(*sheet, 1);
        db::CCommand<db::CDynamicAccessor> before;
        ASSERT_EQ(before.Open(*sheet, c.before), S_OK);
        before.Close();
        db::ParkServerTransaction(*sheet);
        ASSERT_TRUE(Maria(*sheet).Parked());
        EXPECT_TRUE(InAnotherProcess([&](db::CSession& other) { return Run(other, c.meanwhile) == S_OK; }));
        for (int command = 0; command < 2; ++command) {
            sheet->ClearErrors();
            EXPECT_TRUE(FAILED(Run(*sheet, L"UPDATE Testate SET Numero = 1")));
            EXPECT_TRUE(db::IsChangedMeanwhile(sheet->GetErrorRecords()));
            EXPECT_FALSE(db::LockWaitFailed(*sheet)) << "no wait to try again";
        }
        EXPECT_TRUE(FAILED(sheet->Commit()));
        EXPECT_FALSE(sheet->IsTransactionActive());
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Testate"), 0);
        EXPECT_EQ(Scalar(L"SELECT Scarico FROM Giacenze WHERE IDArticolo = 7"), 0);
    }
}

// The change met waits for the user's answer, the work still parked. Sì: the sheet's work runs
// again once without comparing, over the other's (its relative update applied once more), and from
// then on is compared with what it wrote; No: the sheet's earlier work is dropped, the other's
// kept, and the transaction goes on empty, so that what the sheet stores next is committed.
TEST_P(MariaParkTest, AChangeMetIsWrittenOverOrDroppedAsTheUserAnswers)
{
    for (const bool writeOver : {true, false}) {
        SCOPED_TRACE(writeOver ? "Sì" : "No");
        Exec(L"UPDATE Clienti SET RagSoc = 'Rossi Impianti', Saldo = 0");
        Exec(L"DELETE FROM Testate");
        auto sheet = Workstation();
        ASSERT_EQ(sheet->StartTransaction(), S_OK);
        db::CCommand<db::CDynamicAccessor> read;
        ASSERT_EQ(read.Open(*sheet, L"SELECT Saldo FROM Clienti WHERE IDCliente = 1 FOR UPDATE"), S_OK);
        read.Close();
        ASSERT_EQ(Run(*sheet, L"UPDATE Clienti SET RagSoc = 'Scheda', Saldo = Saldo + 5 WHERE IDCliente = 1"), S_OK);
        db::ParkServerTransaction(*sheet);
        EXPECT_TRUE(InAnotherProcess([](db::CSession& other) {
            return Run(other, L"UPDATE Clienti SET RagSoc = 'Altrove', Saldo = Saldo + 100 WHERE IDCliente = 1") == S_OK;
        }));
        EXPECT_TRUE(FAILED(Run(*sheet, L"INSERT INTO Testate (IDCliente) VALUES (1)")));
        EXPECT_TRUE(db::IsChangedMeanwhile(sheet->GetErrorRecords()));
        ASSERT_TRUE(db::MetChangeMeanwhile(*sheet));
        EXPECT_EQ(Scalar(L"SELECT Saldo FROM Clienti"), 100) << "nothing written before the answer";
        if (writeOver)
            db::WriteOverChangeMeanwhile(*sheet);
        else
            db::DropChangedWork(*sheet);
        EXPECT_FALSE(db::MetChangeMeanwhile(*sheet));
        EXPECT_EQ(db::DroppedChangedWork(*sheet), !writeOver);
        ASSERT_EQ(Run(*sheet, L"INSERT INTO Testate (IDCliente) VALUES (1)"), S_OK);
        // Parked again: what it wrote over is what it meets now.
        db::ParkServerTransaction(*sheet);
        ASSERT_EQ(Run(*sheet, L"UPDATE Testate SET Numero = 3"), S_OK);
        ASSERT_EQ(sheet->Commit(), S_OK);
        EXPECT_EQ(Scalar(L"SELECT Saldo FROM Clienti"), writeOver ? 105 : 100);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE RagSoc = 'Scheda'"), writeOver ? 1 : 0);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Testate WHERE Numero = 3"), 1);
    }
}

// Sì cannot bring back a row the sheet updated and another workstation removed: written over, the
// work fails as changed meanwhile instead of committing without the sheet's values, and nothing of
// it is stored.
TEST_P(MariaParkTest, ARowRemovedMeanwhileIsNotWrittenOverAsStored)
{
    auto sheet = Workstation();
    TypeADocument(*sheet, 1);
    ASSERT_EQ(Run(*sheet, L"UPDATE Clienti SET RagSoc = 'Scheda' WHERE IDCliente = 1"), S_OK);
    db::ParkServerTransaction(*sheet);
    EXPECT_TRUE(InAnotherProcess([](db::CSession& other) {
        return Run(other, L"DELETE FROM Clienti WHERE IDCliente = 1") == S_OK;
    }));
    EXPECT_TRUE(FAILED(Run(*sheet, L"UPDATE Testate SET Numero = 1")));
    ASSERT_TRUE(db::MetChangeMeanwhile(*sheet));
    db::WriteOverChangeMeanwhile(*sheet);
    EXPECT_TRUE(FAILED(Run(*sheet, L"UPDATE Testate SET Numero = 1")));
    EXPECT_TRUE(db::IsChangedMeanwhile(sheet->GetErrorRecords()));
    EXPECT_FALSE(db::MetChangeMeanwhile(*sheet)) << "nothing left to ask";
    EXPECT_TRUE(FAILED(sheet->Commit()));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Testate"), 0);
    EXPECT_EQ(Scalar(L"SELECT Scarico FROM Giacenze WHERE IDArticolo = 7"), 0);
}

// Another workstation holds a row the parked transaction wrote: running again waits for it at most
// the program's bound and fails as a wait, with nothing held and the transaction still parked;
// once the other commits, trying again (Riprova) stores it whole.
TEST_P(MariaParkTest, ALockMetWhileRunningAgainIsAWaitAndRiprovaStores)
{
    const testenv::LockWaitForTest shortWait(1000);
    auto sheet = Workstation();
    const long backend = testenv::BackendOf(*sheet);
    const std::int64_t key = TypeADocument(*sheet, 2);
    db::ParkServerTransaction(*sheet);
    auto other = Workstation();
    ASSERT_EQ(other->StartTransaction(), S_OK);
    ASSERT_EQ(Run(*other, L"UPDATE Giacenze SET Scarico = Scarico + 10 WHERE IDArticolo = 7"), S_OK);
    sheet->ClearErrors();
    EXPECT_TRUE(FAILED(Run(*sheet, L"UPDATE Testate SET Numero = 4 WHERE IDTestata = " + to_wstring(key))));
    EXPECT_TRUE(db::LockWaitFailed(*sheet));
    EXPECT_TRUE(sheet->IsTransactionActive());
    EXPECT_TRUE(Maria(*sheet).Parked());
    EXPECT_TRUE(HoldsNothing(backend));
    ASSERT_EQ(other->Commit(), S_OK);
    EXPECT_EQ(Run(*sheet, L"UPDATE Testate SET Numero = 4 WHERE IDTestata = " + to_wstring(key)), S_OK);
    ASSERT_EQ(sheet->Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT Numero FROM Testate"), 4);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Righe"), 2);
    EXPECT_EQ(Scalar(L"SELECT Scarico FROM Giacenze WHERE IDArticolo = 7"), 13);
}

// A workstation whose parked work runs again at its commit is killed while it waits for another's
// row, its document half written on the server: the server drops the transaction with the
// connection, and nothing of the document is ever stored.
TEST_P(MariaParkTest, AWorkstationKilledWhileItsParkedWorkRunsAgainLeavesNothing)
{
    auto other = Workstation();
    int started[2], go[2];
    ASSERT_EQ(pipe(started), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(started[0]);
        close(go[1]);
        db::CDataSource source;
        db::CSession sheet;
        if (source.OpenFromInitializationString(m_connectionString.c_str()) != S_OK || sheet.Open(source) != S_OK)
            _exit(1);
        const long backend = testenv::BackendOf(sheet);
        TypeADocument(sheet, 40);
        db::ParkServerTransaction(sheet);
        if (write(started[1], &backend, sizeof backend) != sizeof backend)
            _exit(1);
        close(started[1]);
        // OK, once the other holds the stock row.
        char byte = 0;
        if (read(go[0], &byte, 1) != 1)
            _exit(1);
        sheet.Commit();
        _exit(0);
    }
    close(started[1]);
    close(go[0]);
    long backend = 0;
    ASSERT_EQ(read(started[0], &backend, sizeof backend), static_cast<ssize_t>(sizeof backend));
    close(started[0]);
    ASSERT_EQ(other->StartTransaction(), S_OK);
    ASSERT_EQ(Run(*other, L"UPDATE Giacenze SET Scarico = 1000 WHERE IDArticolo = 7"), S_OK);
    ASSERT_EQ(write(go[1], "!", 1), 1);
    close(go[1]);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool waiting = false;
    while (!(waiting = testenv::WaitsForALock(m_session, backend)) && std::chrono::steady_clock::now() < bound) {
    }
    EXPECT_TRUE(waiting);
    EXPECT_GT(Scalar(L"SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_rows_modified > 1"), 0)
        << "its document half written";
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(other->Commit(), S_OK);
    // The server ends the dead session once its wait is over.
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Scalar((L"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + to_wstring(backend)).c_str()) > 0 &&
           std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Testate"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Righe"), 0);
    EXPECT_EQ(Scalar(L"SELECT Scarico FROM Giacenze WHERE IDArticolo = 7"), 1000);
}

// The main window's timer parks an idle sheet only for another session that waits for its rows:
// left alone, the sheet keeps them on the server and its next command runs there at once, nothing
// of it run again; once another workstation (a connection of another thread) waits for its stock
// row, the timer's next tick parks it and the other stores without waiting out its bound. The
// sheet's commit then stores its document whole, the stock counting both.
TEST_P(MariaParkTest, TheTimerParksAnIdleSheetOnlyWhileAnotherWorkstationWaitsForItsRows)
{
    auto sheet = Workstation();
    const long backend = testenv::BackendOf(*sheet);
    const std::int64_t key = TypeADocument(*sheet, 3);
    db::KeepServerSessionsAlive();
    EXPECT_FALSE(Maria(*sheet).Parked()) << "nobody waits for it";
    EXPECT_FALSE(HoldsNothing(backend));
    ASSERT_EQ(Run(*sheet, L"INSERT INTO Righe (IDTestata, IDArticolo, Qt) VALUES (" + to_wstring(key) + L", 7, 4)"),
              S_OK);
    db::KeepServerSessionsAlive();
    EXPECT_FALSE(Maria(*sheet).Parked());

    HRESULT stored = E_FAIL;
    std::thread other([&] {
        db::CSession session;
        if (session.Open(m_dataSource) == S_OK && session.StartTransaction() == S_OK &&
            Run(session, L"UPDATE Giacenze SET Scarico = Scarico + 10 WHERE IDArticolo = 7") == S_OK)
            stored = session.Commit();
    });
    while (!testenv::WaitedForBy(m_session, backend))
        ;
    db::KeepServerSessionsAlive();
    EXPECT_TRUE(Maria(*sheet).Parked()) << db::WhyNotParked(*sheet);
    other.join();
    EXPECT_EQ(stored, S_OK);
    ASSERT_EQ(sheet->Commit(), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Righe WHERE IDTestata = " + to_wstring(key)).c_str()), 4);
    EXPECT_EQ(Scalar(L"SELECT Scarico FROM Giacenze WHERE IDArticolo = 7"), 1 + 2 + 3 + 10);
}

// A card's update by key meets its row again whatever another workstation wrote in it meanwhile:
// what the row held when the card was parked is what it must hold when the card runs again, or the
// user is asked. Sì writes the card's values over the other's, No keeps the other's.
TEST_P(MariaParkTest, AnUpdateByKeyOfARowChangedMeanwhileAsksBeforeWritingOver)
{
    for (const bool writeOver : {true, false}) {
        SCOPED_TRACE(writeOver ? "Sì" : "No");
        Exec(L"UPDATE Clienti SET RagSoc = 'Rossi Impianti', Saldo = 0");
        auto card = Workstation();
        ASSERT_EQ(card->StartTransaction(), S_OK);
        {
            std::unique_ptr<db::Statement> update;
            ASSERT_EQ(Maria(*card).Prepare("UPDATE Clienti SET RagSoc = ?, Saldo = ? WHERE IDCliente = ?", update), S_OK);
            ASSERT_EQ(update->BindText(1, "Scheda"), S_OK);
            ASSERT_EQ(update->BindInt(2, 5), S_OK);
            ASSERT_EQ(update->BindInt(3, 1), S_OK);
            ASSERT_EQ(update->Execute(), S_OK);
        }
        ASSERT_TRUE(db::ParkServerTransaction(*card));
        ASSERT_TRUE(Maria(*card).Parked());
        EXPECT_TRUE(InAnotherProcess([](db::CSession& other) {
            return Run(other, L"UPDATE Clienti SET RagSoc = 'Altrove' WHERE IDCliente = 1") == S_OK;
        }));
        ASSERT_NO_FATAL_FAILURE(AnswerTheChangeMet(*card, writeOver));
    }
}

// No question where nothing the window wrote over was changed: a row it inserted and then updated
// and deleted by key (absent for every other workstation), another row of a table whose row it
// updated, a column of that row it does not write, its updates parked and run again more than once.
TEST_P(MariaParkTest, RowsNotChangedElsewhereRunAgainWithoutAQuestion)
{
    Exec(L"INSERT INTO Clienti (IDCliente, RagSoc, Saldo) VALUES (2, 'Bianchi', 0)");
    auto sheet = Workstation();
    const std::int64_t key = TypeADocument(*sheet, 2);
    ASSERT_EQ(Run(*sheet, L"UPDATE Testate SET Numero = 8 WHERE IDTestata = " + to_wstring(key)), S_OK);
    ASSERT_EQ(Run(*sheet, L"DELETE FROM Righe WHERE IDTestata = " + to_wstring(key) + L" AND Qt = 1"), S_OK);
    ASSERT_EQ(Run(*sheet, L"UPDATE Clienti SET RagSoc = 'Scheda' WHERE IDCliente = 1"), S_OK);
    for (int round = 0; round < 2; ++round) {
        db::ParkServerTransaction(*sheet);
        ASSERT_TRUE(Maria(*sheet).Parked());
        EXPECT_TRUE(InAnotherProcess([round](db::CSession& other) {
            return Run(other, L"UPDATE Clienti SET Saldo = " + to_wstring(round + 10) + L" WHERE IDCliente = 2") == S_OK &&
                   Run(other, L"UPDATE Clienti SET Saldo = Saldo + 1 WHERE IDCliente = 1") == S_OK &&
                   Run(other, L"INSERT INTO Testate (IDCliente, Numero) VALUES (2, 1)") == S_OK;
        }));
        ASSERT_EQ(Run(*sheet, L"UPDATE Testate SET Numero = 9 WHERE IDTestata = " + to_wstring(key)), S_OK);
        EXPECT_FALSE(db::MetChangeMeanwhile(*sheet));
    }
    ASSERT_EQ(sheet->Commit(), S_OK);
    EXPECT_EQ(Scalar((L"SELECT Numero FROM Testate WHERE IDTestata = " + to_wstring(key)).c_str()), 9);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Righe"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE RagSoc = 'Scheda' AND Saldo = 2"), 1);
    EXPECT_EQ(Scalar(L"SELECT Saldo FROM Clienti WHERE IDCliente = 2"), 11);
}

// A workstation already waiting for the row the card updated takes it at the parking's ROLLBACK
// and commits before the parking ends: the card's update was based on what the row held before,
// so its next command asks (Sì writes the card's values over, No keeps the other's), as for a
// change made once the card was parked.
TEST_P(MariaParkTest, AChangeCommittedByAWorkstationWaitingAtTheParkingIsAskedAbout)
{
    for (const bool writeOver : {true, false}) {
        SCOPED_TRACE(writeOver ? "Sì" : "No");
        Exec(L"UPDATE Clienti SET RagSoc = 'Rossi Impianti', Saldo = 0");
        auto card = Workstation();
        ASSERT_EQ(card->StartTransaction(), S_OK);
        ASSERT_EQ(Run(*card, L"UPDATE Clienti SET RagSoc = 'Scheda', Saldo = 5 WHERE IDCliente = 1"), S_OK);
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(started[0]);
            db::SetLockWaitMs(30000);
            db::CDataSource source;
            db::CSession other;
            if (source.OpenFromInitializationString(m_connectionString.c_str()) != S_OK || other.Open(source) != S_OK)
                _exit(1);
            const long backend = testenv::BackendOf(other);
            if (write(started[1], &backend, sizeof backend) != sizeof backend)
                _exit(1);
            close(started[1]);
            _exit(Run(other, L"UPDATE Clienti SET RagSoc = 'Altrove' WHERE IDCliente = 1") == S_OK ? 0 : 1);
        }
        close(started[1]);
        long backend = 0;
        const bool told = read(started[0], &backend, sizeof backend) == static_cast<ssize_t>(sizeof backend);
        close(started[0]);
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool waiting = false;
        while (told && !(waiting = testenv::WaitsForALock(m_session, backend)) &&
               std::chrono::steady_clock::now() < bound) {
        }
        EXPECT_TRUE(waiting);
        // The other's commit lands between the ROLLBACK and the end of the parking.
        int status = -1;
        db::SetParkRolledBackHook([&] { waitpid(pid, &status, 0); });
        db::ParkServerTransaction(*card);
        db::SetParkRolledBackHook(nullptr);
        if (status == -1)
            waitpid(pid, &status, 0);
        ASSERT_TRUE(Maria(*card).Parked());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other workstation's write failed";
        ASSERT_NO_FATAL_FAILURE(AnswerTheChangeMet(*card, writeOver));
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Testate"), 1);
        Exec(L"DELETE FROM Testate");
    }
}

// What the card's update was based on is read by a second session of the card's login at
// parking. Where it cannot be had (the login's connections all taken, or the session lost), the
// card is not parked that time: it keeps its row, which another workstation still waits for, and
// stores its work whole. Once the session can be had again (opened again after its loss), parking
// goes on as before.
TEST_P(MariaParkTest, WithoutItsSecondSessionATransactionIsNotParkedAndKeepsItsRow)
{
    std::vector<std::string> database;
    ASSERT_EQ(Maria(m_session).QueryTexts("SELECT DATABASE()", {}, database), S_OK);
    ASSERT_EQ(database.size(), 1u);
    const std::string user = "brv_park_" + std::to_string(getpid());
    const std::string account = "'" + user + "'@'127.0.0.1'";
    testenv::RunOnMaria("CREATE USER " + account + " IDENTIFIED BY 'Parcheggio2026' WITH MAX_USER_CONNECTIONS 1");
    const struct Dropped {
        std::string account;
        ~Dropped()
        {
            try {
                testenv::RunOnMaria("DROP USER IF EXISTS " + account);
            } catch (...) {
                ADD_FAILURE() << "the test login was not dropped";
            }
        }
    } dropped{account};
    testenv::RunOnMaria("GRANT SELECT, INSERT, UPDATE, DELETE ON `" + database[0] + "`.* TO " + account);
    const testenv::MariaServer server = testenv::MariaServerInfo();
    const std::wstring connection = db::BuildConnectionString({{L"Provider", L"MyZor.MyZorProv.1"},
                                                                {L"Password", L"Parcheggio2026"},
                                                                {L"ID utente", db::FromUtf8(user)},
                                                                {L"Origine dati", db::FromUtf8(server.host)},
                                                                {L"Percorso", db::FromUtf8(server.port)},
                                                                {L"Catalogo iniziale", db::FromUtf8(database[0])}},
                                                               false);
    {
        db::CDataSource source;
        ASSERT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
        db::CSession card;
        ASSERT_EQ(card.Open(source), S_OK);
        const long backend = testenv::BackendOf(card);
        ASSERT_EQ(card.StartTransaction(), S_OK);
        int saldo = 1;
        ASSERT_EQ(Run(card, L"UPDATE Clienti SET Saldo = 1 WHERE IDCliente = 1"), S_OK);
        // Parked or not, as the second session can be had; held, the other's write of the row waits.
        // Each parking has an update of its own to read.
        const auto park = [&](bool parked) {
            db::ParkServerTransaction(card);
            EXPECT_EQ(Maria(card).Parked(), parked);
            EXPECT_EQ(HoldsNothing(backend), parked);
            EXPECT_EQ(InAnotherProcess([](db::CSession& other) {
                          return Run(other, L"UPDATE Clienti SET RagSoc = 'Altrove' WHERE IDCliente = 1") == S_OK;
                      }),
                      parked);
            ASSERT_EQ(Run(card, L"UPDATE Clienti SET Saldo = " + to_wstring(++saldo) + L" WHERE IDCliente = 1"), S_OK);
            EXPECT_FALSE(db::MetChangeMeanwhile(card));
        };
        {
            SCOPED_TRACE("the login's connections all taken");
            park(false);
        }
        testenv::RunOnMaria("ALTER USER " + account + " WITH MAX_USER_CONNECTIONS 0");
        {
            SCOPED_TRACE("opened");
            park(true);
        }
        {
            SCOPED_TRACE("lost");
            const long long second = testenv::ServerScalar(
                m_session, "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + user +
                               "' AND ID <> " + std::to_string(backend));
            ASSERT_GT(second, 0);
            Exec((L"KILL " + to_wstring(second)).c_str());
            park(false);
        }
        {
            SCOPED_TRACE("opened again");
            park(true);
        }
        ASSERT_EQ(card.Commit(), S_OK);
        EXPECT_EQ(Scalar(L"SELECT Saldo FROM Clienti WHERE IDCliente = 1"), saldo);
    }
}

// Past the bound of updates read at parking, the transaction is not parked (it keeps its locks)
// rather than run again with less compared; within it, it is.
TEST_P(MariaParkTest, TooManyUpdatesToReadAtParkingKeepTheTransactionUnparked)
{
    for (const int updates : {50, 2001}) {
        SCOPED_TRACE(updates);
        auto card = Workstation();
        ASSERT_EQ(card->StartTransaction(), S_OK);
        std::unique_ptr<db::Statement> update;
        ASSERT_EQ(Maria(*card).Prepare("UPDATE Clienti SET Saldo = ? WHERE IDCliente = 1", update), S_OK);
        for (int n = 0; n < updates; ++n) {
            ASSERT_EQ(update->BindInt(1, n), S_OK);
            ASSERT_EQ(update->Execute(), S_OK);
        }
        update.reset();
        db::ParkServerTransaction(*card);
        EXPECT_EQ(Maria(*card).Parked(), updates <= 2000);
        ASSERT_EQ(card->Commit(), S_OK);
        EXPECT_EQ(Scalar(L"SELECT Saldo FROM Clienti WHERE IDCliente = 1"), updates - 1);
    }
}

// What an update or delete meets, read apart: the columns it sets (a delete's whole rows) of its
// table by its condition, with the condition's values (the statement's last ones), or none where
// the text cannot be split so or the update only adds to what it meets.
TEST(MariaRowsMet, TheConditionOfOneTablesUpdateOrDeleteIsReadApart)
{
    struct Case {
        const char* sql;
        const char* rows; // empty: none
        std::size_t values;
    } const cases[] = {
        {"UPDATE \"Clienti\" SET \"RagSoc\" = ?, \"Saldo\" = ? WHERE \"IDCliente\" = ?",
         "SELECT \"RagSoc\", \"Saldo\" FROM \"Clienti\" WHERE \"IDCliente\" = ?", 1},
        {"update Clienti set Note = 'a WHERE b = ?', X = (1 + ?) where A = ? and (B = ? or C = 'x?')",
         "SELECT Note, X FROM Clienti where A = ? and (B = ? or C = 'x?')", 2},
        {"DELETE FROM SottoBolle WHERE IDBolla = ?;", "SELECT * FROM SottoBolle WHERE IDBolla = ?", 1},
        {"DELETE FROM InterventiF WHERE IDIntervento IN (SELECT IDIntervento FROM Interventi WHERE IDImpianto = ?)",
         "SELECT * FROM InterventiF WHERE IDIntervento IN (SELECT IDIntervento FROM Interventi WHERE IDImpianto = ?)", 1},
        {"UPDATE Giacenze SET Scarico = Scarico + ?, Carico = \"Carico\" - 1 WHERE IDArticolo = ?", "", 0},
        {"UPDATE Giacenze SET Scarico = Carico + ?, Qt = Qt - 1, Prezzo = ? WHERE IDArticolo = ?",
         "SELECT Scarico, Prezzo FROM Giacenze WHERE IDArticolo = ?", 1},
        {"UPDATE Testate SET Numero = 1", "", 0},
        {"DELETE FROM Righe", "", 0},
        {"UPDATE Testate t JOIN Righe r ON r.IDTestata = t.IDTestata SET t.Numero = 1 WHERE r.Qt = ?", "", 0},
        {"DELETE r FROM Righe r WHERE r.Qt = ?", "", 0},
        {"DELETE FROM Righe USING Righe JOIN Testate WHERE Qt = ?", "", 0},
        {"UPDATE Clienti SET Saldo = (SELECT MAX(Saldo) FROM Clienti) WHERE IDCliente = ?", "", 0},
        {"INSERT INTO Clienti (IDCliente) VALUES (?)", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const db::MariaConnection::RowsQuery rows = db::MariaConnection::RowsMetBy(c.sql);
        EXPECT_EQ(rows.sql, c.rows);
        EXPECT_EQ(rows.values, c.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Server, MariaParkTest, ::testing::Values(db::Engine::MariaDB), dbtest::EngineName);

} // namespace
