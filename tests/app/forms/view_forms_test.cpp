// The plants view's print job: each page goes to the member that draws it (print type, mode),
// the job reaches the PDF and the preview through the print-job helper with the forms' A4
// settings.
#include "interventions/forms/FormJob.h"
#include "plants/ImpiantiView.h"
#include "win/profile.h"

#include "FormsFixture.h"
#include "FormsTestKit.h"
#include "Gui.h"
#include "PdfText.h"
#include "PrintToFile.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cmath>
#include <functional>

using formstest::Py;
using formstest::Px;

namespace {

// Joins the words of one cell with single blanks. x and toX are form units, and both limits are
// moved one point to the left, so a word that starts a fraction early belongs to the cell it opens
// and not also to the one before it.
wxString LineText(const testenv::PdfPage& page, int x, int y, int toX = 2100)
{
    std::vector<const testenv::PdfWord*> words;
    for (const auto& w : page.words)
        if (std::abs(w.yMin - Py(y)) < 2.0 && w.xMin >= Px(x) - 1.0 && w.xMin < Px(toX) - 1.0)
            words.push_back(&w);
    // The order of words in the PDF follows the drawing, not the reading, so they are sorted by
    // their left edge first.
    std::sort(words.begin(), words.end(), [](auto* a, auto* b) { return a->xMin < b->xMin; });
    wxString text;
    for (const auto* w : words)
        text += (text.empty() ? "" : " ") + w->text;
    return text;
}

// The words on the line of the page counter "Pagina: n di m".
wxString CounterText(const testenv::PdfPage& page)
{
    // The counter is found by its label because its place depends on the layout. A page without
    // one gives an empty text.
    const testenv::PdfWord* label = page.Find("Pagina:");
    if (!label)
        return wxString();
    wxString text;
    // Only words from the label onwards count, which keeps a title on the same line out of the
    // result.
    for (const auto& w : page.words)
        if (std::abs(w.yMin - label->yMin) < 2.0 && w.xMin >= label->xMin)
            text += (text.empty() ? "" : " ") + w.text;
    return text;
}

class ViewJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The profile must exist before the next line, which writes the company name that the
        // reports are later expected to show.
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileString("Settings", "RagSoc", "Termo Srl");
        view.Attach(nullptr, nullptr, db.session, nullptr);
    }
    void TearDown() override { SetAppProfile(nullptr); }

    // The order of the members matters. The PDF path is built from db, so db comes first, and the
    // view comes last so that it is destroyed before the database whose session it was given.
    formstest::FormsDb db;
    wxString pdf = wxString((db.dir / "view.pdf").string());
    CImpiantiView view;
};

TEST_F(ViewJobTest, TheViewDispatchesEachPageByPrintTypeAndMode)
{
    // This is a reference to the view's own job, so whatever is set here is what the view prints.
    forms::CPlantsPrintJob& job = view.GetPrintJob();
    job.SetPlantMode();
    job.AddPage(db.smallPlant, 0, forms::kPlantPage);
    job.AddPage(db.largePlant, db.burner1, forms::kBurnerPage);
    struct Case {
        short type;
        const char* firstLine; // at (50, -60) of the plain layout, or (500, -50) of the logo one
        int x, y;
    };
    // Type 7 has no form. Its pages are still written, two as for the others, but nothing stands
    // where the title would be.
    const Case cases[] = {{1, "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA TIPO 1 ( gruppi termici )", 50, -60},
                          {2, "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA", 500, -50},
                          {7, "", 50, -60}};
    for (const Case& c : cases) {
        job.m_nPrintType = c.type;
        wxString error;
        ASSERT_TRUE(view.WriteFormJobPdf(pdf, &error)) << error;
        const auto pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(LineText(pages[0], c.x, c.y, c.type == 2 ? 1600 : 1700), c.firstLine) << c.type;
        if (c.type != 7) {
            // The logo layout places these sections 50 units lower, so the surname moves from -270
            // to -320 and the company from -450 to -500.
            EXPECT_EQ(LineText(pages[1], 450, -270 + (c.type == 2 ? -50 : 0), 1000), "Cognome... Verdi");
            EXPECT_EQ(LineText(pages[0], 400, -450 + (c.type == 2 ? -50 : 0), 1500), "Ragione Sociale... Termo Srl");
        }
    }
}

