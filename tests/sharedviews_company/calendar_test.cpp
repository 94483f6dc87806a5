// The company calendar's plain functions: the 366 holiday texts, GiorniLav and FixDays both
// ways, the checks of the working hours and when the fiscal code is computed.
#include "company/DittaCalendar.h"

#include <gtest/gtest.h>

using namespace ditta;

namespace {

// Today() is midnight, so seconds stay at zero and two calls with the same hour and minute compare
// equal, which the equal-time rows in WorkTimes depend on.
wxDateTime At(int hour, int minute = 0)
{
    return wxDateTime::Today().SetHour(static_cast<wxDateTime::wxDateTime_t>(hour)).SetMinute(
        static_cast<wxDateTime::wxDateTime_t>(minute));
}

} // namespace

TEST(FixDayTexts, EveryDayOfALeapYearWithTheNineSuffixes)
{
    // The index is the zero-based day of a leap year. For 25 April it is 31 + 29 + 31 + 24 = 115.
    // Because 29 February holds place 59 in every year, 1 March is 60 even when the year has no
    // leap day.
    EXPECT_EQ(FixDayText(0), "1 Gennaio (Primo dell'Anno)");
    EXPECT_EQ(FixDayText(5), "6 Gennaio (Epifania)");
    EXPECT_EQ(FixDayText(30), "31 Gennaio");
    EXPECT_EQ(FixDayText(31), "1 Febbraio");
    EXPECT_EQ(FixDayText(59), "29 Febbraio");
    EXPECT_EQ(FixDayText(60), "1 Marzo");
    EXPECT_EQ(FixDayText(115), "25 Aprile (Liberazione)");
    EXPECT_EQ(FixDayText(121), "1 Maggio (Festa del Lavoratore)");
    EXPECT_EQ(FixDayText(153), "2 Giugno (Festa della Repubblica)");
    EXPECT_EQ(FixDayText(227), "15 Agosto (Ferragosto)");
    EXPECT_EQ(FixDayText(305), "1 Novembre (Tutti i Santi)");
    EXPECT_EQ(FixDayText(342), "8 Dicembre (Festa della Madonna)");
    EXPECT_EQ(FixDayText(359), "25 Dicembre (Natale)");
    EXPECT_EQ(FixDayText(365), "31 Dicembre");
    // Indexes just past either end must give an empty text rather than read outside the table.
    EXPECT_EQ(FixDayText(366), "");
    EXPECT_EQ(FixDayText(-1), "");

    // A holiday's name stands in parentheses, so counting the texts that have one proves that no
    // day beyond the nine spelled out above carries a suffix.
    int suffixed = 0;
    for (int n = 0; n < kFixDays; ++n)
        suffixed += FixDayText(n).Contains("(") ? 1 : 0;
    EXPECT_EQ(suffixed, 9);
    // The default flags and the suffixed texts must name the same days. The count alone would
    // accept nine flags in the wrong places, so the loop below compares day by day, and the size
    // is asserted first because that loop indexes the vector.
    const std::vector<bool> defaults = DefaultFixDays();
    ASSERT_EQ(defaults.size(), 366u);
    EXPECT_EQ(std::count(defaults.begin(), defaults.end(), true), 9);
    for (int n = 0; n < kFixDays; ++n)
        EXPECT_EQ(defaults[n], FixDayText(n).Contains("(")) << n;
}

TEST(FixDaysEncoding, RoundTripAndShortStoredValues)
{
    std::vector<bool> days = DefaultFixDays();
    days[59] = true; // 29 February: stored at its leap-year place
    // Each day becomes one byte, 1 for a holiday and 0 for any other day, and the position is the
    // day index.
    const std::vector<BYTE> bytes = EncodeFixDays(days);
    ASSERT_EQ(bytes.size(), 366u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[59], 1);
    EXPECT_EQ(DecodeFixDays(bytes.data(), bytes.size()), days);

    // A short value: the entries it does not reach stay clear; any non-zero byte is a holiday.
    const BYTE shortValue[3] = {0, 7, 1};
    // The length argument limits what is read. The result still has 366 entries, and a count of
    // exactly two shows that entries 3 to 365 came out clear.
    const std::vector<bool> decoded = DecodeFixDays(shortValue, 3);
    ASSERT_EQ(decoded.size(), 366u);
    EXPECT_FALSE(decoded[0]);
    EXPECT_TRUE(decoded[1]);
    EXPECT_TRUE(decoded[2]);
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), true), 2);
    // A length of zero gives a year without holidays and does not fall back to the nine defaults,
    // even though the pointer is valid.
    const std::vector<bool> none = DecodeFixDays(bytes.data(), 0);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

