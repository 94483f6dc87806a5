// Account totals, payment due dates and working days on both engines.
#include "SharedSchema.h"

#include "AccountTotals.h"
#include "data/DitteSet.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace {

using shvwtest::SharedDbTest;

// Gives the text to paste into a VALUES list: the number, or the word NULL so that the column is
// null and not 0.
std::wstring Sql(std::optional<int> v)
{
    return v ? std::to_wstring(*v) : L"NULL";
}

// A DATE is a floating count of days, so two ways of computing one instant may differ in the last
// bits. As text to the second they compare equal, and a failure prints readable dates.
std::string Text(DATE d)
{
    return COleDateTime(d).Format("%Y-%m-%d %H:%M:%S").ToStdString();
}

// ---- Payment due dates -------------------------------------------------------------------

class PaymentDates : public SharedDbTest {
protected:
    // One row of payment terms, where an empty optional becomes a null column. The last five
    // arguments have defaults, so a row of the test table can stop after the first four.
    struct Term {
        Term(std::optional<int> aggScad, std::optional<int> giornoPag, std::optional<int> rate,
             std::optional<int> tipoRate, std::optional<int> firstPag = {}, std::optional<int> tipoFirstPag = {},
             std::optional<int> esc1 = {}, std::optional<int> esc2 = {}, std::optional<int> esc3 = {})
            : aggScad(aggScad), giornoPag(giornoPag), rate(rate), tipoRate(tipoRate), firstPag(firstPag),
              tipoFirstPag(tipoFirstPag), esc1(esc1), esc2(esc2), esc3(esc3)
        {
        }
        std::optional<int> aggScad, giornoPag, rate, tipoRate, firstPag, tipoFirstPag, esc1, esc2, esc3;
    };
    // The values are pasted by position and must keep the order of the column list. The default
    // company is 1 because Due asks for that company; a term added for another one is not found
    // there.
    long AddTerm(const Term& t, int ditta = 1)
    {
        return Insert(L"Pagamenti", L"IDPagamento",
                      L"IDDitta, AggScad, GiornoPag, Rate, TipoRate, FirstPag, TipoFirstPag, EscMese1, EscMese2, EscMese3",
                      std::to_wstring(ditta) + L", " + Sql(t.aggScad) + L", " + Sql(t.giornoPag) + L", " + Sql(t.rate) +
                          L", " + Sql(t.tipoRate) + L", " + Sql(t.firstPag) + L", " + Sql(t.tipoFirstPag) + L", " +
                          Sql(t.esc1) + L", " + Sql(t.esc2) + L", " + Sql(t.esc3));
    }
    // Hands GetPagScad a list holding only the start date; the function reads it from there and
    // puts the due dates in its place. An empty result therefore means that the list was cleared,
    // as happens when notification is off.
    std::vector<std::string> Due(long term, const COleDateTime& start)
    {
        std::vector<DATE> dates{start};
        GetPagScad(term, 1, &m_session, dates);
        std::vector<std::string> out;
        for (DATE d : dates)
            out.push_back(Text(d));
        return out;
    }
};

using Dates = std::vector<std::string>;

