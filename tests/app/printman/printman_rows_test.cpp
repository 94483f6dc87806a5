// The time report's rows: names, customer, times, hours, totals, visit groups and the period.
#include "interventions/PrintManRows.h"

#include <gtest/gtest.h>

using namespace printman;

namespace {

// A null pointer becomes an empty optional, which keeps a missing field distinct from an empty
// string.
std::optional<wxString> T(const char* text) { return text ? std::optional<wxString>(wxString::FromUTF8(text)) : std::nullopt; }

// Seconds since midnight: At(16, 30) is 59400.
int At(int h, int m) { return h * 3600 + m * 60; }

// By default a visit in March 2026 on plant 1, lasting 8:30, with no group set. Tests change
// single fields afterwards to get the special cases.
SourceRow Visit(int day, long intervention, std::optional<long> maintainer, std::optional<int> from = At(8, 0),
                std::optional<int> to = At(16, 30))
{
    SourceRow r;
    r.year = 2026;
    r.month = 3;
    r.day = day;
    r.idIntervento = intervention;
    r.idImpianto = 1;
    r.idManutentore = maintainer;
    r.arrival = from;
    r.departure = to;
    r.pulizia = 1;
    r.controllo = 0;
    r.cognomeOcc = T("Bianchi");
    r.nomeOcc = T("Luca");
    return r;
}

// The lookup handed to BuildReport, from maintainer key to displayed name. Keys other than 1 and 2
// give an empty name.
wxString Name(long id) { return id == 1 ? "Rossi Mario" : id == 2 ? "Alfa S.r.l." : ""; }

} // namespace

// Surname and first name count only as a pair: "Rossi" alone yields nothing, and "Mario" without a
// surname is dropped in favour of "Alfa". The telephone number gets brackets only when something
// stands before it.
TEST(PrintManRows, NamesAreComposedFromTheirNonNullParts)
{
    const struct {
        const char *cognome, *nome, *ragSoc, *telefono, *name;
    } cases[] = {
        {"Rossi", "Mario", nullptr, nullptr, "Rossi Mario"},
        {"Rossi", nullptr, nullptr, nullptr, ""},
        {nullptr, "Mario", "Alfa", nullptr, "Alfa"},
        {"Rossi", "Mario", "Alfa", nullptr, "Rossi Mario - Alfa"},
        {nullptr, nullptr, nullptr, "0123", "0123"},
        {"Rossi", "Mario", nullptr, "0123", "Rossi Mario - (0123)"},
        {"Rossi", "Mario", "Alfa", "0123", "Rossi Mario - Alfa - (0123)"},
        {nullptr, nullptr, "Alfa", "0123", "Alfa - (0123)"},
        {nullptr, nullptr, nullptr, nullptr, ""},
        {"D'Amico", "Zoë", nullptr, nullptr, "D'Amico Zoë"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaintainerName(T(c.cognome), T(c.nome), T(c.ragSoc), T(c.telefono)), wxString::FromUTF8(c.name))
            << c.name;
        // A customer has no telephone argument, so only the cases without one can be compared;
        // there both functions must agree.
        if (!c.telefono) {
            EXPECT_EQ(CustomerText(T(c.cognome), T(c.nome), T(c.ragSoc)), wxString::FromUTF8(c.name)) << c.name;
        }
    }
}

TEST(PrintManRows, TimesHoursAndTotalsBeyondADay)
{
    // A missing time prints as zeros, whereas a span with either end missing is empty text.
    EXPECT_EQ(TimeText(std::nullopt), "00:00:00");
    EXPECT_EQ(TimeText(At(7, 5) + 9), "07:05:09");
    EXPECT_EQ(SpanText(At(8, 0), At(16, 30)), "08:30:00");
    EXPECT_EQ(SpanText(At(8, 0), std::nullopt), "");
    EXPECT_EQ(SpanText(std::nullopt, At(8, 0)), "");
    EXPECT_EQ(SpanText(At(9, 0), At(8, 0)), ""); // departure before arrival
    // Reads back what SpanText writes, taking the empty text as zero seconds.
    EXPECT_EQ(SpanSeconds("08:30:00"), At(8, 30));
    EXPECT_EQ(SpanSeconds(""), 0);
    // 3 × 30600 is 91800 seconds, or 25:30. Hours do not wrap at 24 and may take three digits, as
    // the next line shows.
    EXPECT_EQ(TotalText(3 * At(8, 30)), "25:30:00");
    EXPECT_EQ(TotalText(At(120, 1) + 2), "120:01:02");
}

