// Two workstations numbering new interventions on the server database at the same time: the
// numbering lock makes the second one see the number the first one stored.
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/NumberingLock.h"
#include "db/PgDialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "db/LockWait.h"
#include "interventions/DocumentNumber.h"
#include "framework/BoundQuery.h"
#include "interventions/VisitGroup.h"

#include "OtherWorkstation.h"
#include "PgTest.h"

#include <gtest/gtest.h>

#include <future>

namespace {

class Workstation {
public:
    explicit Workstation(const testenv::ScratchPgDatabase& scratch)
    {
        const testenv::PgServer s = testenv::PgServerInfo();
        const std::wstring text = db::ServerConnectionString(db::FromUtf8(scratch.name()),
                                                             db::FromUtf8(s.host + "," + s.port), db::FromUtf8(s.user),
                                                             db::FromUtf8(s.password));
        EXPECT_EQ(dataSource.OpenFromInitializationString(text.c_str()), S_OK);
        EXPECT_EQ(session.Open(dataSource), S_OK);
    }
    void Exec(const std::string& sql) { ASSERT_EQ(session.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql; }
    // A burner's intervention of a visit group; its key.
    LONG InsertVisit(int plant, int burner, LONG group)
    {
        Exec("INSERT INTO Interventi (IDImpianto, IDBruciatore, IDGruppo, DataIntervento) VALUES (" +
             std::to_string(plant) + ", " + std::to_string(burner) + ", " + std::to_string(group) + ", '2026-03-02')");
        const auto st = shvw::QueryBound(session, "SELECT MAX(IDIntervento) FROM Interventi", {});
        return st ? static_cast<LONG>(st->GetInt(0)) : 0;
    }
    LONG GroupOf(LONG intervention)
    {
        const auto st =
            shvw::QueryBound(session, "SELECT IDGruppo FROM Interventi WHERE IDIntervento = ?", {intervention});
        return st ? static_cast<LONG>(st->GetInt(0)) : -1;
    }
    void Insert(const wxString& number)
    {
        const std::string sql = "INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento) VALUES (1, "
                                "'2026-03-02', '" + number.ToStdString() + "')";
        Exec(sql);
    }

    db::CDataSource dataSource;
    db::CSession session;
};

class Numbering : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PG();
        scratch = std::make_unique<testenv::ScratchPgDatabase>();
        a = std::make_unique<Workstation>(*scratch);
        b = std::make_unique<Workstation>(*scratch);
        for (const std::string& sql : db::PgHelperStatements())
            a->Exec(sql);
        for (const std::string& sql : schema::CreateSchemaSql(db::Engine::PostgreSQL))
            a->Exec(sql);
    }

    std::unique_ptr<testenv::ScratchPgDatabase> scratch;
    std::unique_ptr<Workstation> a, b;
};

TEST_F(Numbering, TheLockNeedsATransaction)
{
    EXPECT_EQ(db::LockNumbering(a->session, "x"), E_UNEXPECTED);
    ASSERT_EQ(a->session.StartTransaction(), S_OK);
    EXPECT_EQ(db::LockNumbering(a->session, "x"), S_OK);
    EXPECT_EQ(a->session.Abort(), S_OK);
}

TEST_F(Numbering, TheSecondWorkstationWaitsAndTakesTheNextNumber)
{
    a->Insert("6/B");
    ASSERT_EQ(a->session.StartTransaction(), S_OK);
    ASSERT_EQ(b->session.StartTransaction(), S_OK);
    // Both sheets open together and propose the same number.
    const std::vector<wxString> seenA = docnum::ReadYearNumbers(a->session, 2026);
    const std::vector<wxString> seenB = docnum::ReadYearNumbers(b->session, 2026);
    const wxString proposed = docnum::NextDocumentNumber(seenA);
    ASSERT_EQ(proposed, "7/B");
    ASSERT_EQ(docnum::NextDocumentNumber(seenB), proposed);

    wxString next;
    ASSERT_EQ(docnum::ConfirmNumber(a->session, 2026, proposed, proposed, seenA, next), docnum::Check::Ok);
    a->Insert(proposed);
    // B asks while A holds the year's lock: it waits for A's commit, then sees A's number.
    auto second = std::async(std::launch::async, [&] {
        wxString out;
        const docnum::Check check = docnum::ConfirmNumber(b->session, 2026, proposed, proposed, seenB, out);
        return std::make_pair(check, out);
    });
    ASSERT_EQ(a->session.Commit(), S_OK);
    const auto [check, number] = second.get();
    EXPECT_EQ(check, docnum::Check::Replaced);
    EXPECT_EQ(number, "8/B");
    b->Insert(number);
    ASSERT_EQ(b->session.Commit(), S_OK);

    std::unique_ptr<db::Statement> st =
        shvw::QueryBound(a->session, "SELECT COUNT(*), COUNT(DISTINCT NumeroDocumento) FROM Interventi", {});
    ASSERT_TRUE(st);
    EXPECT_EQ(st->GetInt(0), 3);
    EXPECT_EQ(st->GetInt(1), 3);
}