TEST_F(ViewJobTest, PreviewShowsTheJobsPages)
{
    forms::CPlantsPrintJob& job = view.GetPrintJob();
    job.SetPlantMode();
    job.m_nPrintType = 1;
    job.AddPage(db.smallPlant, 0, forms::kPlantPage);
    job.AddPage(db.largePlant, db.burner1, forms::kBurnerPage);
    job.AddPage(db.largePlant, db.burner2, forms::kBurnerPage);
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    wxPrintData printer;
    forms::CFormJobSettings settings(printer);
    CPrintJob print("Stampa impianto");
    view.SetUpFormJob(print, settings);
    int drawn = 0;
    // Replaces the page drawer after the view has set up the job, so that the pages can be counted
    // while the view still draws them.
    print.SetPageDrawer([&](const CPrintPageInfo& info) {
        forms::SetFormMapping(info);
        view.PrintJobPage(&info.dc, info.page);
        ++drawn;
        return true;
    });
    wxPrintPreview* preview = nullptr;
    // The factory is the only place where the test gets hold of the preview object. The frame owns
    // it, so the pointer must not be used once the frame is closed.
    print.SetPreviewFrameFactory([&](wxPrintPreview* p, wxWindow* parent, const wxString& title) {
        preview = p;
        return new wxPreviewFrame(p, parent, title);
    });
    // Non-modal, so the call returns and the test can go on working with the open frame.
    wxPreviewFrame* frame = print.Preview(owner, "Anteprima", {}, wxPreviewFrame_NonModal);
    ASSERT_NE(frame, nullptr);
    // The preview draws when it is painted, which needs the event loop to run.
    testenv::PumpUntil([&] { return drawn > 0; });
    EXPECT_GT(drawn, 0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetMaxPage(), 3);
    // The last page is rendered explicitly, since opening the preview need not draw more than the
    // first.
    EXPECT_TRUE(preview->RenderPage(3));
    // Closing only schedules the destruction of the frame. The events are processed before the
    // owner goes, so that the child is gone first.
    frame->Close(true);
    testenv::PumpEvents();
    owner->Destroy();
    testenv::PumpEvents();
}

TEST_F(ViewJobTest, DeclarationModeAlternatesDeclarationAndNotesPages)
{
    forms::CPlantsPrintJob& job = view.GetPrintJob();
    job.SetDeclarationMode();
    for (long plant : {db.smallPlant, db.largePlant, db.smallPlant})
        job.AddPage(plant, 0, forms::kBurnerPage);
    // The same job is written twice with only the profile changed, so the qualification must be
    // read while writing and not when the pages are added.
    for (const char* qualifica : {"", "Ufficio tecnico interno"}) {
        GetAppProfile().WriteProfileString("Settings", "Qualifica", qualifica);
        ASSERT_TRUE(view.WriteFormJobPdf(pdf));
        const auto pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 6u);
        // Three entries give six pages. The declarations are at the even indices and the notes at
        // 1, 3 and 5.
        for (size_t i = 1; i < 6; i += 2) {
            EXPECT_EQ(LineText(pages[i], 100, -2050), "per pulizia, disinfezione, ecc.") << i;
            // The installer's notes go on to note 10; the office's stop before it.
            EXPECT_EQ(LineText(pages[i], 100, -2150).empty(), *qualifica != 0) << i;
        }
    }
}

