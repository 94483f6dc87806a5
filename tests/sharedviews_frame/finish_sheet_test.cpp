// Finish of a record sheet that stores its record, on every engine: another workstation's lock
// held past the program's wait offers "Riprova" and keeps the sheet, which saves once the other
// lets go; any other failure is told and keeps the sheet with what was typed as well.
#include "DbFixture.h"

#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "framework/BoundQuery.h"

#include "db/LockWait.h"
#include "db/NumberingLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class FinishSheetTest : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(L"CREATE TABLE Schede (IDScheda INTEGER PRIMARY KEY, Nota TEXT(20))");
        Exec(L"INSERT INTO Schede (IDScheda, Nota) VALUES (1, 'prima')");
    }

    // The sheet's steps: the typed note stored on the card's row.
    saveretry::SheetFinish Steps(db::CSession& session, const std::wstring& sql)
    {
        saveretry::SheetFinish steps;
        steps.pages = [] { return true; };
        steps.store = [&session, sql](bool&, wxString&) { return session.Execute(sql.c_str()); };
        return steps;
    }

    std::wstring Nota()
    {
        db::CCommand<db::CDynamicAccessor> q;
        std::wstring nota;
        if (q.Open(m_session, L"SELECT Nota FROM Schede WHERE IDScheda = 1") == S_OK && q.MoveFirst() == S_OK)
            q.GetValue(1, nota);
        return nota;
    }

    testenv::MessageBoxHook hook;
};

