// Finish of a record sheet that stores its record, on every engine: another workstation's lock
// held past the program's wait offers "Riprova" and keeps the sheet, which saves once the other
// lets go; any other failure is told and keeps the sheet with what was typed as well.
#include "DbFixture.h"

#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"

#include "db/LockWait.h"

#include <gtest/gtest.h>

#include <string>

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
// transaction open; another workstation may write the row at once on PostgreSQL, whose savepoint
// rollback gives the row lock back. InnoDB gives a row lock back only when the transaction ends,
// whatever savepoint is rolled back: on MariaDB the row stays taken while the user reads the
// refusal and goes on editing, until the sheet is stored or cancelled, and not a moment longer.
TEST_P(FinishSheetTest, ARefusedAttemptInTheCallersTransactionHoldsItsRowOnMariaDBUntilTheEnd)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    Exec(L"INSERT INTO Schede (IDScheda, Nota) VALUES (2, 'seconda')");
    db::CSession sheet, other;
    ASSERT_EQ(sheet.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(db::SetServerLockWaitMs(other, 100), S_OK);
    ASSERT_EQ(sheet.StartTransaction(), S_OK);
    ASSERT_EQ(sheet.Execute(L"UPDATE Schede SET Nota = 'scheda' WHERE IDScheda = 1"), S_OK); // the sheet's own work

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
    const HRESULT meanwhile = other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 2");
    if (GetParam() == db::Engine::MariaDB)
        EXPECT_TRUE(FAILED(meanwhile) && db::LockWaitFailed(other)) << "InnoDB gave the row back before the end";
    else
        EXPECT_EQ(meanwhile, S_OK);

    ASSERT_EQ(sheet.Abort(), S_OK);
    EXPECT_EQ(other.Execute(L"UPDATE Schede SET Nota = 'altra' WHERE IDScheda = 2"), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Schede WHERE Nota = 'altra'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, FinishSheetTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         dbtest::EngineName);

} // namespace
