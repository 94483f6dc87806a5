// The control report type 1, plain and with the firm's logo, drawn from a small database
// through the print job: every text at its place in the PDF (pdftotext -bbox), every mark in
// its box at 254 dpi, the value rules, the page counter, the technician line, the choice of
// layout and the preview.
#include "interventions/SceltaStampaDlg.h"
#include "interventions/forms/FormJob.h"
#include "interventions/forms/NoteAllegato.h"
#include "interventions/forms/RappControllo.h"
#include "win/profile.h"

#include "FormsFixture.h"
#include "FormsTestKit.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "PdfText.h"
#include "ReportFixture.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <cmath>

using formstest::ExpectMarks;
using formstest::InterventionJob;
using formstest::LineText;
using formstest::Mark;
using formstest::Px;
using formstest::Py;
using formstest::WordAt;
using forms::CRappControllo;

namespace {

// The rightmost word on the line of the first word with this text.
const testenv::PdfWord* RightmostOnLineOf(const testenv::PdfPage& page, const wxString& first)
{
    // The text is searched over the whole page, so it must be a word whose first occurrence lies
    // on the wanted line. An absent word gives null, which the callers assert on before they read
    // an edge.
    const testenv::PdfWord* start = page.Find(first);
    if (!start)
        return nullptr;
    // Starting from the found word means that a line holding nothing further to the right returns
    // that same word and not null.
    const testenv::PdfWord* right = start;
    // Words share a line when their tops differ by less than one point. The right edges are
    // compared, not the left ones, because the callers check text that is set flush right.
    for (const auto& w : page.words)
        if (std::abs(w.yMin - start->yMin) < 1.0 && w.xMax > right->xMax)
            right = &w;
    return right;
}

// Fixture that turns a print job into a PDF and the words read back from it. Write draws every
// page through a fresh CRappControllo, so nothing a report object keeps can pass from one page to
// the next. The fixture's settings are read when Write runs, so a test changes them, or the
// database, before calling it.
class ReportTest : public formstest::ReportFixture {
protected:
    ReportTest() : ReportFixture("report.pdf") {}

    void SetUp() override
    {
        ReportFixture::SetUp();
        // Only the path is set here. No file is created, so a report finds a logo there only after
        // a test has written one.
        logo = wxString((db.dir / "logo.jpg").string());
    }

    // Writes the job's pages in the layout; one page per entry.
    std::vector<testenv::PdfPage> Write(const forms::CPlantsPrintJob& job,
                                        CRappControllo::Layout layout = CRappControllo::Layout::Plain)
    {
        // The lambda captures the parameters by reference, which holds because WriteJob has
        // finished with it before Write returns. The result of Draw is dropped, so a page that
        // Draw refuses still comes out as a blank page of the PDF.
        return WriteJob(job, [&](wxDC& dc, int page, bool burnerPage) {
            CRappControllo report(db.session, job, settings, layout);
            report.SetLogoFile(logo);
            report.Draw(dc, page, burnerPage);
        });
    }

    // Three pages in a fixed order that the tests index directly: the small plant's single page,
    // then one page for each of the large plant's two burners. In plant mode the ids are plants;
    // the jobs from InterventionJob carry visits instead.
    forms::CPlantsPrintJob PlantJob()
    {
        forms::CPlantsPrintJob job;
        job.SetPlantMode();
        job.AddPage(db.smallPlant, 0, forms::kPlantPage);
        job.AddPage(db.largePlant, db.burner1, forms::kBurnerPage);
        job.AddPage(db.largePlant, db.burner2, forms::kBurnerPage);
        return job;
    }