TEST_P(FinishSheetTest, AnotherWorkstationsLockPastTheWaitOffersRiprovaAndKeepsTheSheet)
{
    const testenv::LockWaitForTest shortWait(300);
    db::CSession sheet, other;
    ASSERT_EQ(sheet.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(), S_OK);
    ASSERT_EQ(other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 1"), S_OK);

    const saveretry::SheetFinish steps = Steps(sheet, L"UPDATE Schede SET Nota = 'nostra' WHERE IDScheda = 1");
    hook.Answer(wxID_CANCEL); // "Annulla" at the offer to try again
    EXPECT_EQ(saveretry::FinishSheet(sheet, nullptr, steps), CPropSheetEx::kFinishStay);
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(hook.last(), saveretry::BusyMessage());
    EXPECT_FALSE(sheet.IsTransactionActive()) << "nothing held while the user reads";

    ASSERT_EQ(other.Commit(), S_OK);
    EXPECT_EQ(Nota(), L"altra");
    EXPECT_EQ(saveretry::FinishSheet(sheet, nullptr, steps), CPropSheetEx::kFinishClose);
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(Nota(), L"nostra");
}

TEST_P(FinishSheetTest, AFailureThatIsNoWaitIsToldAndKeepsTheSheet)
{
    db::CSession sheet;
    ASSERT_EQ(sheet.Open(m_dataSource), S_OK);
    const saveretry::SheetFinish steps = Steps(sheet, L"UPDATE Schede SET Colonna = 'nostra' WHERE IDScheda = 1");
    EXPECT_EQ(saveretry::FinishSheet(sheet, nullptr, steps), CPropSheetEx::kFinishStay);
    ASSERT_EQ(hook.messages().size(), 1u) << "the failure is told";
    EXPECT_NE(hook.last(), saveretry::BusyMessage());
    EXPECT_FALSE(sheet.IsTransactionActive());
    EXPECT_EQ(Nota(), L"prima");
}

// A sheet that works in a transaction of its own caller's (a view's, on a server): its attempt
// wrote a row and was then refused. The attempt's work is undone and the sheet stays, its
// transaction open, and another workstation may write that row at once: PostgreSQL's savepoint
// rollback gives the row lock back, and on MariaDB, whose InnoDB gives row locks back only when
// the transaction ends, the transaction ends there and is parked with what the sheet did before
// the attempt. That work keeps its rows until the sheet is stored on PostgreSQL, holds nothing
// while parked on MariaDB (another workstation writes the sheet's row meanwhile), and is stored
// with the sheet either way; so it is for a sheet of one change and for one of thousands of rows
// (an invoice that took in a month's delivery notes, each row written with its link as the
// sheet's pages write them).
TEST_P(FinishSheetTest, ARefusedAttemptInTheCallersTransactionHoldsNothingOfItWhileTheSheetsWorkStays)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    Exec(L"INSERT INTO Schede (IDScheda, Nota) VALUES (2, 'seconda')");
    Exec(L"CREATE TABLE Righe (IDRiga INTEGER PRIMARY KEY, IDScheda INTEGER, Qt INTEGER)");
    Exec(L"CREATE TABLE Legami (IDRiga INTEGER, IDOrigine INTEGER)");
    struct Case {
        const char* name;
        int rows;
        bool bound; // the rows' values bound, else written in each statement's text
    } const cases[] = {{"a sheet of one change", 0, true},
                       {"an invoice of 1,500 rows, each with its link", 1500, true},
                       {"a sheet of 400 rows written as texts of their own", 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(L"UPDATE Schede SET Nota = 'prima' WHERE IDScheda = 1");
        Exec(L"UPDATE Schede SET Nota = 'seconda' WHERE IDScheda = 2");
        db::CSession sheet, other;
        ASSERT_EQ(sheet.Open(m_dataSource), S_OK);
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        ASSERT_EQ(db::SetServerLockWaitMs(other, 100), S_OK);
        ASSERT_EQ(sheet.StartTransaction(), S_OK);
        // The sheet's own work.
        ASSERT_EQ(sheet.Execute(L"UPDATE Schede SET Nota = 'scheda' WHERE IDScheda = 1"), S_OK);
        for (int n = 1; n <= c.rows; ++n) {
            if (!c.bound) {
                const std::wstring row = std::to_wstring(n);
                ASSERT_EQ(sheet.Execute((L"INSERT INTO Righe (IDRiga, IDScheda, Qt) VALUES (" + row + L", 1, " +
                                         std::to_wstring(n % 7) + L")")
                                            .c_str()),
                          S_OK);
                ASSERT_EQ(sheet.Execute((L"INSERT INTO Legami (IDRiga, IDOrigine) VALUES (" + row + L", " +
                                         std::to_wstring(n + 10000) + L")")
                                            .c_str()),
                          S_OK);
                continue;
            }
            ASSERT_EQ(shvw::ExecuteBound(sheet, L"INSERT INTO Righe (IDRiga, IDScheda, Qt) VALUES (?, 1, ?)",
                                         {LONG(n), LONG(n % 7)}),
                      S_OK);
            ASSERT_EQ(shvw::ExecuteBound(sheet, L"INSERT INTO Legami (IDRiga, IDOrigine) VALUES (?, ?)",
                                         {LONG(n), LONG(n + 10000)}),
                      S_OK);
        }

        saveretry::SheetFinish steps;
        steps.pages = [] { return true; };
        steps.store = [&sheet](bool&, wxString& refusal) {
            const HRESULT hr = sheet.Execute(L"UPDATE Schede SET Nota = 'tentativo' WHERE IDScheda = 2");
            refusal = L"Rifiutato.";
            return FAILED(hr) ? hr : S_FALSE;
        };
        EXPECT_EQ(saveretry::FinishSheet(sheet, nullptr, steps), CPropSheetEx::kFinishStay);
        EXPECT_EQ(hook.last(), L"Rifiutato.");
        ASSERT_TRUE(sheet.IsTransactionActive());

        other.ClearErrors();
        EXPECT_EQ(other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 2"), S_OK)
            << "the refused attempt still holds its row";
        other.ClearErrors();
        const bool maria = GetParam() == db::Engine::MariaDB;
        // Written and taken back: a change that stayed would be the sheet's to ask about at its
        // next command on MariaDB.
        ASSERT_EQ(other.StartTransaction(), S_OK);
        const HRESULT own = other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 1");
        if (maria)
            EXPECT_EQ(own, S_OK) << "the parked sheet's own work holds its row";
        else
            EXPECT_TRUE(FAILED(own) && db::LockWaitFailed(other)) << "the sheet's own work gave its row back";
        other.Abort();
        if (c.rows > 0 && !maria) {
            other.ClearErrors();
            const HRESULT row = other.Execute(
                (L"INSERT INTO Righe (IDRiga, IDScheda, Qt) VALUES (" + std::to_wstring(c.rows) + L", 2, 0)").c_str());
            EXPECT_TRUE(FAILED(row) && db::LockWaitFailed(other)) << "the sheet's last row gave its lock back";
        }

        ASSERT_EQ(sheet.Commit(), S_OK);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE IDScheda = 1 AND Nota = 'scheda'"), 1);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE IDScheda = 2 AND Nota = 'altra'"), 1);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Righe"), c.rows);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Legami JOIN Righe ON Righe.IDRiga = Legami.IDRiga "
                         L"WHERE IDOrigine = Righe.IDRiga + 10000 AND Qt = Righe.IDRiga % 7"),
                  c.rows);
        Exec(L"DELETE FROM Legami");
        Exec(L"DELETE FROM Righe");
    }
}