TEST_P(PaymentDates, InstalmentsFirstPaymentAndExcludedMonths)
{
    struct Row {
        const char* what;
        Term term;
        COleDateTime start;
        Dates expected;
    };
    // The 31st forces clamping in shorter months, and the time of 9:30 makes it visible when a
    // result has been moved to 23:59:59.
    const COleDateTime jan31(2011, 1, 31, 9, 30, 0);
    // Month steps count from the start, not from the previous instalment: 31 January gives 28
    // February and then 31 March, not 28 March. An excluded month also pushes the later
    // instalments along: from 15 June without August the dates are 15 July, 15 September and 15
    // October, so September is not used twice. A payment day still ahead moves the start first,
    // from 5 to 10 March; one already passed leaves it alone.
    const Row rows[] = {
        {"payment day 1, three monthly, month ends clamped", {1, 1, 3, 1}, jan31,
         {"2011-02-28 23:59:59", "2011-03-31 23:59:59", "2011-04-30 23:59:59"}},
        {"the same, first payment 30 days later", {1, 1, 3, 1, 30, 0}, jan31,
         {"2011-03-30 23:59:59", "2011-04-30 23:59:59", "2011-05-30 23:59:59"}},
        {"August excluded", {1, std::nullopt, 3, 1, std::nullopt, std::nullopt, 8}, COleDateTime(2011, 6, 15, 0, 0, 0),
         {"2011-07-15 23:59:59", "2011-09-15 23:59:59", "2011-10-15 23:59:59"}},
        {"July and August excluded, in cascade", {1, std::nullopt, 3, 1, std::nullopt, std::nullopt, 7, std::nullopt, 8},
         COleDateTime(2011, 5, 15, 0, 0, 0), {"2011-06-15 23:59:59", "2011-09-15 23:59:59", "2011-10-15 23:59:59"}},
        {"January excluded across the year end", {1, std::nullopt, 2, 1, std::nullopt, std::nullopt, std::nullopt, 1},
         COleDateTime(2011, 11, 15, 0, 0, 0), {"2011-12-15 23:59:59", "2012-02-15 23:59:59"}},
        {"payment day 10 from the 5th", {1, 10, 2, 1}, COleDateTime(2011, 3, 5, 10, 0, 0),
         {"2011-04-10 23:59:59", "2011-05-10 23:59:59"}},
        {"payment day already passed", {1, 3, 1, 1}, COleDateTime(2011, 3, 5, 10, 0, 0), {"2011-04-05 23:59:59"}},
        {"fortnightly keeps the time", {1, std::nullopt, 3, 0}, COleDateTime(2011, 3, 1, 8, 0, 0),
         {"2011-03-16 08:00:00", "2011-03-31 08:00:00", "2011-04-15 08:00:00"}},
        {"bimonthly into a leap February", {1, std::nullopt, 2, 2}, COleDateTime(2011, 12, 31, 0, 0, 0),
         {"2012-02-29 23:59:59", "2012-04-30 23:59:59"}},
        {"quarterly", {1, std::nullopt, 1, 3}, COleDateTime(2011, 11, 30, 0, 0, 0), {"2012-02-29 23:59:59"}},
        {"half-yearly", {1, std::nullopt, 2, 4}, COleDateTime(2011, 8, 31, 0, 0, 0),
         {"2012-02-29 23:59:59", "2012-08-31 23:59:59"}},
        {"yearly from 29 February", {1, std::nullopt, 1, 5}, COleDateTime(2012, 2, 29, 0, 0, 0),
         {"2013-02-28 23:59:59"}},
        {"first payment in months", {1, std::nullopt, 1, 1, 2, 1}, jan31, {"2011-04-28 23:59:59"}},
        {"first payment in years", {1, std::nullopt, 1, 1, 1, 2}, COleDateTime(2011, 1, 15, 0, 0, 0),
         {"2012-02-15 23:59:59"}},
        {"unknown spacing: the start date", {1, 10, 3, 9}, COleDateTime(2011, 3, 5, 10, 0, 0), {"2011-03-10 10:00:00"}},
        {"no instalments: the start date", {1, std::nullopt, 0, 1}, COleDateTime(2011, 3, 5, 10, 0, 0),
         {"2011-03-05 10:00:00"}},
        {"first payment alone does not make a date", {1, std::nullopt, std::nullopt, std::nullopt, 30, 0},
         COleDateTime(2011, 3, 5, 10, 0, 0), {"2011-03-05 10:00:00"}},
        {"notification off", {0, 1, 3, 1}, jan31, {}},
        {"notification null", {std::nullopt, 1, 3, 1}, jan31, {}},
    };
    // The first-payment delay is added to the instalment, not to the start: 31 January plus a
    // month is 28 February, and two months more is 28 April, where delaying the start first would
    // end on 30 April. Fortnightly steps are 15 days and keep the time, unlike the month-based
    // ones.
    for (const Row& r : rows)
        EXPECT_EQ(Due(AddTerm(r.term), r.start), r.expected) << r.what;
}

TEST_P(PaymentDates, AMissingTermGivesTheStartDateAndAListNotOfOneDateIsLeftAlone)
{
    // The time of 10:00 tells an untouched start date from a monthly due date, which would end at
    // 23:59:59.
    const COleDateTime start(2011, 3, 5, 10, 0, 0);
    EXPECT_EQ(Due(9999, start), Dates{"2011-03-05 10:00:00"});
    const long other = AddTerm({1, 1, 3, 1}, 2); // another company's term
    EXPECT_EQ(Due(other, start), Dates{"2011-03-05 10:00:00"});

    // This term exists and would turn a list of one date into three, so the length of the list is
    // the only reason why the next two calls change nothing.
    const long term = AddTerm({1, 1, 3, 1});
    std::vector<DATE> two{start, start + COleDateTimeSpan(1.0)};
    const auto before = two;
    GetPagScad(term, 1, &m_session, two);
    EXPECT_EQ(two, before);
    std::vector<DATE> none;
    GetPagScad(term, 1, &m_session, none);
    EXPECT_TRUE(none.empty());
    std::vector<DATE> one{start};
    GetPagScad(0, 1, &m_session, one);
    EXPECT_EQ(one, std::vector<DATE>{start});
}

