// The keyed pages of a counted query on every engine: the row of a key and the rows far down,
// read before the ordered keys, are the rows the keys give, whatever the order (nulls, ties,
// single-precision numbers, text that the engine compares without case) and the filter.
#include "PagedRows.h"
#include "db/Utf8.h"

#include "DbFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 300;

struct Row {
    std::array<wxString, 1> text;
};

// Voci(IDVoce, Testo, Numero, Gruppo), alone or joined to the groups' names; a row's cell is
// its key.
class CVoci : public listquery::CPagedRows<Row> {
public:
    CVoci(const char* table = "Voci", const char* key = "IDVoce", const char* select = "SELECT IDVoce, Testo")
        : CPagedRows(table, key), m_select(select)
    {
    }
    using CPagedRows::CountRows;
    using CPagedRows::SetJoinedOnKey;
    using CPagedRows::SetPeriodIndex;
    using CPagedRows::FindKey;
    using CPagedRows::KeyAt;

private:
    std::string PageSelect() const override { return m_select; }
    std::string FindSelect(int) const override { return m_select; }
    wxString FoundText(db::Statement& st, int) override { return Text(st); }
    void ReadRow(db::Statement& st, Row& row) override { row.text[0] = std::to_string(st.GetInt(0)); }
    static wxString Text(db::Statement& st)
    {
        const std::string_view v = st.GetText(1);
        return wxString::FromUTF8(v.data(), v.size());
    }
    const char* const m_select;
};

class CountedRows : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Exec(L"CREATE TABLE Voci (IDVoce COUNTER PRIMARY KEY, Testo TEXT(20), Numero REAL, Gruppo INTEGER)");
        // Few distinct values, each column with its nulls, so that most rows tie on the first
        // keys; 0.1 and 1.1 are not exact in single precision.
        const char* const texts[] = {"'alfa'", "'Alfa'", "'beta'", "NULL", "'gamma'", "'Beta'", "''"};
        const char* const numbers[] = {"0.1", "NULL", "1.1", "2.5", "-3", "1.1", "NULL", "0"};
        const char* const groups[] = {"1", "2", "NULL", "3"};
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        for (int i = 0; i < kRows; ++i) {
            const std::string sql = std::string("INSERT INTO Voci (Testo, Numero, Gruppo) VALUES (") +
                                    texts[(i * 5) % 7] + ", " + numbers[(i * 3) % 8] + ", " + groups[(i / 3) % 4] + ")";
            Exec(db::FromUtf8(sql).c_str());
        }
        // Group 3 has no name and group 4 no row: the join gives nulls both ways; two names
        // differ only in case.
        Exec(L"CREATE TABLE Gruppi (IDGruppo INTEGER PRIMARY KEY, Nome TEXT(20))");
        Exec(L"INSERT INTO Gruppi (IDGruppo, Nome) VALUES (1, 'nord')");
        Exec(L"INSERT INTO Gruppi (IDGruppo, Nome) VALUES (2, 'Nord')");
        Exec(L"INSERT INTO Gruppi (IDGruppo, Nome) VALUES (3, NULL)");
        Exec(L"UPDATE Voci SET Gruppo = 4 WHERE IDVoce % 11 = 0");
        // A summary row for most rows, joined on the key: every 31st has none, so the join
        // leaves it out; a few totals are null.
        Exec(L"CREATE TABLE Riepiloghi (IDRiep INTEGER, Totale REAL)");
        Exec(L"CREATE UNIQUE INDEX Riepiloghi_IDRiep ON Riepiloghi (IDRiep)");
        Exec(L"INSERT INTO Riepiloghi (IDRiep, Totale) SELECT IDVoce, CASE WHEN IDVoce % 13 = 0 THEN NULL "
             L"ELSE (IDVoce * 7) % 50 END FROM Voci WHERE IDVoce % 31 <> 0");
        ASSERT_EQ(m_session.Commit(), S_OK);
        rows.SetSession(m_session);
        joined.SetSession(m_session);
        summed.SetJoinedOnKey("Riepiloghi", "Riepiloghi.IDRiep");
        summed.SetSession(m_session);
    }

    static listquery::Query MakeQuery(const std::vector<listquery::SortTerm>& order, bool filtered,
                                      const std::string& key = "IDVoce")
    {
        listquery::Query q;
        q.where = filtered ? " WHERE IDVoce > ? AND (Gruppo = ? OR Numero > ?)" : " WHERE IDVoce > ?";
        q.params = {LONG(0)};
        if (filtered) {
            q.params.push_back(std::int64_t{2});
            q.params.push_back(1.0);
        }
        q.order = order;
        q.order.push_back({key, true});
        for (const auto& term : q.order)
            q.orderBy += (q.orderBy.empty() ? " ORDER BY " : ", ") + term.expression + (term.ascending ? " ASC" : " DESC");
        return q;
    }

    // Each key's row and far rows after a counted opening against the ordered keys, for every
    // order with and without the filter.
    static void CheckOrders(CVoci& rows, const std::vector<std::vector<listquery::SortTerm>>& orders,
                            const std::string& key);

    CVoci rows;
    CVoci joined{"Voci LEFT JOIN Gruppi ON Voci.Gruppo = Gruppi.IDGruppo", "Voci.IDVoce"};
    // Every column named with its table, as the lists joined on their key name them.
    CVoci summed{"Voci INNER JOIN Riepiloghi ON Voci.IDVoce = Riepiloghi.IDRiep", "Voci.IDVoce",
                 "SELECT Voci.IDVoce, Voci.Testo"};
};

