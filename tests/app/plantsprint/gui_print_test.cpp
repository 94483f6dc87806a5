// The plants view's print commands in the real main window: the pages each mode gives, the
// layout asked or stored, A4 portrait for the job and the user's printer settings after it, the
// status texts, the preview, and the report of the selected intervention.
#include "PlantsPrintFixture.h"

#include "ModelliDoc.h"
#include "interventions/SceltaStampaDlg.h"
#include "plants/ImpiantiView.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "win/profile.h"

#include "Gui.h"

#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/print.h>

#include <cmath>

namespace {

constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;

// The words on the line of the page counter "Pagina: n di m".
wxString Counter(const testenv::PdfPage& page)
{
    const testenv::PdfWord* label = page.Find("Pagina:");
    if (!label)
        return wxString();
    wxString text;
    for (const auto& w : page.words)
        if (std::abs(w.yMin - label->yMin) < 2.0 && w.xMin >= label->xMin)
            text += (text.empty() ? "" : " ") + w.text;
    return text;
}

class PrintCommands : public PlantsViewTest {
protected:
    void SetUp() override
    {
        PlantsViewTest::SetUp();
        if (HasFatalFailure())
            return;
        // The user's printer lies in landscape on Letter paper.
        wxPrintData& printer = CModelliDoc::AppPrintData();
        printer.SetOrientation(wxLANDSCAPE);
        printer.SetPaperId(wxPAPER_LETTER);
        GetAppProfile().WriteProfileInt("Settings", "TypePrint", 2);
    }
    void ExpectPrinterGivenBack()
    {
        EXPECT_EQ(CModelliDoc::AppPrintData().GetOrientation(), wxLANDSCAPE);
        EXPECT_EQ(CModelliDoc::AppPrintData().GetPaperId(), wxPAPER_LETTER);
    }
    wxString PlantsStatus() { return wxString::Format("Clienti visualizzati: %d", View()->GetListCtrl().GetItemCount()); }
};

TEST_F(PrintCommands, PlantModeGivesOnePageToASmallPlantAndOnePerBurnerToALargeOne)
{
    const long small = AddPlant(0, 0, 24.0);
    const long large = AddPlant(0, 0, 40.0);
    AddBurner(large, L"B1");
    AddBurner(large, L"B2");
    const long noCategory = AddPlant(0, 0, 50.0);
    Exec(L"UPDATE Impianti SET CatImp = NULL WHERE IDImpianto = " + std::to_wstring(noCategory));
    const long bare = AddPlant(0, 1, 10.0); // category 1: large, and without burners
    Reload();

    SelectPlants({});
    EXPECT_FALSE(Run(ID_FILE_PRINTEX)); // nothing selected: disabled
    SelectPlants({small, large, noCategory, bare});
    ASSERT_TRUE(Run(ID_FILE_PRINTEX));
    ASSERT_EQ(printed.size(), 1u);
    const Printed& p = printed[0];
    EXPECT_TRUE(p.prompt);
    EXPECT_EQ(p.orientation, wxPORTRAIT);
    EXPECT_EQ(p.paper, wxPAPER_A4);
    EXPECT_EQ(p.title, "Stampa impianto");
    EXPECT_FALSE(p.interventionMode || p.declarationMode);
    EXPECT_EQ(p.printType, 2);
    ASSERT_EQ(p.pages.size(), 3u);
    EXPECT_EQ(Counter(p.pages[0]), "Pagina: 1 di 1"); // no burner flag
    EXPECT_EQ(Counter(p.pages[1]), "Pagina: 1 di 2");
    EXPECT_EQ(Counter(p.pages[2]), "Pagina: 2 di 2");
    EXPECT_EQ(p.status, "Pagine totali da stampare 3");

    // After the job: the user's printer, the view's title and status, an empty job.
    ExpectPrinterGivenBack();
    EXPECT_EQ(View()->GetDocument()->GetTitle(), "Gestione Impianti");
    EXPECT_EQ(Frame()->GetStatusInformation(), PlantsStatus());
    EXPECT_EQ(View()->GetPrintJob().GetEntryCount(), 0);
    EXPECT_FALSE(View()->GetPrintJob().m_bDirectPrint);

    // Direct: no print dialog. Cancelled: the printer comes back all the same.
    ASSERT_TRUE(Run(ID_FILE_PRINTEX_DIRECT));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_FALSE(printed[1].prompt);
    printerAccepts = false;
    ASSERT_TRUE(Run(ID_FILE_PRINTEX));
    ASSERT_EQ(printed.size(), 3u);
    ExpectPrinterGivenBack();
    EXPECT_EQ(View()->GetPrintJob().GetEntryCount(), 0);

    // Plants that give no page: nothing printed, nothing asked.
    GetAppProfile().WriteProfileInt("Settings", "TypePrint", 0);
    int dialogs = 0;
    hook.onDialog = [&](wxDialog*) { return ++dialogs, static_cast<int>(wxID_CANCEL); };
    SelectPlants({noCategory, bare});
    Run(ID_FILE_PRINTEX);
    Run(ID_FILE_PRINT_PREVIEWEX);
    EXPECT_EQ(printed.size(), 3u);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(PrintCommands, DeclarationModePrintsADeclarationAndItsNotesForEachPlantWithoutAskingTheLayout)
{
    const long a = AddPlant(0, 0, 24.0), b = AddPlant(0, 1, 90.0), c = AddPlant(0, 0, 10.0);
    Exec(L"UPDATE Impianti SET CatImp = NULL WHERE IDImpianto = " + std::to_wstring(c)); // no size needed
    Reload();
    GetAppProfile().WriteProfileInt("Settings", "TypePrint", 0);
    int dialogs = 0;
    hook.onDialog = [&](wxDialog*) { return ++dialogs, static_cast<int>(wxID_CANCEL); };
    SelectPlants({a, b, c});
    ASSERT_TRUE(Run(ID_FILE_PRINTDICH));
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].declarationMode);
    EXPECT_EQ(printed[0].title, wxString::FromUTF8("Stampa dichiarazione di conformità"));
    ASSERT_EQ(printed[0].pages.size(), 6u);
    EXPECT_EQ(printed[0].status, "Pagine totali da stampare 6");
    // The even pages are the notes.
    for (size_t i = 1; i < 6; i += 2)
        EXPECT_NE(printed[0].pages[i].Find("disinfezione,"), nullptr) << i;
    ExpectPrinterGivenBack();
}