SHVW_ENGINES(PaymentDates);

// ---- Working days ------------------------------------------------------------------------

class WorkDays : public SharedDbTest {
protected:
    // A company through its own record class; null texts and bytes when not given.
    long AddCompany(const wchar_t* giorniLav, std::optional<std::vector<int>> holidays, std::size_t fixLength = 366)
    {
        auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>();
        ditta->m_IDDittaParam = 0;
        EXPECT_EQ(ditta->OpenRowset(m_session), S_OK);
        // Has to come before the fields are filled: it sets the columns to null, and the blocks
        // below then give value, length and status to the ones the caller supplied.
        ditta->SetRowsetNull();
        if (giorniLav) {
            // At most eight characters are copied, and a shorter text is padded with zeros. After
            // exactly eight wcsncpy writes no terminator, so the wcslen below counts on a zero
            // following them in the buffer. The length is in bytes, two a character: 16 for a full
            // text.
            wcsncpy(ditta->m_GiorniLav, giorniLav, 8);
            ditta->m_GiorniLavLength = wcslen(ditta->m_GiorniLav) * 2;
            ditta->m_GiorniLavStatus = DBSTATUS_S_OK;
        }
        // An empty list is not the same as no list: the first stores a calendar without holidays,
        // the second leaves the column null, which makes each day a day off.
        if (holidays) {
            for (int day : *holidays)
                ditta->m_FixDays[day] = 1;
            // The length decides how much of the buffer is stored: with 60, positions 0 to 59 are
            // kept and 1 March, at 60, lies beyond the end.
            ditta->m_FixDaysLength = fixLength;
            ditta->m_FixDaysStatus = DBSTATUS_S_OK;
        }
        EXPECT_EQ(ditta->Insert(1), S_OK);
        return ditta->m_IDDitta;
    }
};

TEST_P(WorkDays, WeekdaysEasterMondayAndFixedHolidays)
{
    // Positions: 0 1 January, 59 29 February, 359 25 December, 365 31 December.
    const std::vector<int> holidays{0, 59, 359, 365};
    // The first seven characters stand for Monday to Sunday and the eighth for Easter Monday.
    const long weekOnly = AddCompany(L"11111000", holidays);  // Monday to Friday, Easter Monday off
    const long everyDay = AddCompany(L"11111111", holidays);  // Easter Monday worked too
    const long shortFix = AddCompany(L"11111111", std::vector<int>{}, 60); // calendar up to 29 February
    const long noCalendar = AddCompany(L"11111111", std::nullopt);
    const long noDays = AddCompany(nullptr, std::vector<int>{});
    const long shortDays = AddCompany(L"11", std::vector<int>{}); // a day is off only when its character is "0"

    struct Row {
        long ditta;
        COleDateTime date;
        bool work;
        const char* what;
    };
    // Calendar positions are those of a leap year, whatever the year of the date. 1 March is
    // position 60 in 2011 too; a plain day count would put it at 59, the holiday of 29 February,
    // and 25 December 2013 at 358 instead of 359. Easter Monday has no fixed position and must be
    // worked out from the year, hence the spread from 24 March 2008 to 26 April 2038.
    const Row rows[] = {
        {weekOnly, {2011, 3, 7, 0, 0, 0}, true, "Monday"},
        {weekOnly, {2011, 3, 11, 15, 0, 0}, true, "Friday afternoon"},
        {weekOnly, {2011, 3, 5, 0, 0, 0}, false, "Saturday"},
        {weekOnly, {2011, 3, 6, 0, 0, 0}, false, "Sunday"},
        {weekOnly, {2011, 4, 25, 0, 0, 0}, false, "Easter Monday 2011"},
        {weekOnly, {2008, 3, 24, 0, 0, 0}, false, "Easter Monday 2008"},
        {weekOnly, {2000, 4, 24, 0, 0, 0}, false, "Easter Monday 2000"},
        {weekOnly, {2019, 4, 22, 0, 0, 0}, false, "Easter Monday 2019"},
        {weekOnly, {2038, 4, 26, 0, 0, 0}, false, "Easter Monday 2038"},
        {weekOnly, {2011, 4, 18, 0, 0, 0}, true, "the Monday before Easter"},
        {everyDay, {2011, 4, 25, 0, 0, 0}, true, "Easter Monday worked"},
        {everyDay, {2011, 3, 6, 0, 0, 0}, true, "Sunday worked"},
        {everyDay, {2013, 1, 1, 0, 0, 0}, false, "1 January"},
        {everyDay, {2012, 2, 29, 0, 0, 0}, false, "29 February"},
        {everyDay, {2011, 3, 1, 0, 0, 0}, true, "1 March of a common year"},
        {everyDay, {2013, 12, 25, 0, 0, 0}, false, "25 December"},
        {everyDay, {2013, 12, 31, 0, 0, 0}, false, "31 December"},
        {everyDay, {2013, 12, 30, 0, 0, 0}, true, "30 December"},
        {shortFix, {2012, 2, 29, 0, 0, 0}, true, "last stored position"},
        {shortFix, {2012, 3, 1, 0, 0, 0}, false, "beyond the stored calendar"},
        {noCalendar, {2011, 3, 7, 0, 0, 0}, false, "no FixDays"},
        {noDays, {2011, 3, 7, 0, 0, 0}, false, "no GiorniLav"},
        {shortDays, {2011, 3, 9, 0, 0, 0}, true, "Wednesday without a character"},
        {9999, {2011, 3, 7, 0, 0, 0}, false, "no such company"},
    };
    // Missing data mostly means a day off: no company, no calendar, no weekday text or a date past
    // the stored calendar. The exception is a weekday text that is too short: Wednesday is the
    // third character, "11" has none, and the day is worked.
    for (const Row& r : rows)
        EXPECT_EQ(IsDittaWorkDay(&m_session, r.ditta, r.date), r.work) << r.what;
}