void CountedRows::CheckOrders(CVoci& rows, const std::vector<std::vector<listquery::SortTerm>>& orders,
                              const std::string& key)
{
    for (const bool filtered : {false, true}) {
        for (const auto& order : orders) {
            const listquery::Query q = MakeQuery(order, filtered, key);
            SCOPED_TRACE(q.where + q.orderBy);
            // What the ordered keys give.
            ASSERT_EQ(rows.Open(q), S_OK);
            const int count = rows.GetRowCount();
            ASSERT_EQ(rows.CountRows(q), count);
            ASSERT_GT(count, 150);
            std::vector<long> keys;
            for (int r = 0; r < count; ++r)
                keys.push_back(rows.KeyAt(r));
            // Each key found first thing after a counted opening, and the ones the filter
            // leaves out not found.
            for (long id = 1; id <= kRows; id += 3) {
                ASSERT_EQ(rows.OpenCounted(q, count), S_OK);
                const auto at = std::find(keys.begin(), keys.end(), id);
                const int expected = at == keys.end() ? -1 : static_cast<int>(at - keys.begin());
                ASSERT_EQ(rows.FindKey(id), expected) << "key " << id;
                if (expected >= 0) {
                    ASSERT_EQ(rows.KeyAt(expected), id);
                }
            }
            // Far rows before any key is read, then more of them than are read by place, then
            // a key: the same rows throughout.
            ASSERT_EQ(rows.OpenCounted(q, count), S_OK);
            for (const int top : {count - 5, 140, 190, count - 70, 150, 129, 200, 170, 0})
                for (int r = top; r < std::min(count, top + 8); ++r)
                    ASSERT_EQ(rows.GetCellText(r, 0), std::to_string(keys[static_cast<size_t>(r)])) << "row " << r;
            EXPECT_EQ(rows.FindKey(keys[100]), 100);
            EXPECT_EQ(rows.GetRowCount(), count);
        }
    }
}

TEST_P(CountedRows, KeysAndFarRowsAreTheRowsOfTheOrderedKeys)
{
    CheckOrders(rows,
                {
                    {},
                    {{"IDVoce", false}},
                    {{"Testo", true}},
                    {{"Testo", false}},
                    {{"Numero", true}, {"Testo", false}},
                    {{"Numero", false}, {"Gruppo", true}},
                    {{"Gruppo", false}, {"Numero", true}, {"Testo", true}},
                },
                "IDVoce");
}

// A list over a join sorted by the joined table's column, null where the join finds no name.
TEST_P(CountedRows, AJoinedListSortedByAJoinedColumnPlacesItsKeysAsItsOrder)
{
    CheckOrders(joined,
                {
                    {{"Gruppi.Nome", true}},
                    {{"Gruppi.Nome", false}},
                    {{"Gruppi.Nome", true}, {"Testo", false}},
                    {{"Numero", false}, {"Gruppi.Nome", false}},
                },
                "Voci.IDVoce");
}