TEST_F(PrintCommands, TheLayoutIsAskedWhenNoneIsStoredAndCountsHoweverTheDialogCloses)
{
    const long small = AddPlant(0, 0, 24.0);
    Reload();
    SelectPlants({small});
    GetAppProfile().WriteProfileInt("Settings", "TypePrint", 0);
    struct Case {
        int item;
        bool always, ok;
        short printType;
        int stored;
    };
    // Closed with its close box: the layout shown at first, nothing stored; "always": stored.
    const Case cases[] = {{1, false, false, 1, 0}, {1, true, true, 2, 2}};
    for (const Case& c : cases) {
        int shown = 0;
        testenv::DriveNextModal<CSceltaStampaDlg>(hook, [&](CSceltaStampaDlg& dlg) {
            ++shown;
            auto* list = dynamic_cast<wxListCtrl*>(dlg.FindWindow(CSceltaStampaDlg::IDC_LIST_STAMPE));
            ASSERT_NE(list, nullptr);
            list->SetItemState(c.item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            dynamic_cast<wxCheckBox*>(dlg.FindWindow(CSceltaStampaDlg::IDC_CHECK_SEMPRE))->SetValue(c.always);
            if (c.ok)
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
            else
                dlg.Close();
        });
        const size_t before = printed.size();
        ASSERT_TRUE(Run(ID_FILE_PRINTEX));
        EXPECT_EQ(shown, 1);
        ASSERT_EQ(printed.size(), before + 1);
        EXPECT_EQ(printed.back().printType, c.printType);
        EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "TypePrint", 0), c.stored);
    }
    // Stored: no dialog, every page in the logo layout.
    hook.onDialog = [](wxDialog*) -> int {
        ADD_FAILURE() << "a dialog was shown";
        return wxID_CANCEL;
    };
    ASSERT_TRUE(Run(ID_FILE_PRINTEX));
    EXPECT_EQ(printed.back().printType, 2);
}

