// Statements run with their values bound, on the three engines: every kind of value reaches the
// row as given (numbers past 32 bits, amounts to the ten-thousandth and timestamps whole, through
// a statement and through a record's markers alike), the rows a statement changed are counted, and
// a statement that cannot run gives no row and a failure.
#include "SharedSchema.h"

#include "framework/BoundQuery.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using shvwtest::SharedDbTest;

// Each test starts from empty tables, which the row counts and the lookups without a key below
// rely on.
class BoundStatements : public SharedDbTest {};

TEST_P(BoundStatements, EveryKindOfValueIsWrittenAndFoundAsGiven)
{
    const COleDateTime day(2026, 3, 14, 0, 0, 0);
    ASSERT_EQ(shvw::ExecuteBound(m_session, "INSERT INTO ReordMag (IDArticolo, Qt, Data) VALUES (?, ?, ?)",
                                 {LONG(7), 2.5, day}),
              S_OK);
    // The apostrophes would end a literal if the texts were pasted into the SQL, and the accented
    // letters show that the text survives the way to UTF-8 and back.
    ASSERT_EQ(shvw::ExecuteBound(m_session, L"INSERT INTO UnMis (IDDitta, Sigla, Descrizione) VALUES (?, ?, ?)",
                                 {LONG(1), std::wstring(L"l'"), std::wstring(L"Litri d'acqua àè")}),
              S_OK);

    // Both markers have to match the row, the day exactly and 2.5 against 2.0, so values bound in
    // the wrong order would find nothing.
    const auto reord =
        shvw::QueryBound(m_session, "SELECT IDArticolo, Qt FROM ReordMag WHERE Data = ? AND Qt > ?", {day, 2.0});
    ASSERT_TRUE(reord);
    EXPECT_EQ(reord->GetInt(0), 7);
    EXPECT_EQ(reord->GetDouble(1), 2.5);
    const auto unit = shvw::QueryBound(m_session, "SELECT Descrizione FROM UnMis WHERE IDDitta = ? AND Sigla = ?",
                                       {LONG(1), std::wstring(L"l'")});
    ASSERT_TRUE(unit);
    EXPECT_EQ(db::FromUtf8(std::string(unit->GetText(0))), L"Litri d'acqua àè");
}

TEST_P(BoundStatements, WideNumbersAmountsAndTimestampsAreBoundWhole)
{
    // 98.765.432.109,8765: the fifteen digits an amount column holds, its ten-thousandths past
    // 32 bits.
    const COleCurrency amount = COleCurrency::FromScaled(987654321098765);
    // Zeroed first, so the fraction of a second is 0 and the stored instant can equal the
    // COleDateTime of the last case below.
    DBTIMESTAMP lastSecond{};
    lastSecond.year = 2026;
    lastSecond.month = 3;
    lastSecond.day = 14;
    lastSecond.hour = 23;
    lastSecond.minute = 59;
    lastSecond.second = 59;
    ASSERT_EQ(shvw::ExecuteBound(m_session, "INSERT INTO Giacenze (IDArticolo, IDDitta, ValCarico) VALUES (?, ?, ?)",
                                 {std::int64_t{5}, LONG(1), amount}),
              S_OK);
    ASSERT_EQ(
        shvw::ExecuteBound(m_session, "INSERT INTO ReordMag (IDArticolo, Data) VALUES (?, ?)", {LONG(7), lastSecond}),
        S_OK);
    const auto stored = shvw::QueryBound(m_session, "SELECT ValCarico FROM Giacenze WHERE IDArticolo = ?", {LONG(5)});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetCurrency(0), 987654321098765);

    // Each value must find the row written above. For the wide number, 5000000005 - 5000000000
    // gives article 5; cut to 32 bits it would be 705032709, the difference would be negative and
    // no row would match.
    const struct {
        const char* what;
        const wchar_t* sql;
        std::vector<SqlParam> values;
        LONG found;
    } cases[] = {
        {"an amount", L"SELECT IDArticolo FROM Giacenze WHERE ValCarico = ?", {amount}, 5},
        {"a number past 32 bits", L"SELECT IDArticolo FROM Giacenze WHERE IDArticolo = ? - 5000000000",
         {std::int64_t{5000000005}}, 5},
        {"a timestamp", L"SELECT IDArticolo FROM ReordMag WHERE Data = ?", {lastSecond}, 7},
        {"the same moment", L"SELECT IDArticolo FROM ReordMag WHERE Data = ?",
         {COleDateTime(2026, 3, 14, 23, 59, 59)}, 7},
    };
    // Every case runs twice, through QueryBound and through ReadIds, since the two take the same
    // values by separate calls.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto row = shvw::QueryBound(m_session, db::ToUtf8(c.sql), c.values);
        // Without a row the comparison gets -1, so the case fails with its name instead of
        // dereferencing an empty result.
        EXPECT_EQ(row ? row->GetInt(0) : -1, c.found);
        std::vector<LONG> ids;
        EXPECT_TRUE(shvw::ReadIds(m_session, c.sql, c.values, ids));
        EXPECT_EQ(ids, std::vector<LONG>{c.found});
    }
}

TEST_P(BoundStatements, TheRowsAStatementChangedAreCounted)
{
    // Article 1 gets one row and article 2 gets two; article 9 gets none, so its update succeeds
    // with a count of 0.
    for (LONG article : {1, 2, 2})
        ASSERT_EQ(shvw::ExecuteBound(m_session, "INSERT INTO ReordMag (IDArticolo, Qt) VALUES (?, 1.0)", {article}),
                  S_OK);
    const struct {
        LONG article;
        std::int64_t rows;
    } cases[] = {{2, 2}, {1, 1}, {9, 0}};
    for (const auto& c : cases) {
        // Starts at a value no count can have, so a count that was not written would show.
        std::int64_t changed = -1;
        EXPECT_EQ(shvw::ExecuteBound(m_session, "UPDATE ReordMag SET Qt = Qt + 1 WHERE IDArticolo = ?", {c.article},
                                     &changed),
                  S_OK);
        EXPECT_EQ(changed, c.rows) << "article " << c.article;
    }
}

TEST_P(BoundStatements, AStatementThatCannotRunGivesNoRowAndAFailure)
{
    // A query that finds nothing and one that cannot run both give an empty result; the caller
    // cannot tell them apart by it alone.
    EXPECT_FALSE(shvw::QueryBound(m_session, "SELECT IDUM FROM UnMis WHERE IDUM = ?", {LONG(1)})); // no row
    EXPECT_FALSE(shvw::QueryBound(m_session, "SELECT Nothing FROM NoSuchTable WHERE X = ?", {LONG(1)}));

    std::int64_t changed = -1;
    EXPECT_TRUE(FAILED(shvw::ExecuteBound(m_session, "DELETE FROM NoSuchTable WHERE X = ?", {LONG(1)}, &changed)));
    // A failed statement leaves the caller's count as it was.
    EXPECT_EQ(changed, -1);

    // A date that is no date is refused, not written as some other day.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(shvw::ExecuteBound(m_session, "INSERT INTO ReordMag (IDArticolo, Data) VALUES (?, ?)",
                                 {LONG(3), invalid}),
              E_INVALIDARG);
    // The refused insert wrote no row at all, not even one with an empty date.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag"), 0);
}

// Spelled out because SHVW_ENGINES leaves MariaDB out.
INSTANTIATE_TEST_SUITE_P(Engines, BoundStatements,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
