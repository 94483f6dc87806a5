// The balance print without a printer: the rows a selection gives, what a page draws where,
// and the rows' amounts on both engines against queries written by hand.
#include "SharedSchema.h"

#include "AccountTotals.h"
#include "accounting/BilancioPage.h"
#include "utl/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using bilancio::Font;
using bilancio::Node;
using bilancio::PageOp;

// ---- rows ------------------------------------------------------------------------------------

// A chart of four levels: A (1) with A1 (11: A11 (111: A111, A112), A12 (112)) and A2 (12);
// B (2) with B1 (21: B11 (211)). `checked` lists the checked ids.
std::vector<Node> Chart(const std::vector<long>& checked)
{
    // Builds one account with its sub-tree. The check mark comes from the list alone and is not
    // passed down: with 1 and 11 checked, 111 stays unchecked, unlike a click in the dialog.
    const auto node = [&](long id, std::vector<Node> children = {}) {
        Node n;
        n.id = id;
        n.text = wxString::Format("Conto %ld", id);
        n.checked = std::find(checked.begin(), checked.end(), id) != checked.end();
        n.children = std::move(children);
        return n;
    };
    // An id spells its path, so its number of digits is its level: 1112 is the second child of
    // 111, at level 4.
    return {node(1, {node(11, {node(111, {node(1111), node(1112)}), node(112)}), node(12)}),
            node(2, {node(21, {node(211)})})};
}

// The rows as "id:level" for an account row and "=id:level" for a total row.
std::string Describe(const bilancio::Rows& rows)
{
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!out.empty())
            out += ' ';
        if (rows.IsTotal(i))
            out += '=';
        out += std::to_string(rows.m_aPrintIds[i]) + ':' + std::to_string(rows.m_anPrintLevels[i]);
    }
    return out;
}

// Account rows appear just for checked accounts, a parent before its children. Total rows appear
// for accounts of levels 1 up to the kind, checked or not, and follow everything below them. Kinds
// 0, 5 and -1 give no totals.
TEST(BalanceRows, EachKindWithSeveralSelections)
{
    const std::vector<long> all{1, 11, 111, 1111, 1112, 112, 12, 2, 21, 211};
    const std::string allRows = "1:1 11:2 111:3 1111:4 1112:4 112:3 12:2 2:1 21:2 211:3";
    struct Case {
        int kind;
        std::vector<long> checked;
        std::string rows;
    };
    // In the last case, 1111 is checked at level 4 and kind 3 stops at level 3, so 1111 gets its
    // account row but no total; 111 is unchecked and gets only its total, right after it. Account
    // 2 is checked, so its own row comes before the totals of 211, 21 and 2.
    const Case cases[] = {
        {0, {}, ""},
        {-1, {}, ""},
        {4, {}, "=1111:4 =1112:4 =111:3 =112:3 =11:2 =12:2 =1:1 =211:3 =21:2 =2:1"},
        {0, all, allRows},
        {5, all, allRows},
        {-1, all, allRows},
        {-1, {111}, "111:3"},
        // Kind 1 and one account of level 3: the account, then every top-level total.
        {1, {111}, "111:3 =1:1 =2:1"},
        {1, all, "1:1 11:2 111:3 1111:4 1112:4 112:3 12:2 =1:1 2:1 21:2 211:3 =2:1"},
        // Kind 2: every total of levels 1 and 2, each after its sub-tree's rows.
        {2, {1, 11}, "1:1 11:2 =11:2 =12:2 =1:1 =21:2 =2:1"},
        {2, {111}, "111:3 =11:2 =12:2 =1:1 =21:2 =2:1"},
        {3, {111}, "111:3 =111:3 =112:3 =11:2 =12:2 =1:1 =211:3 =21:2 =2:1"},
        {4, {111, 211}, "111:3 =1111:4 =1112:4 =111:3 =112:3 =11:2 =12:2 =1:1 211:3 =211:3 =21:2 =2:1"},
        {3, {1111, 2}, "1111:4 =111:3 =112:3 =11:2 =12:2 =1:1 2:1 =211:3 =21:2 =2:1"},
    };
    const auto code = [](long id) { return wxString::Format("C%ld", id); };
    for (const Case& c : cases) {
        // New rows for each case, so that nothing collected for the previous one can show up here.
        bilancio::Rows rows;
        bilancio::CollectRows(Chart(c.checked), c.kind, code, rows);
        EXPECT_EQ(Describe(rows), c.rows) << "kind " << c.kind;
    }
    bilancio::Rows rows;
    bilancio::CollectRows(Chart({111}), 1, code, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.m_astrPrintCodes[0], "C111");
    EXPECT_EQ(rows.m_astrPrintNames[0], "Conto 111");
    // A total row carries the bare account name; the words "Totale Conto" are put in front when
    // the page is laid out.
    EXPECT_EQ(rows.m_astrPrintNames[1], "Conto 1");
}

