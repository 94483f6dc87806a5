// The cost-centre card's arithmetic headless: the whole-per-cent checks with their
// single-precision edges, the free share, the full code kept in step and the sort order.
#include "accounting/CentriShares.h"

#include <gtest/gtest.h>

namespace {

using centri::ShareCheck;

TEST(CentriShares, SharesAreCheckedInWholePerCentAsSinglePrecisionGivesThem)
{
    const struct {
        int hundredths;  // the new share, as the slider holds it
        float others;    // the other shares' sum
        ShareCheck result;
        int total;
    } cases[] = {
        {10000, 0.0f, ShareCheck::Ok, 100},     // the first account at 100 %
        {50, 0.0f, ShareCheck::TooSmall, 0},    // 0,50 %
        {100, 0.0f, ShareCheck::TooSmall, 0},   // exactly 1,00 % lies just below it
        {101, 0.0f, ShareCheck::Ok, 1},         // 1,01 %
        {5090, 0.5f, ShareCheck::Ok, 100},      // 100,90 % counts as 100
        {5100, 0.5f, ShareCheck::TooMuch, 101}, // 101 % does not
        {1500, 0.9f, ShareCheck::TooMuch, 105},
        {1000, 0.6f + 0.3f, ShareCheck::Ok, 100},
        {100 + 1, 0.99f, ShareCheck::Ok, 100},     // 100,01 %
        {10000, 0.01f, ShareCheck::TooMuch, 101},  // single precision would make this 100,99...
    };
    for (const auto& c : cases) {
        int total = -1;
        const float x = static_cast<float>(c.hundredths) / 10000.0f;
        EXPECT_EQ(centri::CheckShare(x, c.others, total), c.result) << c.hundredths << " + " << c.others;
        EXPECT_EQ(total, c.total) << c.hundredths << " + " << c.others;
    }
}

TEST(CentriShares, TheFreeShareIsWhatTheOtherEntriesLeaveInWholeHundredths)
{
    const std::vector<float> shares{0.6f, 0.3f};
    EXPECT_EQ(centri::FreeShare(shares, 0), 7000);
    EXPECT_EQ(centri::FreeShare(shares, 1), 4000);
    EXPECT_EQ(centri::FreeShare(shares, 2), 10000);
    // 29 % is held just below 0,29: still 2900 hundredths, not 2899.
    EXPECT_EQ(centri::ToHundredths(0.29f), 2900);
    EXPECT_EQ(centri::FreeShare({0.29f, 0.71f}, 0), 2900);
    EXPECT_FLOAT_EQ(centri::SumShares(shares, 0), 0.3f);
}

TEST(CentriShares, TheFullCodeTakesTheCodeAfterItsLastDot)
{
    const struct {
        const wchar_t* shown;
        const wchar_t* code;
        const wchar_t* full;
    } cases[] = {
        {L"01.02.0003", L"0004", L"01.02.0004"}, // an existing account
        {L"01.02.", L"0010", L"01.02.0010"},     // a new secondary account
        {L"", L"0005", L"0005"},                 // a new top-level account
        {L"0003", L"0007", L"0007"},             // an existing top-level account
        {L"01.", L"", L"01."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centri::FullCode(c.shown, c.code), c.full) << c.shown;
}

TEST(CentriShares, TheSortOrderIsStableByShareOrByTextWithoutCase)
{
    const std::vector<wxString> shares{L"30,00%", L"60,00%", L"30,00%", L"5,00%"};
    EXPECT_EQ(centri::SortOrder(shares, true, true), (std::vector<std::size_t>{3, 0, 2, 1}));
    EXPECT_EQ(centri::SortOrder(shares, true, false), (std::vector<std::size_t>{1, 0, 2, 3}));
    const std::vector<wxString> names{L"banca", L"Attivo", L"attivo", L"Cassa"};
    EXPECT_EQ(centri::SortOrder(names, false, true), (std::vector<std::size_t>{1, 2, 0, 3}));
    EXPECT_EQ(centri::SortOrder(names, false, false), (std::vector<std::size_t>{3, 0, 1, 2}));
    // "9,00%" after "10,00%" as text, before it as a share.
    EXPECT_EQ(centri::SortOrder({L"9,00%", L"10,00%"}, true, true), (std::vector<std::size_t>{0, 1}));
}

} // namespace
