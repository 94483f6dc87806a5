// The keyed pages of a register list on a small SQLite table: the column search reads on from
// where it stopped, also after a failed read, and places the records by key when the table
// changed since the load.
#include "PagedRows.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Utf8.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Its second text is not shown, and `key` is what a row holds besides its cells.
struct Row {
    std::array<wxString, 2> text;
    long key = 0;
};

// Righe(IDRiga, Testo); the search reads Testo but fails at the row IDRiga = Guasto.Da.
class CTestRows : public listquery::CPagedRows<Row> {
public:
    CTestRows() : CPagedRows("Righe", "IDRiga", 1) {}
    using CPagedRows::FindKey;
    using CPagedRows::KeyAt;
    using CPagedRows::RowAt;
    bool readStored = true;

private:
    std::string PageSelect() const override { return "SELECT IDRiga, Testo"; }
    std::string FindSelect(int) const override
    {
        // abs() of the smallest integer stops the read with an engine error.
        return "SELECT IDRiga, CASE WHEN IDRiga = (SELECT Da FROM Guasto) THEN abs(-9223372036854775808) "
               "ELSE Testo END";
    }
    wxString FoundText(db::Statement& st, int) override { return Text(st); }
    // The search reads the stored text itself where the list shows it as it is.
    bool FoundStoredText(db::Statement& st, int, std::string_view& text) override
    {
        if (!readStored)
            return false;
        text = st.GetText(1);
        return true;
    }
    void ReadRow(db::Statement& st, Row& row) override
    {
        row.text[0] = Text(st);
        row.key = static_cast<long>(st.GetInt(0));
    }
    static wxString Text(db::Statement& st)
    {
        const std::string_view v = st.GetText(1);
        return wxString::FromUTF8(v.data(), v.size());
    }
};

class PagedRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string file = (dir.path() / "Righe.mdb").string();
        std::ofstream(file).close();
        ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
        ASSERT_EQ(session.Open(source), S_OK);
        ASSERT_TRUE(Exec("CREATE TABLE Righe (IDRiga INTEGER PRIMARY KEY, Testo TEXT)"));
        ASSERT_TRUE(Exec("CREATE TABLE Guasto (Da INTEGER)"));
        ASSERT_TRUE(Exec("INSERT INTO Guasto VALUES (1000)"));
        rows.SetSession(session);
    }
    bool Exec(const std::string& sql) { return SUCCEEDED(session.GetConnection()->Execute(sql)); }
    // Every row, in the order given.
    void Load(const std::string& orderBy)
    {
        listquery::Query query;
        query.where = " WHERE IDRiga > ?";
        query.orderBy = orderBy;
        query.params = {LONG(0)};
        ASSERT_EQ(rows.Open(query), S_OK);
    }

    testenv::TempDir dir{"pagedrows"};
    db::CDataSource source;
    db::CSession session;
    CTestRows rows;
};

TEST_F(PagedRows, SearchReadsOnAfterAFailedRead)
{
    // More rows than the engine hands over at once, so that the read fails after the first.
    ASSERT_TRUE(Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                     "INSERT INTO Righe SELECT i, printf('riga%03d', i) FROM n"));
    // By key, so that the engine hands the rows over as it reads them, not after a sort.
    Load(" ORDER BY IDRiga ASC");
    ASSERT_EQ(rows.GetRowCount(), 300);
    ASSERT_TRUE(Exec("UPDATE Guasto SET Da = 280"));
    EXPECT_EQ(rows.FindText(0, "RIGA010"), 9);
    EXPECT_EQ(rows.FindText(0, "riga290"), -1);
    // The database is back: the search reads on instead of giving up.
    ASSERT_TRUE(Exec("UPDATE Guasto SET Da = 1000"));
    EXPECT_EQ(rows.FindText(0, "riga290"), 289);
    EXPECT_EQ(rows.FindText(0, "riga002"), 1);
    EXPECT_EQ(rows.FindText(0, "nessuno"), -1);
    // The cells come from the pages, which the search does not touch.
    EXPECT_EQ(rows.GetCellText(279, 0), "riga280");
}