TEST(BalanceRows, PagesByKind)
{
    // Rows fill the space from 100 to 980 in steps of 20, which makes 44. Kinds 1 to 4 give up the
    // last two for the totals band and keep 42.
    struct Case {
        int kind;
        std::size_t rows;
        int pages;
    };
    // The counts sit on both sides of a page break: 44 rows fit one page and 45 need two, while
    // with totals the break comes between 42 and 43. No rows count as no pages.
    const Case cases[] = {{0, 0, 0}, {0, 44, 1}, {0, 45, 2}, {-1, 88, 2}, {5, 89, 3},
                          {1, 42, 1}, {1, 43, 2}, {4, 84, 2}, {2, 85, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(bilancio::PageCount(c.kind, c.rows), c.pages) << c.kind << " " << c.rows;
}

// ---- the page ------------------------------------------------------------------------------

struct PagePrint {
    // Rows and amounts are parallel lists: the amounts at index i belong to row i, so both grow
    // together in Add.
    bilancio::Rows rows;
    bilancio::Amounts amounts;
    bilancio::PageData data;

    PagePrint(int kind, bool saldoIniziale, bool soloSaldo)
    {
        data.company = "Idraulica Rossi";
        data.kind = kind;
        data.saldoIniziale = saldoIniziale;
        data.soloSaldo = soloSaldo;
        // Period and print date are fixed, so the texts of the period line and the footer can be
        // compared word for word.
        data.from = COleDateTime(2011, 3, 1, 0, 0, 0);
        data.to = COleDateTime(2011, 6, 30, 23, 59, 59);
        data.today = COleDateTime(2011, 7, 4, 10, 0, 0);
        // The page data points at this object's own members, so a copy of a PagePrint would still
        // lay out the original's rows; the tests build each one in place.
        data.rows = &rows;
        data.amounts = &amounts;
    }
    // A row with amounts in whole euros.
    void Add(const wxString& code, const wxString& name, unsigned level, long dare, long avere, long initDare = 0,
             long initAvere = 0)
    {
        // Ids run from 1 in order of adding. An empty code is what makes a row a total row.
        rows.Add(static_cast<long>(rows.size()) + 1, name, code, level);
        amounts.m_acurDare.push_back(COleCurrency(dare, 0));
        amounts.m_acurAvere.push_back(COleCurrency(avere, 0));
        // The opening amounts are filled in even for layouts that do not show them, so a layout
        // has to go by its flags and not by whether the lists are empty.
        amounts.m_acurInitDare.push_back(COleCurrency(initDare, 0));
        amounts.m_acurInitAvere.push_back(COleCurrency(initAvere, 0));
    }
    std::vector<PageOp> Page(int page)
    {
        // Counted again at each call, so a test may add rows or change the data between two pages.
        // Pages are numbered from 1.
        data.pages = bilancio::PageCount(data.kind, rows.size());
        return bilancio::LayoutPage(data, page);
    }
};

// Finds the first text drawn with exactly these words, or null. The pointer leads into the vector
// passed in, so the caller has to keep that vector in a variable while using it.
const PageOp* FindText(const std::vector<PageOp>& ops, const wxString& text)
{
    for (const PageOp& op : ops)
        if (op.kind == PageOp::Text && op.text == text)
            return &op;
    return nullptr;
}

// The texts in one font, in drawing order, which the tests rely on to compare columns from left to
// right. These pointers too are good only while ops lives.
std::vector<const PageOp*> TextsOf(const std::vector<PageOp>& ops, Font font)
{
    std::vector<const PageOp*> out;
    for (const PageOp& op : ops)
        if (op.kind == PageOp::Text && op.font == font)
            out.push_back(&op);
    return out;
}

// Gives a position as left-right@top-bottom. A null operation becomes the word "missing", so a
// text that was not drawn shows up as a plain mismatch.
std::string Box(const PageOp* op)
{
    return op ? std::to_string(op->left) + "-" + std::to_string(op->right) + "@" + std::to_string(op->top) + "-" +
                    std::to_string(op->bottom)
              : "missing";
}

TEST(BalancePage, FrameTitlePeriodAndColumnsOfTheFourLayouts)
{
    struct Case {
        bool saldoIniziale, soloSaldo;
        std::string columns;    // title:left-right
        std::vector<int> seps;  // the separators' x
    };
    const Case cases[] = {
        {true, false, "Codice:0-200 Conto:200-400 Saldo Iniziale:400-550 Dare:550-700 Avere:700-850 Saldo Finale:850-1000",
         {200, 400, 550, 700, 850}},
        {true, true, "Codice:0-350 Conto:350-750 Saldo Iniziale:750-850 Saldo Finale:850-1000", {350, 750, 850}},
        {false, false, "Codice:0-250 Conto:250-550 Dare:550-700 Avere:700-850 Saldo:850-1000", {250, 550, 700, 850}},
        {false, true, "Codice:0-400 Conto:400-800 Saldo:820-1000", {400, 800}},
    };
    for (const Case& c : cases) {
        // No rows are added: the frame and the headings are drawn all the same, and the footer
        // below reads "Pagina 1 di 0".
        PagePrint print(0, c.saldoIniziale, c.soloSaldo);
        const std::vector<PageOp> ops = print.Page(1);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops[0].kind, PageOp::Sheet);
        // The sheet's frame stops at 980; the strip from there to 1000 is the footer's.
        EXPECT_EQ(Box(&ops[0]), "0-1000@0-980");
        EXPECT_EQ(Box(FindText(ops, "Bilancio di Idraulica Rossi")), "0-1000@20-40");
        EXPECT_EQ(Box(FindText(ops, "Periodo da 01/03/2011 a 30/06/2011")), "10-990@55-75");
        // All headings are joined into one string, so that a missing, extra or misplaced column
        // fails the comparison, and not just a wrong one.
        std::string columns;
        for (const PageOp* op : TextsOf(ops, Font::Header)) {
            EXPECT_EQ(op->top, 82);
            EXPECT_EQ(op->bottom, 98);
            EXPECT_TRUE(op->centred);
            columns += (columns.empty() ? "" : " ") + op->text.ToStdString() + ":" + std::to_string(op->left) + "-" +
                       std::to_string(op->right);
        }
        EXPECT_EQ(columns, c.columns);
        std::vector<int> seps;
        // A separator is a vertical line exactly as high as the heading band; the other lines on
        // the page are passed over.
        for (const PageOp& op : ops)
            if (op.kind == PageOp::Line && op.top == 80 && op.bottom == 100 && op.left == op.right)
                seps.push_back(op.left);
        EXPECT_EQ(seps, c.seps);
        EXPECT_EQ(Box(FindText(ops, "Pagina 1 di 0")), "0-600@980-1000");
        EXPECT_EQ(Box(FindText(ops, "04/07/2011")), "600-1000@980-1000");
    }
}

TEST(BalancePage, AccountAndTotalRowsInTheirBands)
{
    struct Case {
        bool saldoIniziale, soloSaldo;
        std::vector<std::pair<wxString, std::string>> texts; // of the account row (band 100-120)
        int totalLabelRight;
    };
    // An account with 100 in Dare before the period and 30 in Avere during it.
    const Case cases[] = {
        {true, false, {{"C1", "20-200"}, {"Cassa", "220-400"}, {"100,00", "420-550"}, {"0,00", "570-700"},
                       {"30,00", "720-850"}, {"70,00", "870-1000"}}, 550},
        {true, true, {{"C1", "20-350"}, {"Cassa", "370-750"}, {"100,00", "770-850"}, {"70,00", "870-1000"}}, 850},
        {false, false, {{"C1", "20-250"}, {"Cassa", "270-550"}, {"0,00", "570-700"}, {"30,00", "720-850"},
                        {"-30,00", "870-1000"}}, 550},
        {false, true, {{"C1", "20-400"}, {"Cassa", "420-800"}, {"-30,00", "870-1000"}}, 700},
    };
    for (const Case& c : cases) {
        PagePrint print(3, c.saldoIniziale, c.soloSaldo);
        // Opening 100 in Dare, then 0 in Dare and 30 in Avere. With the opening balance the last
        // column is 100 + 0 - 30 = 70; without it, 0 - 30 = -30.
        print.Add("C1", "Cassa", 2, 0, 30, 100, 0);
        // The empty code makes this a total row, in the second band, 120 to 140.
        print.Add("", "Banche", 3, 500, 200);
        const std::vector<PageOp> ops = print.Page(1);
        const std::vector<const PageOp*> account = TextsOf(ops, Font::Account);
        // Has to stop the test on a difference, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ(account.size(), c.texts.size());
        for (std::size_t i = 0; i < account.size(); ++i) {
            EXPECT_EQ(account[i]->text, c.texts[i].first);
            EXPECT_EQ(Box(account[i]), c.texts[i].second + "@100-120") << c.texts[i].first;
            EXPECT_FALSE(account[i]->centred);
        }
        // The total row: a level-3 label from x 60, its amounts, lines above and below.
        const std::vector<const PageOp*> total = TextsOf(ops, Font::Total);
        ASSERT_FALSE(total.empty());
        EXPECT_EQ(total[0]->text, "Totale Conto Banche");
        // The label is indented by 20 units for each level, so level 3 starts at 60.
        EXPECT_EQ(Box(total[0]), "60-" + std::to_string(c.totalLabelRight) + "@120-140");
        // 500 in Dare less 200 in Avere.
        EXPECT_EQ(total.back()->text, "300,00");
        EXPECT_EQ(Box(total.back()), "870-1000@120-140");
        // The label with Dare, Avere and balance, or the label with the balance alone. Total rows
        // have no opening column, so saldoIniziale does not change the number.
        EXPECT_EQ(total.size(), c.soloSaldo ? 2u : 4u);
        int bandLines = 0;
        for (const PageOp& op : ops)
            if (op.kind == PageOp::Line && op.left == 0 && op.right == 1000 && (op.top == 120 || op.top == 140))
                ++bandLines;
        // Only lines across the full width count here, one on each edge of the total row's band.
        EXPECT_EQ(bandLines, 2);
    }
}

TEST(BalancePage, PageBreaksAndTheTotalsBand)
{
    // Kind 0: 44 rows a page, the last two under the lines at 940 and 960, no totals.
    PagePrint ledger(0, false, false);
    // Row i of a page starts at 100 + 20 * i, so C43, the last of 44, is at 960 and C44 goes to
    // the top of page 2.
    for (int i = 0; i < 45; ++i)
        ledger.Add(wxString::Format("C%02d", i), wxString::Format("Conto %02d", i), 1, 1, 0);
    std::vector<PageOp> page1 = ledger.Page(1);
    EXPECT_EQ(Box(FindText(page1, "C00")), "20-250@100-120");
    EXPECT_EQ(Box(FindText(page1, "C43")), "20-250@960-980");
    EXPECT_EQ(FindText(page1, "C44"), nullptr);
    EXPECT_EQ(FindText(page1, "Totale Pagina:"), nullptr);
    EXPECT_NE(FindText(page1, "Pagina 1 di 2"), nullptr);
    std::vector<PageOp> page2 = ledger.Page(2);
    EXPECT_EQ(Box(FindText(page2, "C44")), "20-250@100-120");
    // A single row: code, name, Dare, Avere and balance.
    EXPECT_EQ(TextsOf(page2, Font::Account).size(), 5u);
    // The two lines at the foot are drawn even here, where one row is far from reaching them.
    int fixedLines = 0;
    for (const PageOp& op : page2)
        if (op.kind == PageOp::Line && (op.top == 940 || op.top == 960) && op.left == 0)
            ++fixedLines;
    EXPECT_EQ(fixedLines, 2);

    // Kind 2 over two pages of 42 rows: the page total counts every total row of its page,
    // the document total the level-1 ones of the whole print.
    PagePrint totals(2, false, false);
    // Each of these account rows has 1 in Dare. They fill the page but must stay out of its
    // totals, which would otherwise be 40 higher.
    for (int i = 0; i < 40; ++i)
        totals.Add(wxString::Format("A%02d", i), "Conto", 3, 1, 0);
    totals.Add("", "Uno", 2, 10, 1);    // row 41, page 1
    totals.Add("", "Due", 1, 100, 20);  // row 42, page 1
    totals.Add("", "Tre", 2, 7, 3);     // page 2
    totals.Add("", "Quattro", 1, 1000, 400);
    const std::vector<PageOp> t1 = totals.Page(1), t2 = totals.Page(2);
    EXPECT_EQ(Box(FindText(t1, "Totale Pagina:")), "10-190@940-960");
    EXPECT_EQ(Box(FindText(t1, "Totale Documento:")), "10-190@960-980");
    // Uno and Due together: 10 + 100 in Dare and 1 + 20 in Avere.
    EXPECT_EQ(Box(FindText(t1, "Dare 110,00 - Avere 21,00 - Saldo 89,00")), "200-990@940-960");
    // Due and Quattro, 100 + 1000 and 20 + 400. The level-2 totals are left out, as a level-1
    // total already includes what is below it.
    EXPECT_EQ(Box(FindText(t1, "Dare 1.100,00 - Avere 420,00 - Saldo 680,00")), "200-990@960-980");
    // Tre and Quattro: 7 + 1000 in Dare, 3 + 400 in Avere.
    EXPECT_NE(FindText(t2, "Dare 1.007,00 - Avere 403,00 - Saldo 604,00"), nullptr);
    EXPECT_NE(FindText(t2, "Dare 1.100,00 - Avere 420,00 - Saldo 680,00"), nullptr);
    EXPECT_EQ(Box(FindText(t2, "Totale Conto Tre")), "40-550@100-120");

    // The data is changed in place and the same rows are laid out again: now both totals show the
    // balance alone.
    totals.data.soloSaldo = true;
    const std::vector<PageOp> s1 = totals.Page(1);
    EXPECT_NE(FindText(s1, "Saldo 89,00"), nullptr);
    EXPECT_NE(FindText(s1, "Saldo 680,00"), nullptr);
}

// ---- amounts on both engines ------------------------------------------------------------------

class BalanceAmounts : public shvwtest::SharedDbTest {
protected:
    long Account(long mastro, int type = 0)
    {
        // A mastro of 0 puts the account at the top level. Type 0 is the chart of accounts; the
        // tests use type 1 for cost centres.
        return Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Type, Nome",
                      L"1, " + std::to_wstring(mastro) + L", " + std::to_wstring(type) + L", 'conto'");
    }
    long Entry(const wchar_t* data)
    {
        // The text carries the time as well, as several tests place entries one second inside or
        // outside the period.
        return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data", std::wstring(L"1, '") + data + L"'");
    }
    void Line(long entry, long conto, const wchar_t* importo, bool rounding, bool debit)
    {
        Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve",
               std::to_wstring(entry) + L", " + std::to_wstring(conto) + L", " + importo + L", " +
                   (rounding ? L"1" : L"0") + L", " + (debit ? L"1" : L"0"));
    }
    // Dare and Avere of the accounts between two instants (inclusive), by hand: exact sums per
    // account and kind of line, rounding lines rounded to the cent per account.
    std::pair<std::int64_t, std::int64_t> ByHand(const std::vector<long>& accounts, const wchar_t* from,
                                                 const wchar_t* to)
    {
        // At least one account is needed: with none the condition would be an empty IN (), which
        // PostgreSQL rejects.
        std::wstring in;
        for (long a : accounts)
            in += (in.empty() ? L"" : L", ") + std::to_wstring(a);
        // Each amount becomes a whole number of ten-thousandths before it is summed, so no
        // floating error builds up: ten times 0.1 is exactly 10000. COleCurrency counts in the
        // same unit, so the results compare directly.
        const std::wstring sql =
            L"SELECT s.IDConto, s.Arrotondamento, s.DarAve, CAST(SUM(CAST(ROUND(s.Importo * 10000) AS BIGINT)) AS BIGINT) "
            L"FROM SottoPrimaNota s INNER JOIN PrimaNota p "
            L"ON p.IDPrimaNota = s.IDPrimaNota WHERE s.IDConto IN (" + in + L") AND p.Data >= '" + from +
            L"' AND p.Data <= '" + to + L"' GROUP BY s.IDConto, s.Arrotondamento, s.DarAve";
        db::CCommand<db::CDynamicAccessor> q;
        EXPECT_EQ(q.Open(m_session, sql.c_str()), S_OK);
        std::int64_t dare = 0, avere = 0;
        // With no lines in the interval the loop does not run and both sums stay 0.
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            short rounding = 0, debit = 0;
            std::int64_t v = 0;
            q.GetValue(2, rounding);
            q.GetValue(3, debit);
            q.GetValue(4, v);
            // Rounds the group's sum to the cent, not each line. Lines of 0.0049 and 0.0051 sum to
            // 100 ten-thousandths, a full cent, while 0.0049 alone is 49 and becomes 0.
            if (rounding)
                v = static_cast<std::int64_t>(std::llround(static_cast<double>(v) / 100.0)) * 100;
            (debit ? dare : avere) += v;
        }
        return {dare, avere};
    }
    // Both ends belong to the period, so it closes on the last second of its last day.
    const COleDateTime from{2011, 3, 1, 0, 0, 0}, to{2011, 6, 30, 23, 59, 59};
};

