// What the preference pages decide without a window: the connection string shown one pair a
// line with its password masked, the general page's checks, the menu page's flag mapping.
#include "prefs/PrefRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PrefConnLines, SemicolonsAndLineBreaksConvertBothWays)
{
    const wxString conn = "Provider=SQLOLEDB.1;Initial Catalog=db;Data Source=srv;";
    EXPECT_EQ(prefs::ConnToLines(conn), "Provider=SQLOLEDB.1\nInitial Catalog=db\nData Source=srv\n");
    EXPECT_EQ(prefs::LinesToConn(prefs::ConnToLines(conn)), conn);
    // Lines typed with any line break join with ";".
    EXPECT_EQ(prefs::LinesToConn("Provider=SQLOLEDB.1\r\nInitial Catalog=db\rData Source=srv\n"), conn);
    EXPECT_EQ(prefs::LinesToConn(""), "");
}

TEST(PrefConnLines, ThePasswordIsMaskedAndPutBackOnlyWhereTheMaskStands)
{
    // A password with ";" comes quoted from the builders.
    const wxString quoted = "Provider=SQLOLEDB.1;Data Source=srv;User ID=anna;Password=\"s3gr;eto\";";
    wxString password;
    const wxString shown = prefs::MaskPassword(quoted, password);
    EXPECT_EQ(password, "s3gr;eto");
    EXPECT_EQ(shown, "Provider=SQLOLEDB.1;Data Source=srv;User ID=anna;Password=****;");
    EXPECT_FALSE(prefs::ConnToLines(shown).Contains("s3gr"));
    EXPECT_EQ(prefs::UnmaskPassword(shown, password), quoted);
    // Other pairs edited, the mask left: the real password comes back.
    EXPECT_EQ(prefs::UnmaskPassword("Provider=SQLOLEDB.1;Data Source=altro;User ID=anna;Password=****;", password),
              "Provider=SQLOLEDB.1;Data Source=altro;User ID=anna;Password=\"s3gr;eto\";");
    // A value typed over the mask replaces it, as typed.
    EXPECT_EQ(prefs::UnmaskPassword("Provider=SQLOLEDB.1;Password=nuova;", password), "Provider=SQLOLEDB.1;Password=nuova;");
    // "Pwd", any case, is a password too.
    EXPECT_EQ(prefs::MaskPassword("Provider=SQLOLEDB.1; pwd =x;", password), "Provider=SQLOLEDB.1;pwd=****;");
    EXPECT_EQ(password, "x");
    // Nothing to hide: shown as it is, and nothing put back.
    const wxString jet = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/a.mdb;Password=\"\";";
    EXPECT_EQ(prefs::MaskPassword(jet, password), jet);
    EXPECT_TRUE(password.empty());
    EXPECT_EQ(prefs::UnmaskPassword("Provider=SQLOLEDB.1;Password=****;", wxString()), "Provider=SQLOLEDB.1;Password=****;");
    // A string that cannot be read into pairs is shown as typed.
    EXPECT_EQ(prefs::MaskPassword("Provider=\"aperta", password), "Provider=\"aperta");
}

TEST(PrefGenChecks, PeriodThenCompany)
{
    const COleDateTime day(2026, 3, 10, 9, 0, 0);
    const COleDateTimeSpan halfSecond(0.5 / 86400.0), second(1.0 / 86400.0), aDay(1.0);
    struct Case {
        COleDateTime start, end;
        bool company;
        int focus;
    } cases[] = {
        {day, day, true, 3701},                  // both at the same moment: a page shown without dates
        {day, day + halfSecond, true, 3701},     // within half a second counts as not earlier
        {day + aDay, day, true, 3701},           // end before start
        {day, day + aDay, false, 3702},          // period right, no company
        {day, day + second, true, 0},            // a second apart passes
        {day, day + aDay, true, 0},
    };
    for (const Case& c : cases) {
        const prefs::PrefRefusal refusal = prefs::CheckPeriodAndCompany(c.start, c.end, c.company, 3701, 3702);
        EXPECT_EQ(refusal.focusId, c.focus) << c.start.Format("%d/%m/%Y %H:%M:%S") << " - "
                                            << c.end.Format("%d/%m/%Y %H:%M:%S");
        if (c.focus == 3701) {
            EXPECT_EQ(refusal.message, "La data finale del filtro deve essere maggiore di quella iniziale!");
        } else if (c.focus == 3702) {
            EXPECT_EQ(refusal.message, "Occorre specificare almeno una ditta!");
        }
    }
}

