/*
 * Checks the text form of a column filter in both directions: reading a wording such as "MINORE di
 * #12#" into an operator and up to two values, and writing those back as text. Parsing tests build
 * their input from literal wordings and pass it through one small wrapper that gathers the
 * results. A round-trip test then joins writer and reader. The last test looks for impossible
 * calendar days directly in raw text, without going through the parser. The tests share only
 * constants and helper functions, so they can run in any order.
 */
#include "utl/Filter.h"
#include "utl/Format.h"

#include <gtest/gtest.h>

namespace {

// UTF-8 std::string lets the test framework compare against plain literals and print readable text
// when a check fails.
std::string S(const wxString& s)
{
    return s.utf8_string();
}

// Gathers the return value and the three output arguments of one parse, so that a test can check
// them together.
struct Parsed {
    bool ok = false;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
};

Parsed Parse(const wxString& text, int type)
{
    Parsed p;
    p.op = FILTER_LESS; // callers set 0 first; a failure must overwrite it
    p.ok = ParseFilterText(text, type, p.op, p.first, p.second);
    return p;
}

// The six wordings with the values the header puts between the marks.
wxString Written(FILTER_OP op, const wxString& v1, const wxString& v2 = wxString())
{
    // The wordings are spelled out here instead of calling FormatFilterText, so a mistake shared
    // by writer and reader cannot hide in the parsing tests. v2 is used for FILTER_BETWEEN alone;
    // the other operators ignore it.
    switch (op) {
    case FILTER_LESS: return "MINORE di #" + v1 + "#";
    case FILTER_LESS_EQUAL: return "MINORE o UGUALE a #" + v1 + "#";
    case FILTER_EQUAL: return "UGUALE a #" + v1 + "#";
    case FILTER_GREATER: return "MAGGIORE di #" + v1 + "#";
    case FILTER_GREATER_EQUAL: return "MAGGIORE o UGUALE a #" + v1 + "#";
    case FILTER_BETWEEN: return "COMPRESO tra #" + v1 + "# e #" + v2 + "#";
    default: return wxString();
    }
}

// FILTER_UNRECOGNISED is left out because it has no wording. A new operator needs an entry here
// and a case in Written; without the case, Written gives an empty text and the parse is expected
// to succeed on it.
const FILTER_OP kAllOps[] = {FILTER_LESS, FILTER_LESS_EQUAL, FILTER_EQUAL,
                             FILTER_GREATER, FILTER_GREATER_EQUAL, FILTER_BETWEEN};

} // namespace

TEST(ParseFilterText, EveryFormForIntegers)
{
    for (FILTER_OP op : kAllOps) {
        // Both numbers are passed for each operator, but 1234567 reaches the text only for a
        // range. That is why the second value must otherwise stay empty with lVal at 0.
        const Parsed p = Parse(Written(op, wxString::Format("%d", -5), wxString::Format("%d", 1234567)), FILTER_INTEGER);
        ASSERT_TRUE(p.ok) << op;
        EXPECT_EQ(p.op, op);
        EXPECT_FALSE(p.first.IsEmpty());
        EXPECT_EQ(p.first.lVal, -5);
        EXPECT_EQ(p.second.IsEmpty(), op != FILTER_BETWEEN);
        EXPECT_EQ(p.second.lVal, op == FILTER_BETWEEN ? 1234567 : 0);
    }
}

TEST(ParseFilterText, EveryFormForRealsAndAmounts)
{
    for (FILTER_OP op : kAllOps) {
        Parsed p = Parse(Written(op, FormatNumber(-1234.5, 0), FormatNumber(0.25, 0)), FILTER_REAL);
        ASSERT_TRUE(p.ok) << op;
        EXPECT_EQ(p.op, op);
        EXPECT_DOUBLE_EQ(p.first.dblVal, -1234.5);
        if (op == FILTER_BETWEEN) {
            EXPECT_DOUBLE_EQ(p.second.dblVal, 0.25);
        }

        // Scaled amounts count ten-thousandths: 12345000 is 1234.50 and -100 is -0.01. As a range
        // this runs from the larger to the smaller amount, and the reader must keep the ends in
        // the order written, neither swapping nor refusing them.
        p = Parse(Written(op, FormatCurrency(COleCurrency::FromScaled(12345000), ""),
                          FormatCurrency(COleCurrency::FromScaled(-100), "")),
                  FILTER_CURRENCY);
        ASSERT_TRUE(p.ok) << op;
        EXPECT_EQ(p.op, op);
        EXPECT_EQ(p.first.cyVal.m_cur.int64, 12345000);
        EXPECT_EQ(p.second.IsEmpty(), op != FILTER_BETWEEN);
        if (op == FILTER_BETWEEN) {
            EXPECT_EQ(p.second.cyVal.m_cur.int64, -100);
        }
    }
}