TEST_P(BalanceAmounts, AccountAndTotalRowsWithAndWithoutOpeningBalances)
{
    // The chart is a with children b and d, and c under b. The other account stands apart, so its
    // 77 must not reach any row.
    const long a = Account(0), b = Account(a), c = Account(b), d = Account(a), other = Account(0);
    // The entries sit on the period's edges: first and last on its very first and last second,
    // after just one second too late, and dayBefore in the afternoon before the start.
    const long old = Entry(L"2009-05-05 00:00:00"), dayBefore = Entry(L"2011-02-28 15:30:00"),
               first = Entry(L"2011-03-01 00:00:00"), mid = Entry(L"2011-04-10 12:00:00"),
               last = Entry(L"2011-06-30 23:59:59"), after = Entry(L"2011-07-01 00:00:00");
    Line(old, a, L"2000", false, true);
    Line(old, c, L"0.0049", true, true);
    Line(dayBefore, b, L"100", false, true); // timed during the day before the start: opening
    // Together with the 0.0049 of 2009 this makes exactly one cent of opening on c; rounded line
    // by line, the two would give the same cent only by luck of where they fall.
    Line(dayBefore, c, L"0.0051", true, true);
    for (int i = 0; i < 10; ++i)
        Line(first, d, L"0.1", false, false); // a floating sum of these drifts
    Line(first, c, L"10.0049", true, true);
    Line(mid, c, L"0.0051", true, true);
    // Large and with a last digit of a ten-thousandth, so that a sum which loses precision shows.
    Line(mid, b, L"100000000000.0001", false, false);
    Line(mid, other, L"77", false, true);
    Line(last, a, L"1.5", false, false);
    Line(after, a, L"999", false, true);

    const std::vector<long> subtreeA{a, b, c, d}, subtreeB{b, c};
    bilancio::Rows rows;
    rows.Add(a, "A", "1", 1);
    rows.Add(b, "B", "1.1", 2);
    rows.Add(c, "C", "1.1.1", 3);
    rows.Add(d, "D", "1.2", 2);
    // The last two rows have no code and are therefore total rows, in the order a print gives
    // them: b's, then a's.
    rows.Add(b, "B", "", 2);
    rows.Add(a, "A", "", 1);
    // For each row, the accounts whose lines it has to add up: its own account and everything
    // below it.
    const std::vector<std::vector<long>> own{{a, b, c, d}, {b, c}, {c}, {d}, {b, c}, {a, b, c, d}};

    struct Case {
        bool aperturaMastri, saldoIniziale;
    };
    for (const Case& k : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        bilancio::Options options;
        options.aperturaMastri = k.aperturaMastri;
        options.saldoIniziale = k.saldoIniziale;
        options.from = from;
        options.to = to;
        bilancio::Amounts amounts;
        bilancio::ComputeAmounts(m_session, options, rows, amounts);
        // Either option makes the opening amounts appear; without both, their lists stay empty and
        // must not be indexed.
        const bool opening = k.aperturaMastri || k.saldoIniziale;
        ASSERT_EQ(amounts.m_acurDare.size(), rows.size());
        ASSERT_EQ(amounts.m_acurInitDare.size(), opening ? rows.size() : 0u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool total = rows.IsTotal(i);
            // With saldoIniziale a total row counts from the distant past to the end of the
            // period, so its Dare and Avere already include the opening. With aperturaMastri alone
            // it keeps to the period, as account rows do in each case.
            const auto [dare, avere] =
                ByHand(own[i], total && k.saldoIniziale ? L"1800-01-01 00:00:00" : L"2011-03-01 00:00:00",
                       L"2011-06-30 23:59:59");
            EXPECT_EQ(amounts.m_acurDare[i].m_cur.int64, dare) << i;
            EXPECT_EQ(amounts.m_acurAvere[i].m_cur.int64, avere) << i;
            if (!opening)
                continue;
            // A total row's opening is therefore 0, or the same lines would count twice. For
            // account rows the opening runs to the last second before the period.
            const auto [initDare, initAvere] =
                total ? std::pair<std::int64_t, std::int64_t>{0, 0}
                      : ByHand(own[i], L"1800-01-01 00:00:00", L"2011-02-28 23:59:59");
            EXPECT_EQ(amounts.m_acurInitDare[i].m_cur.int64, initDare) << i;
            EXPECT_EQ(amounts.m_acurInitAvere[i].m_cur.int64, initAvere) << i;
        }
        // The period's figures are the totals function's.
        COleCurrency gd, ga;
        // Account a's first row, its whole sub-tree over the period, has to agree with the figure
        // the totals function gives on its own.
        GetTotalConto(a, &m_session, from, to, 0, gd, ga);
        EXPECT_EQ(amounts.m_acurDare[0].m_cur.int64, gd.m_cur.int64);
        EXPECT_EQ(amounts.m_acurAvere[0].m_cur.int64, ga.m_cur.int64);
        if (opening) {
            // Amounts are in ten-thousandths: 1000000 for the 100 and 100 for c's cent.
            EXPECT_EQ(amounts.m_acurInitDare[1].m_cur.int64, 1000100);    // 100 of the day before and 0.01
            EXPECT_EQ(amounts.m_acurInitDare[2].m_cur.int64, 100);         // 0.0049 + 0.0051 = 0.01
        }
    }
    // Fixed figures: a's period holds 10.01 in Dare (c's rounding lines summed, then rounded)
    // and 1 + 100000000000.0001 + 1.5 in Avere, exactly.
    bilancio::Options options;
    options.from = from;
    options.to = to;
    bilancio::Amounts amounts;
    bilancio::ComputeAmounts(m_session, options, rows, amounts);
    EXPECT_EQ(amounts.m_acurDare[0].m_cur.int64, 100100);
    // In ten-thousandths: 10000 for d's ten lines, 1000000000000001 for b's line and 15000 for
    // a's.
    EXPECT_EQ(amounts.m_acurAvere[0].m_cur.int64, 1000000000025001LL);
    EXPECT_EQ(amounts.m_acurAvere[3].m_cur.int64, 10000);
}