TEST_F(PrintCommands, PreviewShowsTheJobAndLeavesThePrinterAsItWas)
{
    const long large = AddPlant(0, 0, 40.0);
    AddBurner(large, L"B1");
    AddBurner(large, L"B2");
    Reload();
    SelectPlants({large});
    ASSERT_TRUE(Run(ID_FILE_PRINT_PREVIEWEX));
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(w))
            preview = frame;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(View()->GetPrintJob().GetEntryCount(), 2); // kept for the preview's own print button
    EXPECT_TRUE(testenv::PumpUntil([&] { return Frame()->GetStatusInformation() == "Pagine totali da stampare 2"; }));
    // One job at a time.
    Run(ID_FILE_PRINTEX);
    EXPECT_TRUE(printed.empty());
    preview->Close(true);
    testenv::PumpEvents();
    EXPECT_EQ(View()->GetPrintJob().GetEntryCount(), 0);
    EXPECT_EQ(Frame()->GetStatusInformation(), PlantsStatus());
    ExpectPrinterGivenBack();
    EXPECT_TRUE(printed.empty());
}

TEST_F(PrintCommands, TheInterventionReportHasAPagePerBurnerOfTheVisitOrTheRowsOwnIntervention)
{
    const long plant = AddPlant(0, 0, 40.0);
    AddBurner(plant, L"B1");
    AddBurner(plant, L"B2");
    const long b1 = Number(L"SELECT MIN(IDBruciatore) FROM Bruciatori");
    const long b2 = Number(L"SELECT MAX(IDBruciatore) FROM Bruciatori");
    // An intervention recorded before the plant got burners, whose key is the number of the
    // visit group of 2021.
    const long single = AddVisit(plant, 0, L"2019-01-05");
    const long v2 = AddVisit(plant, single, L"2021-03-03", b2);
    const long v1 = AddVisit(plant, single, L"2021-03-03", b1);
    Reload();
    SelectPlants({plant});
    ASSERT_EQ(List()->GetItemCount(), 2); // the visit of 2021, then the intervention of 2019

    SelectVisitRow(-1);
    EXPECT_FALSE(Run(ID_FILE_PRINTMAN)); // no intervention selected: disabled
    SelectVisitRow(0);
    ASSERT_TRUE(Run(ID_FILE_PRINTMAN));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].interventionMode);
    EXPECT_EQ(printed[0].title, "Stampa manutenzione");
    EXPECT_EQ(printed[0].ids, (std::vector<long>{v1, v2}));
    EXPECT_EQ(printed[0].burners, (std::vector<long>{b1, b2}));
    ASSERT_EQ(printed[0].pages.size(), 2u);
    EXPECT_EQ(Counter(printed[0].pages[1]), "Pagina: 2 di 2");

    // The row of the intervention without group: that intervention alone, by its own key.
    SelectVisitRow(1);
    ASSERT_TRUE(Run(ID_FILE_PRINTMAN_DIRECT));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_FALSE(printed[1].prompt);
    EXPECT_EQ(printed[1].ids, (std::vector<long>{single}));
    EXPECT_EQ(printed[1].kinds, (std::vector<int>{forms::kPlantPage}));

    // "&Stampa" of the interventions list.
    SelectVisitRow(0);
    List()->OnPrint();
    testenv::PumpEvents();
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[2].title, "Stampa Manutenzione");
    EXPECT_EQ(printed[2].ids, (std::vector<long>{v1, v2}));
    EXPECT_EQ(View()->GetDocument()->GetTitle(), "Gestione Impianti");
    ExpectPrinterGivenBack();

    // The plain commands print the plant after a plant command, the intervention after one
    // of the interventions; the direct print takes the intervention when its list has the focus.
    ASSERT_TRUE(Run(ID_FILE_PRINTEX));
    ASSERT_TRUE(Run(ID_FILE_PRINT_DIRECT));
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_FALSE(printed[4].interventionMode);
    EXPECT_EQ(printed[4].ids, (std::vector<long>{plant, plant}));
    List()->SetFocus();
    ASSERT_TRUE(testenv::PumpUntil([&] { return wxWindow::FindFocus() == List(); }));
    ASSERT_TRUE(Run(ID_FILE_PRINT_DIRECT));
    ASSERT_EQ(printed.size(), 6u);
    EXPECT_TRUE(printed[5].interventionMode);
    EXPECT_EQ(printed[5].ids, (std::vector<long>{v1, v2}));
    // The plain preview keeps the mode a command chose: still the intervention.
    View()->GetListCtrl().SetFocus();
    ASSERT_TRUE(Run(ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(View()->GetPrintJob().m_bInterventionMode);
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(w))
            frame->Close(true);
    testenv::PumpEvents();
}

} // namespace
