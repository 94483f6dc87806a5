// The recommended date of the control reports against the firm's own lists: for a table of
// visits and intervals, the type 1 report and the regional 1A written to PDF print the day on
// which the due-maintenance list, the forgotten-maintenance reminder and the agenda hold the
// plant due (the agenda shows a weekend day on the Monday after).
#include "agenda/AgendaDeadline.h"
#include "interventions/PrintSelect.h"
#include "interventions/forms/RappControllo.h"
#include "interventions/forms/RappControlloLomb.h"
#include "plants/ForgottenMaintenance.h"

#include "FormsTestKit.h"
#include "ReportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The words after "entro il" on the recommended date line ("entro breve" of the line before
// is not it); "(none)" when the page has no such line.
wxString RecommendedDate(const testenv::PdfPage& page)
{
    for (const auto& entro : page.words) {
        if (entro.text != "entro")
            continue;
        std::vector<const testenv::PdfWord*> after;
        for (const auto& w : page.words)
            if (std::abs(w.yMin - entro.yMin) < 1.0 && w.xMin > entro.xMax)
                after.push_back(&w);
        std::sort(after.begin(), after.end(), [](auto* a, auto* b) { return a->xMin < b->xMin; });
        wxString text;
        for (const auto* w : after)
            text += (text.empty() ? "" : " ") + formstest::Decoded(w->text);
        wxString date;
        if (text.StartsWith("il ", &date))
            return date;
    }
    return "(none)";
}

class DueDateTest : public formstest::ReportFixture {
protected:
    DueDateTest() : ReportFixture("due.pdf") {}

    // The recommended dates of the small plant's visit on the type 1 report and on the 1A.
    std::pair<wxString, wxString> Printed()
    {
        const forms::CPlantsPrintJob job = formstest::InterventionJob(db.smallVisit, 0, forms::kPlantPage);
        const auto type1 = WriteJob(job, [&](wxDC& dc, int page, bool burnerPage) {
            forms::CRappControllo(db.session, job, settings).Draw(dc, page, burnerPage);
        });
        const auto lomb = WriteJob(job, [&](wxDC& dc, int page, bool burnerPage) {
            forms::CRappControlloLomb(db.session, job, settings).Draw(dc, page, burnerPage);
        });
        if (type1.size() != 1 || lomb.size() != 1)
            return {"(no page)", "(no page)"};
        return {RecommendedDate(type1[0]), RecommendedDate(lomb[0])};
    }

    // The due-maintenance list of the one day lists the small plant.
    bool DueListHolds(const COleDateTime& day)
    {
        printsel::FillOptions options;
        options.start = options.end = day;
        printsel::FillResult result;
        EXPECT_TRUE(printsel::Fill(db.session, options, result));
        return std::any_of(result.rows.begin(), result.rows.end(),
                           [&](const printsel::Row& row) { return row.idImpianto == db.smallPlant; });
    }

    // The reminder shown on `today` (at noon) counts the small plant as forgotten.
    int Forgotten(const COleDateTime& today)
    {
        std::vector<forgotten::Row> rows;
        EXPECT_TRUE(forgotten::ReadRegister(db.session, rows));
        std::erase_if(rows, [&](const forgotten::Row& row) { return row.idImpianto != db.smallPlant; });
        return forgotten::CountForgotten(rows, forgotten::WeekBefore(today + COleDateTimeSpan(0, 12, 0, 0)), {});
    }

    bool AgendaHolds(const COleDateTime& day)
    {
        const std::vector<LONG> due = agenda::DuePlants(db.session, agenda::VisitSettings{}, day.m_dt);
        return std::find(due.begin(), due.end(), db.smallPlant) != due.end();
    }
};

TEST_F(DueDateTest, TheReportsPrintTheDayTheFirmsListsHoldThePlantDue)
{
    struct Case {
        const char* visit;
        int anniVer;
        int year, month, day; // the due day
    };
    const Case cases[] = {
        {"2024-06-10", 1, 2025, 6, 10},  // a leap day before the visit's anniversary: still 365 days
        {"2021-03-01", 4, 2025, 2, 28},  // four years of 365 days
        {"2023-09-15", 2, 2025, 9, 14},  // a Sunday: the agenda shows it on Monday
        {"2025-03-03", 60, 2025, 9, 2},  // every six months: 183 days
        {"2025-03-12", 0, 2025, 3, 12},  // no interval
        {"2024-02-29", 1, 2025, 2, 28},  // from 29 February
        {"2023-03-01", 1, 2024, 2, 29},  // onto 29 February
    };
    const std::string plant = std::to_string(db.smallPlant);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visit << " every " << c.anniVer);
        db.Exec("UPDATE Impianti SET AnniVer = " + std::to_string(c.anniVer) + " WHERE IDImpianto = " + plant);
        db.Exec(std::string("UPDATE Interventi SET DataIntervento = '") + c.visit +
                " 00:00:00' WHERE IDIntervento = " + std::to_string(db.smallVisit));
        COleDateTime due;
        due.SetDate(c.year, c.month, c.day);
        const wxString text = due.Format("%d/%m/%Y");
        const COleDateTimeSpan oneDay(1, 0, 0, 0);

        const auto [type1, lomb] = Printed();
        EXPECT_EQ(type1, text);
        EXPECT_EQ(lomb, text);

        EXPECT_TRUE(DueListHolds(due));
        EXPECT_FALSE(DueListHolds(due - oneDay));
        EXPECT_FALSE(DueListHolds(due + oneDay));

        EXPECT_EQ(Forgotten(due + oneDay), 1);
        EXPECT_EQ(Forgotten(due), 0);

        const COleDateTime shown(agenda::MoveOffWeekend(due.m_dt));
        EXPECT_TRUE(AgendaHolds(shown));
        EXPECT_FALSE(AgendaHolds(shown - oneDay));
    }

    // A plant without an interval keeps the dotted line.
    db.Exec("UPDATE Impianti SET AnniVer = NULL WHERE IDImpianto = " + plant);
    const auto [type1, lomb] = Printed();
    EXPECT_EQ(type1, "....../......./...........");
    EXPECT_EQ(lomb, "....../......./...........");
}

} // namespace