    wxString logo;
};

TEST_F(ReportTest, InterventionModePrintsTheVisitsValuesAtTheirPlaces)
{
    const auto pages = Write(InterventionJob(db.smallVisit, 0, forms::kPlantPage));
    ASSERT_EQ(pages.size(), 1u);
    const testenv::PdfPage& p = pages[0];

    // A text is named by where it starts, and toX ends the stretch that is read. Several texts
    // share one line, as at y -190 with starts at 200, 1000 and 1800, and without the bound they
    // would be joined into one.
    struct Line {
        int x, y, toX;
        const char* text;
    };
    // The values come from the test database. Three rules are easy to miss: numbers print with a
    // decimal comma (24,5), an empty value leaves its label standing alone ("Ragione Sociale..."),
    // and "Nessuna %s" must come out literally, so stored text may never serve as a format string.
    const Line lines[] = {
        {50, -60, 1700, "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA TIPO 1 ( gruppi termici )"},
        {1750, -90, 2100, "Pagina: 1 di 1"},
        {50, -150, 600, "A. DATI IDENTIFICATIVI"},
        {600, -150, 2100, "Codice catasto......... CAT-001"},
        {200, -190, 1000, "di Potenza termica nominale totale max ... 24,5 (kW)"},
        {1000, -190, 1800, "sito nel Comune... Bergamo"},
        {1800, -190, 2100, "Prov. BG"},
        {50, -230, 1100, "Indirizzo... Via Roma, N.12"},
        {1100, -230, 1600, "Palazzo... B"},
        {1600, -230, 1800, "Scala C"},
        {1800, -230, 2100, "Interno 4"},
        {450, -270, 1000, "Cognome... Rossi"},
        {1000, -270, 1500, "Nome... Mario"},
        {1500, -270, 2100, "C.F. RSSMRA70A01A794Z"},
        {50, -310, 1500, "Ragione Sociale..."},
        {50, -350, 1100, "Indirizzo... Piazza Dante, N.3"},
        {1100, -350, 1800, "Comune... Bergamo"},
        {400, -450, 1500, "Ragione Sociale... Termo Srl di Paolo Gialli"},
        {1500, -450, 2100, "P.IVA 01234567890"},
        {50, -490, 1100, "Indirizzo... Via Milano, N.5"},
        {50, -770, 600, "Durezza totale dell'acqua: 15 (°fr)"},
        {50, -1150, 1500, "E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT G1"},
        {1500, -1150, 2100, "Data installazione..... 10/05/2015"},
        {50, -1200, 800, "Fabbricante... Riello"},
        {50, -1250, 800, "Modello..... R20"},
        {50, -1300, 800, "Matricola..... M123"},
        {800, -1300, 1480, "Pot.term. nominale max al focolare 26,5 (kW)"},
        {1480, -1300, 2100, "Pot.term. nominale utile 24 (kW)"},
        {515, -1550, 800, "metano bio"},
        {50, -1640, 800, "Depressione nel canale da fumo... 12 (Pa)"},
        {55, -1800, 250, "180 °C"},
        {255, -1800, 500, "20 °C"},
        {505, -1800, 700, "3,5"},
        {705, -1800, 900, "10,2"},
        {905, -1800, 1150, "1"},
        {1155, -1800, 1350, "50 (ppm)"},
        {1355, -1800, 1550, "92"},
        {1555, -1800, 1800, "88"},
        {1805, -1800, 2000, "1"},
        {320, -2170, 2000, "Tutto regolare"},
        {310, -2270, 2000, "Nessuna %s"},
        {50, -2600, 1000, "Data del presente controllo 01/03/2024"},
        {1000, -2600, 2100, "Orario di arrivo/partenza presso l’impianto 09:15 / 10:40"},
        {600, -2680, 2100, "Nome e Cognome Luca Bianchi"},
    };
    // The table holds UTF-8 literals such as the degree sign and the curved apostrophe, so it has
    // to be converted explicitly. The position is added to the message because all rows share this
    // one check.
    for (const Line& line : lines)
        EXPECT_EQ(LineText(p, line.x, line.y, line.toX), wxString::FromUTF8(line.text)) << line.x << ", " << line.y;
    // Only the end of this long sentence is compared, since the date is its variable part. With
    // stampaData 0 the same place shows dots, as the test of the value rules checks.
    EXPECT_TRUE(LineText(p, 50, -2530).EndsWith("entro il 01/03/2025"));
    // Nothing in the empty recommendations: only their writing line.
    EXPECT_EQ(LineText(p, 410, -2220), "");

    // Sizes: the base font, the small font, the headings and the title.
    struct Size {
        int x, y;
        double points;
    };
    // Two expected heights are given directly as 10 * 1.107, about 11.1 points, and two as form
    // units converted to points. A changed font in one section therefore fails at its own entry.
    const Size sizes[] = {{600, -150, 10 * 1.107}, {600, -770, 35 * formstest::kPointsPerUnit},
                          {50, -2170, 36 * formstest::kPointsPerUnit}, {50, -60, 45 * formstest::kPointsPerUnit}};
    for (const Size& s : sizes) {
        const testenv::PdfWord* w = WordAt(p, s.x, s.y);
        ASSERT_NE(w, nullptr) << s.x << ", " << s.y;
        EXPECT_NEAR(w->yMax - w->yMin, s.points, 0.6) << s.x << ", " << s.y;
    }
    // Flush right against x 1950.
    const testenv::PdfWord* annex = RightmostOnLineOf(p, "ALLEGATO");
    ASSERT_NE(annex, nullptr);
    EXPECT_NEAR(annex->xMax, Px(1950), 1.5);
}

TEST_F(ReportTest, InterventionModeMarksTheBoxesTheVisitChooses)
{
    // Write is called for the file it leaves behind, which RenderPage reads next. Rendering before
    // writing would look at an old file or at none.
    ASSERT_EQ(Write(InterventionJob(db.smallVisit, 0, forms::kPlantPage)).size(), 1u);
    // RenderPage counts pages from 1, while the vector returned by Write counts from 0.
    const wxImage image = formstest::RenderPage(pdf, 1);
    ASSERT_TRUE(image.IsOk());
    // The flag says whether the box must be marked; the unmarked alternatives are listed too, so a
    // mark in the wrong box or in two boxes fails. Null depends on the section: in B it marks
    // "No", in D and F it marks nothing. Upper and lower case do not matter for si and no. In D a
    // text other than the known ones marks the third box. In C the stored number counts the boxes
    // from zero, so 2 marks the third (x 1340) and 4 the fifth (x 1750).
    ExpectMarks(image, {
                           // Title of responsibility: the owner.
                           {450, -400, true}, {750, -400, false}, {1000, -400, false}, {1550, -400, false},
                           // B: "SI", "no", null (the "No" box), "Si".
                           {850, -600, true}, {950, -600, false}, {850, -650, false}, {950, -650, true},
                           {1800, -600, false}, {1900, -600, true}, {1800, -650, true}, {1900, -650, false},
                           // C: heating 2 "Filtrazione", hot water 4 "Condiz.chimico".
                           {970, -770, false}, {1190, -770, false}, {1340, -770, true}, {1520, -770, false},
                           {1750, -770, false}, {970, -820, false}, {1750, -820, true},
                           // D: si, no, nc, null; Si, NO, another text, si.
                           {800, -920, true}, {860, -920, false}, {860, -970, true}, {920, -1020, true},
                           {800, -1070, false}, {860, -1070, false}, {920, -1070, false}, {1800, -920, true},
                           {1860, -970, true}, {1920, -1020, true}, {1800, -1070, true}, {1860, -1070, false},
                           // E: the checks; backflow natural "no" and forced "si" both marked.
                           {1800, -1390, true}, {1860, -1440, true}, {1920, -1490, true}, {1800, -1540, true},
                           {1800, -1590, true}, {1860, -1590, true}, {1920, -1590, false}, {1800, -1640, true},
                           // Group type 0, services, an unknown fuel, natural flue.
                           {800, -1200, true}, {1300, -1200, false}, {800, -1250, false}, {1300, -1250, false},
                           {50, -1390, true}, {470, -1390, true}, {280, -1470, false}, {470, -1470, false},
                           {280, -1520, false}, {470, -1520, true}, {440, -1590, true}, {600, -1590, false},
                           // F: 1, 0, 1, null.
                           {500, -1970, true}, {500, -2020, false}, {500, -2070, true}, {500, -2120, false},
                           // Working: yes.
                           {450, -2405, true}, {550, -2405, false},
                       });
}

// In plant mode there is no visit to take values from, so fields that depend on one show dots to
// be filled in by hand, or stay empty, while the plant's own data is still printed.
TEST_F(ReportTest, PlantModePrintsPlaceholdersAndOnlyThePlantsMarks)
{
    const auto pages = Write(PlantJob());
    ASSERT_EQ(pages.size(), 3u);
    const testenv::PdfPage& p = pages[0];
    struct Line {
        int x, y, toX;
        const char* text;
    };
    // Whole lines are compared because the placeholder version has its own spacing: "fumo
    // ...................(Pa)" here, "fumo... 12 (Pa)" with a value. Two fields have no dots and
    // must be empty, the one at x 1805 and the one at y -2170.
    const Line lines[] = {
        {1750, -90, 2100, "Pagina: 1 di 1"},
        {50, -770, 600, "Durezza totale dell'acqua: ........ (°fr)"},
        {50, -1640, 800, "Depressione nel canale da fumo ...................(Pa)"},
        {55, -1800, 250, ".............°C"},
        {255, -1800, 500, "................°C"},
        {505, -1800, 700, "..............%"},
        {905, -1800, 1150, "...../...../...."},
        {1155, -1800, 1350, "..........(ppm)"},
        {1555, -1800, 1800, ".................%"},
        {1805, -1800, 2000, ""},
        {50, -2600, 1000, "Data del presente controllo ..../...../......"},
        {1000, -2600, 2100, "Orario di arrivo/partenza presso l’impianto ........../.........."},
        {600, -2680, 2100, "Nome e Cognome ..................................................."},
        {320, -2170, 2000, ""},
    };
    for (const Line& line : lines)
        EXPECT_EQ(LineText(p, line.x, line.y, line.toX), wxString::FromUTF8(line.text)) << line.x << ", " << line.y;
    EXPECT_TRUE(LineText(p, 50, -2530).EndsWith("entro il ....../......./..........."));

    const wxImage image = formstest::RenderPage(pdf, 1);
    ASSERT_TRUE(image.IsOk());
    // These six boxes describe the plant itself, and the visit's page of the same plant marks them
    // as well. The loops below add the boxes that only a visit can decide, all expected empty.
    std::vector<Mark> marks = {{450, -400, true},  {800, -1200, true}, {50, -1390, true},
                               {470, -1390, true}, {470, -1520, true}, {440, -1590, true}};
    for (int x : {850, 950, 1800, 1900})
        for (int y : {-600, -650})
            marks.push_back({x, y, false});
    for (int x : {970, 1190, 1340, 1520, 1750})
        for (int y : {-770, -820})
            marks.push_back({x, y, false});
    // Six columns by four rows cover both halves of section D, 24 positions, so a default answer
    // creeping in anywhere is noticed.
    for (int x : {800, 860, 920, 1800, 1860, 1920})
        for (int y : {-920, -970, -1020, -1070})
            marks.push_back({x, y, false});
    for (int x : {1800, 1860, 1920})
        for (int y : {-1390, -1440, -1490, -1540, -1590, -1640})
            marks.push_back({x, y, false});
    for (int y : {-1970, -2020, -2070, -2120})
        marks.push_back({500, y, false});
    marks.push_back({450, -2405, false});
    marks.push_back({550, -2405, false});
    ExpectMarks(image, marks);

    // The large plant's burner pages: the administrator wins over the occupant, the burner's
    // generator, its position among the plant's burners.
    const testenv::PdfPage& b1 = pages[1];
    // The counter is independent of the job's length: this job has three pages, yet they read 1 di
    // 1, 1 di 2 and 2 di 2.
    EXPECT_EQ(LineText(b1, 1750, -90), "Pagina: 1 di 2");
    EXPECT_EQ(LineText(b1, 450, -270, 1000), "Cognome... Verdi");
    EXPECT_EQ(LineText(b1, 1000, -270, 1500), "Nome... Anna");
    // The large plant's address has no building, so only the label is left, without dots to fill
    // in. Missing burner data behaves differently, see the next page.
    EXPECT_EQ(LineText(b1, 1100, -230, 1600), "Palazzo...");
    EXPECT_EQ(LineText(b1, 1800, -190), "Prov.");
    EXPECT_EQ(LineText(b1, 50, -1150, 1500), "E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT GT1");
    // Five dots follow the label here and three on the visit's page of the small plant, so the
    // expected text cannot be copied from one test to the other.
    EXPECT_EQ(LineText(b1, 50, -1200, 800), "Fabbricante..... Viessmann");
    EXPECT_EQ(LineText(b1, 800, -1300, 1480), "Pot.term. nominale max al focolare 60 (kW)");
    EXPECT_EQ(LineText(b1, 1500, -1150), "Data installazione...........");
    // The second burner has no maker, model, serial number or power. Each of these fields then
    // switches to its dotted form, although the page belongs to an existing burner.
    const testenv::PdfPage& b2 = pages[2];
    EXPECT_EQ(LineText(b2, 1750, -90), "Pagina: 2 di 2");
    EXPECT_EQ(LineText(b2, 50, -1200, 800), "Fabbricante......................");
    EXPECT_EQ(LineText(b2, 50, -1250, 800), "Modello..........................");
    EXPECT_EQ(LineText(b2, 50, -1300, 800), "Matricola..........................");
    EXPECT_EQ(LineText(b2, 800, -1300, 1480), "Pot.term. nominale max al focolare ....... (kW)");
    EXPECT_EQ(LineText(b2, 1480, -1300), "Pot.term. nominale utile ....... (kW)");

    // Page 2 of the file is pages[1], the first burner. Its boxes differ from the small plant's in
    // group type, fuel and flue, which shows that the marks follow the data of the page being
    // drawn.
    const wxImage large = formstest::RenderPage(pdf, 2);
    ExpectMarks(large, {{450, -400, false}, {750, -400, false}, {1000, -400, true}, {1300, -1200, true},
                        {800, -1200, false}, {280, -1470, true}, {600, -1590, true}, {440, -1590, false},
                        {50, -1390, true}, {470, -1390, false}});
}

// For a burner page of a visit, the counter gives the visit's place in its group. A visit without
// a group, or with group zero, shows 0 di 0, and the plant page reads 1 di 1.
TEST_F(ReportTest, PageCounterOfVisitsGroupsAndMissingRows)
{
    struct Case {
        long visit, burner;
        int kind;
        const char* counter;
    };
    const Case cases[] = {
        {db.groupVisit1, db.burner1, forms::kBurnerPage, "Pagina: 1 di 2"},
        // No documents row: the page is printed all the same.
        {db.groupVisit2, db.burner2, forms::kBurnerPage, "Pagina: 2 di 2"},
        {db.ungroupedVisit, db.burner2, forms::kBurnerPage, "Pagina: 0 di 0"},
        {db.zeroGroupVisit, db.burner1, forms::kBurnerPage, "Pagina: 0 di 0"},
        {db.smallVisit, 0, forms::kPlantPage, "Pagina: 1 di 1"},
    };
    for (const Case& c : cases) {
        // Each job holds a single page, so a counter such as 2 di 2 can only come from the
        // database and not from the pages of the job.
        const auto pages = Write(InterventionJob(c.visit, c.burner, c.kind));
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(LineText(pages[0], 1750, -90), c.counter) << c.visit;
    }
    // The group's first page says "No": Funzionante 0.
    Write(InterventionJob(db.groupVisit1, db.burner1, forms::kBurnerPage));
    // The group's first visit had to be written again for this check, because the loop's last pass
    // left the small visit's page in the PDF. Exactly one of the two boxes is marked, so 0 counts
    // as an answer and not as a missing value.
    ExpectMarks(formstest::RenderPage(pdf, 1), {{450, -2405, false}, {550, -2405, true}});

    // A page outside the job, an intervention that does not exist: nothing drawn.
    forms::CPlantsPrintJob job = InterventionJob(db.smallVisit, 0, forms::kPlantPage);
    // A memory DC can be drawn on only while a bitmap is selected into it. The size is irrelevant,
    // as the three calls below are expected to refuse.
    wxBitmap bitmap(100, 100);
    wxMemoryDC dc(bitmap);
    const CRappControllo report(db.session, job, settings);
    // Page numbers passed to Draw start at 0, so 1 is the first number past the end of this
    // one-page job.
    EXPECT_FALSE(report.Draw(dc, 1, false));
    EXPECT_FALSE(report.Draw(dc, -1, false));
    // The id is replaced after the report was built. The expectation below can hold only if the
    // report looks at the caller's job while drawing, so a copy taken in its constructor would
    // break this test.
    job.m_arrPageIds[0] = 99999;
    EXPECT_FALSE(report.Draw(dc, 0, false));
    // Write ignores the refusal, so the page exists and is merely blank.
    EXPECT_TRUE(Write(job)[0].words.empty());
}

// A text in the job's technician list takes the place of the name found for the visit: the same
// visit prints Luca Bianchi in the first test, which adds no such text.
TEST_F(ReportTest, TechnicianLineFollowsTheJobsTexts)
{
    struct Case {
        const char* technician;
        const char* line;
    };
    // The text's form decides the line. After "P: " the name is printed behind the label, after
    // "Squadra - " it stands alone and loses its trailing blank, and "A: " prints nothing, not
    // even the label. A name of 40 characters is cut to 22 and three dots, 25 in all.
    const Case cases[] = {
        {"P: Mario Rossi", "Nome e Cognome Mario Rossi"},
        {"Squadra - Luigi Verdi ", "Luigi Verdi"},
        {"A: Giovanni", ""},
        {"Giovanni Battista Antonio Maria Esposito", "Nome e Cognome Giovanni Battista Anto..."},
    };
    for (const Case& c : cases) {
        forms::CPlantsPrintJob job = InterventionJob(db.smallVisit, 0, forms::kPlantPage);
        // The entry has to be added before Write, which draws the page from this job.
        job.m_arrTechnicians.push_back(wxString::FromUTF8(c.technician));
        const auto pages = Write(job);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(LineText(pages[0], 600, -2680), wxString::FromUTF8(c.line)) << c.technician;
    }
}

TEST_F(ReportTest, ValueRulesLimitsAndTheDottedRecommendedDate)
{
    // A 51-character town: the formatted line is cut to 47 characters and the dots.
    db.Exec("UPDATE Impianti SET ComuneOcc = 'ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXY', ProvinciaOcc = "
            "'Bergamasca', Potenza = NULL WHERE IDImpianto = " +
            std::to_string(db.smallPlant));
    // Zero prints dots in place of the recommended date, even though the visit has one.
    settings.stampaData = 0;
    settings.stampaAcqua = 1;
    const auto pages = Write(InterventionJob(db.smallVisit, 0, forms::kPlantPage));
    ASSERT_EQ(pages.size(), 1u);
    // The limit counts the label too: "sito nel Comune... " takes 19 characters, which leaves 28
    // for the town, and with the three dots the line is 50 long.
    EXPECT_EQ(LineText(pages[0], 1000, -190, 1800), "sito nel Comune... ABCDEFGHIJKLMNOPQRSTUVWXYZAB...");
    // The province is cut much earlier: of its ten letters two remain, followed by the dots.
    EXPECT_EQ(LineText(pages[0], 1800, -190), "Prov. Be...");
    // A power that is null in the database prints as 0, not as a dotted placeholder.
    EXPECT_EQ(LineText(pages[0], 200, -190, 1000), "di Potenza termica nominale totale max ... 0 (kW)");
    EXPECT_TRUE(LineText(pages[0], 50, -2530).EndsWith("entro il ....../......./..........."));
    // No water-treatment mark at all with StampaAcqua 1.
    ExpectMarks(formstest::RenderPage(pdf, 1), {{1340, -770, false}, {1750, -820, false}});

    // The two sides of the boundary: 50 characters pass unchanged, and 51 become 47 plus three
    // dots, so a result never exceeds the limit it was given.
    EXPECT_EQ(forms::LimitText(wxString('x', 50), 50), wxString('x', 50));
    EXPECT_EQ(forms::LimitText(wxString('x', 51), 50), wxString('x', 47) + "...");
}

// The logo layout must come out with the same texts at the same places whether the logo is
// readable, damaged or absent. Only the corner kept for the image may differ.
TEST_F(ReportTest, LogoLayoutDrawsTheImageAndShiftsTheUpperSections)
{
    // A plain black picture makes the check simple: wherever it is drawn, the rendered page is
    // dark.
    wxImage black(40, 20);
    black.SetRGB(wxRect(0, 0, 40, 20), 0, 0, 0);
    // Saving the picture needs the JPEG handler. wxImage keeps one global list and owns the
    // handlers in it, so the object is not deleted here, and the lookup avoids registering a
    // second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    struct Case {
        bool logoFile, image;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
        // The trace number tells the passes apart: 3 is a good image, 1 a file that is no image, 0
        // no file.
        SCOPED_TRACE(c.logoFile + 2 * c.image);
        // The path is the same in every pass. Without removing the file, the last pass would still
        // find the damaged one from the pass before.
        if (wxFileExists(logo))
            wxRemoveFile(logo);
        if (c.image)
            ASSERT_TRUE(black.SaveFile(logo, wxBITMAP_TYPE_JPEG));
        else if (c.logoFile)
            testenv::WriteFile(db.dir / "logo.jpg", "no image at all");
        const auto pages = Write(InterventionJob(db.smallVisit, 0, forms::kPlantPage), CRappControllo::Layout::Logo);
        ASSERT_EQ(pages.size(), 1u);
        const testenv::PdfPage& p = pages[0];
        EXPECT_EQ(LineText(p, 500, -50, 1600), "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA");
        EXPECT_EQ(LineText(p, 500, -100, 1750), "TIPO 1 ( gruppi termici )");
        // The counter sits 30 units lower than in the plain layout, where it is at y -90.
        EXPECT_EQ(LineText(p, 1750, -120), "Pagina: 1 di 1");
        const testenv::PdfWord* title = WordAt(p, 500, -50);
        ASSERT_NE(title, nullptr);
        // The title is 40 units high here instead of 45, and it is split over two lines that start
        // to the right of the logo.
        EXPECT_NEAR(title->yMax - title->yMin, 40 * formstest::kPointsPerUnit, 0.6);
        const testenv::PdfWord* annex = RightmostOnLineOf(p, "ALLEGATO");
        ASSERT_NE(annex, nullptr);
        EXPECT_NEAR(annex->xMax, Px(1950), 1.5);
        // The annex text is centred in the band between y -50 and y -100: half of the height left
        // over by the text lies above it.
        EXPECT_NEAR(p.Find("ALLEGATO")->yMin, Py(-50) + (Py(-100) - Py(-50) - (annex->yMax - annex->yMin)) / 2, 1.0);
        // The shift against the plain layout shrinks down the page until it is used up. Section A
        // moves by 50 units (-150 to -200), the marks of B by 40, of C by 20 and of D by 10, and
        // from E on, at y -1150, both layouts agree.
        EXPECT_EQ(LineText(p, 50, -200, 600), "A. DATI IDENTIFICATIVI");
        EXPECT_EQ(LineText(p, 600, -200), "Codice catasto......... CAT-001");
        EXPECT_EQ(LineText(p, 400, -500, 1500), "Ragione Sociale... Termo Srl di Paolo Gialli");
        EXPECT_EQ(LineText(p, 50, -590, 800), "B. DOCUMENTAZIONE TECNICA A CORREDO");
        EXPECT_EQ(LineText(p, 50, -740), "C. TRATTAMENTO DELL'ACQUA");
        EXPECT_EQ(LineText(p, 50, -880, 800), "D. CONTROLLO DELL'IMPIANTO");
        EXPECT_EQ(LineText(p, 50, -1150, 1500), "E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT G1");
        EXPECT_EQ(LineText(p, 50, -2600, 1000), "Data del presente controllo 01/03/2024");

        const wxImage image = formstest::RenderPage(pdf, 1);
        ASSERT_TRUE(image.IsOk());
        // The rectangle lies inside the logo's corner, 331 units wide and 161 high. The titles
        // start at x 500, so any dark pixel in it belongs to the image.
        const int corner = formstest::DarkPixels(image, 52, -32, 383, -193);
        // With an image about nine tenths of the corner must be dark, 48000 pixels of some 53000,
        // which leaves room for the edges. Without one it must be completely white, so neither a
        // frame nor a substitute picture is allowed.
        if (c.image)
            EXPECT_GT(corner, 320 * 150);
        else
            EXPECT_EQ(corner, 0);
        ExpectMarks(image, {{450, -450, true}, {850, -640, true}, {950, -690, true}, {1340, -790, true},
                            {800, -930, true}, {1800, -1390, true}});
    }
}

