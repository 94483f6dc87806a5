// Two workstations numbering new interventions on the server database at the same time: the
// numbering lock makes the second one see the number the first one stored.
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/NumberingLock.h"
#include "db/PgDialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "interventions/DocumentNumber.h"
#include "interventions/SheetSql.h"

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
        sheetsql::Query(a->session, "SELECT COUNT(*), COUNT(DISTINCT NumeroDocumento) FROM Interventi", {});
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

} // namespace