TEST(GiorniLavEncoding, RoundTripDefaultsAndShortStoredValues)
{
    // The text has eight characters, "1" for a working day. The first seven run from Monday to
    // Sunday and the eighth is Easter Monday, so the default reads as Monday to Friday only.
    EXPECT_EQ(EncodeGiorniLav(DefaultGiorniLav()), L"11111000");
    const std::array<bool, 8> saturdayAndEaster = {true, true, true, true, true, true, false, true};
    EXPECT_EQ(EncodeGiorniLav(saturdayAndEaster), L"11111101");

    // "before" is what the array holds when decoding starts. Places the text does not reach keep
    // that value: seven zeros leave the eighth flag true, and an empty text changes nothing.
    struct Case {
        const wchar_t* stored;
        std::array<bool, 8> before;
        std::array<bool, 8> after;
    } cases[] = {
        {L"11111101", {}, saturdayAndEaster},
        {L"0000000", {true, true, true, true, true, true, true, true}, {false, false, false, false, false, false, false, true}},
        {L"101", {}, {true, false, true, false, false, false, false, false}},
        {L"x0", {}, {true, false, false, false, false, false, false, false}}, // only "0" is a day off
        {L"", {true}, {true}},
    };
    for (const Case& c : cases) {
        // DecodeGiorniLav updates the array in place, so each case works on its own copy of the
        // starting flags.
        std::array<bool, 8> days = c.before;
        DecodeGiorniLav(c.stored, wcslen(c.stored), days);
        EXPECT_EQ(days, c.after) << wxString(c.stored);
    }
}

TEST(WorkTimes, EveryRuleWithItsMessageAndFocus)
{
    using P = std::optional<wxDateTime>;
    // Equal times are refused at every limit: end against start, pause end against pause start,
    // and both pause ends against the working day. The last row, a pause from 8:01 to 16:59 inside
    // 8:00 to 17:00, is the widest one accepted to the minute.
    struct Case {
        WorkTimes times;
        const char* message; // null: accepted
        bool information;
        int focus;
    } cases[] = {
        {{At(8), At(17), At(13), At(14)}, nullptr, false, 0},
        {{At(8), At(17), P(), P()}, nullptr, false, 0},
        {{At(8), At(17), At(13), P()}, "Vanno indicate entrambe le ore della pausa!", true, IDC_PAUSA_INIZIO},
        {{At(8), At(17), P(), At(14)}, "Vanno indicate entrambe le ore della pausa!", true, IDC_PAUSA_INIZIO},
        {{At(8), At(8), P(), P()}, "L'ora finale di lavoro è minore o uguale all'ora iniziale!", true, IDC_ORA_FINE},
        {{At(9), At(8), P(), P()}, "L'ora finale di lavoro è minore o uguale all'ora iniziale!", true, IDC_ORA_FINE},
        {{At(8), At(17), At(14), At(14)}, "L'ora della pausa finale è minore o uguale all'ora pausa iniziale!", true,
         IDC_PAUSA_FINE},
        {{At(8), At(17), At(8), At(9)}, "L'ora della pausa iniziale è minore o uguale all'ora iniziale di lavoro!",
         false, IDC_PAUSA_INIZIO},
        {{At(8), At(17), At(16), At(17)}, "L'ora della pausa finale è maggiore o uguale all'ora finale di lavoro!",
         false, IDC_PAUSA_FINE},
        {{At(8, 0), At(17, 0), At(8, 1), At(16, 59)}, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        const auto fault = CheckWorkTimes(c.times);
        if (!c.message) {
            // The streamed text is evaluated only when the expectation fails, that is, when a
            // fault exists, so the dereference never touches an empty result.
            EXPECT_FALSE(fault) << fault->message;
            continue;
        }
        // This has to be an ASSERT, because the lines after it dereference the fault.
        ASSERT_TRUE(fault) << c.message;
        // The expected texts contain accented letters, so they are decoded explicitly as UTF-8
        // instead of through the current locale.
        EXPECT_EQ(fault->message, wxString::FromUTF8(c.message));
        EXPECT_EQ(fault->information, c.information) << c.message;
        EXPECT_EQ(fault->focusId, c.focus) << c.message;
    }
    // Times of day: the date they carry does not count.
    WorkTimes otherDays{At(8), At(17), At(13), At(14)};
    otherDays.start -= wxDateSpan::Days(3);
    EXPECT_FALSE(CheckWorkTimes(otherDays));
}

TEST(CodFiscDecision, OnlyForAPersonWithEverythingAndNoCodeBeingTyped)
{
    // The code must be either empty or complete at 16 characters. One character or 15 counts as
    // still being typed and blocks the computation. Every other refused row spoils a single input
    // of the first row, so each condition is tested alone.
    struct Case {
        bool person;
        const char* code;
        const char* cognome;
        const char* nome;
        bool date;
        const char* luogo;
        bool compute;
    } cases[] = {
        {true, "", "Rossi", "Mario", true, "Sondrio", true},
        {false, "", "Rossi", "Mario", true, "Sondrio", false},
        {true, "R", "Rossi", "Mario", true, "Sondrio", false},
        {true, "RSSMRA80A01I829", "Rossi", "Mario", true, "Sondrio", false},
        {true, "RSSMRA80A01I829X", "Rossi", "Mario", true, "Sondrio", true},
        {true, "", "", "Mario", true, "Sondrio", false},
        {true, "", "Rossi", "", true, "Sondrio", false},
        {true, "", "Rossi", "Mario", false, "Sondrio", false},
        {true, "", "Rossi", "Mario", true, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldComputeCodFisc(c.person, c.code, c.cognome, c.nome, c.date, c.luogo), c.compute)
            << c.person << " '" << c.code << "' '" << c.cognome << "' '" << c.nome << "' " << c.date << " '"
            << c.luogo << "'";
}
