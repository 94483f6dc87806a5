// A server restarted, stopped and started again under a running program, on both servers (each
// test on a server of its own): a command that meets the lost connection fails as lost, told
// apart from every other failure; the next command opens the connection again with the session's
// settings, and a statement prepared before runs on it; a transaction open across the restart
// runs again on the connection opened again where the connection kept it whole, else fails every
// command until it is rolled back, and nothing of it is kept; while the server is
// down every command fails as lost, and once it is back the next one works. A commit whose
// answer is lost (the connection cut once the server has committed) is told apart from one lost
// before it was sent.
#include "OwnServer.h"

#include "CutLink.h"
#include "PgLocks.h"

#include "db/DataSource.h"
#include "db/ErrorInfo.h"
#include "db/LockWait.h"
#include "db/Parking.h"
#include "db/Parking.h"
#include "db/Reconnect.h"
#include "db/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ServerRestartTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        ASSERT_TRUE(server->IsRunning());
        connection = server->CreateDatabase("riavvio");
        ASSERT_FALSE(connection.empty());
        ASSERT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
        ASSERT_EQ(session.Open(source), S_OK);
        ASSERT_EQ(session.Execute(L"CREATE TABLE Righe (ID INTEGER NOT NULL PRIMARY KEY, Testo VARCHAR(20))"), S_OK);
    }
    void TearDown() override
    {
        db::SetCommitSentHook(nullptr);
        db::SetCommitSendingHook(nullptr);
        session.Close();
        source.Close();
        server.reset();
    }

    bool Maria() const { return GetParam() == db::Engine::MariaDB; }
    HRESULT Insert(int id, const wchar_t* text)
    {
        return session.Execute((L"INSERT INTO Righe (ID, Testo) VALUES (" + std::to_wstring(id) + L", '" + text + L"')")
                                   .c_str());
    }
    bool Lost() const { return db::IsConnectionLost(session.GetErrorRecords()); }
    // The first value of a query on the session, "?" when it cannot be read.
    std::string Value(const char* sql)
    {
        std::unique_ptr<db::Statement> st;
        if (session.GetConnection()->Prepare(sql, st) != S_OK || st->Execute() != S_OK || st->MoveNext() != S_OK)
            return "?";
        return std::string(st->GetText(0));
    }

    std::unique_ptr<testenv::OwnServer> server;
    std::wstring connection;
    db::CDataSource source;
    db::CSession session;
};

TEST_P(ServerRestartTest, TheNextCommandAfterARestartOpensTheSessionAgainWithItsSettings)
{
    // A setting of the session's own, and a statement prepared before the restart.
    ASSERT_EQ(db::SetServerLockWaitMs(session, 3000), S_OK);
    const char* const lockWait =
        Maria() ? "SELECT @@innodb_lock_wait_timeout" : "SELECT current_setting('lock_timeout')";
    const std::string setting = Value(lockWait);
    EXPECT_EQ(setting, Maria() ? "3" : "3s");
    std::unique_ptr<db::Statement> count;
    ASSERT_EQ(session.GetConnection()->Prepare("SELECT COUNT(*) FROM Righe", count), S_OK);
    ASSERT_EQ(Insert(1, L"prima"), S_OK);

    // A transaction open across the restart that the connection cannot run again (a row taken with
    // SKIP LOCKED, which may take another): every command fails as lost until it is rolled back.
    ASSERT_EQ(session.StartTransaction(), S_OK);
    ASSERT_EQ(Insert(2, L"persa"), S_OK);
    ASSERT_EQ(Value("SELECT ID FROM Righe WHERE ID = 1 FOR UPDATE SKIP LOCKED"), "1");
    ASSERT_TRUE(server->Restart());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(FAILED(Insert(3 + i, L"persa")));
        EXPECT_TRUE(Lost());
        EXPECT_TRUE(session.IsTransactionActive());
    }
    EXPECT_TRUE(FAILED(session.Commit()));
    EXPECT_TRUE(Lost());
    // Lost before the commit was sent: known not to be kept.
    EXPECT_FALSE(db::IsCommitOutcomeUnknown(session.GetErrorRecords()));
    EXPECT_FALSE(session.IsTransactionActive());

    // The next command opens the session again, with its settings; the statement runs there.
    EXPECT_EQ(Insert(5, L"dopo"), S_OK);
    EXPECT_EQ(Value(lockWait), setting);
    ASSERT_EQ(count->Execute(), S_OK);
    ASSERT_EQ(count->MoveNext(), S_OK);
    EXPECT_EQ(count->GetInt(0), 2); // the rows 1 and 5: nothing of the lost transaction
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe WHERE ID IN (2, 3, 4)"), "0");

    // Outside a transaction: the command that meets the lost connection fails as lost, the
    // next one works.
    ASSERT_TRUE(server->Restart());
    EXPECT_TRUE(FAILED(Insert(6, L"persa")));
    EXPECT_TRUE(Lost());
    EXPECT_EQ(Insert(7, L"dopo"), S_OK);
    // A transaction begun at once after a restart.
    ASSERT_TRUE(server->Restart());
    EXPECT_TRUE(FAILED(Insert(8, L"persa")));
    ASSERT_EQ(session.StartTransaction(), S_OK);
    EXPECT_EQ(Insert(9, L"dopo"), S_OK);
    EXPECT_EQ(session.Commit(), S_OK);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe"), "4");
}