SHVW_ENGINES(WorkDays);

// ---- Account totals ----------------------------------------------------------------------

class AccountTotals : public SharedDbTest {
protected:
    // The first argument is the parent account, with 0 for a root, so a test builds its tree from
    // the top down. Type 1 is used for the cost centres.
    long Account(long mastro, int type = 0)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Type, Nome",
                      L"1, " + std::to_wstring(mastro) + L", " + std::to_wstring(type) + L", 'conto'");
    }
    long Entry(const wchar_t* data)
    {
        return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data", std::wstring(L"1, '") + data + L"'");
    }
    // The amount is passed as text and pasted as it stands, so its four decimals reach the
    // statement without going through a floating-point number.
    void Line(long entry, long conto, const wchar_t* importo, bool rounding, bool debit)
    {
        Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve",
               std::to_wstring(entry) + L", " + std::to_wstring(conto) + L", " + importo + L", " +
                   (rounding ? L"1" : L"0") + L", " + (debit ? L"1" : L"0"));
    }
    // The totals of a set of accounts by a query written by hand: per account and kind of
    // line, rounding lines rounded to the cent per account as the journal rounds them.
    std::pair<std::int64_t, std::int64_t> ByHand(const std::vector<long>& accounts, long leftOut)
    {
        // At least one account is needed, since an empty list would leave "IN ()" in the
        // statement. The caller names the whole subtree itself; nothing here follows the parent
        // links.
        std::wstring in;
        for (long a : accounts)
            in += (in.empty() ? L"" : L", ") + std::to_wstring(a);
        // The dates repeat the members from and to as literals, both ends included, so the two
        // places have to change together. Undated and deleted entries drop out through the
        // comparison and the join, and a leftOut of 0 excludes none of the test entries.
        const std::wstring sql =
            L"SELECT s.IDConto, s.Arrotondamento, s.DarAve, SUM(s.Importo) FROM SottoPrimaNota s INNER JOIN PrimaNota p "
            L"ON p.IDPrimaNota = s.IDPrimaNota WHERE s.IDConto IN (" + in +
            L") AND p.Data >= '2011-01-01 00:00:00' AND p.Data <= '2011-06-30 23:59:59' AND p.IDPrimaNota <> " +
            std::to_wstring(leftOut) + L" GROUP BY s.IDConto, s.Arrotondamento, s.DarAve";
        db::CCommand<db::CDynamicAccessor> q;
        EXPECT_EQ(q.Open(m_session, sql.c_str()), S_OK);
        std::int64_t dare = 0, avere = 0;
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            short rounding = 0, debit = 0;
            CURRENCY sum{};
            q.GetValue(2, rounding);
            q.GetValue(3, debit);
            q.GetValue(4, sum);
            // CURRENCY counts ten-thousandths, so dividing by 100 gives cents and multiplying goes
            // back. A sum of 7.125 is 71250, then 712.5 cents, which llround takes away from zero
            // to 713, giving 71300 or 7.13. Rounding happens here, on the sum of a group, and not
            // on its lines.
            std::int64_t v = sum.int64;
            if (rounding)
                v = static_cast<std::int64_t>(std::llround(static_cast<double>(v) / 100.0)) * 100;
            (debit ? dare : avere) += v;
        }
        return {dare, avere};
    }
    const COleDateTime from{2011, 1, 1, 0, 0, 0}, to{2011, 6, 30, 23, 59, 59};
};