// Eleven source rows give seven report rows: two fall outside or have no date, and the group's
// three burners count once.
TEST(PrintManRows, OneRowPerVisitWithinBothDaysOfThePeriodAndTotalsPerMaintainer)
{
    std::vector<SourceRow> rows = {Visit(1, 10, 1), Visit(15, 11, 1), Visit(31, 12, 1), Visit(28, 13, 2, At(9, 0), At(8, 0)),
                                   Visit(20, 14, std::nullopt, std::nullopt, std::nullopt)};
    // Before and after the period, and without a date.
    rows.push_back(Visit(0, 20, 1)); // day 0: 28 February in DayNumber terms is below the first
    rows.back().month = 2;
    rows.back().day = 28;
    SourceRow undated = Visit(10, 21, 1);
    // A missing year alone makes the row undated, although its month and day are still set.
    undated.year.reset();
    rows.push_back(undated);
    // A visit group of three burners, and a row of group 0 of the same plant.
    for (long id : {30, 31, 32}) {
        // The burners have their own keys, 30 to 32, but share group and plant, and that makes
        // them one visit.
        SourceRow burner = Visit(5, id, 2, At(10, 0), At(11, 0));
        burner.idGruppo = 7;
        burner.idImpianto = 2;
        rows.push_back(burner);
    }
    SourceRow ungrouped = Visit(6, 33, 2, At(10, 0), At(10, 45));
    // A group of 0 counts as no group, so the row keeps its own key, 33, and is not merged.
    ungrouped.idGruppo = 0;
    rows.push_back(ungrouped);

    // Both bounds are inclusive day numbers, so visits on the 1st and the 31st are kept. The null
    // filter admits every maintainer.
    const Report report = BuildReport(rows, DayNumber(2026, 3, 1), DayNumber(2026, 3, 31), nullptr, Name);
    ASSERT_EQ(report.rows.size(), 7u);
    EXPECT_EQ(report.names, (std::vector<wxString>{"Rossi Mario", "Alfa S.r.l.", ""}));

    const ReportRow& first = report.rows[0];
    EXPECT_EQ(first.key, 10);
    EXPECT_FALSE(first.isGroup);
    EXPECT_EQ(first.idImpianto, 1);
    // The total is the three 8:30 visits of maintainer 1. The February and the undated row are his
    // too, and either one would have raised it to 34:00.
    const wxString expected[kColumns] = {"Dom 1 Marzo 2026", "X", "", "Rossi Mario", "Bianchi Luca", "08:00:00",
                                         "16:30:00", "08:30:00", "25:30:00"};
    for (int c = 0; c < kColumns; ++c)
        EXPECT_EQ(first.cells[c], expected[c]) << c;
    EXPECT_EQ(report.rows[2].cells[0], "Mar 31 Marzo 2026");

    const ReportRow& reversed = report.rows[3];
    EXPECT_EQ(reversed.cells[7], "");
    EXPECT_EQ(reversed.cells[8], "01:45:00"); // the group's hour once and the 45 minutes, nothing for it
    const ReportRow& noTimes = report.rows[4];
    EXPECT_EQ(noTimes.cells[3], "");
    EXPECT_EQ(noTimes.cells[5], "00:00:00");
    EXPECT_EQ(noTimes.cells[8], "00:00:00");

    const ReportRow& group = report.rows[5];
    EXPECT_TRUE(group.isGroup);
    // A grouped row carries the group's number as its key, not the key of one of its burners.
    EXPECT_EQ(group.key, 7);
    EXPECT_EQ(group.idImpianto, 2);
    EXPECT_FALSE(report.rows[6].isGroup);
    EXPECT_EQ(report.rows[6].key, 33);
}

// The filter compares the displayed name, not the maintainer's key. The total covers the two rows
// left, 2 × 8:30 = 17:00, and the list of names narrows with them.
TEST(PrintManRows, AFilterKeepsOnlyItsMaintainersRows)
{
    const std::vector<SourceRow> rows = {Visit(1, 10, 1), Visit(2, 11, 2), Visit(3, 12, 1)};
    const wxString filter = "Rossi Mario";
    const Report report = BuildReport(rows, DayNumber(2026, 3, 1), DayNumber(2026, 3, 31), &filter, Name);
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[1].key, 12);
    EXPECT_EQ(report.rows[1].cells[8], "17:00:00");
    EXPECT_EQ(report.names, std::vector<wxString>{"Rossi Mario"});
}

// Totals are gathered by the displayed name, so different keys with equal names add up together.
TEST(PrintManRows, MaintainersOfTheSameNameShareTheirEntryAndTotal)
{
    // Two maintainers named alike, and a nameless one with the rows that name none.
    const auto name = [](long id) { return id == 5 ? wxString() : wxString("Verdi Anna"); };
    // Keys 3 and 4 both read "Verdi Anna": 8:30 + 8:30 = 17:00. The row without a maintainer and
    // key 5 both have an empty name: 1:00 + 2:00 = 3:00.
    const std::vector<SourceRow> rows = {Visit(1, 10, 3), Visit(2, 11, 4), Visit(3, 12, std::nullopt, At(8, 0), At(9, 0)),
                                         Visit(4, 13, 5, At(8, 0), At(10, 0))};
    const Report report = BuildReport(rows, DayNumber(2026, 3, 1), DayNumber(2026, 3, 31), nullptr, name);
    ASSERT_EQ(report.rows.size(), 4u);
    EXPECT_EQ(report.names, (std::vector<wxString>{"Verdi Anna", ""}));
    for (const int r : {0, 1})
        EXPECT_EQ(report.rows[static_cast<size_t>(r)].cells[8], "17:00:00") << r;
    for (const int r : {2, 3})
        EXPECT_EQ(report.rows[static_cast<size_t>(r)].cells[8], "03:00:00") << r;
}