TEST_F(PagedRows, SearchPlacesRecordsByKeyWhenTheTableChanged)
{
    ASSERT_TRUE(Exec("INSERT INTO Righe VALUES (1, 'alfa'), (2, 'beta'), (3, 'gamma')"));
    Load(" ORDER BY Testo ASC, IDRiga ASC");
    ASSERT_TRUE(Exec("UPDATE Righe SET Testo = 'zeta' WHERE IDRiga = 1"));
    ASSERT_TRUE(Exec("INSERT INTO Righe VALUES (4, 'delta')"));
    // beta, delta, gamma, zeta now: zeta is the loaded row of IDRiga 1; delta is not listed.
    EXPECT_EQ(rows.FindText(0, "zeta"), 0);
    EXPECT_EQ(rows.FindText(0, "delta"), -1);
    EXPECT_EQ(rows.FindText(0, "gamma"), 2);
    EXPECT_EQ(rows.FindKey(4), -1);
}

// The search compares in lower case a character at a time: capitals, accented ones too, match
// their small letters; an accented letter never matches the plain one; a text is never found
// across two rows. Each case is searched afresh and again over the rows kept by the first search,
// from the stored texts and from the list's cell texts. Texts that are not well-formed UTF-8
// (an overlong form, a surrogate, a cut sequence, a null byte) read as the toolkit reads them.
class PagedRowsSearch : public PagedRows, public ::testing::WithParamInterface<bool> {};

TEST_P(PagedRowsSearch, FoldsCaseNotAccents)
{
    rows.readStored = GetParam();
    ASSERT_TRUE(Exec("INSERT INTO Righe VALUES (1, 'Rossi Mario'), (2, 'ab'), (3, 'cd'), (4, 'CAFFÈ NERO'), "
                     "(5, 'perché'), (6, 'ÀNCORA'), (7, ''), (8, NULL), (9, 'Ünità'), "
                     "(10, CAST(X'5151C0AF' AS TEXT)), (11, CAST(X'5757EDA080' AS TEXT)), "
                     "(12, CAST(X'4B4BC3' AS TEXT)), (13, CAST(X'4A4A004A' AS TEXT)), (14, 'ΣΟΦΊΑ')"));
    Load(" ORDER BY IDRiga ASC");
    // The rows of the malformed texts where the toolkit's reading finds them, else -1.
    const auto toolkit = [](const char* bytes, size_t size, const char* wanted, int row) {
        return wxString::FromUTF8(bytes, size).Lower().find(wxString(wanted).Lower()) != wxString::npos ? row : -1;
    };
    const int qq = toolkit("QQ\xC0\xAF", 4, "qq", 9);
    const int ww = toolkit("WW\xED\xA0\x80", 5, "ww", 10);
    const int kk = toolkit("KK\xC3", 3, "kk", 11);
    const int jj = toolkit("JJ", 2, "jj", 12); // what a null byte leaves of the text at the least
    const struct {
        const char* text;
        int row;
    } cases[] = {
        {"ROSSI", 0},  {"rossi mario", 0}, {"i m", 0},    {"bc", -1},       {"cd", 2},      {"caffè", 3},
        {"CAFFÈ", 3},  {"è nero", 3},      {"caffe", -1}, {"PERCHÉ", 4},    {"perche", -1}, {"àn", 5},
        {"ÀNCORA", 5}, {"ancora", -1},     {"a", 0},      {"üNITÀ", 8},     {"unita", -1},  {"", -1},
        {"z", -1},     {"qq", qq},        {"ww", ww},     {"kk", kk},       {"jj", jj},     {"σοφία", 13},
        {"ΣΟΦΊΑ", 13},
    };
    for (const auto& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        rows.DropPages();
        EXPECT_EQ(rows.FindText(0, text), c.row) << c.text;
        EXPECT_EQ(rows.FindText(0, text), c.row) << c.text << " (rows kept)";
    }
    // Every row read once, then each case over the rows kept.
    rows.DropPages();
    EXPECT_EQ(rows.FindText(0, "nessuno"), -1);
    for (const auto& c : cases)
        EXPECT_EQ(rows.FindText(0, wxString::FromUTF8(c.text)), c.row) << c.text << " (search complete)";
}