TEST_F(Numbering, ATypedNumberTakenMeanwhileIsRefusedOneThatWasThereIsKept)
{
    a->Insert("3");
    ASSERT_EQ(b->session.StartTransaction(), S_OK);
    const std::vector<wxString> seen = docnum::ReadYearNumbers(b->session, 2026);
    a->Insert("10"); // another workstation, committed at once
    wxString next;
    EXPECT_EQ(docnum::ConfirmNumber(b->session, 2026, "4", "10", seen, next), docnum::Check::Taken);
    EXPECT_EQ(docnum::ConfirmNumber(b->session, 2026, "4", "3", seen, next), docnum::Check::Ok);
    EXPECT_EQ(docnum::ConfirmNumber(b->session, 2026, "4", "11", seen, next), docnum::Check::Ok);
    EXPECT_EQ(b->session.Abort(), S_OK);
}

// A lock held too long by another workstation ends the wait with a failure the program can tell
// apart (and offer to try again), on a connection of either engine.
TEST_F(Numbering, AWaitForALockIsBounded)
{
    const testenv::LockWaitForTest shortWait(300);
    Workstation c(*scratch); // opened with the short wait
    ASSERT_EQ(a->session.StartTransaction(), S_OK);
    ASSERT_EQ(db::LockNumbering(a->session, docnum::Series(2026)), S_OK);
    ASSERT_EQ(c.session.StartTransaction(), S_OK);
    // A holds the lock until it commits below: an unbounded wait would never return.
    wxString next;
    EXPECT_EQ(docnum::ConfirmNumber(c.session, 2026, "1", "1", {}, next), docnum::Check::Failed);
    EXPECT_TRUE(db::LockWaitFailed(c.session));
    // The transaction goes on: the lock is there once the other workstation is done.
    ASSERT_EQ(a->session.Commit(), S_OK);
    EXPECT_EQ(docnum::ConfirmNumber(c.session, 2026, "1", "1", {}, next), docnum::Check::Ok);
    EXPECT_EQ(c.session.Commit(), S_OK);
}

TEST_F(Numbering, TwoVisitsStartedTogetherEndInTwoGroups)
{
    // Both workstations start a visit before either stores a burner: both are offered group 1.
    ASSERT_EQ(visitgroup::Next(a->session), 1);
    ASSERT_EQ(visitgroup::Next(b->session), 1);

    ASSERT_EQ(a->session.StartTransaction(), S_OK);
    const LONG first = a->InsertVisit(10, 101, 1);
    ASSERT_EQ(visitgroup::Confirm(a->session, 10, 1, first), 1);
    ASSERT_EQ(b->session.StartTransaction(), S_OK);
    const LONG other = b->InsertVisit(20, 201, 1);
    // B confirms while A holds the groups' lock: it waits for A's commit, then moves on.
    auto second = std::async(std::launch::async, [&] { return visitgroup::Confirm(b->session, 20, 1, other); });
    ASSERT_EQ(a->session.Commit(), S_OK);
    EXPECT_EQ(second.get(), 2);
    ASSERT_EQ(b->session.Commit(), S_OK);
    EXPECT_EQ(a->GroupOf(first), 1);
    EXPECT_EQ(a->GroupOf(other), 2);

    // The next burner of each visit keeps its own visit's group.
    ASSERT_EQ(a->session.StartTransaction(), S_OK);
    const LONG firstSecondBurner = a->InsertVisit(10, 102, 1);
    EXPECT_EQ(visitgroup::Confirm(a->session, 10, 1, firstSecondBurner), 1);
    const LONG otherSecondBurner = a->InsertVisit(20, 202, 2);
    EXPECT_EQ(visitgroup::Confirm(a->session, 20, 2, otherSecondBurner), 2);
    ASSERT_EQ(a->session.Commit(), S_OK);
    EXPECT_EQ(visitgroup::Next(b->session), 3);
}

} // namespace