TEST_P(BalanceAmounts, CostCentreRowsEqualTheCentresTotals)
{
    const long a = Account(0), b = Account(a), c = Account(b), d = Account(a);
    const long e1 = Entry(L"2011-01-10 00:00:00"), e2 = Entry(L"2011-04-10 09:00:00");
    Line(e1, b, L"80", false, true);
    Line(e2, b, L"33.33", false, true);
    Line(e2, c, L"20", false, true);
    Line(e2, d, L"50.25", false, false);
    Line(e2, c, L"3.333", true, false);
    // Three centres: sub lies under centre, and lone has no share in any account, so a row without
    // anything to add up is covered too.
    const long centre = Account(0, 1), sub = Account(centre, 1), lone = Account(0, 1);
    // Ties an account to a centre with the fraction of its amounts that the centre takes, 1 for
    // the whole.
    const auto share = [&](long centreId, long conto, const wchar_t* valore) {
        Insert(L"Associazioni", L"IDAssociazione", L"IDCentro, IDConto, Valore",
               std::to_wstring(centreId) + L", " + std::to_wstring(conto) + L", " + valore);
    };
    share(centre, b, L"0.5");
    // A fraction that gives no round amount: a third of 50.25 has to come out equal to the last
    // ten-thousandth on both sides.
    share(centre, d, L"0.3333333333");
    share(sub, c, L"1");
    bilancio::Rows rows;
    rows.Add(centre, "Centro", "01", 1);
    rows.Add(sub, "Sotto", "01.01", 2);
    rows.Add(lone, "Solo", "02", 1);
    rows.Add(centre, "Centro", "", 1);
    for (bool saldoIniziale : {false, true}) {
        bilancio::Options options;
        // Has the ids read as cost centres instead of accounts.
        options.mode = 2;
        options.saldoIniziale = saldoIniziale;
        options.from = from;
        options.to = to;
        bilancio::Amounts amounts;
        bilancio::ComputeAmounts(m_session, options, rows, amounts);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The same rule as for accounts: with saldoIniziale a total row runs from the distant
            // past to the end of the period.
            const bool upToEnd = rows.IsTotal(i) && saldoIniziale;
            COleCurrency dare, avere;
            GetTotalContoEx(rows.m_aPrintIds[i], &m_session, upToEnd ? COleDateTime(1800, 1, 1, 0, 0, 0) : from, to, 0,
                            dare, avere);
            EXPECT_EQ(amounts.m_acurDare[i].m_cur.int64, dare.m_cur.int64) << i;
            EXPECT_EQ(amounts.m_acurAvere[i].m_cur.int64, avere.m_cur.int64) << i;
        }
        if (saldoIniziale) {
            COleCurrency dare, avere;
            GetTotalContoEx(centre, &m_session, COleDateTime(1800, 1, 1, 0, 0, 0), COleDateTime(2011, 2, 28, 23, 59, 59),
                            0, dare, avere);
            EXPECT_EQ(amounts.m_acurInitDare[0].m_cur.int64, dare.m_cur.int64);
            // The 80 of January is on b, of which the centre takes 0.5; 40 is 400000
            // ten-thousandths.
            EXPECT_EQ(amounts.m_acurInitDare[0].m_cur.int64, 400000); // half of 80
        }
    }
}

