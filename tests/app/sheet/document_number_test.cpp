// The document number proposed for a new intervention, from the year's numbers.
#include "interventions/DocumentNumber.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<const char*> year;
    const char* next;
};

TEST(DocumentNumber, NextOfTheYear)
{
    // Numbers of 2025: none of them begins with that year.
    const std::string fifty(48, 'x');
    const Case cases[] = {
        {{}, "1"},                                 // a year without interventions
        {{"7/B", "6/B"}, "8/B"},                   // number at the start
        {{"senza numero", "15"}, "16"},            // a text without digits is skipped
        {{"12/A12"}, "13/A12"},                    // only the run the number was read from
        {{"1/2021"}, "2/2021"},                    // the year stays
        {{"12/2012"}, "13/2012"},                  // also where it holds the number's digits
        {{"2026/15"}, "2027/15"},                  // the number at the start (another year's digits)
        {{"007/B"}, "008/B"},                      // leading zeros: the width is kept
        {{"0099/24"}, "0100/24"},                  // a carry within the width
        {{"99/24"}, "100/24"},                     // a carry beyond the width widens the run
        {{"A/2026-9"}, "A/2026-10"},               // at the end only
        {{"RC12-12"}, "RC12-13"},                  // the end's run, the same digits earlier stay
        {{"F-007-X"}, "F-008-X"},                  // the first run, in the middle only
        {{"F-7-X-7"}, "F-7-X-8"},                  // several runs: the end's
        {{"7/B", "07/B"}, "8/B"},                  // equal numbers: the first value is the template
        {{"5% sconto"}, "6% sconto"},              // a percent sign stays as it is
        {{"%s/%d 3"}, "%s/%d 4"},                  // the template is never a format
        {{"", "nessuno"}, "1"},                    // empty and digitless values only
        {{"9/B", "10/B", "2/B"}, "11/B"},          // the highest, not the last
        {{"99999999999999999999/Z"}, "100000000000000000000/Z"}, // beyond 64 bits
        {{"0/A"}, "1"},                            // a zero is no number above the start
    };
    for (const Case& c : cases) {
        std::vector<wxString> values;
        for (const char* v : c.year)
            values.emplace_back(v);
        EXPECT_EQ(docnum::NextDocumentNumber(values, 2025), c.next) << (c.year.empty() ? "(none)" : c.year[0]);
    }
}

// Numbers written year first: the year at the start is not the number, the run after it is.
TEST(DocumentNumber, NextOfTheYearWrittenYearFirst)
{
    const Case cases[] = {
        {{"2026/15", "2026/16"}, "2026/17"},       // not 2027/15
        {{"2026/16", "2026/15"}, "2026/17"},       // the highest, not the first
        {{"2026/9", "2026/10"}, "2026/11"},        // compared as numbers
        {{"2026-0009"}, "2026-0010"},              // the width of the run is kept
        {{"2026/9/B"}, "2026/10/B"},               // only the run after the year
        {{"2026A7"}, "2026A8"},                    // whatever stands between
        {{"2026/15", "7/B"}, "2026/16"},           // mixed with plain numbers: the highest number
        {{"2026/3", "7/B"}, "8/B"},
        {{"2026"}, "2027"},                        // the year alone is a number
        {{"2026/"}, "2027/"},
        {{"2025/15"}, "2026/15"},                  // another year's digits are the number
        {{"20261/5"}, "20262/5"},                  // five digits are no year
        {{"02026/5"}, "02027/5"},
        {{"A/2026/5"}, "A/2026/6"},                // not at the start: the end's run as always
    };
    for (const Case& c : cases) {
        std::vector<wxString> values;
        for (const char* v : c.year)
            values.emplace_back(v);
        EXPECT_EQ(docnum::NextDocumentNumber(values, 2026), c.next) << c.year[0];
    }
    EXPECT_EQ(docnum::NumberOf("2026/15", 2026), "15");
    EXPECT_EQ(docnum::NumberOf("2026/15"), "2026");
    // At the column's limit the bare number, as for any other number.
    const wxString full = "2026/" + wxString('x', 43) + "99";
    ASSERT_EQ(full.length(), 50u);
    EXPECT_EQ(docnum::NextDocumentNumber({full}, 2026), "100");
}

TEST(DocumentNumber, ANumberThatGainsADigitAtTheLimitBecomesTheBareNumber)
{
    // 50 characters: 47 letters, "/", then 99.
    const wxString full = wxString('x', 47) + "/99";
    ASSERT_EQ(full.length(), 50u);
    EXPECT_EQ(docnum::NextDocumentNumber({full}), "100");
    // 49 characters still fit with the extra digit.
    const wxString fits = wxString('x', 46) + "/99";
    EXPECT_EQ(docnum::NextDocumentNumber({fits}), wxString('x', 46) + "/100");
}

TEST(DocumentNumber, NumberOfTakesStartThenEndThenFirstRun)
{
    EXPECT_EQ(docnum::NumberOf("12/A3"), "12");
    EXPECT_EQ(docnum::NumberOf("A3/7"), "7");
    EXPECT_EQ(docnum::NumberOf("A3/B4/C"), "3");
    EXPECT_EQ(docnum::NumberOf("ABC"), "");
    EXPECT_EQ(docnum::NumberOf("007"), "007");
}

} // namespace