// A list joined on its key to a summary table that lacks some rows: counts, rows far down and
// orders led by the summary's columns (which the server reads from the key's own table first,
// merged with the summary) and a count that names the summary's columns give the rows the join
// gives.
TEST_P(CountedRows, AListJoinedOnItsKeyCountsTheRowsTheJoinGives)
{
    CheckOrders(summed,
                {
                    {},
                    {{"Voci.IDVoce", false}},
                    {{"Voci.Testo", false}},
                    {{"Riepiloghi.Totale", true}},
                    {{"Riepiloghi.Totale", false}, {"Voci.Testo", true}},
                    {{"Voci.Numero", true}, {"Riepiloghi.Totale", false}},
                },
                "Voci.IDVoce");
    // Filters on the list's own table before and after one on the summary, and the same
    // conditions as one made by hand: the rows, far ones too, the count of each and the place of
    // a key, in an order led by the summary's column and in the key's alone.
    for (const bool filtered : {true, false})
        for (const bool byTotal : {true, false}) {
            SCOPED_TRACE(std::string(filtered ? "filters" : "one condition") + (byTotal ? ", by total" : ", by key"));
            listquery::Query q = MakeQuery(byTotal ? std::vector<listquery::SortTerm>{{"Riepiloghi.Totale", false}}
                                                   : std::vector<listquery::SortTerm>{},
                                           false, "Voci.IDVoce");
            const auto filter = [&](const char* sql, SqlParam value) {
                if (filtered)
                    q.filterStarts.push_back(q.where.size());
                q.where += sql;
                q.params.push_back(value);
            };
            filter(" AND Voci.Numero > ?", -5.0);
            filter(" AND Riepiloghi.Totale > ?", std::int64_t{2});
            filter(" AND Voci.IDVoce > ?", std::int64_t{3});
            ASSERT_EQ(summed.Open(q), S_OK);
            const int count = summed.GetRowCount();
            ASSERT_GT(count, 180);
            EXPECT_EQ(summed.CountRows(q), count);
            std::vector<long> keys;
            for (int r = 0; r < count; ++r)
                keys.push_back(summed.KeyAt(r));
            // A key placed first thing after a counted opening (counted by the server there).
            ASSERT_EQ(summed.OpenCounted(q, count), S_OK);
            EXPECT_EQ(summed.FindKey(keys[120]), 120);
            ASSERT_EQ(summed.OpenCounted(q, count), S_OK);
            for (const int top : {count - 5, 150, 0})
                for (int r = top; r < std::min(count, top + 8); ++r)
                    ASSERT_EQ(summed.GetCellText(r, 0), std::to_string(keys[static_cast<size_t>(r)])) << "row " << r;
            EXPECT_EQ(summed.FindKey(keys[170]), 170);
        }
}

// In the key's own order, either way, a screen nearer the end than the top, a few pages from
// the end and one at the end (placed from the end on a server): the rows of the ordered keys.
TEST_P(CountedRows, AJoinedListInItsKeysOrderGivesTheRowsNearTheEnd)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    Exec(L"INSERT INTO Voci (Testo, Numero, Gruppo) SELECT Testo, Numero, Gruppo FROM Voci");
    Exec(L"INSERT INTO Riepiloghi (IDRiep, Totale) SELECT IDVoce, IDVoce % 40 FROM Voci WHERE IDVoce > 300");
    ASSERT_EQ(m_session.Commit(), S_OK);
    for (const bool ascending : {true, false}) {
        const listquery::Query q = MakeQuery({{"Voci.IDVoce", ascending}}, false, "Voci.IDVoce");
        SCOPED_TRACE(q.orderBy);
        ASSERT_EQ(summed.Open(q), S_OK);
        const int count = summed.GetRowCount();
        ASSERT_GT(count, 500);
        std::vector<long> keys;
        for (int r = 0; r < count; ++r)
            keys.push_back(summed.KeyAt(r));
        ASSERT_EQ(summed.OpenCounted(q, count), S_OK);
        for (const int top : {count - 220, count - 5, count - 100})
            for (int r = top; r < std::min(count, top + 8); ++r)
                ASSERT_EQ(summed.GetCellText(r, 0), std::to_string(keys[static_cast<size_t>(r)])) << "row " << r;
        EXPECT_EQ(summed.FindKey(keys[static_cast<size_t>(count - 150)]), count - 150);
    }
}

