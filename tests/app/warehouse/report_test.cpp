// The stock report of the selected articles, written to PDF and read back: 46 articles to an
// A4 page, title, headings, page numbers and date, the status bar while and after printing, and
// the printer's settings left as they were.
#include "ModelliDoc.h"
#include "core/MainApp.h"
#include "plants/MainMessages.h"
#include "plants/ColumnLayouts.h"
#include "print/PrintJob.h"
#include "res/resource.h"
#include "utl/Format.h"
#include "utl/ListObject.h"
#include "warehouse/MagazzinoView.h"
#include "win/oledate.h"
#include "win/profile.h"

#include "Gui.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "WarehouseFixture.h"
#include "WarehouseHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using warehousetest::Article;
using warehousetest::WarehouseDb;

class StockReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetAppProfile().WriteProfileString("Application", "Azienda", "Termoidraulica Rossi");
        GetAppProfile().WriteProfileString("Application", "Utente", "Mario");
        db = WarehouseDb::Sqlite();
        const long pz = db->AddUnit("PZ");
        std::vector<Article> articles;
        for (int i = 1; i <= 47; ++i)
            articles.push_back({wxString::Format("R%02d", i).utf8_string(), "Ricambio", pz, 4, {}, {}, {}, {}});
        // One article without a unit: code and description only.
        articles[1].idum = std::nullopt;
        ids = db->Add(articles);
        db->Load(ids[0], 10);
        db->Load(ids[0], 5);
        db->Unload(ids[0], 3);
        host = new WarehouseHost(db->session);
        layouts::FillDefaults(layouts::Magazzino, layout);
        layouts::Complete(layouts::Magazzino, layout);
        host->OpenView(layout);
        SendMessage(host->view, WM_UPDATEGIACENZE, 1, 0);
    }
    void TearDown() override
    {
        host->Destroy();
        testenv::PumpEvents();
        layouts::Free(layout);
    }
    // The words of a page whose text starts with "R" and two digits: the article codes.
    static std::vector<testenv::PdfWord> Codes(const testenv::PdfPage& page)
    {
        std::vector<testenv::PdfWord> out;
        for (const auto& w : page.words)
            if (w.text.length() == 3 && w.text[0] == 'R' && wxIsdigit(w.text[1]))
                out.push_back(w);
        return out;
    }

    std::unique_ptr<WarehouseDb> db;
    std::vector<long> ids;
    CObArray layout;
    WarehouseHost* host = nullptr;
};

TEST_F(StockReport, FortySevenArticlesOnTwoA4Pages)
{
    wxPrintData& printer = CModelliDoc::AppPrintData();
    printer.SetPaperId(wxPAPER_LETTER);
    printer.SetOrientation(wxLANDSCAPE);
    wxCommandEvent all(wxEVT_MENU, IDCM_SELECTALL);
    host->view->ProcessEvent(all);
    ASSERT_EQ(host->view->GetListCtrl().GetSelectedCount(), 47);
    host->statuses.clear();

    testenv::TempDir dir("report");
    const wxString pdf = wxString((dir.path() / "ricambi.pdf").string());
    ASSERT_TRUE(host->view->PrintRicambi(PrintTarget::Pdf, false, pdf));
    const auto pages = testenv::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 2u);
    // A4 in points.
    EXPECT_NEAR(pages[0].width, 595.3, 1.0);
    EXPECT_NEAR(pages[0].height, 841.9, 1.0);

    const testenv::PdfPage& first = pages[0];
    for (const char* word : {"Situazione", "ricambi", "magazzino", "Termoidraulica", "Mario", "Codice", "Descrizione",
                             "Carichi", "Scarichi", "Giacenza", "Riordino", "Pagina"})
        EXPECT_NE(first.Find(word), nullptr) << word;
    // The title is centred in its box, 5 to 195 mm from the left.
    ASSERT_NE(first.Find("Situazione"), nullptr);
    ASSERT_NE(first.Find("magazzino"), nullptr);
    EXPECT_NEAR((first.Find("Situazione")->xMin + first.Find("magazzino")->xMax) / 2, 100 * 72.0 / 25.4, 3.0);

    const auto codes = Codes(first);
    ASSERT_EQ(codes.size(), 46u);
    EXPECT_EQ(codes[0].text, "R01");
    EXPECT_EQ(codes[45].text, "R46");
    // Rows 5 mm apart, the first 35 mm from the top, codes 10 mm from the left edge.
    const double mm = 72.0 / 25.4;
    EXPECT_NEAR(codes[0].xMin, 10 * mm, 2.0);
    EXPECT_NEAR(codes[0].yMin, 35 * mm, 4.0);
    EXPECT_NEAR(codes[1].yMin - codes[0].yMin, 5 * mm, 0.5);
    // The stock of the first article: loads of 10 and 5, an unload of 3, minimum 4.
    const double row0 = codes[0].yMin;
    std::vector<wxString> cells;
    for (const auto& w : first.words)
        if (std::abs(w.yMin - row0) < 1.0 && w.xMin > 95 * mm)
            cells.push_back(w.text);
    EXPECT_EQ(cells, (std::vector<wxString>{"PZ", "15", "PZ", "3", "PZ", "12", "PZ", "8"}));
    // The article without a unit shows code and description only.
    const double row1 = codes[1].yMin;
    for (const auto& w : first.words) {
        if (std::abs(w.yMin - row1) < 1.0) {
            EXPECT_LT(w.xMin, 95 * mm) << w.text;
        }
    }

    const testenv::PdfPage& second = pages[1];
    const auto codes2 = Codes(second);
    ASSERT_EQ(codes2.size(), 1u);
    EXPECT_EQ(codes2[0].text, "R47");
    // "Pagina 2 di 2" and the date, at the foot.
    const testenv::PdfWord* pagina = second.Find("Pagina");
    ASSERT_NE(pagina, nullptr);
    EXPECT_NEAR(pagina->yMin, 275 * mm, 4.0);
    std::vector<wxString> foot;
    for (const auto& w : second.words)
        if (std::abs(w.yMin - pagina->yMin) < 1.0)
            foot.push_back(w.text);
    const wxString today = FormatDate(COleDateTime::GetCurrentTime());
    EXPECT_EQ(foot, (std::vector<wxString>{"Pagina", "2", "di", "2", today}));

    // The status bar while printing, then the count again.
    ASSERT_FALSE(host->statuses.empty());
    EXPECT_EQ(host->statuses.front(), "Pagine totali da stampare 2");
    EXPECT_EQ(host->statuses.back(), "Articoli visualizzati: 47");
    // The printer keeps its own paper.
    EXPECT_EQ(printer.GetPaperId(), wxPAPER_LETTER);
    EXPECT_EQ(printer.GetOrientation(), wxLANDSCAPE);
}

TEST_F(StockReport, NothingSelectedPrintsNothing)
{
    host->view->GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
    testenv::TempDir dir("report");
    const wxString pdf = wxString((dir.path() / "ricambi.pdf").string());
    EXPECT_FALSE(host->view->PrintRicambi(PrintTarget::Pdf, false, pdf));
    EXPECT_FALSE(wxFileExists(pdf));
}

} // namespace