INSTANTIATE_TEST_SUITE_P(StoredAndCellTexts, PagedRowsSearch, ::testing::Bool());

// The table of rows by key outlives a reload only while the keys are the same, in the same order.
TEST_F(PagedRows, FindKeyFollowsEveryReload)
{
    ASSERT_TRUE(Exec("INSERT INTO Righe VALUES (1, 'alfa'), (2, 'beta'), (3, 'gamma')"));
    Load(" ORDER BY Testo ASC, IDRiga ASC");
    EXPECT_EQ(rows.FindKey(3), 2);
    rows.DropPages();
    EXPECT_EQ(rows.FindKey(3), 2);
    struct Step {
        const char* sql;
        long key;
        int row;
    };
    const Step steps[] = {
        {"UPDATE Righe SET Testo = 'aaa' WHERE IDRiga = 3", 3, 0}, // same keys, another order
        {"UPDATE Righe SET Testo = 'bbb' WHERE IDRiga = 2", 3, 0}, // nothing moved: the table stays
        {"DELETE FROM Righe WHERE IDRiga = 3", 2, 1},              // one key fewer
        {"INSERT INTO Righe VALUES (7, 'a')", 7, 0},               // one more
        {"UPDATE Righe SET Testo = 'c' WHERE IDRiga = 7", 7, 2},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(Exec(step.sql));
        Load(" ORDER BY Testo ASC, IDRiga ASC");
        EXPECT_EQ(rows.FindKey(step.key), step.row) << step.sql;
    }
    EXPECT_EQ(rows.FindKey(3), -1);
    rows.Close();
    EXPECT_EQ(rows.FindKey(7), -1);
}

// Rows are read on from the first one painted, and back from it when the list scrolls up onto
// rows it holds: whichever way the list moves, each cell is its own row's.
TEST_F(PagedRows, CellsFollowTheRowsWhicheverWayTheListScrolls)
{
    ASSERT_TRUE(Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                     "INSERT INTO Righe SELECT i, printf('riga%03d', i) FROM n"));
    Load(" ORDER BY Testo DESC, IDRiga ASC");
    const auto expected = [](int row) { return wxString::Format("riga%03d", 300 - row); };
    // The last screen, then up a line at a time, a jump back, down past the rows held, the top.
    const int visits[] = {260, 299, 259, 258, 200, 230, 150, 199, 0, 63, 64, 140};
    for (int row : visits)
        EXPECT_EQ(rows.GetCellText(row, 0), expected(row)) << row;
    for (int row = 299; row >= 0; --row)
        ASSERT_EQ(rows.GetCellText(row, 0), expected(row)) << row;
    EXPECT_EQ(rows.GetCellText(300, 0), " ");
    // A record deleted since the load leaves its row blank, the others in place.
    ASSERT_TRUE(Exec("DELETE FROM Righe WHERE IDRiga = 150"));
    rows.DropPages();
    EXPECT_EQ(rows.GetCellText(150, 0), " ");
    EXPECT_EQ(rows.GetCellText(149, 0), expected(149));
    EXPECT_EQ(rows.GetCellText(151, 0), expected(151));
}