// A company's period of documents joined on their key to their summaries, as the document
// lists and the journal read it: the documents of every year and of another company mixed
// among the period's keys, so that the period's first and last keys lie far inside the table.
// With the period's index named (where the database lacks it as well) and without it, in each
// order and filter: the count, the rows at the top, in the middle and near the end, and the row
// of a key near the end, far from it and out of the period are those of the ordered keys.
TEST_P(CountedRows, AListOfACompanysPeriodGivesTheRowsOfItsOrderedKeys)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    Exec(L"CREATE TABLE Documenti (IDDoc COUNTER PRIMARY KEY, Ditta INTEGER, Anno INTEGER, Testo TEXT(20))");
    Exec(L"CREATE INDEX Documenti_Ditta_Anno ON Documenti (Ditta, Anno)");
    Exec(L"CREATE TABLE Sommari (IDDoc INTEGER, Totale REAL)");
    Exec(L"CREATE UNIQUE INDEX Sommari_IDDoc ON Sommari (IDDoc)");
    const char* const texts[] = {"'alfa'", "'beta'", "NULL", "'Gamma'", "'delta'"};
    for (int i = 0; i < 64; ++i) {
        const std::string sql = "INSERT INTO Documenti (Ditta, Anno, Testo) VALUES (" + std::to_string(i % 5 == 0 ? 2 : 1) +
                                ", " + std::to_string(2020 + (i * 3) % 5) + ", " + texts[(i * 7) % 5] + ")";
        Exec(db::FromUtf8(sql).c_str());
    }
    // Each copy puts every year's documents again after the others: 8,192 in all, some 1,300
    // of the company's period, their keys spread over the whole table.
    for (int i = 0; i < 7; ++i)
        Exec(L"INSERT INTO Documenti (Ditta, Anno, Testo) SELECT Ditta, Anno, Testo FROM Documenti");
    // Every 37th document has no summary; a few totals are null.
    Exec(L"INSERT INTO Sommari (IDDoc, Totale) SELECT IDDoc, CASE WHEN IDDoc % 13 = 0 THEN NULL ELSE (IDDoc * 7) % 50 "
         L"END FROM Documenti WHERE IDDoc % 37 <> 0");
    ASSERT_EQ(m_session.Commit(), S_OK);

    const auto makeQuery = [](const std::vector<listquery::SortTerm>& order, const char* filter) {
        listquery::Query q;
        q.where = " WHERE Documenti.Ditta = ?";
        q.params = {std::int64_t{1}};
        q.filterStarts.push_back(q.where.size());
        q.where += " AND (Documenti.Anno BETWEEN ? AND ?)";
        q.params.push_back(std::int64_t{2022});
        q.params.push_back(std::int64_t{2022});
        if (*filter) {
            q.filterStarts.push_back(q.where.size());
            q.where += filter;
            q.params.push_back(std::int64_t{20});
        }
        q.order = order;
        if (order.empty() || order.back().expression != "Documenti.IDDoc")
            q.order.push_back({"Documenti.IDDoc", true});
        for (const auto& term : q.order)
            q.orderBy += (q.orderBy.empty() ? " ORDER BY " : ", ") + term.expression + (term.ascending ? " ASC" : " DESC");
        return q;
    };
    struct Case {
        const char* index; // the period's index named, none, or one the database lacks
        std::vector<listquery::SortTerm> order;
        const char* filter;
    };
    const std::vector<listquery::SortTerm> byKey{{"Documenti.IDDoc", true}}, byKeyDown{{"Documenti.IDDoc", false}},
        byText{{"Documenti.Testo", true}}, byTotal{{"Sommari.Totale", false}};
    const Case cases[] = {
        {"Documenti_Ditta_Anno", byKey, ""},
        {"Documenti_Ditta_Anno", byKeyDown, ""},
        {"Documenti_Ditta_Anno", byKey, " AND Documenti.Testo > 'b' AND Documenti.IDDoc > ?"},
        {"Documenti_Ditta_Anno", byKeyDown, " AND Sommari.Totale > ?"},
        {"Documenti_Ditta_Anno", byText, ""},
        {"Documenti_Ditta_Anno", byTotal, ""},
        {"Documenti_Ditta_Anno", byTotal, " AND Documenti.IDDoc > ?"},
        {"Documenti_Mancante", byKey, ""},
        {"Documenti_Mancante", byTotal, ""},
        {nullptr, byKeyDown, ""},
        {nullptr, byText, " AND Sommari.Totale > ?"},
    };
    for (const Case& c : cases) {
        CVoci list("Documenti INNER JOIN Sommari ON Documenti.IDDoc = Sommari.IDDoc", "Documenti.IDDoc",
                   "SELECT Documenti.IDDoc, Documenti.Testo");
        list.SetJoinedOnKey("Sommari", "Sommari.IDDoc");
        if (c.index)
            list.SetPeriodIndex(c.index);
        list.SetSession(m_session);
        const listquery::Query q = makeQuery(c.order, c.filter);
        SCOPED_TRACE(std::string(c.index ? c.index : "no index") + ":" + q.where + q.orderBy);
        ASSERT_EQ(list.Open(q), S_OK);
        const int count = list.GetRowCount();
        ASSERT_GT(count, 400);
        ASSERT_EQ(list.CountRows(q), count);
        std::vector<long> keys;
        for (int r = 0; r < count; ++r)
            keys.push_back(list.KeyAt(r));
        // The rows by their place, each screen after a counted opening and all of them after one.
        for (const int top : {0, count - 40, count / 2, 130, count - 3}) {
            ASSERT_EQ(list.OpenCounted(q, count), S_OK);
            for (int r = top; r < std::min(count, top + 40); ++r)
                ASSERT_EQ(list.GetCellText(r, 0), std::to_string(keys[static_cast<size_t>(r)])) << "row " << r;
        }
        // A key near the end, one further from it than a few pages, the first, and one of the
        // other company's (out of the list).
        for (const int row : {count - 4, std::max(0, count - 1200), 0, -1}) {
            ASSERT_EQ(list.OpenCounted(q, count), S_OK);
            const long id = row >= 0 ? keys[static_cast<size_t>(row)] : 1;
            EXPECT_EQ(list.FindKey(id), row) << "key " << id;
        }
        EXPECT_EQ(list.GetRowCount(), count);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CountedRows,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         dbtest::EngineName);

} // namespace