// The sheet's attempt and another workstation's transaction deadlock, and the server breaks the
// sheet's off (the lighter of the two): on MariaDB that undoes its whole transaction, the work
// done before the attempt included. It is a wait all the same: "Riprova" is offered in Italian,
// nothing of the server's text is shown, the sheet's earlier work is there again, and the attempt
// tried again stores once, with that work, when the sheet's transaction commits.
TEST_P(FinishSheetTest, ADeadlockOffersRiprovaAndKeepsTheSheetsWork)
{
    if (GetParam() != db::Engine::MariaDB)
        GTEST_SKIP() << "the server whose deadlock ends the whole transaction";
    Exec(L"INSERT INTO Schede (IDScheda, Nota) VALUES (2, 'seconda')");
    db::CSession sheet, other;
    ASSERT_EQ(sheet.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(sheet.StartTransaction(), S_OK);
    ASSERT_EQ(sheet.Execute(L"UPDATE Schede SET Nota = 'scheda' WHERE IDScheda = 1"), S_OK); // the sheet's own work
    ASSERT_EQ(other.StartTransaction(), S_OK);
    for (int n = 100; n < 150; ++n)
        ASSERT_EQ(other.Execute((L"INSERT INTO Schede (IDScheda, Nota) VALUES (" + std::to_wstring(n) + L", 'peso')")
                                    .c_str()),
                  S_OK);
    ASSERT_EQ(other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 2"), S_OK);

    int attempts = 0;
    HRESULT crossed = E_FAIL, committed = E_FAIL;
    std::thread elsewhere;
    saveretry::SheetFinish steps;
    steps.pages = [] { return true; };
    steps.store = [&](bool&, wxString&) {
        if (++attempts == 1)
            elsewhere = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the sheet waits by then
                crossed = other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 1");
                committed = other.Commit();
            });
        return sheet.Execute(L"UPDATE Schede SET Nota = 'tentativo' WHERE IDScheda = 2");
    };
    EXPECT_EQ(saveretry::FinishSheet(sheet, nullptr, steps), CPropSheetEx::kFinishClose);
    elsewhere.join();
    EXPECT_EQ(crossed, S_OK);
    EXPECT_EQ(committed, S_OK);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(hook.messages(), std::vector<wxString>{saveretry::BusyMessage()}) << "Riprova, and nothing else";
    ASSERT_EQ(sheet.Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE IDScheda = 1 AND Nota = 'scheda'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE IDScheda = 2 AND Nota = 'tentativo'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE Nota = 'peso'"), 50);
}

// A store that needs the user's answer first (a posting's question) has it asked with nothing of
// the attempt held: meanwhile another workstation writes the row and takes the numbering series
// the attempt took. The answer given, the whole is tried again and stored, with the sheet's work.
TEST_P(FinishSheetTest, AQuestionIsAskedWithNothingOfTheAttemptHeld)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    ASSERT_EQ(db::CreateNumberingTable(m_session), S_OK);
    Exec(L"INSERT INTO Schede (IDScheda, Nota) VALUES (2, 'seconda')");
    db::CSession sheet, other;
    ASSERT_EQ(sheet.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(db::SetServerLockWaitMs(other, 100), S_OK);
    ASSERT_EQ(sheet.StartTransaction(), S_OK);
    ASSERT_EQ(sheet.Execute(L"UPDATE Schede SET Nota = 'scheda' WHERE IDScheda = 1"), S_OK); // the sheet's own work

    bool answered = false;
    HRESULT series = E_FAIL, row = E_FAIL, committed = E_FAIL;
    saveretry::SheetFinish steps;
    steps.pages = [] { return true; };
    steps.store = [&](bool&, wxString&) {
        HRESULT hr = sheet.Execute(L"UPDATE Schede SET Nota = 'tentativo' WHERE IDScheda = 2");
        if (SUCCEEDED(hr))
            hr = db::LockNumbering(sheet, "Fatture", 1, 1, 2026);
        return FAILED(hr) ? hr : (answered ? S_OK : saveretry::kAskFirst);
    };
    steps.ask = [&] {
        if (other.StartTransaction() == S_OK) {
            series = db::LockNumbering(other, "Fatture", 1, 1, 2026);
            row = other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 2");
            committed = other.Commit();
        }
        answered = true;
        return true;
    };
    EXPECT_EQ(saveretry::FinishSheet(sheet, nullptr, steps), CPropSheetEx::kFinishClose);
    EXPECT_EQ(series, S_OK) << "the series was held while the question was asked";
    EXPECT_EQ(row, S_OK) << "the row was held while the question was asked";
    EXPECT_EQ(committed, S_OK);
    ASSERT_EQ(sheet.Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE IDScheda = 1 AND Nota = 'scheda'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE IDScheda = 2 AND Nota = 'tentativo'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, FinishSheetTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         dbtest::EngineName);

} // namespace