// A screen read again goes into the rows of reads forgotten, of whatever size: each cell, and
// whatever else a row holds, is its own record's as the table has it now, longer or shorter than
// the text the row held before, and a record deleted since leaves a row blank and keyless.
TEST_F(PagedRows, RowsReadAgainHoldTheirOwnRecordsOnly)
{
    ASSERT_TRUE(Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                     "INSERT INTO Righe SELECT i, printf('riga%03d', i) || substr('+++++++++++', 1, i % 11) FROM n"));
    Load(" ORDER BY IDRiga ASC");
    const auto check = [&](int row, const char* when) {
        std::unique_ptr<db::Statement> st;
        ASSERT_TRUE(SUCCEEDED(session.GetConnection()->Prepare("SELECT Testo FROM Righe WHERE IDRiga = ?", st)));
        ASSERT_TRUE(SUCCEEDED(st->BindInt(1, row + 1)) && SUCCEEDED(st->Execute()));
        const bool listed = st->MoveNext() == S_OK;
        const std::string_view text = listed ? st->GetText(0) : std::string_view(" ");
        ASSERT_EQ(rows.GetCellText(row, 0), wxString::FromUTF8(text.data(), text.size())) << when << " " << row;
        ASSERT_NE(rows.RowAt(row), nullptr);
        EXPECT_EQ(rows.RowAt(row)->key, listed ? row + 1 : 0) << when << " " << row;
    };
    const struct {
        const char* sql; // run before the rows are read again
        std::vector<int> visits;
    } rounds[] = {
        {"UPDATE Righe SET Testo = Testo WHERE IDRiga < 0", {0, 64, 128, 192, 256}},
        {"UPDATE Righe SET Testo = Testo || ' più lungo di prima' WHERE IDRiga % 2 = 0", {260, 0, 64}},
        {"UPDATE Righe SET Testo = 'c' WHERE IDRiga % 3 = 0", {299, 259, 150, 10}},
        {"DELETE FROM Righe WHERE IDRiga IN (2, 151, 280)", {0, 150, 260, 279}},
        {"INSERT INTO Righe VALUES (2, 'di nuovo')", {1, 64, 280}},
    };
    for (const auto& round : rounds) {
        ASSERT_TRUE(Exec(round.sql));
        rows.DropPages();
        for (int row : round.visits)
            check(row, round.sql);
        for (int row = 0; row < 300; ++row)
            check(row, round.sql);
    }
    // Only the columns shown have cells; the search takes no other.
    EXPECT_EQ(rows.GetCellText(0, 1), " ");
    EXPECT_EQ(rows.FindText(1, "riga"), -1);
    EXPECT_EQ(rows.FindText(0, "riga004"), 3);
}

// A counted query: the first pages come by their place, the rows further down and the lookups
// by key from the ordered keys read when first needed; the same rows either way.
TEST_F(PagedRows, CountedRowsReadByPlaceThenByKey)
{
    ASSERT_TRUE(Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                     "INSERT INTO Righe SELECT i, printf('riga%03d', i) FROM n"));
    listquery::Query query;
    query.where = " WHERE IDRiga > ?";
    query.orderBy = " ORDER BY Testo DESC, IDRiga ASC";
    query.params = {LONG(0)};
    // A count that failed opens nothing.
    EXPECT_EQ(rows.OpenCounted(query, -1), E_FAIL);
    EXPECT_EQ(rows.GetRowCount(), 0);
    ASSERT_EQ(rows.OpenCounted(query, 300), S_OK);
    EXPECT_EQ(rows.GetRowCount(), 300);
    EXPECT_EQ(rows.GetCellText(0, 0), "riga300");
    EXPECT_EQ(rows.KeyAt(100), 200); // a row of a page read by its place
    EXPECT_EQ(rows.GetCellText(127, 0), "riga173");
    EXPECT_EQ(rows.GetCellText(128, 0), "riga172"); // the first page read by key
    EXPECT_EQ(rows.GetCellText(299, 0), "riga001");
    EXPECT_EQ(rows.FindKey(1), 299);
    EXPECT_EQ(rows.KeyAt(300), 0);
    EXPECT_EQ(rows.FindText(0, "riga150"), 150);
    // Opened again: the lookups by key come first this time.
    ASSERT_EQ(rows.OpenCounted(query, 300), S_OK);
    EXPECT_EQ(rows.FindKey(300), 0);
    EXPECT_EQ(rows.GetCellText(1, 0), "riga299");
    EXPECT_EQ(rows.GetCellText(299, 0), "riga001");
}

} // namespace