TEST_F(ViewJobTest, PlantsJobGivesOnePagePerBurnerOfALargePlantAndNoneForAPlantWithoutSize)
{
    db.Exec("INSERT INTO Impianti (TipoImp, CatImp, Potenza) VALUES (0, NULL, 50)");
    const long noCategory = db.LastId("Impianti", "IDImpianto");
    db.Exec("INSERT INTO Impianti (TipoImp, CatImp, Potenza) VALUES (0, 0, 40)");
    const long noBurners = db.LastId("Impianti", "IDImpianto");
    // A stored layout keeps the selection dialog from opening during the preparation. The value 2
    // is the layout with the logo.
    GetAppProfile().WriteProfileInt("Settings", "TypePrint", 2);
    forms::CPlantsPrintJob& job = view.GetPrintJob();
    job.SetPlantMode();
    // Only the ids are filled in. The preparation expands and filters them: four plants become
    // three pages, as the large one appears once per burner and two are dropped.
    job.m_arrPageIds = {db.smallPlant, noCategory, db.largePlant, noBurners};
    ASSERT_TRUE(view.PreparePlantsPrintJob());
    // The three lists run in parallel, one entry per page, and a plant page carries burner 0.
    EXPECT_EQ(job.m_arrPageIds, (std::vector<long>{db.smallPlant, db.largePlant, db.largePlant}));
    EXPECT_EQ(job.m_arrPageBurners, (std::vector<long>{0, db.burner1, db.burner2}));
    EXPECT_EQ(job.m_arrPageKinds, (std::vector<int>{forms::kPlantPage, forms::kBurnerPage, forms::kBurnerPage}));
    EXPECT_EQ(job.m_nPrintType, forms::kPrintRappControlloLogo);

    // The first page has no burner flag: its counter is 1 of 1; the burners count 1 and 2 of 2.
    ASSERT_TRUE(view.WriteFormJobPdf(pdf));
    const auto pages = testenv::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 3u);
    const char* counters[] = {"Pagina: 1 di 1", "Pagina: 1 di 2", "Pagina: 2 di 2"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CounterText(pages[i]), counters[i]) << i;
    }

    // A plant without category and a large plant without burners: no job at all.
    job.m_arrPageIds = {noCategory, noBurners};
    EXPECT_FALSE(view.PreparePlantsPrintJob());
    EXPECT_EQ(job.GetEntryCount(), 0);
}

// What reaches the printer is the page of the preview and of the PDF: the control report type 1
// of a visit (a burner's page and a plant's) and the declarations with their notes pages,
// sent through the toolkit's printer to a file, hold every word where the job's own PDF has it.
TEST_F(ViewJobTest, PrintedFormsAreThePagesOfTheirPdf)
{
    forms::CPlantsPrintJob& job = view.GetPrintJob();
    struct Case {
        const char* name;
        // Each function sets the mode itself, since the ids it adds mean visits in one mode and
        // plants in the other.
        std::function<void()> fill;
    };
    const Case cases[] = {
        {"rapporto tipo 1",
         [&] {
             job.SetInterventionMode();
             job.m_nPrintType = forms::kPrintRappControllo;
             job.AddPage(db.smallVisit, 0, forms::kPlantPage);
             job.AddPage(db.groupVisit1, db.burner1, forms::kBurnerPage);
         }},
        {"dichiarazione",
         [&] {
             job.SetDeclarationMode();
             job.AddPage(db.smallPlant, 0, forms::kBurnerPage);
         }},
    };
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the view's job; without clearing it, the declaration would be added
        // behind the visit pages.
        job.Clear();
        c.fill();
        ASSERT_TRUE(view.WriteFormJobPdf(pdf));

        wxPrintData printer;
        forms::CFormJobSettings settings(printer);
        CPrintJob print(c.name);
        // The same setup as for the preview, so what is tested is the path to the printer and not
        // a job put together for the test.
        view.SetUpFormJob(print, settings);
        const wxString printed = wxString((db.dir / "printed.pdf").string());
        ASSERT_TRUE(testenv::PrintToFile(print, printed, owner));

        // The comparison returns a description of the differences, so an empty text means that the
        // files agree.
        EXPECT_EQ(testenv::CompareWordPlaces(pdf, printed), "");
        const auto pages = testenv::ReadPdfWords(printed);
        ASSERT_FALSE(pages.empty());
        // The width of A4 in points: 210 mm * 72 / 25.4 is about 595.3.
        EXPECT_NEAR(pages[0].width, 210 * 72 / 25.4, 1.0);
        // Two blank files would also agree with each other, so the page must hold a good number of
        // words.
        EXPECT_GT(pages[0].words.size(), 100u);
        // Nothing piles up at the page's top edge.
        size_t atTheTop = 0;
        for (const auto& w : pages[0].words)
            atTheTop += w.yMin < 2.0;
        EXPECT_EQ(atTheTop, 0u);
    }
    owner->Destroy();
    testenv::PumpEvents();
}

} // namespace