TEST_P(ServerRestartTest, WhileTheServerIsDownEveryCommandFailsAsLostAndOnceBackTheNextWorks)
{
    ASSERT_EQ(Insert(1, L"prima"), S_OK);
    ASSERT_TRUE(server->Halt());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(FAILED(Insert(2, L"persa")));
        EXPECT_TRUE(Lost()) << (session.GetErrorRecords().empty() ? "" : session.GetErrorRecords().front().message);
        EXPECT_TRUE(FAILED(session.StartTransaction()));
        EXPECT_TRUE(Lost());
    }
    ASSERT_TRUE(server->Resume());
    EXPECT_EQ(Insert(3, L"dopo"), S_OK);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe"), "2");
}

// The connection cut once the commit has reached the server and its answer is on its way: the
// failure says the outcome is unknown, and the server, restarted, kept the transaction.
TEST_P(ServerRestartTest, ACommitWhoseAnswerIsLostIsToldApart)
{
    ASSERT_EQ(session.StartTransaction(), S_OK);
    ASSERT_EQ(Insert(1, L"confermata"), S_OK);
    const int socket = testenv::SessionSocket(session);
    db::SetCommitSentHook([&] {
        // The server committed and answered; the answer never reaches the program.
        testenv::LoseTheAnswer(socket);
        EXPECT_TRUE(server->Restart());
    });
    EXPECT_TRUE(FAILED(session.Commit()));
    db::SetCommitSentHook(nullptr);
    EXPECT_TRUE(Lost());
    EXPECT_TRUE(db::IsCommitOutcomeUnknown(session.GetErrorRecords()));
    EXPECT_FALSE(session.IsTransactionActive());
    EXPECT_EQ(Value("SELECT Testo FROM Righe WHERE ID = 1"), "confermata");
}

// The server restarted just before the commit is sent: the commit never reaches it. The program
// cannot tell that from an answer lost, and says the outcome is unknown; the server kept nothing.
TEST_P(ServerRestartTest, ACommitThatNeverReachedTheServerIsUnknownAndNothingWasKept)
{
    ASSERT_EQ(session.StartTransaction(), S_OK);
    ASSERT_EQ(Insert(1, L"mai"), S_OK);
    db::SetCommitSendingHook([&] { EXPECT_TRUE(server->Restart()); });
    EXPECT_TRUE(FAILED(session.Commit()));
    db::SetCommitSendingHook(nullptr);
    EXPECT_TRUE(Lost());
    EXPECT_TRUE(db::IsCommitOutcomeUnknown(session.GetErrorRecords()));
    EXPECT_FALSE(session.IsTransactionActive());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe"), "0");
}