TEST_P(AccountTotals, ThreeLevelsRoundingLinesAndALeftOutEntryEqualAQueryByHand)
{
    // The tree is a over b and d, with c under b; the account called other is a second root whose
    // 999 must not show up in a's totals.
    const long a = Account(0), b = Account(a), c = Account(b), d = Account(a), other = Account(0);
    // The last two test the ends of the range: one second before it starts, which is out, and its
    // very last second, which is in.
    const long e1 = Entry(L"2011-01-10 00:00:00"), e2 = Entry(L"2011-02-15 12:00:00"),
               left = Entry(L"2011-03-20 00:00:00"), before = Entry(L"2010-12-31 23:59:59"),
               lastInstant = Entry(L"2011-06-30 23:59:59");
    Line(e1, a, L"100", false, true);
    Line(e1, b, L"50.25", false, false);
    Line(e1, c, L"10.0049", true, true); // rounds to 10.00
    Line(e2, c, L"0.0051", true, true);  // with the line above 10.01: rounding is of the sum
    Line(e2, d, L"7.125", true, false);  // 7.13
    Line(e2, d, L"33.3333", false, false);
    Line(e2, other, L"999", false, true);
    Line(left, b, L"1000", false, true);
    Line(before, a, L"2000", false, true);
    Line(lastInstant, c, L"1.5", false, false);

    struct Row {
        long conto, leftOut;
        std::vector<long> subtree;
    };
    // With left as the entry left out, b loses the 1000 debited to it there; with 0 nothing is
    // left out and a's debit includes it.
    const Row rows[] = {{a, left, {a, b, c, d}}, {b, left, {b, c}}, {c, left, {c}}, {a, 0, {a, b, c, d}}, {d, 0, {d}}};
    for (const Row& r : rows) {
        COleCurrency dare(1, 0), avere(2, 0); // the function adds to what the caller holds
        GetTotalConto(r.conto, &m_session, from, to, r.leftOut, dare, avere);
        const auto [handDare, handAvere] = ByHand(r.subtree, r.leftOut);
        // The caller's starting 1 and 2 are 10000 and 20000 in ten-thousandths, and must still be
        // there after the call.
        EXPECT_EQ(dare.m_cur.int64, handDare + 10000) << r.conto;
        EXPECT_EQ(avere.m_cur.int64, handAvere + 20000) << r.conto;
    }
    COleCurrency dare, avere;
    GetTotalConto(a, &m_session, from, to, left, dare, avere);
    EXPECT_EQ(dare.m_cur.int64, 1100100);  // 100 + 10.01
    EXPECT_EQ(avere.m_cur.int64, 922133); // 50.25 + 7.13 + 33.3333 + 1.5

    // Root accounts have 0 as their parent, yet asking for account 0 does not total the whole
    // chart.
    GetTotalConto(0, &m_session, from, to, 0, dare, avere); // no account: nothing changes
    EXPECT_EQ(dare.m_cur.int64, 1100100);
}

TEST_P(AccountTotals, ACostCentreTakesItsAccountsSharesAndItsSubEntries)
{
    const long a = Account(0), b = Account(a), c = Account(b), d = Account(a);
    const long e1 = Entry(L"2011-01-10 00:00:00");
    Line(e1, b, L"80", false, true);
    Line(e1, c, L"20", false, true);
    Line(e1, d, L"50.25", false, false);
    Line(e1, c, L"3.333", true, false); // 3.33
    // Each association gives a centre a share of an account with all its sub-accounts. So c counts
    // twice: for half through b, which centre holds, and in full through sub, which lies below
    // centre.
    const long centre = Account(0, 1), sub = Account(centre, 1);
    Insert(L"Associazioni", L"IDAssociazione", L"IDCentro, IDConto, Valore", std::to_wstring(centre) + L", " + std::to_wstring(b) + L", 0.5");
    Insert(L"Associazioni", L"IDAssociazione", L"IDCentro, IDConto, Valore", std::to_wstring(centre) + L", " + std::to_wstring(d) + L", 0.25");
    Insert(L"Associazioni", L"IDAssociazione", L"IDCentro, IDConto, Valore", std::to_wstring(sub) + L", " + std::to_wstring(c) + L", 1");

    COleCurrency dare, avere;
    GetTotalContoEx(centre, &m_session, from, to, 0, dare, avere);
    // Rounding comes before the share: c's 3.333 becomes 3.33 and then 1.665. The integer
    // divisions lose nothing with these amounts. The debit is (80 + 20) / 2 + 20 = 70.
    const auto [bDare, bAvere] = ByHand({b, c}, 0);
    const auto [dDare, dAvere] = ByHand({d}, 0);
    const auto [cDare, cAvere] = ByHand({c}, 0);
    EXPECT_EQ(dare.m_cur.int64, bDare / 2 + dDare / 4 + cDare);
    EXPECT_EQ(avere.m_cur.int64, bAvere / 2 + dAvere / 4 + cAvere);
    EXPECT_EQ(dare.m_cur.int64, 700000);
    EXPECT_EQ(avere.m_cur.int64, 175575); // 1.665 + 12.5625 + 3.33
}

