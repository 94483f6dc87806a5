/*
 * Checks the conversions between numbers, amounts, dates and their Italian text, in both
 * directions and mostly through tables of cases. Texts are compared as UTF-8 strings. Amounts are
 * built from and compared as the scaled 64-bit integer inside COleCurrency, so that no conversion
 * to double can hide a rounding error. The locale test runs one set of conversions under two
 * process locales and expects identical texts.
 */
#include "utl/Format.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The literals holding "€" are compared byte by byte, so the text is brought to UTF-8 whatever the
// locale.
std::string S(const wxString& s)
{
    return s.utf8_string();
}

// Locale-free text of a double, for comparing results across locales.
std::string Num(double v)
{
    char buf[64];
    // The shortest text that reads back as the same double needs at most 24 characters, so 64 are
    // enough. to_chars writes no terminating zero, hence the string is built up to res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The integer counts ten-thousandths of the currency unit: 12345000 is 1.234,50.
COleCurrency Cy(std::int64_t scaled)
{
    return COleCurrency::FromScaled(scaled);
}

} // namespace

TEST(FormatNumber, ItalianSeparatorsAndTrailingZerosDropped)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.0, "12"},
        {0.25, "0,25"},
        {1234.5, "1.234,5"},
        {-1234567.125, "-1.234.567,125"},
        {3.14159265, "3,1416"},       // four decimals at most
        {-0.00001, "0"},              // rounds to zero without a "-0"
        {999.99995, "1.000"},         // rounding carries into the thousands
        {123456789012.0, "123.456.789.012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(FormatNumber(c.value, 0)), c.text) << c.value;
    // NaN has no number to show and gives an empty text, not "nan".
    EXPECT_EQ(S(FormatNumber(NAN, 0)), "");
}

// The largest numbers: every digit, a dot before each group of three, for hundreds of digits.
TEST(FormatNumber, HugeNumbersKeepEveryDigitGrouped)
{
    for (const double value : {1e300, -1.7976931348623157e308}) {
        // The largest double has 309 digits before the decimal point, so 512 characters hold
        // either value.
        std::array<char, 512> buf{};
        // The sign is left out here because it would be counted as a digit when the groups are
        // worked out; it is put back in front below.
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::fixed, 0);
        const std::string digits(buf.data(), res.ptr);
        std::string grouped = value < 0 ? "-" : "";
        // A dot goes before a digit when the digits left, that one included, are a multiple of
        // three. 1e300 has 301 digits, so its first dot follows the first digit. The second value
        // has 309, where i > 0 is what keeps a dot off the front.
        for (size_t i = 0; i < digits.size(); ++i)
            grouped += std::string(i > 0 && (digits.size() - i) % 3 == 0 ? "." : "") + digits[i];
        EXPECT_EQ(S(FormatNumber(value, 0)), grouped);
    }
}

TEST(FormatNumber, RateShowsFractionAsPercentage)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        // Always two decimals, so that an edit that re-formats the typed "5," as "5,00%" keeps
        // the place where the user goes on typing the decimals.
        {0.22, "22,00%"},  {0.225, "22,50%"},   {0.0001, "0,01%"},    {1.0, "100,00%"},
        {0.0, "0,00%"},    {-0.1, "-10,00%"},   {0.2, "20,00%"},      {-0.00001, "0,00%"},
        {0.05, "5,00%"},   {12.3456, "1.234,56%"},
    };
    // With 1 as the second argument the value is a fraction shown times 100: 0.225 gives "22,50%".
    // The thousands dots stay, and a negative that rounds to zero loses its sign.
    for (const Case& c : cases)
        EXPECT_EQ(S(FormatNumber(c.value, 1)), c.text) << c.value;
}