TEST(ParseFilterText, EveryFormForDates)
{
    DATE from = 0, to = 0;
    OleDateFromParts(2024, 2, 1, 0, 0, 0, from);
    OleDateFromParts(1975, 12, 31, 0, 0, 0, to);
    for (FILTER_OP op : kAllOps) {
        // Two-digit years must land in different centuries: 24 is read as 2024 and 75 as 1975.
        // This range too is written with its later date first.
        const Parsed p = Parse(Written(op, "01/02/24", "31/12/75"), FILTER_DATE);
        ASSERT_TRUE(p.ok) << op;
        EXPECT_EQ(p.op, op);
        EXPECT_DOUBLE_EQ(p.first.date, from);
        if (op == FILTER_BETWEEN) {
            EXPECT_DOUBLE_EQ(p.second.date, to);
        }
    }
    // A four-digit year reads too, also before the OLE epoch.
    DATE old = 0;
    // OLE dates count days from 30 December 1899, so this one is a negative number.
    OleDateFromParts(1850, 3, 1, 0, 0, 0, old);
    const Parsed p = Parse("UGUALE a #01/03/1850#", FILTER_DATE);
    ASSERT_TRUE(p.ok);
    EXPECT_DOUBLE_EQ(p.first.date, old);
}

TEST(ParseFilterText, EveryFormForDurations)
{
    // 2 h 30 min as "%H.%M.%S"; 1 day 2 h 30 min as "%dg %2d.%2d.%2d" (blank-padded).
    const double short_ = (2 * 3600 + 30 * 60) / 86400.0;
    // In days, 2 h 30 min is 9000 / 86400, about 0.104, and this one about 1.104. Reaching a whole
    // day is what switches the writer to the form with "g".
    const double long_ = 1 + short_;
    EXPECT_EQ(S(FormatFilterDuration(short_)), "02.30.00");
    EXPECT_EQ(S(FormatFilterDuration(long_)), "1g  2.30. 0");
    for (FILTER_OP op : kAllOps) {
        const Parsed p = Parse(Written(op, "02.30.00", "1g  2.30. 0"), FILTER_DURATION);
        ASSERT_TRUE(p.ok) << op;
        EXPECT_EQ(p.op, op);
        // The fraction of a day is rebuilt from hours, minutes and seconds, so exact equality is
        // not asked for; 1e-9 of a day is under a tenth of a millisecond.
        EXPECT_NEAR(p.first.dblVal, short_, 1e-9);
        if (op == FILTER_BETWEEN) {
            EXPECT_NEAR(p.second.dblVal, long_, 1e-9);
        }
    }
    // An invalid duration is written as nothing: the value comes back empty.
    const Parsed p = Parse("MINORE di ##", FILTER_DURATION);
    // Empty marks count as a successful parse with an empty value, unlike malformed text, which
    // fails and resets the operator.
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.first.IsEmpty());
    EXPECT_EQ(p.first.dblVal, 0.0);
}

TEST(ParseFilterText, TextColumns)
{
    const Parsed p = Parse("COMPRESO tra #Bianchi# e #Rossi#", FILTER_TEXT);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.op, FILTER_BETWEEN);
    EXPECT_EQ(S(p.first.strVal), "Bianchi");
    EXPECT_EQ(S(p.second.strVal), "Rossi");
}