// Servers started and restarted beside a running one (as the tests' own servers beside the one all
// tests share) leave its work alone: a temporary table's files, which a starting server deletes
// wherever it keeps its own, are still there for the session that made it.
TEST_P(ServerRestartTest, AnotherServerStartedOrRestartedLeavesThisOnesTemporaryTablesAlone)
{
    ASSERT_EQ(session.Execute(Maria() ? L"CREATE TEMPORARY TABLE Appunti (ID INTEGER, Testo TEXT) ENGINE=Aria"
                                      : L"CREATE TEMPORARY TABLE Appunti (ID INTEGER, Testo TEXT)"),
              S_OK);
    ASSERT_EQ(session.Execute(L"INSERT INTO Appunti (ID, Testo) VALUES (1, 'uno')"), S_OK);
    testenv::OwnServer beside(GetParam());
    ASSERT_TRUE(beside.IsRunning());
    ASSERT_TRUE(beside.Restart());
    EXPECT_EQ(session.Execute(L"INSERT INTO Appunti (ID, Testo) VALUES (2, 'due')"), S_OK);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Appunti"), "2");
    EXPECT_EQ(session.Execute(Maria() ? L"DROP TEMPORARY TABLE Appunti" : L"DROP TABLE Appunti"), S_OK);
}

