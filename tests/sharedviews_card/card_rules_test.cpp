// The plain rules of the card's first page: the code proposal, the birth data a fiscal code
// holds, the contact boxes' rules and the addresses handed to the desktop.
#include "registers/CodeProposal.h"
#include "registers/ContactLists.h"
#include "utl/FiscalCode.h"
#include "utl/Link.h"

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/ctrlsub.h>

namespace {

TEST(CodeProposal, NextCodeFromTheHighestAndTheCount)
{
    struct Case {
        const char* typed;
        const char* found;
        long count;
        const char* proposal;
    };
    const Case cases[] = {
        {"C", "C0009", 9, "C0010"},     // the tail replaced by count + 1
        {"C", "C0001", 1, "C0002"},
        {"C00", "C0099", 99, "C0100"},
        {"CL", "CL12", 120, "C121"},    // a number as long as the tail eats into the prefix
        {"A", "A9", 9, "A910"},         // a code not longer than the number gets it after
        {"A", "AB", 120, "AB121"},      // a code shorter than the number gets it after
        {"C0009", "C0009", 1, ""},      // typed not shorter than the code found
        {"C", "", 3, ""},               // nothing found
        {"C", "C0009", 0, ""},          // no count
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeCode(c.typed, c.found, c.count), c.proposal) << c.typed << " " << c.found;
}

TEST(CodeProposal, SupplierRuleKeepsTheDigitsOfTheCodeFound)
{
    struct Case {
        const char* found;
        long count;
        const char* proposal;
    };
    const Case cases[] = {
        {"F0009", 9, "F0010"},      // the number gains a digit in a zero's place
        {"F0009X", 9, "F0010X"},    // a letter suffix stays
        {"F0012", 12, "F0013"},
        {"F12", 12, "F13"},         // a short code
        {"AUT009", 9, "AUT010"},
        {"F0099", 99, "F0100"},     // 100: two zeros give way to one more digit
        {"F0019", 19, "F0020"},     // 20 is no longer than 19: nothing gives way
        {"F9", 9, "F10"},           // no zero to give way
        {"F09A12", 9, "F10A12"},    // only the first run of digits is replaced
        {"F0999", 999, "F01000"},   // from 1,000 on: plain digits, no '.'
        {"F00009999", 9999, "F00010000"}, // the zeros counted against "1000", not a grouped "1.000"
        {"F000", 5, "F000"},        // no digit from 1 to 9: unchanged
        {"SENZA", 3, "SENZA"},
        {"F0009", 0, ""},           // no count
        {"", 4, ""},                // nothing found
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeSupplierCode(c.found, c.count), c.proposal) << c.found << " " << c.count;
}

TEST(CodeProposal, OnlyCodesNotStartingWithADigitFromOneToNine)
{
    for (const char* typed : {"C", "0", "-", "*", "c"})
        EXPECT_TRUE(CodeGetsProposal(typed)) << typed;
    for (const char* typed : {"", "1", "5A", "9"})
        EXPECT_FALSE(CodeGetsProposal(typed)) << typed;
    // The first character is taken on its low 7 bits: U+00B1 ('1' + 0x80) reads as "1".
    EXPECT_FALSE(CodeGetsProposal(wxString(wxUniChar(0xB1))));
}

TEST(FiscalCodeBirth, DateAndSexFromCharactersSevenToEleven)
{
    struct Case {
        const char* code;
        int now;
        bool ok;
        int year, month, day;
        bool male;
    };
    const Case cases[] = {
        {"RSSMRA85T45", 2026, true, 1985, 12, 5, false}, // a woman: the day less 40
        {"RSSMRA02A10", 2026, true, 2002, 1, 10, true},
        {"RSSMRA25a01", 2026, true, 2025, 1, 1, true},   // month letter in either case
        {"RSSMRA30A01", 2026, true, 1930, 1, 1, true},   // 2030 lies after the current year
        {"RSSMRA26E71", 2026, true, 2026, 5, 31, false},
        {"RSSMRA30A01", 2030, true, 2030, 1, 1, true},   // "now" settable
        {"RSSMRA85F10", 2026, false, 0, 0, 0, false},    // F is no month letter
        {"RSSMRA85B30", 2026, false, 0, 0, 0, false},    // 30 February
        {"RSSMRA85A00", 2026, false, 0, 0, 0, false},
        {"RSSMRA8XA10", 2026, false, 0, 0, 0, false},
        {"RSSMRA85A1", 2026, false, 0, 0, 0, false},     // too short
    };
    for (const Case& c : cases) {
        COleDateTime date(2000, 6, 6, 0, 0, 0);
        bool male = false;
        ASSERT_EQ(ReadCodFiscData(c.code, c.now, date, male), c.ok) << c.code;
        if (!c.ok) {
            EXPECT_EQ(date.GetYear(), 2000) << "untouched " << c.code;
            continue;
        }
        EXPECT_EQ(date.GetYear(), c.year) << c.code;
        EXPECT_EQ(date.GetMonth(), c.month) << c.code;
        EXPECT_EQ(date.GetDay(), c.day) << c.code;
        EXPECT_EQ(male, c.male) << c.code;
    }
}

TEST(ContactRules, WhatJoinsTheListAndTheLimits)
{
    struct Case {
        int kind;
        const char* text;
        bool found;
        bool added;
    };
    const Case cases[] = {
        {CK_TELUFF, "0342 212121", false, true},
        {CK_TELUFF, "", false, false},
        {CK_TELUFF, "0342", true, false},       // found by the prefix search
        {CK_FAX, "x", false, true},
        {CK_EMAIL, "info@rossi.it", false, true},
        {CK_EMAIL, "info.rossi.it", false, false}, // no "@"
        {CK_WEB, "www.rossi.it", false, true},
        {CK_WEB, "rossi", false, false},        // no "."
        {CK_WEB, ".", false, false},            // one character
        {CK_WEB, "a.", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewContactValue(c.kind, c.text, c.found), c.added) << c.kind << " " << c.text;
    EXPECT_EQ(ContactLimit(CK_EMAIL), 40);
    for (int kind : {CK_TELUFF, CK_TELCEL, CK_FAX, CK_WEB})
        EXPECT_EQ(ContactLimit(kind), 100);
}

// A plain item container over an array, for the prefix search.
class Items : public wxItemContainerImmutable {
public:
    explicit Items(std::initializer_list<const char*> items)
    {
        for (const char* item : items)
            m_items.Add(item);
    }
    unsigned int GetCount() const override { return static_cast<unsigned>(m_items.size()); }
    wxString GetString(unsigned int n) const override { return m_items[n]; }
    void SetString(unsigned int n, const wxString& s) override { m_items[n] = s; }
    int GetSelection() const override { return wxNOT_FOUND; }
    void SetSelection(int) override {}

private:
    wxArrayString m_items;
};

TEST(ContactRules, PrefixSearchIgnoresCaseAndWrapsRound)
{
    const Items items{"0342 1", "Info@Rossi.it", "info@verdi.it", "www.rossi.it"};
    EXPECT_EQ(FindStringPrefix(items, "INFO@"), 1);
    EXPECT_EQ(FindStringPrefix(items, "info@"), 1);
    EXPECT_EQ(FindStringPrefix(items, "info@", 1), 2); // from the entry after the one given
    EXPECT_EQ(FindStringPrefix(items, "0342", 2), 0);  // round to the start
    EXPECT_EQ(FindStringPrefix(items, "0342 12"), -1); // longer than every entry
    EXPECT_EQ(FindStringPrefix(Items{}, "x"), -1);
}

TEST(CardLinks, MailIsOnePlainAddressAndWebNeverAnotherScheme)
{
    struct Case {
        const char* typed;
        const char* mail;
    };
    const Case mails[] = {
        {"mario.rossi@example.it", "mailto:mario.rossi@example.it"},
        {"  o'brien@example.it ", "mailto:o%27brien@example.it"},
        {"mailto://a@b.it", "mailto:a@b.it"},
        {"MAILTO:a@b.it", "mailto:a@b.it"},
        {"a@b.it?attach=/etc/passwd", "mailto:a@b.it"},
        {"a b@c.it", "mailto:a%20b@c.it"},
        {"", ""},
    };
    for (const Case& c : mails)
        EXPECT_EQ(MakeMailUrl(c.typed), c.mail) << c.typed;
    const Case webs[] = {
        {"www.rossi.it", "http://www.rossi.it"},
        {"http://www.rossi.it", "http://www.rossi.it"},
        {"HTTPS://Rossi.it/x", "HTTPS://Rossi.it/x"},
        {"file:///etc/passwd?http://x", "http://file:///etc/passwd?http://x"},
        {"www.x.it/?u=https://y", "http://www.x.it/?u=https://y"},
        {"", ""},
    };
    for (const Case& c : webs)
        EXPECT_EQ(MakeWebUrl(c.typed), c.mail) << c.typed;
}

} // namespace