TEST_P(AccountTotals, AChartWithACycleEnds)
{
    // The loop can only be closed by an update, because c's key is not known until c exists, after
    // a.
    const long a = Account(0), b = Account(a), c = Account(b);
    // Damage the chart: a becomes a child of c, so a is its own ancestor.
    ASSERT_EQ(m_session.Execute((L"UPDATE Conti SET IDMastro = " + std::to_wstring(c) + L" WHERE IDConto = " +
                                 std::to_wstring(a)).c_str()),
              S_OK);
    const long self = Account(0);
    ASSERT_EQ(m_session.Execute((L"UPDATE Conti SET IDMastro = " + std::to_wstring(self) + L" WHERE IDConto = " +
                                 std::to_wstring(self)).c_str()),
              S_OK);
    const long e = Entry(L"2011-01-10 00:00:00");
    // With 1, 2, 4 and 8 each set of accounts has its own sum, so 7 can only mean a, b and c once
    // each. A second visit to one of them would give more.
    Line(e, a, L"1", false, true);
    Line(e, b, L"2", false, true);
    Line(e, c, L"4", false, true);
    Line(e, self, L"8", false, false);

    COleCurrency dare, avere;
    // Starts in the middle of the loop: from b the walk reaches c, then a, and has to stop when a
    // leads back to b.
    GetTotalConto(b, &m_session, from, to, 0, dare, avere);
    EXPECT_EQ(dare.m_cur.int64, 7 * 10000); // each account once
    GetTotalConto(self, &m_session, from, to, 0, dare, avere);
    EXPECT_EQ(avere.m_cur.int64, 8 * 10000);

    // The same damage among cost centres.
    Insert(L"Associazioni", L"IDAssociazione", L"IDCentro, IDConto, Valore", std::to_wstring(self) + L", " + std::to_wstring(c) + L", 0.5");
    COleCurrency cd, ca;
    GetTotalContoEx(self, &m_session, from, to, 0, cd, ca);
    EXPECT_EQ(cd.m_cur.int64, 35000); // c's subtree is a, b, c: 7 × 0.5
}

TEST_P(AccountTotals, YesWrittenAsMinusOneNullFlagsAndAnAccountMissingFromTheChart)
{
    const long a = Account(0), e = Entry(L"2011-01-10 00:00:00");
    // Line can only write 1 or 0 for the flags; this takes them as SQL text, so that -1 and NULL
    // can be stored as well.
    const auto raw = [&](long conto, const wchar_t* importo, const wchar_t* rounding, const wchar_t* debit) {
        Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve",
               std::to_wstring(e) + L", " + std::to_wstring(conto) + L", " + importo + L", " + rounding + L", " + debit);
    };
    // A flag of 1 and one of -1 must fall into the same sum: 1.004 + 0.003 = 1.007 gives 1.01,
    // while two sums would give 1.00 and 0.00. With the plain 2 below, the debit is 3.01. ByHand
    // groups by the raw flag and would keep them apart, so the expected totals are written out.
    raw(a, L"1.004", L"1", L"1");
    raw(a, L"0.003", L"-1", L"-1"); // with the line above 1.007, rounded once to 1.01
    raw(a, L"2", L"0", L"-1");
    raw(a, L"50", L"NULL", L"1"); // a line of no kind or no side is in no sum
    raw(a, L"60", L"0", L"NULL");
    raw(9999, L"5", L"0", L"0"); // lines of an account the chart lacks still have a total

    COleCurrency dare, avere;
    GetTotalConto(a, &m_session, from, to, 0, dare, avere);
    EXPECT_EQ(dare.m_cur.int64, 30100);
    EXPECT_EQ(avere.m_cur.int64, 0);
    GetTotalConto(9999, &m_session, from, to, 0, dare, avere);
    EXPECT_EQ(avere.m_cur.int64, 50000);
}