// A sheet's work in its transaction (its header numbered by the server, a row, a stock written)
// when the server restarts (killed and started) or the link to it is cut, waiting for its user
// (parked, where the engine parks) or not: with the server already back, the command that meets
// the loss goes through on the connection opened again, after the sheet's earlier work; while the
// link stays cut it fails as lost, the work kept, and once the link is back the command tried
// again (Riprova) goes through so, another workstation's work of the meanwhile kept beside it, and
// the commit stores the
// sheet's work once, whole, under the header's key. Annulla instead leaves the workstation free
// to go on: its next transaction begins and stores as any other, nothing of the cancelled one kept.
TEST_P(ServerRestartTest, ASheetsWorkOutlivesARestartOrACutLinkAndAnnullaLeavesTheWorkstationGoingOn)
{
    ASSERT_EQ(session.Execute(L"CREATE TABLE Testate (IDTestata COUNTER PRIMARY KEY, Nota VARCHAR(20))"), S_OK);
    ASSERT_EQ(session.Execute(L"CREATE TABLE Scorte (ID INTEGER NOT NULL PRIMARY KEY, Qt INTEGER)"), S_OK);
    ASSERT_EQ(session.Execute(L"INSERT INTO Scorte (ID, Qt) VALUES (1, 0)"), S_OK);
    dbtest::CutLink link(std::stoi(server->Port()));
    ASSERT_NE(link.Port(), "0");
    struct Case {
        const char* name;
        bool cut;    // the link cut (else the server restarted, or with `idle` the session ended)
        bool parked; // the sheet waiting for its user, its work set aside
        bool cancel; // Annulla at the loss (else Riprova)
        bool idle = false; // the server ended the idle session (its wait_timeout)
    };
    const Case cases[] = {
        {"restart", false, false, false},        {"restart, parked", false, true, false},
        {"cut link", true, false, false},        {"cut link, parked", true, true, false},
        {"restart, Annulla", false, false, true}, {"cut link, parked, Annulla", true, true, true},
        {"idle session ended, parked", false, true, false, true},
    };
    int id = 0, stock = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.parked && !Maria())
            continue; // nothing parks there: the sheet's rows are in the server's transaction
        db::CDataSource viaLink;
        db::CSession sheet;
        ASSERT_EQ(viaLink.OpenFromInitializationString(server->ConnectionString("riavvio", link.Port()).c_str()), S_OK);
        ASSERT_EQ(sheet.Open(viaLink), S_OK);
        const auto run = [&](const std::wstring& sql) { return sheet.Execute(sql.c_str()); };
        const auto row = [&](int n) {
            return run(L"INSERT INTO Righe (ID, Testo) VALUES (" + std::to_wstring(n) + L", 'riga')");
        };
        ASSERT_EQ(sheet.StartTransaction(), S_OK);
        ASSERT_EQ(run(L"INSERT INTO Testate (Nota) VALUES ('bolla')"), S_OK);
        std::int64_t header = 0;
        ASSERT_EQ(sheet.GetConnection()->LastInsertedKey("Testate", "IDTestata", header), S_OK);
        ASSERT_EQ(row(++id), S_OK);
        const int first = id;
        ASSERT_EQ(run(L"UPDATE Scorte SET Qt = Qt + 1 WHERE ID = 1"), S_OK);
        const long backend = testenv::BackendOf(sheet);
        if (c.idle) {
            ASSERT_EQ(run(L"SET SESSION wait_timeout = 1"), S_OK);
        }
        if (c.parked) {
            ASSERT_TRUE(db::ParkServerTransaction(sheet)) << db::WhyNotParked(sheet);
        }
        if (c.idle) {
            const std::string alive =
                "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + std::to_string(backend);
            while (Value(alive.c_str()) != "0")
                testenv::PaceMariaPoll();
        } else if (c.cut) {
            link.Cut();
        } else {
            ASSERT_TRUE(server->Restart());
        }
        const int second = ++id;
        // Another workstation works meanwhile (its own connection met the restart too): a row of its
        // own, the same stock. (No header: a server killed may number again a key it gave the
        // sheet's transaction, which the sheet's run again then meets as a change meanwhile.)
        const auto otherWorks = [&] {
            Value("SELECT 1");
            ASSERT_EQ(session.StartTransaction(), S_OK);
            ASSERT_EQ(session.Execute((L"INSERT INTO Righe (ID, Testo) VALUES (" + std::to_wstring(1000 + id) +
                                       L", 'altra')").c_str()),
                      S_OK);
            ASSERT_EQ(session.Execute(L"UPDATE Scorte SET Qt = Qt + 10 WHERE ID = 1"), S_OK);
            ASSERT_EQ(session.Commit(), S_OK);
            stock += 10;
        };
        if (c.cut) {
            for (int tries = 0; tries < 2; ++tries) {
                EXPECT_TRUE(FAILED(row(second)));
                EXPECT_TRUE(db::IsConnectionLost(sheet.GetErrorRecords()));
                EXPECT_TRUE(sheet.IsTransactionActive());
            }
        } else if (Maria()) {
            // The server already back: the command that met the loss goes through, after the
            // sheet's work, on the connection opened again.
            EXPECT_EQ(row(second), S_OK);
            // Its user pauses while the other workstation below waits for its stock row.
            EXPECT_TRUE(db::ParkServerTransaction(sheet)) << db::WhyNotParked(sheet);
        } else {
            // Nothing parks on PostgreSQL: the sheet's work opened again holds its stock row until
            // it ends, so the other workstation works before the sheet's next command, which then
            // goes through after the sheet's work, on the connection opened again.
            otherWorks();
            EXPECT_EQ(row(second), S_OK) << (sheet.GetErrorRecords().empty() ? "" : sheet.GetErrorRecords().front().message);
        }
        link.Lay();
        if (c.cut || Maria())
            otherWorks();
        const std::string mine = "SELECT COUNT(*) FROM Testate WHERE IDTestata = " + std::to_string(header) +
                                 " AND Nota = 'bolla'";
        if (c.cancel) {
            EXPECT_EQ(sheet.Abort(), S_OK);
            EXPECT_EQ(Value(mine.c_str()), "0");
            // The workstation's next work begins, stores and is counted as any other.
            ASSERT_EQ(sheet.StartTransaction(), S_OK) << sheet.GetErrorRecords().front().message;
            EXPECT_EQ(row(++id), S_OK);
            EXPECT_EQ(sheet.Commit(), S_OK);
            EXPECT_EQ(Value(("SELECT COUNT(*) FROM Righe WHERE ID IN (" + std::to_string(first) + ", " +
                             std::to_string(second) + ", " + std::to_string(id) + ")")
                                .c_str()),
                      "1");
        } else {
            if (c.cut) {
                EXPECT_EQ(row(second), S_OK) << "Riprova: " << (sheet.GetErrorRecords().empty() ? "" : sheet.GetErrorRecords().front().message);
            }
            EXPECT_EQ(sheet.Commit(), S_OK);
            stock += 1;
            EXPECT_EQ(Value(mine.c_str()), "1");
            EXPECT_EQ(Value(("SELECT COUNT(*) FROM Righe WHERE ID IN (" + std::to_string(first) + ", " +
                             std::to_string(second) + ")")
                                .c_str()),
                      "2");
        }
        EXPECT_EQ(Value("SELECT Qt FROM Scorte WHERE ID = 1"), std::to_string(stock));
        if (sheet.IsTransactionActive())
            sheet.Abort();
    }
}

