// The account card's plain rules: the next code built from the greatest sibling code, and the
// complete code that follows the typed code.
#include "accounting/ContiDialog.h"
#include "tables/CausaleModel.h"

#include <gtest/gtest.h>

namespace {

TEST(ContoCode, TheNextCodeKeepsTheModelsShapeAndGrowsIntoALeadingZero)
{
    struct Case {
        const char* model;
        long count;
        const char* proposal;
    };
    const Case cases[] = {
        {"09", 9, "10"},      {"004", 4, "005"},   {"009", 9, "010"},   {"0099", 99, "0100"},
        {"A07B", 7, "A08B"},  {"01", 1, "02"},     {"1", 1, "2"},       {"9", 9, "10"},
        {"0009", 9, "0010"},  {"019", 19, "020"},  {"99", 99, "100"},   {"000", 0, "000"},
        {"0", 3, "0"},        {"12A3", 12, "13A3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildCausaleCode(c.model, c.count + 1), c.proposal) << c.model << " " << c.count;
}

TEST(ContoCode, TheCompleteCodeFollowsTheCode)
{
    struct Case {
        const char* shown;
        const char* codice;
        const char* complete;
    };
    const Case cases[] = {
        {"1000.01.", "003", "1000.01.003"},
        {"1000.01.003", "004", "1000.01.004"},
        {"1000.01.003", "", "1000.01."},
        {"", "1000", "1000"},
        {"1000", "2000", "2000"}, // a top-level account's own code has no "."
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteCode(c.shown, c.codice), c.complete) << c.shown << " " << c.codice;
    EXPECT_EQ(PackContoTipo(CONTO_ASSOCIA_CLIENTI, CONTO_PATRIMONIALE_PASSIVO), 0x10002L);
}

} // namespace