TEST_P(AccountTotals, LargeAmountsSumExactlyToTheTenThousandth)
{
    // A hundred lines of 100000000000.0001: 10000000000000.0100 in all. Near 1e13 a floating
    // sum cannot even hold the last cent (its steps are about 0.002), so only an exact sum of
    // the amounts gives it.
    const long a = Account(0), b = Account(a), e = Entry(L"2011-01-10 00:00:00");
    // Odd lines go to a and even ones to its child b, fifty each, so the exactness must also
    // survive adding up two accounts.
    for (int i = 0; i < 100; ++i)
        Line(e, i % 2 ? a : b, L"100000000000.0001", false, true);
    COleCurrency dare, avere;
    GetTotalConto(a, &m_session, from, to, 0, dare, avere);
    EXPECT_EQ(dare.m_cur.int64, 100000000000000100LL);
    EXPECT_EQ(avere.m_cur.int64, 0);
}

// Keys that do not follow the dates: entries of the range between others dated before, after or
// not at all, the lines of deleted entries left behind between them, the entry left out at
// either end of the range's keys, a range of one entry and a range of none; the subtree large
// enough for the range's entries to be read once.
TEST_P(AccountTotals, EntriesOutOfDateOrderUndatedOrDeletedAmongTheRangesKeys)
{
    const long a = Account(0), b = Account(a);
    const auto undated = [&] { return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data", L"1, NULL"); };
    // The variables are initialised from left to right, so the keys follow this list and not the
    // dates. Of the entries that remain, only first, mid and last are in the range; between their
    // keys lie an undated one, a later one, an earlier one and a deleted one.
    const long gone0 = Entry(L"2011-02-01 00:00:00"), first = Entry(L"2011-01-01 00:00:00"), none = undated(),
               later = Entry(L"2012-01-01 00:00:00"), gone1 = Entry(L"2011-03-01 00:00:00"),
               earlier = Entry(L"2010-06-01 00:00:00"), mid = Entry(L"2011-04-04 04:04:04"),
               last = Entry(L"2011-06-30 23:59:59"), gone2 = Entry(L"2011-05-01 00:00:00");
    long step = 0;
    for (long e : {gone0, first, none, later, gone1, earlier, mid, last, gone2}) {
        ++step;
        // The step number is part of the amount, so a wrongly included entry changes the sum by an
        // amount of its own. Among the entries in the range, only b's 0.0051 is a rounding line:
        // three of them make 0.0153, rounded once to 0.02, where rounding each would give 0.03.
        Line(e, a, (std::to_wstring(step) + L".0049").c_str(), step % 3 == 0, step % 2 == 0);
        Line(e, b, (std::to_wstring(step * 10) + L".25").c_str(), false, step % 2 == 1);
        Line(e, b, L"0.0051", true, true);
    }
    // Enough lines for the range's entries to be read once (by their keys on the server).
    const std::wstring many = L"INSERT INTO SottoPrimaNota (IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve) "
                              L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                              L"SELECT " + std::to_wstring(mid) + L", " + std::to_wstring(b) +
                              L", i * 0.0013, 0, CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END FROM n";
    ASSERT_EQ(m_session.Execute(many.c_str()), S_OK);
    // Comes after the lines are written, because they need the entries' keys. Only the entries are
    // deleted, so their lines must fall out of the totals even though some were dated within the
    // range.
    for (long e : {gone0, gone1, gone2}) // their lines stay behind
        ASSERT_EQ(m_session.Execute((L"DELETE FROM PrimaNota WHERE IDPrimaNota = " + std::to_wstring(e)).c_str()), S_OK);

    struct Row {
        long conto, leftOut;
        std::vector<long> subtree;
    };
    // Leaving out first and last moves the two ends of the range's keys; leaving out mid drops the
    // entry that carries the ten thousand added lines.
    const Row rows[] = {{a, 0, {a, b}}, {a, first, {a, b}}, {a, last, {a, b}}, {b, mid, {b}}, {b, 0, {b}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.conto) + " " + std::to_string(r.leftOut));
        COleCurrency dare, avere;
        GetTotalConto(r.conto, &m_session, from, to, r.leftOut, dare, avere);
        const auto [handDare, handAvere] = ByHand(r.subtree, r.leftOut);
        EXPECT_EQ(dare.m_cur.int64, handDare);
        EXPECT_EQ(avere.m_cur.int64, handAvere);
    }
    COleCurrency dare, avere;
    // The last entry alone (step 8: a's 8.0049 in Dare; b's 80.25 in Avere and 0.0051 in Dare).
    GetTotalConto(a, &m_session, COleDateTime(2011, 6, 30, 0, 0, 0), to, 0, dare, avere);
    EXPECT_EQ(dare.m_cur.int64, 80049 + 100);
    EXPECT_EQ(avere.m_cur.int64, 802500);
    // Reset, because GetTotalConto adds to what it is given and the next check expects exactly 0.
    dare = avere = COleCurrency();
    GetTotalConto(a, &m_session, COleDateTime(1999, 1, 1, 0, 0, 0), COleDateTime(1999, 12, 31, 23, 59, 59), 0, dare,
                  avere);
    EXPECT_EQ(dare.m_cur.int64, 0);
    EXPECT_EQ(avere.m_cur.int64, 0);
}