// What the connection runs again after a restart is the transaction's work as it stands: an
// attempt rolled back to its savepoint and a statement that failed are not run again, and the
// savepoints still set are there again, nested as before, for the program to roll back to.
TEST_P(ServerRestartTest, ARestartRunsAgainOnlyTheWorkThatStandsWithItsSavepoints)
{
    auto* connection = session.GetConnection().get();
    ASSERT_EQ(session.StartTransaction(), S_OK);
    ASSERT_EQ(Insert(1, L"tenuta"), S_OK);
    // An attempt undone.
    ASSERT_EQ(connection->SetSavepoint("tentativo"), S_OK);
    ASSERT_EQ(Insert(2, L"annullata"), S_OK);
    ASSERT_EQ(connection->RollbackToSavepoint("tentativo"), S_OK);
    ASSERT_EQ(connection->ReleaseSavepoint("tentativo"), S_OK);
    // A statement that failed (the key is taken).
    ASSERT_TRUE(FAILED(Insert(1, L"doppia")));
    // Savepoints still set, one inside the other, the inner one released.
    ASSERT_EQ(connection->SetSavepoint("esterno"), S_OK);
    ASSERT_EQ(Insert(3, L"esterna"), S_OK);
    ASSERT_EQ(connection->SetSavepoint("interno"), S_OK);
    ASSERT_EQ(Insert(4, L"interna"), S_OK);
    ASSERT_EQ(connection->ReleaseSavepoint("interno"), S_OK);
    ASSERT_TRUE(server->Restart());
    // The command that meets the loss goes through after the work that stands; the outer savepoint
    // is there again, with everything after it.
    EXPECT_EQ(Insert(5, L"annullata"), S_OK)
        << (session.GetErrorRecords().empty() ? "" : session.GetErrorRecords().front().message);
    EXPECT_EQ(connection->RollbackToSavepoint("esterno"), S_OK);
    EXPECT_EQ(Insert(6, L"dopo"), S_OK);
    EXPECT_EQ(session.Commit(), S_OK);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe"), "2");
    EXPECT_EQ(Value("SELECT Testo FROM Righe WHERE ID = 1"), "tenuta");
    EXPECT_EQ(Value("SELECT Testo FROM Righe WHERE ID = 6"), "dopo");
}