// Text ahead of the number is skipped, so the dot of "MQ." is not taken for a decimal point, and
// reading stops at the first character that cannot continue the number.
TEST(ParseNumber, ReadsTypedAndFormattedTexts)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.234,5", 1234.5},
        {"  -3,25 ", -3.25},
        {"1.234.567,125", 1234567.125},
        {"1.500", 1500.0},      // a group of three digits: thousands
        {"1.5", 1.5},           // a lone dot the user typed as the decimal point
        {"1234.567", 1234.567}, // not a thousands group
        {"12,", 12.0},
        {",5", 0.5},
        {".5", 0.5},
        {"€ 1.234,50", 1234.5}, // FormatCurrency's text, symbol and all
        {"€ -7,10", -7.1},
        {"MQ. 120,5", 120.5},
        {"12 pezzi", 12.0},
        {"", 0.0},
        {"   ", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {"1e5", 1.0}, // no exponents: the leading number only
    };
    for (const Case& c : cases) {
        // Both values of the last argument must read these texts alike. A text without a number
        // gives 0, which the caller cannot tell from a typed zero.
        EXPECT_DOUBLE_EQ(ParseNumber(wxString::FromUTF8(c.text), 0, 1), c.value) << c.text;
        EXPECT_DOUBLE_EQ(ParseNumber(wxString::FromUTF8(c.text), 0, 0), c.value) << c.text << " (flag 0)";
    }
}

TEST(ParseNumber, RateReadsPercentageAsFraction)
{
    // The percent sign is optional: a bare "22" is divided by 100 just as "22%" is.
    EXPECT_DOUBLE_EQ(ParseNumber("22", 1, 1), 0.22);
    EXPECT_DOUBLE_EQ(ParseNumber("22%", 1, 1), 0.22);
    EXPECT_DOUBLE_EQ(ParseNumber("22,5 %", 1, 1), 0.225);
    EXPECT_DOUBLE_EQ(ParseNumber("0,01%", 1, 0), 0.0001);
    EXPECT_DOUBLE_EQ(ParseNumber("", 1, 1), 0.0);
}

TEST(ParseNumber, RoundTripsFormattedValues)
{
    // FormatNumber keeps four decimals, so only values with no more than four can come back equal.
    for (double v : {0.0, 1.0, -1.5, 1234.5678, -98765432.1, 0.0001, 1e12 + 0.5})
        EXPECT_DOUBLE_EQ(ParseNumber(FormatNumber(v, 0), 0, 0), v) << v;
    // Two decimals of a percentage are four of the fraction, so 0.0001 survives as "0,01%".
    for (double rate : {0.0, 0.04, 0.1, 0.22, 0.225, 0.0001, -0.5, 12.3456})
        EXPECT_DOUBLE_EQ(ParseNumber(FormatNumber(rate, 1), 1, 1), rate) << rate;
}

TEST(FormatInteger, PlainDigitsAndLeadingNumberBack)
{
    EXPECT_EQ(S(FormatInteger(0)), "0");
    EXPECT_EQ(S(FormatInteger(-1234)), "-1234");
    // No thousands dots are written here, unlike FormatNumber, although ParseInteger accepts them.
    EXPECT_EQ(S(FormatInteger(2147483647L)), "2147483647");

    struct Case {
        const char* text;
        long value;
    } cases[] = {
        {"42", 42},      {" -17 ", -17},  {"12/A", 12},          {"12,7", 12},          {"1.234", 1234},
        {"N. 7", 7},     {"", 0},         {"xyz", 0},            {"2147483647", 2147483647L},
        {"-2147483648", -2147483647L - 1}, {"2147483648", 0}, // beyond 32 bits: no number
        {"99999999999999999999", 0},
    };
    // Decimals are cut off, not rounded: "12,7" gives 12. A number out of range gives 0 instead of
    // the nearest limit.
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(c.text, 1), c.value) << c.text;
}

