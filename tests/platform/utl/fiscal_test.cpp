#include "utl/FiscalCode.h"

#include <gtest/gtest.h>

namespace {

std::string S(const wxString& s)
{
    return s.utf8_string();
}

} // namespace

TEST(FiscalCode, SurnameAndNameGroups)
{
    struct Case {
        const char* text;
        bool surname;
        const char* group;
    } cases[] = {
        {"Rossi", true, "RSS"},
        {"Mario", false, "MRA"},
        {"Gianfranco", false, "GFR"},   // four or more consonants: 1st, 3rd, 4th
        {"Gianfranco", true, "GNF"},    // a surname takes the first three
        {"Maria", false, "MRA"},
        {"Fo", true, "FOX"},            // short: padded with X
        {"Bo", false, "BOX"},
        {"Ai", false, "AIX"},
        {"O", true, "OXX"},
        {"", true, "XXX"},
        {"D'Amico", true, "DMC"},       // apostrophe skipped
        {"De Luca", true, "DLC"},
        {"Niccolò", false, "NCL"},      // accented vowel counts as O; 3 consonants
        {"Niccolò", true, "NCC"},
        {"Zoè", true, "ZOE"},
        {"Çelik", true, "CLK"},
        {"Yuri", false, "YRU"},         // Y is a consonant
        {"mario", false, "MRA"},        // lower case
        {"Anna Maria", false, "NMR"},   // a double name: 1st, 3rd, 4th consonant of NNMR
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(GetCodFiscNome(wxString::FromUTF8(c.text), c.surname)), c.group) << c.text;
}

TEST(FiscalCode, DateGroupForMenAndWomen)
{
    struct Case {
        int y, m, d;
        bool male;
        const char* group;
    } cases[] = {
        {1985, 12, 10, true, "85T10"},
        {1985, 12, 10, false, "85T50"},
        {2001, 1, 1, true, "01A01"},
        {2001, 1, 1, false, "01A41"},
        {1999, 6, 30, false, "99H70"},
        {1950, 4, 9, true, "50D09"},
    };
    const char kMonths[] = "ABCDEHLMPRST";
    for (const Case& c : cases)
        EXPECT_EQ(S(GetCodFiscData(COleDateTime(c.y, c.m, c.d, 0, 0, 0), c.male)), c.group);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(S(GetCodFiscData(COleDateTime(1990, m, 15, 0, 0, 0), true)).at(2), kMonths[m - 1]) << m;
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(S(GetCodFiscData(invalid, true)), "");
}

TEST(FiscalCode, CheckCharacter)
{
    struct Case {
        const char* first15;
        const char* check;
    } cases[] = {
        {"RSSMRA85T10A562", "S"},
        {"rssmra85t10a562", "S"}, // lower case reads as upper case
        {"RSSMRA85T10A562S", "S"}, // the whole code: the first 15 count
        {"BNCGNN80A01H501", "T"},
        {"RSSMRA85T10A5NR", "C"}, // homocode: letters in place of digits
        {"MRORSS00A00A000", "U"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(GetCodFiscCheck(c.first15)), c.check) << c.first15;
    for (const char* bad : {"", "RSSMRA85T10A56", "RSSMRA85T10A56-", "RSSMRA 5T10A562"})
        EXPECT_EQ(S(GetCodFiscCheck(bad)), "") << bad;
}

TEST(FiscalCode, WholeCodeFromItsParts)
{
    // What a caller builds: surname, name, date and sex, town, then the check character.
    wxString code = GetCodFiscNome("Rossi", true) + GetCodFiscNome("Mario", false) +
                    GetCodFiscData(COleDateTime(1985, 12, 10, 0, 0, 0), true) + "A562";
    code += GetCodFiscCheck(code);
    EXPECT_EQ(S(code), "RSSMRA85T10A562S");
}

TEST(PartitaIva, CheckDigit)
{
    struct Case {
        const char* first10;
        const char* check;
    } cases[] = {
        {"0000000000", "0"},
        {"1234567890", "3"},
        {"0123456789", "7"},
        {"12345678903", "3"}, // the whole number: the first 10 count
        {"0743147096", "7"},
        {"9999999999", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(GetPartIvaCheck(c.first10)), c.check) << c.first10;
    for (const char* bad : {"", "123456789", "12345A7890", " 123456789"})
        EXPECT_EQ(S(GetPartIvaCheck(bad)), "") << bad;
}