// A subtree of many lines over a range of few entries, beside a small account: the totals are
// those of the query by hand whichever way each line's entry is found. On the file engine the
// large subtree reads the range's entries once, from the index on the date; the small account
// and the subtree of one account below the count look each line's entry up by its key.
TEST_P(AccountTotals, ASubtreeOfManyLinesOverFewEntriesEqualsAQueryByHand)
{
    const long a = Account(0), b = Account(a), c = Account(b), small = Account(0);
    // The range's two entries sit on its first and last second, and the last two lie one second
    // outside on either side. The entry called left is in the range but left out in the first row.
    const long e1 = Entry(L"2011-01-01 00:00:00"), e2 = Entry(L"2011-06-30 23:59:59"), left = Entry(L"2011-03-01 00:00:00"),
               before = Entry(L"2010-12-31 23:59:59"), after = Entry(L"2011-07-01 00:00:00");
    // 12,000 lines cycling over the five entries and the three accounts (b and c 8,000 of them),
    // some rounding lines, both sides, amounts to the ten-thousandth.
    const std::wstring entries[] = {std::to_wstring(e1), std::to_wstring(e2), std::to_wstring(left),
                                    std::to_wstring(before), std::to_wstring(after)};
    // The cycles of 5 and 3 have no common factor, so each pairing of entry and account gets 800
    // lines, and each account 4,000. The cycles of 7 and 4 spread the rounding flag and the side
    // over them in the same way.
    const std::wstring lines =
        L"INSERT INTO SottoPrimaNota (IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve) "
        L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
        L"SELECT CASE i % 5 WHEN 0 THEN " + entries[0] + L" WHEN 1 THEN " + entries[1] + L" WHEN 2 THEN " + entries[2] +
        L" WHEN 3 THEN " + entries[3] + L" ELSE " + entries[4] + L" END, CASE i % 3 WHEN 0 THEN " + std::to_wstring(a) +
        L" WHEN 1 THEN " + std::to_wstring(b) + L" ELSE " + std::to_wstring(c) +
        L" END, i * 0.0037, CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 4 < 2 THEN 1 ELSE 0 END FROM n";
    ASSERT_EQ(m_session.Execute(lines.c_str()), S_OK);
    Line(e1, small, L"5.005", true, true);
    Line(e2, small, L"2", false, false);

    struct Row {
        long conto, leftOut;
        std::vector<long> subtree;
        bool entriesOnce; // on the file engine
    };
    // The subtree of a has 12,000 lines and should read the range's entries once; c with 4,000 and
    // small with two stay below the count and should not.
    const Row rows[] = {{a, left, {a, b, c}, true}, {a, 0, {a, b, c}, true}, {c, 0, {c}, false}, {small, 0, {small}, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.conto);
        COleCurrency dare, avere;
        GetTotalConto(r.conto, &m_session, from, to, r.leftOut, dare, avere);
        const auto [handDare, handAvere] = ByHand(r.subtree, r.leftOut);
        EXPECT_EQ(dare.m_cur.int64, handDare);
        EXPECT_EQ(avere.m_cur.int64, handAvere);
        // The totals are checked on both engines, but the plan only on SQLite, because the index
        // and the wording looked for below are those of its plan.
        if (GetParam() != db::Engine::SQLite)
            continue;
        // The values are bound in the order account, start, end, entry left out. The name of the
        // date index in the plan shows that the entries are read by date. SQLite reports a TEMP
        // B-TREE when it has to sort or group rows that do not arrive in order, so its absence
        // shows that no such step was added.
        const std::string plan = Plan(SubtreeSumsSql(m_session, r.conto, from, to), {static_cast<LONG>(r.conto), from, to, static_cast<LONG>(r.leftOut)});
        EXPECT_EQ(plan.find("PrimaNota_Data") != std::string::npos, r.entriesOnce) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan; // the lines come in their accounts' order
    }
}

SHVW_ENGINES(AccountTotals);

} // namespace