TEST(ParseFilterText, WrittenTextsReadBack)
{
    struct Case {
        int type;
        FilterValue v1, v2;
    };
    FilterValue i1, i2, r1, c1, d1, t1;
    // The value members are assigned directly below, which does not touch this flag, so it is
    // cleared by hand to mark the values as present.
    i1.empty = i2.empty = r1.empty = c1.empty = d1.empty = t1.empty = false;
    i1.lVal = 5;
    i2.lVal = 9;
    r1.dblVal = 1234567.891;
    c1.cyVal = COleCurrency::FromScaled(-9876543210LL);
    OleDateFromParts(2031, 7, 4, 0, 0, 0, d1.date);
    // Three and a half days, so the round trip covers the duration form with a day count.
    t1.dblVal = 3.5;
    const Case cases[] = {{FILTER_INTEGER, i1, i2}, {FILTER_REAL, r1, r1}, {FILTER_CURRENCY, c1, c1},
                          {FILTER_DATE, d1, d1},     {FILTER_DURATION, t1, t1}};
    for (const Case& c : cases) {
        for (FILTER_OP op : kAllOps) {
            const wxString text = FormatFilterText(op, c.type, c.v1, c.v2);
            const Parsed p = Parse(text, c.type);
            ASSERT_TRUE(p.ok) << S(text);
            EXPECT_EQ(p.op, op);
            // Texts are compared, not values, because writing may round. The amount -987654.3210
            // is written as "-987.654,32" and reads back as -987654.32, which must give the same
            // text again.
            EXPECT_EQ(S(FormatFilterText(p.op, c.type, p.first, p.second)), S(text));
        }
    }
    // A round trip would also pass if writer and reader agreed on a wrong wording, so a few exact
    // texts are fixed here.
    EXPECT_EQ(S(FormatFilterText(FILTER_BETWEEN, FILTER_INTEGER, i1, i2)), "COMPRESO tra #5# e #9#");
    EXPECT_EQ(S(FormatFilterText(FILTER_GREATER, FILTER_DATE, d1, d1)), "MAGGIORE di #04/07/31#");
    EXPECT_EQ(S(FormatFilterText(FILTER_LESS_EQUAL, FILTER_CURRENCY, c1, c1)), "MINORE o UGUALE a #-987.654,32#");
}

TEST(ParseFilterText, MalformedTextIsUnrecognisedNeverACrash)
{
    // Rows fail at different stages: the wording, the marks, the conversion of the value, or the
    // column type. The large amount has a valid format but overflows: about 1e16 times 10,000 is
    // 1e20, beyond the 9.2e18 a signed 64-bit integer holds.
    struct Case {
        const char* text;
        int type;
    } cases[] = {
        {"", FILTER_INTEGER},
        {"12", FILTER_INTEGER},                       // what a user types in the filter field
        {"MINORE di 12", FILTER_INTEGER},             // no marks
        {"MINORE di #12", FILTER_INTEGER},            // unclosed
        {"MINORE #12#", FILTER_INTEGER},              // wording cut short
        {"PIU' di #12#", FILTER_INTEGER},             // another wording
        {"MINORE di #12# e #15#", FILTER_INTEGER},    // a second value for a single comparison
        {"COMPRESO tra #12#", FILTER_INTEGER},        // a range without its end
        {"COMPRESO tra #12# o #15#", FILTER_INTEGER}, // wrong joining word
        {"UGUALE a #12# altro", FILTER_INTEGER},      // text after the value
        {"UGUALE a #abc#", FILTER_INTEGER},
        {"UGUALE a #1,5#", FILTER_INTEGER},
        {"UGUALE a #99999999999#", FILTER_INTEGER},   // beyond 32 bits
        {"UGUALE a #12abc#", FILTER_REAL},
        {"UGUALE a #€ 12#", FILTER_CURRENCY},
        {"UGUALE a #9.999.999.999.999.999,00#", FILTER_CURRENCY},
        {"UGUALE a #31/02/24#", FILTER_DATE},
        {"UGUALE a #2024-13-01#", FILTER_DATE},
        {"UGUALE a #25.61.00#", FILTER_DURATION},
        {"UGUALE a #1g#", FILTER_DURATION},
        {"UGUALE a #12#", 6},                         // unknown type
        {"UGUALE a #12#", -1},
        {"##########", FILTER_INTEGER},
    };
    for (const Case& c : cases) {
        // One row holds a euro sign, so the bytes are decoded explicitly as UTF-8 and do not
        // depend on the locale.
        const Parsed p = Parse(wxString::FromUTF8(c.text), c.type);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.op, FILTER_UNRECOGNISED) << c.text;
        // Nothing half read may remain: in "MINORE di #12# e #15#" the 12 is readable by itself,
        // yet both values must come back empty.
        EXPECT_TRUE(p.first.IsEmpty());
        EXPECT_TRUE(p.second.IsEmpty());
    }
}