TEST(FormatCurrency, TwoDecimalsSymbolInFront)
{
    // Rounding to cents must carry through the groups: 9999950 is 999,995 and becomes "1.000,00".
    // INT64_MIN is here because its positive counterpart does not fit in 64 bits, so simply
    // negating it would overflow.
    struct Case {
        std::int64_t scaled;
        const char* symbol;
        const char* text;
    } cases[] = {
        {0, "", "0,00"},
        {12345000, "€", "€ 1.234,50"},
        {-12345000, "€", "€ -1.234,50"},
        {12345000, "", "1.234,50"},
        {50, "", "0,01"},      // half a cent rounds away from zero
        {-50, "", "-0,01"},
        {49, "", "0,00"},
        {-49, "", "0,00"},     // no "-0,00"
        {9999900, "", "999,99"},
        {9999950, "", "1.000,00"},   // the rounding carries into a new group
        {-9999950, "€", "€ -1.000,00"},
        {9999949, "", "999,99"},
        {1000000000, "", "100.000,00"},
        {10000000000, "", "1.000.000,00"},
        {123, "", "0,01"},
        {-123456789, "", "-12.345,68"},
        {9999999999999999LL, "", "1.000.000.000.000,00"},
        {INT64_MAX, "", "922.337.203.685.477,58"},
        {INT64_MIN, "", "-922.337.203.685.477,58"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(FormatCurrency(Cy(c.scaled), wxString::FromUTF8(c.symbol))), c.text) << c.scaled;

    // An invalid amount shows nothing at all, not even the symbol.
    COleCurrency invalid;
    invalid.SetStatus(COleCurrency::invalid);
    EXPECT_EQ(S(FormatCurrency(invalid, L"€")), "");
}

TEST(ParseCurrency, AmountsBackAndInvalidText)
{
    // The INT64_MAX case needs all its digits exactly; a double has too few bits to carry them.
    struct Case {
        const char* text;
        std::int64_t scaled;
    } cases[] = {
        {"0", 0},
        {"1.234,50", 12345000},
        {"€ 1.234,50", 12345000},
        {"-1.234,5", -12345000},
        {"€ -0,01", -100},
        {"0,00005", 1},        // the fifth decimal rounds half away from zero
        {"-0,00005", -1},
        {"0,00004", 0},
        {"922.337.203.685.477,5807", INT64_MAX},
        {"12 euro", 120000},
    };
    for (const Case& c : cases) {
        const COleCurrency cy = ParseCurrency(wxString::FromUTF8(c.text), 1);
        EXPECT_EQ(cy.GetStatus(), COleCurrency::valid) << c.text;
        EXPECT_EQ(cy.m_cur.int64, c.scaled) << c.text;
    }
    // Unlike ParseNumber, a text without an amount is reported as invalid and so stays distinct
    // from zero. The same goes for an amount beyond the 64-bit range, such as 922.337.203.685.478.
    for (const char* bad : {"", "  ", "€", "abc", "922.337.203.685.478", "9999999999999999"})
        EXPECT_EQ(ParseCurrency(wxString::FromUTF8(bad), 0).GetStatus(), COleCurrency::invalid) << bad;

    // FormatCurrency rounds to cents, so the values are multiples of 100; others would not come
    // back equal.
    for (std::int64_t v : {0LL, 12345000LL, -12345000LL, 100LL, 123456789000000LL})
        EXPECT_EQ(ParseCurrency(FormatCurrency(Cy(v), L"€"), 0).m_cur.int64, v) << v;
}

TEST(CurrencyArithmetic, OneRoundingRule)
{
    // 10 € × 0,333 = 3,33 €; 0,0001 × 0,5 rounds away from zero.
    EXPECT_EQ(MulCurrency(Cy(100000), 0.333).m_cur.int64, 33300);
    EXPECT_EQ(MulCurrency(Cy(1), 0.5).m_cur.int64, 1);
    EXPECT_EQ(MulCurrency(Cy(-1), 0.5).m_cur.int64, -1);
    EXPECT_EQ(MulCurrency(Cy(1000000), 0.1).m_cur.int64, 100000); // 0,1 not exact in binary
    // discounts in cascade: 10 % then 10 % take 19 % off
    COleCurrency net = Cy(1000000);
    // The second discount is taken from the reduced net: 100 becomes 90, then 81, not 80.
    net = net - MulCurrency(net, 0.1);
    net = net - MulCurrency(net, 0.1);
    EXPECT_EQ(net.m_cur.int64, 810000);
    // A product too large for the 64-bit integer becomes invalid instead of wrapping round.
    EXPECT_EQ(MulCurrency(Cy(INT64_MAX), 2.0).GetStatus(), COleCurrency::invalid);

    EXPECT_EQ(RoundCurrency(Cy(12345)).m_cur.int64, 12300);  // 1,2345 -> 1,23
    EXPECT_EQ(RoundCurrency(Cy(12350)).m_cur.int64, 12400);  // 1,235 -> 1,24
    EXPECT_EQ(RoundCurrency(Cy(-12350)).m_cur.int64, -12400);
    EXPECT_EQ(RoundCurrency(Cy(-12349)).m_cur.int64, -12300);

    // The quotient is rounded to a ten-thousandth, so the parts need not add up to the whole:
    // three times 333333 is 999999.
    EXPECT_EQ(ConvertCurrency(Cy(1000000), 3).m_cur.int64, 333333); // one instalment of three
    EXPECT_EQ(ConvertCurrency(Cy(20000), 3).m_cur.int64, 6667);
    EXPECT_EQ(ConvertCurrency(Cy(-20000), 3).m_cur.int64, -6667);
    EXPECT_EQ(ConvertCurrency(Cy(1000000), 0).GetStatus(), COleCurrency::invalid);

    COleCurrency null;
    // A null amount stays null, so that a missing value is not mistaken for a failed calculation.
    null.SetStatus(COleCurrency::null);
    EXPECT_EQ(MulCurrency(null, 2).GetStatus(), COleCurrency::null);
}

TEST(Dates, FormatAndParseAroundTheEpoch)
{
    EXPECT_EQ(S(FormatDate(0.0)), "30/12/1899");
    // The whole part -1 is the day before 30/12/1899 and .25 is 6 in the morning of that day.
    // Rounding down to -2 would show the 28th.
    EXPECT_EQ(S(FormatDate(-1.25)), "29/12/1899"); // before the epoch the fraction is the time
    EXPECT_EQ(S(FormatDate(1.75)), "31/12/1899");
    EXPECT_EQ(S(FormatDate(COleDateTime(2024, 2, 29, 18, 30, 0))), "29/02/2024");
    EXPECT_EQ(S(FormatDate(COleDateTime(100, 1, 1, 0, 0, 0))), "01/01/0100");
    EXPECT_EQ(S(FormatDate(kMaxOleDate + 10)), "");
    EXPECT_EQ(S(FormatDate(DBDateToOleDate(DBDATE{2023, 2, 30}))), ""); // not a date: nothing shown

    DATE d = 0;
    ASSERT_TRUE(ParseDate("29/02/2024", d));
    EXPECT_EQ(S(FormatDate(d)), "29/02/2024");
    ASSERT_TRUE(ParseDate(" 1-3-1899 ", d));
    EXPECT_EQ(S(FormatDate(d)), "01/03/1899");
    EXPECT_LT(d, 0.0);
    ASSERT_TRUE(ParseDate("5.6.75", d));
    EXPECT_EQ(S(FormatDate(d)), "05/06/1975");
    // The whole text must be a date: a missing year, a trailing letter or a three-digit day is
    // refused.
    for (const char* bad : {"", "30/02/2024", "1/13/2024", "12/2024", "1/1/2024x", "aa/bb/cccc", "001/1/2024"})
        EXPECT_FALSE(ParseDate(bad, d)) << bad;
}

// The result is the latest year with those two digits that lies at most 20 years ahead. In 2025
// the limit is 2045, so 45 gives 2045 and 46 gives 1946; in 2095 it is 2115, so 15 gives 2115 and
// 16 gives 2016.
TEST(Dates, TwoDigitYearsFollowTheCurrentYear)
{
    EXPECT_EQ(ExpandTwoDigitYear(45, 2025), 2045);
    EXPECT_EQ(ExpandTwoDigitYear(46, 2025), 1946);
    EXPECT_EQ(ExpandTwoDigitYear(0, 2025), 2000);
    EXPECT_EQ(ExpandTwoDigitYear(99, 2025), 1999);
    EXPECT_EQ(ExpandTwoDigitYear(10, 2095), 2110);
    EXPECT_EQ(ExpandTwoDigitYear(15, 2095), 2115);
    EXPECT_EQ(ExpandTwoDigitYear(16, 2095), 2016);
}

TEST(Dates, DatabaseDatesBothWays)
{
    const COleDateTime d = DBDateToOleDate(DBDATE{2023, 11, 5});
    ASSERT_TRUE(d.IsValid());
    EXPECT_EQ(S(FormatDate(d)), "05/11/2023");
    EXPECT_EQ(DBDateToOleDate(DBDATE{2023, 2, 29}).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(DBDateToOleDate(DBDATE{0, 0, 0}).GetStatus(), COleDateTime::invalid);

    const COleDateTime t = TimeStampToOleDate(DBTIMESTAMP{1899, 12, 29, 6, 0, 0, 0});
    ASSERT_TRUE(t.IsValid());
    EXPECT_DOUBLE_EQ(t.m_dt, -1.25);
    // Hour 24 is refused, not carried over to the next day.
    EXPECT_EQ(TimeStampToOleDate(DBTIMESTAMP{2024, 1, 1, 24, 0, 0, 0}).GetStatus(), COleDateTime::invalid);

    DBTIMESTAMP ts{};
    // The way back must also read the fraction of a negative date forwards, giving the 29th at 6.
    ASSERT_TRUE(OleDateToTimeStamp(t, ts));
    EXPECT_EQ(ts.year, 1899);
    EXPECT_EQ(ts.day, 29);
    EXPECT_EQ(ts.hour, 6);
    DBDATE dd{};
    ASSERT_TRUE(OleDateToDBDate(d, dd));
    EXPECT_EQ(dd.year, 2023);
    EXPECT_EQ(dd.month, 11);
    EXPECT_EQ(dd.day, 5);

    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    // Recognisable values show that a failed conversion leaves the target's year as it was.
    DBDATE untouched{1, 2, 3};
    EXPECT_FALSE(OleDateToDBDate(bad, untouched));
    EXPECT_EQ(untouched.year, 1);
}

// The machine's locale must never show through: the same texts under C and Italian.
TEST(Formatting, IndependentOfTheProcessLocale)
{
    auto outputs = [] {
        std::vector<std::string> out;
        for (double v : {0.0, -1234567.891, 0.225, 1e15})
            out.push_back(S(FormatNumber(v, 0)) + "|" + S(FormatNumber(v, 1)));
        out.push_back(S(FormatInteger(-1234567)));
        out.push_back(S(FormatCurrency(Cy(-123456789), L"€")));
        out.push_back(S(FormatDate(45000.5)));
        // Num is used because std::to_string of a double may follow the locale's decimal separator
        // and would spoil the comparison.
        out.push_back(Num(ParseNumber("1.234,5", 0, 1)));
        out.push_back(Num(ParseNumber("1.5", 0, 1)));
        out.push_back(std::to_string(ParseCurrency(L"€ 1.234,56", 1).m_cur.int64));
        return out;
    };
    const char* italian = std::setlocale(LC_ALL, "it_IT.UTF-8");
    if (!italian)
        GTEST_SKIP() << "it_IT.UTF-8 is not installed (scripts/setup.sh generates it)";
    const auto underItalian = outputs();
    // Going back to "C" before the checks also keeps the Italian locale from reaching later tests.
    std::setlocale(LC_ALL, "C");
    const auto underC = outputs();
    EXPECT_EQ(underItalian, underC);
    // Two equal lists could still be wrong in the same way, so one text is fixed here: the second
    // value, plain and as a percentage.
    EXPECT_EQ(underC[1], "-1.234.567,891|-123.456.789,10%");
}