// Both runs build their own job and reports, so a difference could only come from something that
// outlives them, such as the database, the settings or static data.
TEST_F(ReportTest, DrawingAPageTwiceGivesTheSameOutput)
{
    // The second run writes to the same PDF. The comparison still works because the words of the
    // first run were already read into this vector.
    const auto first = Write(PlantJob());
    const auto second = Write(PlantJob());
    // The sizes are asserted, not just expected, because the loops index both results with the
    // same counter.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].words.size(), second[i].words.size());
        for (size_t w = 0; w < first[i].words.size(); ++w) {
            EXPECT_EQ(first[i].words[w].text, second[i].words[w].text);
            EXPECT_DOUBLE_EQ(first[i].words[w].xMin, second[i].words[w].xMin);
            EXPECT_DOUBLE_EQ(first[i].words[w].yMin, second[i].words[w].yMin);
        }
    }
}

// ---- the notes pages of the declarations ------------------------------------------------

TEST_F(ReportTest, NotesPagesPrintTheirFixedLinesInTheFrame)
{
    struct Case {
        forms::CNoteAllegato::Variant variant;
        int lines;
    };
    // Both variants begin alike. The longer one has 36 lines; the other stops four lines earlier,
    // which is why the checks near the bottom depend on the variant.
    for (const Case c : {Case{forms::CNoteAllegato::Variant::AllegatoI, 36},
                         Case{forms::CNoteAllegato::Variant::AllegatoII, 32}}) {
        SCOPED_TRACE(c.lines);
        const forms::CNoteAllegato notes(c.variant);
        EXPECT_EQ(notes.GetLineCount(), c.lines);
        wxPrintData printer;
        forms::CFormJobSettings jobSettings(printer);
        CPrintJob print;
        jobSettings.ApplyTo(print);
        print.SetPageDrawer([&](const CPrintPageInfo& info) {
            // The mapping has to be set before drawing, since the notes are placed in the form's
            // units, with y running negative down the page.
            forms::SetFormMapping(info);
            notes.Draw(info.dc);
            return true;
        });
        ASSERT_TRUE(print.WritePdf(pdf));
        const auto pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 1u);
        const testenv::PdfPage& p = pages[0];
        EXPECT_EQ(LineText(p, 100, -100).Left(40), wxString::FromUTF8("1) Come esempio nel caso di impianti a g"));
        EXPECT_EQ(LineText(p, 100, -250), wxString::FromUTF8("nel relativo Albo professionale, del tecnico che ha redatto il progetto."));
        EXPECT_EQ(LineText(p, 100, -2050), "per pulizia, disinfezione, ecc.");
        EXPECT_EQ(LineText(p, 100, -2300),
                  c.lines == 36 ? wxString::FromUTF8("degli impianti di cui all'art. 1 ad imprese abilitate ai sensi dell'art. 3.")
                                : wxString());
        // The line at y -2050 is common to both variants, while -2150 already belongs to the part
        // that only the longer one prints.
        EXPECT_EQ(LineText(p, 100, -2150).empty(), c.lines == 32);
        const testenv::PdfWord* size = WordAt(p, 100, -1250);
        ASSERT_NE(size, nullptr);
        EXPECT_NEAR(size->yMax - size->yMin, 10 * 1.107, 0.6);

        // The frame (75, -50)-(2030, -2820).
        const wxImage image = formstest::RenderPage(pdf, 1);
        ASSERT_TRUE(image.IsOk());
        // A strip a few pixels wide around the left edge, 2700 rows high, must be dark in nearly
        // every row. The text starts at x 100 and cannot add to the count.
        EXPECT_GT(formstest::DarkPixels(image, 74, -100, 77, -2800), 2600);
        // The same for the bottom edge: 1900 columns are looked at and more than 1800 dark pixels
        // are required, so a line with larger gaps fails.
        EXPECT_GT(formstest::DarkPixels(image, 100, -2818, 2000, -2822), 1800);
    }
}