// Keys that do not follow the dates: the opening's and the period's entries between each other,
// entries after the period or without a date among them, the lines of deleted entries left
// behind. Each row's opening and period amounts are those of the query by hand.
TEST_P(BalanceAmounts, EntriesOutOfDateOrderUndatedOrDeletedAmongEachOther)
{
    const long a = Account(0), b = Account(a), c = Account(0);
    // An entry without a date belongs neither to the opening nor to the period.
    const auto undated = [&] { return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data", L"1, NULL"); };
    // The order of these inserts is the point: the ids grow from one entry to the next while the
    // dates jump back and forth, so a range of ids cannot stand for a range of dates.
    const long gone0 = Entry(L"2011-03-05 00:00:00"), p1 = Entry(L"2011-03-01 00:00:00"),
               o1 = Entry(L"2010-01-01 00:00:00"), none = undated(), p2 = Entry(L"2011-06-30 23:59:59"),
               gone1 = Entry(L"2011-01-05 00:00:00"), after = Entry(L"2011-07-01 00:00:00"),
               o2 = Entry(L"2011-02-28 23:59:59"), p3 = Entry(L"2011-04-01 00:00:00"), gone2 = Entry(L"2010-01-02 00:00:00");
    long step = 0;
    for (long e : {gone0, p1, o1, none, p2, gone1, after, o2, p3, gone2}) {
        ++step;
        // The whole part of the amount is the entry's place in the list, so a wrong sum hints at
        // which entry was taken or missed. Odd steps go to a and even ones to b; every third is in
        // Avere.
        Line(e, step % 2 ? a : b, (std::to_wstring(step) + L".125").c_str(), false, step % 3 != 0);
        // One such line rounds to nothing, but two on the same account and side make 0.0098, which
        // rounds to a cent, so a stray line can show here as well.
        Line(e, step % 3 ? b : c, L"0.0049", true, step % 2 == 0);
    }
    for (long e : {gone0, gone1, gone2}) // their lines stay behind
        ASSERT_EQ(m_session.Execute((L"DELETE FROM PrimaNota WHERE IDPrimaNota = " + std::to_wstring(e)).c_str()), S_OK);

    bilancio::Rows rows;
    rows.Add(a, "A", "1", 1);
    rows.Add(b, "B", "1.1", 2);
    // Here c is a top-level account of its own, so its lines are not part of a's rows.
    rows.Add(c, "C", "2", 1);
    rows.Add(a, "A", "", 1);
    const std::vector<std::vector<long>> own{{a, b}, {b}, {c}, {a, b}};
    bilancio::Options options;
    options.saldoIniziale = true;
    options.from = from;
    options.to = to;
    bilancio::Amounts amounts;
    bilancio::ComputeAmounts(m_session, options, rows, amounts);
    ASSERT_EQ(amounts.m_acurInitDare.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool total = rows.IsTotal(i);
        // The total row repeats a's accounts from the distant past on, so its figures have to hold
        // opening and period together.
        const auto [dare, avere] =
            ByHand(own[i], total ? L"1800-01-01 00:00:00" : L"2011-03-01 00:00:00", L"2011-06-30 23:59:59");
        EXPECT_EQ(amounts.m_acurDare[i].m_cur.int64, dare) << i;
        EXPECT_EQ(amounts.m_acurAvere[i].m_cur.int64, avere) << i;
        const auto [initDare, initAvere] = total ? std::pair<std::int64_t, std::int64_t>{0, 0}
                                                 : ByHand(own[i], L"1800-01-01 00:00:00", L"2011-02-28 23:59:59");
        EXPECT_EQ(amounts.m_acurInitDare[i].m_cur.int64, initDare) << i;
        EXPECT_EQ(amounts.m_acurInitAvere[i].m_cur.int64, initAvere) << i;
    }
    // A's opening: o2's 8.125 in Dare (b's 0.0049 rounds to nothing), o1's 3.125 in Avere.
    EXPECT_EQ(amounts.m_acurInitDare[0].m_cur.int64, 81250);
    EXPECT_EQ(amounts.m_acurInitAvere[0].m_cur.int64, 31250);
}

// The balance reads a period's entries through the index on the date, every company's, and
// their lines by entry; on the file engine without sorting the lines to group them (the program
// adds them up). The journal: a line on each day of February 2011 and on three days of every
// month of the two years before; the period: February.
TEST_P(BalanceAmounts, ThePeriodsEntriesAreReadThroughTheDateIndex)
{
    const long a = Account(0);
    // One transaction for the whole journal. It has to be committed before the VACUUM commands
    // below, which PostgreSQL refuses inside a transaction.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    const auto day = [&](int year, int month, int d) {
        wchar_t text[32];
        std::swprintf(text, 32, L"%04d-%02d-%02d 10:00:00", year, month, d);
        // Even days go to Dare and odd ones to Avere, which gives 14 of each in the 28 days of
        // February.
        Line(Entry(text), a, L"1.25", false, d % 2 == 0);
    };
    for (int d = 1; d <= 28; ++d)
        day(2011, 2, d);
    // These 72 entries lie outside the period; they give the index something to leave out.
    for (int year = 2009; year <= 2010; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int d : {1, 10, 20})
                day(year, month, d);
    ASSERT_EQ(m_session.Commit(), S_OK);
    if (GetParam() == db::Engine::PostgreSQL) {
        // The server's statistics and visibility map, as its autovacuum keeps them; so few rows
        // would be read whole.
        ASSERT_EQ(m_session.Execute(L"VACUUM ANALYZE PrimaNota"), S_OK);
        ASSERT_EQ(m_session.Execute(L"VACUUM ANALYZE SottoPrimaNota"), S_OK);
        // Makes the planner avoid reading whole tables wherever an index can serve, for this
        // session.
        ASSERT_EQ(m_session.Execute(L"SET enable_seqscan = off"), S_OK);
    }
    const COleDateTime start(2011, 2, 1, 0, 0, 0), end(2011, 2, 28, 23, 59, 59);
    const std::string plan = Plan(bilancio::JournalSumsSql(GetParam()), {start, start, end});
    if (GetParam() == db::Engine::SQLite) {
        EXPECT_NE(plan.find("PrimaNota_Data"), std::string::npos) << plan;
        // SQLite's plan names a temporary B-tree when it has to sort rows for grouping or
        // ordering.
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    } else {
        // PostgreSQL folds unquoted names to lower case, hence the other spelling of the index.
        EXPECT_NE(plan.find("primanota_data"), std::string::npos) << plan;
    }
    bilancio::Rows rows;
    rows.Add(a, "A", "1", 1);
    bilancio::Options options;
    options.from = start;
    options.to = end;
    bilancio::Amounts amounts;
    bilancio::ComputeAmounts(m_session, options, rows, amounts);
    ASSERT_EQ(amounts.m_acurDare.size(), 1u);
    // 14 lines of 1.25, each 12500 ten-thousandths; an entry from the earlier years would raise
    // one of the two sums.
    EXPECT_EQ(amounts.m_acurDare[0].m_cur.int64, 14 * 12500);
    EXPECT_EQ(amounts.m_acurAvere[0].m_cur.int64, 14 * 12500);
}

SHVW_ENGINES(BalanceAmounts);

} // namespace