// While the connection was lost another workstation changed what the sheet's kept work had written
// or read: the stock it read with a lock, the row it updated (removed), the key of a row it inserted,
// or the key the server had numbered its header with (as a killed server may give out again). Run
// again, the work meets it: nothing of the other workstation's is written over unasked, and every
// command fails as changed meanwhile, the work still kept, until the user answers. No: the window's
// earlier work is dropped and the transaction goes on empty, the other's change kept. Sì: the
// window's work is written over the other's, where it can be (a removed row or a key taken cannot:
// then nothing of it is kept and every command fails until Annulla). Either way the workstation
// goes on.
TEST_P(ServerRestartTest, KeptWorkThatMeetsAChangeMeanwhileIsWrittenOverOnlyWhenAsked)
{
    ASSERT_EQ(session.Execute(L"CREATE TABLE Testate (IDTestata COUNTER PRIMARY KEY, Nota VARCHAR(20))"), S_OK);
    ASSERT_EQ(session.Execute(L"CREATE TABLE Scorte (ID INTEGER NOT NULL PRIMARY KEY, Qt INTEGER)"), S_OK);
    struct Case {
        const char* name;
        const wchar_t* other; // the other workstation's change; %H the sheet's header key
        bool writeOver;       // the answer Sì (else No)
        bool writtenOver;     // ... and the window's work stored over the other's
        const char* kept;     // what the other's change left, read before the answer and at the end
        const char* others;
        const char* expected;
    };
    const Case cases[] = {
        {"the stock it read changed, No", L"UPDATE Scorte SET Qt = 7 WHERE ID = 1", false, false,
         "SELECT Qt FROM Scorte WHERE ID = 1", "7", "7"},
        {"the stock it read changed, Sì", L"UPDATE Scorte SET Qt = 7 WHERE ID = 1", true, true,
         "SELECT Qt FROM Scorte WHERE ID = 1", "7", "5"},
        {"the row it updated removed, No", L"DELETE FROM Scorte WHERE ID = 1", false, false,
         "SELECT COUNT(*) FROM Scorte", "0", "0"},
        {"the row it updated removed, Sì", L"DELETE FROM Scorte WHERE ID = 1", true, false,
         "SELECT COUNT(*) FROM Scorte", "0", "0"},
        {"its row's key taken, No", L"INSERT INTO Righe (ID, Testo) VALUES (10, 'altra')", false, false,
         "SELECT Testo FROM Righe WHERE ID = 10", "altra", "altra"},
        {"its row's key taken, Sì", L"INSERT INTO Righe (ID, Testo) VALUES (10, 'altra')", true, false,
         "SELECT Testo FROM Righe WHERE ID = 10", "altra", "altra"},
        {"its header's key taken, No", L"INSERT INTO Testate (IDTestata, Nota) VALUES (%H, 'altra')", false, false,
         "SELECT Nota FROM Testate", "altra", "altra"},
        {"its header's key taken, Sì", L"INSERT INTO Testate (IDTestata, Nota) VALUES (%H, 'altra')", true, false,
         "SELECT Nota FROM Testate", "altra", "altra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(session.Execute(L"DELETE FROM Righe"), S_OK);
        ASSERT_EQ(session.Execute(L"DELETE FROM Testate"), S_OK);
        ASSERT_EQ(session.Execute(L"DELETE FROM Scorte"), S_OK);
        ASSERT_EQ(session.Execute(L"INSERT INTO Scorte (ID, Qt) VALUES (1, 0)"), S_OK);
        db::CDataSource other;
        db::CSession sheet;
        ASSERT_EQ(other.OpenFromInitializationString(connection.c_str()), S_OK);
        ASSERT_EQ(sheet.Open(other), S_OK);
        const auto told = [&] { return sheet.GetErrorRecords().empty() ? "" : sheet.GetErrorRecords().front().message; };
        ASSERT_EQ(sheet.StartTransaction(), S_OK);
        ASSERT_EQ(sheet.Execute(L"INSERT INTO Testate (Nota) VALUES ('bolla')"), S_OK);
        std::int64_t header = 0;
        ASSERT_EQ(sheet.GetConnection()->LastInsertedKey("Testate", "IDTestata", header), S_OK);
        ASSERT_EQ(sheet.Execute(L"INSERT INTO Righe (ID, Testo) VALUES (10, 'riga')"), S_OK);
        std::unique_ptr<db::Statement> stock;
        ASSERT_EQ(sheet.GetConnection()->Prepare("SELECT Qt FROM Scorte WHERE ID = 1 FOR UPDATE", stock), S_OK);
        ASSERT_EQ(stock->Execute(), S_OK);
        ASSERT_EQ(sheet.Execute(L"UPDATE Scorte SET Qt = 5 WHERE ID = 1"), S_OK);
        ASSERT_TRUE(server->Restart());
        std::wstring change = c.other;
        if (const auto at = change.find(L"%H"); at != std::wstring::npos)
            change.replace(at, 2, std::to_wstring(header));
        Value("SELECT 1"); // the other workstation's connection opened again
        ASSERT_EQ(session.Execute(change.c_str()), S_OK);
        for (int tries = 0; tries < 2; ++tries) {
            EXPECT_TRUE(FAILED(sheet.Execute(L"INSERT INTO Righe (ID, Testo) VALUES (11, 'riga')")));
            EXPECT_TRUE(db::IsChangedMeanwhile(sheet.GetErrorRecords())) << told();
            EXPECT_TRUE(db::MetChangeMeanwhile(sheet));
            // What the lookups tell the user: the work still kept until the save asks.
            EXPECT_TRUE(db::ChangeMeanwhileAwaitsAnswer());
            EXPECT_TRUE(sheet.IsTransactionActive());
        }
        EXPECT_EQ(Value(c.kept), c.others);
        if (c.writeOver) {
            db::WriteOverChangeMeanwhile(sheet);
        } else {
            db::DropChangedWork(sheet);
            EXPECT_TRUE(db::DroppedChangedWork(sheet));
        }
        const HRESULT next = sheet.Execute(L"INSERT INTO Righe (ID, Testo) VALUES (11, 'riga')");
        if (c.writeOver && !c.writtenOver) {
            // Nothing of it kept: every command fails until Annulla.
            EXPECT_TRUE(FAILED(next));
            EXPECT_TRUE(db::IsChangedMeanwhile(sheet.GetErrorRecords())) << told();
            EXPECT_FALSE(db::MetChangeMeanwhile(sheet));
            EXPECT_TRUE(FAILED(sheet.Execute(L"INSERT INTO Righe (ID, Testo) VALUES (12, 'riga')")));
            EXPECT_EQ(sheet.Abort(), S_OK);
        } else {
            // Written over, or the transaction going on without the window's earlier work.
            EXPECT_EQ(next, S_OK) << told();
            EXPECT_EQ(sheet.Commit(), S_OK) << told();
            EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe WHERE ID = 11"), "1");
            EXPECT_EQ(Value(("SELECT COUNT(*) FROM Testate WHERE Nota = 'bolla' AND IDTestata = " +
                             std::to_string(header)).c_str()),
                      c.writtenOver ? "1" : "0");
        }
        EXPECT_EQ(Value(c.kept), c.expected);
        EXPECT_FALSE(sheet.IsTransactionActive());
        // The workstation goes on.
        ASSERT_EQ(sheet.StartTransaction(), S_OK);
        EXPECT_EQ(sheet.Execute(L"INSERT INTO Righe (ID, Testo) VALUES (12, 'nuova')"), S_OK);
        EXPECT_EQ(sheet.Commit(), S_OK);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe WHERE ID = 12"), "1");
    }
}

// A server killed may number again keys it gave a transaction that never committed: here the
// table's numbering is set back while the sheet's connection is lost. The sheet's header keeps the
// key the program read back, and the numbering is drawn past it, so that the rows other
// workstations add after the sheet's commit never meet that key.
TEST_P(ServerRestartTest, ACarriedKeyStaysAheadOfTheNumberingSetBack)
{
    ASSERT_EQ(session.Execute(L"CREATE TABLE Testate (IDTestata COUNTER PRIMARY KEY, Nota VARCHAR(20))"), S_OK);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(session.Execute(L"INSERT INTO Testate (Nota) VALUES ('prima')"), S_OK);
    ASSERT_EQ(session.Execute(L"DELETE FROM Testate"), S_OK);
    db::CDataSource other;
    db::CSession sheet;
    ASSERT_EQ(other.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(sheet.Open(other), S_OK);
    ASSERT_EQ(sheet.StartTransaction(), S_OK);
    ASSERT_EQ(sheet.Execute(L"INSERT INTO Testate (Nota) VALUES ('bolla')"), S_OK);
    std::int64_t header = 0;
    ASSERT_EQ(sheet.GetConnection()->LastInsertedKey("Testate", "IDTestata", header), S_OK);
    ASSERT_EQ(header, 5);
    ASSERT_TRUE(server->Restart());
    Value("SELECT 1");
    ASSERT_EQ(session.Execute(Maria() ? L"ALTER TABLE Testate AUTO_INCREMENT = 1"
                                      : L"SELECT setval(pg_get_serial_sequence('testate', 'idtestata')::regclass, 1)"),
              S_OK)
        << session.GetErrorRecords().front().message;
    EXPECT_EQ(sheet.Execute(L"INSERT INTO Testate (Nota) VALUES ('riga')"), S_OK)
        << (sheet.GetErrorRecords().empty() ? "" : sheet.GetErrorRecords().front().message);
    EXPECT_EQ(sheet.Commit(), S_OK);
    EXPECT_EQ(Value("SELECT Nota FROM Testate WHERE IDTestata = 5"), "bolla");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(session.Execute(L"INSERT INTO Testate (Nota) VALUES ('dopo')"), S_OK) << i;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Testate WHERE IDTestata > 5"), "5");
}

// The link cut under a transaction with an attempt in it: the attempt rolled back to its savepoint
// while the server is out of reach (the kept work's own savepoint) is not run again once the link
// is back; what stood before it is. Whether a statement met the cut first or the rollback itself
// did.
TEST_P(ServerRestartTest, AnAttemptUndoneWhileTheLinkIsCutIsNotRunAgain)
{
    for (const bool rowMeetsTheCut : {true, false}) {
        SCOPED_TRACE(rowMeetsTheCut ? "a row met the cut" : "the rollback met the cut");
        ASSERT_EQ(session.Execute(L"DELETE FROM Righe"), S_OK);
        dbtest::CutLink link(std::stoi(server->Port()));
        ASSERT_NE(link.Port(), "0");
        db::CDataSource viaLink;
        db::CSession sheet;
        ASSERT_EQ(viaLink.OpenFromInitializationString(server->ConnectionString("riavvio", link.Port()).c_str()), S_OK);
        ASSERT_EQ(sheet.Open(viaLink), S_OK);
        auto* connection = sheet.GetConnection().get();
        const auto row = [&](int id) {
            return sheet.Execute((L"INSERT INTO Righe (ID, Testo) VALUES (" + std::to_wstring(id) + L", 'riga')").c_str());
        };
        ASSERT_EQ(sheet.StartTransaction(), S_OK);
        ASSERT_EQ(row(1), S_OK);
        ASSERT_EQ(connection->SetSavepoint("tentativo"), S_OK);
        ASSERT_EQ(row(2), S_OK);
        link.Cut();
        if (rowMeetsTheCut) {
            EXPECT_TRUE(FAILED(row(3)));
            EXPECT_TRUE(db::IsConnectionLost(sheet.GetErrorRecords()));
        }
        // The attempt undone and ended while the server is out of reach.
        EXPECT_EQ(connection->RollbackToSavepoint("tentativo"), S_OK);
        EXPECT_EQ(connection->ReleaseSavepoint("tentativo"), S_OK);
        link.Lay();
        EXPECT_EQ(row(4), S_OK) << (sheet.GetErrorRecords().empty() ? "" : sheet.GetErrorRecords().front().message);
        EXPECT_EQ(sheet.Commit(), S_OK);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe"), "2");
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Righe WHERE ID IN (1, 4)"), "2");
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerRestartTest, ::testing::Values(db::Engine::PostgreSQL, db::Engine::MariaDB),
                         [](const ::testing::TestParamInfo<db::Engine>& info) {
                             return info.param == db::Engine::MariaDB ? "MariaDB" : "PostgreSQL";
                         });

} // namespace