// ---- "Scelta Stampa" --------------------------------------------------------------------

class ChoiceTest : public testing::Test {
protected:
    // Every test gets its own empty profile, so a layout stored by one cannot make the dialog
    // disappear in another.
    void SetUp() override { SetAppProfile(std::make_unique<CProfile>()); }
    void TearDown() override { SetAppProfile(nullptr); }
    testenv::MessageBoxHook hook;
};

TEST_F(ChoiceTest, StoredLayoutSkipsTheDialog)
{
    int shown = 0;
    // The handler should never run. If a dialog does open, it is counted and cancelled, so the
    // test fails on the count and does not wait for a user.
    hook.onDialog = [&](wxDialog*) {
        ++shown;
        return static_cast<int>(wxID_CANCEL);
    };
    for (short stored : {1, 2, 3}) {
        GetAppProfile().WriteProfileInt("Settings", "TypePrint", stored);
        EXPECT_EQ(ChooseReportLayout(nullptr, false), stored);
    }
    // Zero is the value for "ask". Only here does the second argument matter, as it alone keeps
    // the dialog away.
    GetAppProfile().WriteProfileInt("Settings", "TypePrint", 0);
    EXPECT_EQ(ChooseReportLayout(nullptr, true), 0); // declarations: no dialog
    EXPECT_EQ(shown, 0);
}