TEST(ParseFilterText, ToleratesCaseAndBlanks)
{
    // Blanks are allowed around the words, between them and inside the marks, and "TRA" and "E"
    // match in either case.
    const Parsed p = Parse("  compreso   TRA  # 5 #  E  #9#  ", FILTER_INTEGER);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.op, FILTER_BETWEEN);
    EXPECT_EQ(p.first.lVal, 5);
    EXPECT_EQ(p.second.lVal, 9);
    // A zero written by the pop-up is a real zero, not a missing value.
    const Parsed z = Parse("MINORE di #0#", FILTER_INTEGER);
    ASSERT_TRUE(z.ok);
    EXPECT_FALSE(z.first.IsEmpty());
}

TEST(FormatFilterText, KeepsWithinTheHeaderField)
{
    FilterValue t;
    t.empty = false;
    t.strVal = wxString('x', 300);
    // The wording and marks add 11 characters to the 300 of the value, 311 in all, so the result
    // has to be cut to exactly the limit.
    EXPECT_EQ(FormatFilterText(FILTER_EQUAL, FILTER_TEXT, t, t).length(), kMaxFilterText);
    EXPECT_EQ(S(FormatFilterText(FILTER_UNRECOGNISED, FILTER_INTEGER, t, t)), "");
    // A negative duration is invalid and gives no text, which is how empty marks can arise in a
    // filter.
    EXPECT_EQ(S(FormatFilterDuration(-1)), "");
}

TEST(FindImpossibleFilterDate, NamesTheFirstDayTheCalendarDoesNotHave)
{
    // The function gets no column type, so dates have to be told from amounts and other numbers by
    // their shape alone. The rows expecting "" guard against false alarms as much as the others
    // guard against missed days.
    const struct {
        const char* text;
        const char* day; // "" when every date written is a real day
    } cases[] = {
        {"UGUALE a #31/02/2026#", "31/02/2026"},
        {"MAGGIORE di #30/02/26#", "30/02/26"},
        {"MINORE di #29/02/2025#", "29/02/2025"},            // not a leap year
        {"MINORE o UGUALE a #31/04/2026#", "31/04/2026"},
        {"UGUALE a #32/01/2026#", "32/01/2026"},
        {"UGUALE a #15/13/2026#", "15/13/2026"},
        {"UGUALE a #00/01/2026#", "00/01/2026"},
        {">31/02/2026", "31/02/2026"},                        // typed, not one of the forms
        {"COMPRESO tra #01/02/2026# e #31/02/2026#", "31/02/2026"}, // one end impossible
        {"COMPRESO tra #30/02/2026# e #31/02/2026#", "30/02/2026"}, // the first one named
        {"COMPRESO tra #31.02.2026# e #01-03-2026#", "31.02.2026"}, // the other separators
        {"UGUALE a #29/02/2024#", ""},                        // a leap year
        {"COMPRESO tra #01/02/2026# e #28/02/2026#", ""},
        {"MAGGIORE di #5/3/2026#", ""},                       // one-digit day and month
        {"UGUALE a #05.03.2026#", ""},
        {"UGUALE a #2026-02-31#", ""},                        // year first: not a date the filters write
        {"UGUALE a #1.234,50#", ""},                          // an amount
        {"MAGGIORE di #12#", ""},
        {"UGUALE a #31/02/2026/1#", ""},                      // a longer run is not a date
        {"", ""},
    };
    // The day comes back exactly as written, with its own separators and year digits: "30/02/26"
    // is not widened to 2026.
    for (const auto& c : cases)
        EXPECT_EQ(S(FindImpossibleFilterDate(c.text)), c.day) << c.text;
}