// The entries' ticks by flag index, as a list of ticked entry texts.
std::vector<bool> Ticked(std::initializer_list<const wchar_t*> texts)
{
    std::vector<bool> ticks(prefs::kMenuEntryCount, false);
    for (const wchar_t* text : texts)
        for (int i = 0; i < prefs::kMenuEntryCount; ++i)
            if (wxString(prefs::MenuEntries()[static_cast<std::size_t>(i)].text) == text)
                ticks[static_cast<std::size_t>(i)] = true;
    return ticks;
}

TEST(PrefMenuFlags, TicksLoadFromTheFlagsOfTheirEntries)
{
    std::vector<LONG> flags(29, 0);
    flags[0] = 1;  // Contatti
    flags[5] = 1;  // no entry
    flags[28] = 7; // Prima Nota: any non-zero value
    EXPECT_EQ(prefs::TicksFromFlags(flags), Ticked({L"Contatti", L"Prima Nota"}));
    // An array shorter than 29: the entries beyond it are unticked.
    std::vector<LONG> shortFlags(21, 1);
    const std::vector<bool> ticks = prefs::TicksFromFlags(shortFlags);
    for (int i = 0; i < prefs::kMenuEntryCount; ++i)
        EXPECT_EQ(ticks[static_cast<std::size_t>(i)], prefs::MenuEntries()[static_cast<std::size_t>(i)].flag < 21) << i;
    EXPECT_EQ(prefs::TicksFromFlags({}), std::vector<bool>(prefs::kMenuEntryCount, false));
}

TEST(PrefMenuFlags, SavingMapsTicksAndRefusesWithoutAListOfValues)
{
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<bool> ticks;
        bool accepted;
    } cases[] = {
        {"only tables", 29, Ticked({L"Banche", L"Comuni"}), false},
        {"nothing ticked", 29, Ticked({}), false},
        {"only Prima Nota", 29, Ticked({L"Prima Nota"}), true},
        {"Contatti and a table", 29, Ticked({L"Contatti", L"Cambi"}), true},
        {"empty array", 0, Ticked({L"Clienti"}), false},
        // Prima Nota (28) lies beyond an array of 21: it neither saves nor counts.
        {"short array, list beyond it", 21, Ticked({L"Prima Nota", L"Banche"}), false},
        {"short array, list within it", 21, Ticked({L"Piano dei Conti"}), true},
    };
    for (const Case& c : cases) {
        std::vector<LONG> flags(c.size, 9); // 9: untouched flags keep it
        const std::vector<LONG> before = flags;
        EXPECT_EQ(prefs::FlagsFromTicks(c.ticks, flags), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(flags, before) << c.name;
            continue;
        }
        ASSERT_EQ(flags.size(), c.size) << c.name;
        std::vector<bool> hasEntry(c.size, false);
        for (int i = 0; i < prefs::kMenuEntryCount; ++i) {
            const auto flag = static_cast<std::size_t>(prefs::MenuEntries()[static_cast<std::size_t>(i)].flag);
            if (flag < c.size) {
                hasEntry[flag] = true;
                EXPECT_EQ(flags[flag], c.ticks[static_cast<std::size_t>(i)] ? 1 : 0) << c.name << " flag " << flag;
            }
        }
        for (std::size_t flag = 0; flag < c.size; ++flag) {
            if (!hasEntry[flag]) {
                EXPECT_EQ(flags[flag], 9) << c.name << " flag " << flag;
            }
        }
    }
}

TEST(PrefMenuFlags, EntriesAreInFlagOrderWithTheListsOfValuesWhereThePageSaysSo)
{
    int previous = -1;
    for (const prefs::PrefMenuEntry& entry : prefs::MenuEntries()) {
        EXPECT_GT(entry.flag, previous) << entry.text;
        previous = entry.flag;
        for (int none : {5, 6, 17, 18, 19, 23, 24, 25, 27})
            EXPECT_NE(entry.flag, none) << entry.text;
    }
    EXPECT_FALSE(prefs::IsListOfValues(7));
    EXPECT_FALSE(prefs::IsListOfValues(19));
    EXPECT_TRUE(prefs::IsListOfValues(6));
    EXPECT_TRUE(prefs::IsListOfValues(20));
}

} // namespace