TEST_F(ChoiceTest, DialogListsTheLayoutsAndStoresTheChoiceOnlyWhenAsked)
{
    struct Case {
        int item;       // the item selected before closing, -1 none
        bool always;
        bool ok;        // closed with "Continua", else with the close box
        short expected;
        int stored;
    };
    // List items count from 0 and layouts from 1, so item 2 returns layout 3. Without the tick the
    // choice is returned but the profile stays at 0. Closing the dialog returns layout 1 and
    // stores nothing, although another item was selected and the box was ticked.
    const Case cases[] = {{2, true, true, 3, 3}, {1, false, true, 2, 0}, {2, true, false, 1, 0}};
    for (const Case& c : cases) {
        // The first pass stores 3. If that stayed in the profile, the next call would return at
        // once and the dialog would never open.
        GetAppProfile().WriteProfileInt("Settings", "TypePrint", 0);
        // The steps are registered before the call to ChooseReportLayout because that call blocks
        // while the dialog is open; they run from inside it.
        testenv::DriveNextModal<CSceltaStampaDlg>(hook, [&](CSceltaStampaDlg& dlg) {
            auto* list = dynamic_cast<wxListCtrl*>(dlg.FindWindow(CSceltaStampaDlg::IDC_LIST_STAMPE));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetItemCount(), 3);
            EXPECT_EQ(list->GetItemText(0), "Allegato II ( Art. 2 )");
            EXPECT_EQ(list->GetItemText(1), "Allegato II con logo aziendale ( Art. 2 )");
            EXPECT_EQ(list->GetItemText(2), "Allegato 3A Regione Lombardia");
            // The current layout, 1, is selected.
            EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
            EXPECT_EQ(dlg.GetTitle(), "Scelta Stampa");
            list->SetItemState(c.item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            auto* check = dynamic_cast<wxCheckBox*>(dlg.FindWindow(CSceltaStampaDlg::IDC_CHECK_SEMPRE));
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->GetLabel(), "&Utilizza sempre questo modello");
            check->SetValue(c.always);
            if (c.ok)
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
            else
                dlg.Close();
        });
        EXPECT_EQ(ChooseReportLayout(nullptr, false), c.expected);
        // The default of 0 makes an entry that was never written look the same as one that still
        // says "ask".
        EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "TypePrint", 0), c.stored);
    }
}

} // namespace
