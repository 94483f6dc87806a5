/*
 * Drives the plants view of the main window and catches what it prints. SetUp empties the tables
 * and installs a printer hook that turns each job into a PDF and a record in printed. A test adds
 * its rows, calls Reload so that the list sees them, selects plants or visits, calls Run, and then
 * reads printed. TearDown takes the hook away again.
 */
#include "PlantsPrintFixture.h"

#include "plants/ImpiantiView.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"

#include "Gui.h"

#include <wx/docview.h>

void PlantsViewTest::SetUp()
{
    SheetTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the window is used.
    if (HasFatalFailure())
        return;
    ASSERT_NE(View(), nullptr);
    // The program's database outlives a test: each starts without plants and visits.
    for (const wchar_t* table : {L"InterventiF", L"InterventiLomb", L"Interventi", L"Bruciatori", L"Impianti"})
        Exec(std::wstring(L"DELETE FROM ") + table);
    CPrintJob::SetPrinterHook([this](CPrintJob& job, bool prompt) {
        Printed p;
        p.prompt = prompt;
        p.orientation = job.GetPrintData().GetOrientation();
        p.paper = job.GetPrintData().GetPaperId();
        // Copied during the job, because the view's print job is its own working state and the
        // next command may change it.
        const forms::CPlantsPrintJob& pj = View()->GetPrintJob();
        p.printType = pj.m_nPrintType;
        p.interventionMode = pj.m_bInterventionMode;
        p.declarationMode = pj.m_bDeclarationMode;
        p.ids = pj.m_arrPageIds;
        p.burners = pj.m_arrPageBurners;
        p.kinds = pj.m_arrPageKinds;
        p.title = View()->GetDocument() ? View()->GetDocument()->GetTitle() : wxString();
        // Numbered by the jobs recorded so far: job0.pdf, then job1.pdf.
        const wxString pdf = wxString((dir.path() / ("job" + std::to_string(printed.size()) + ".pdf")).string());
        wxString error;
        EXPECT_TRUE(job.WritePdf(pdf, &error)) << error;
        p.pages = testenv::ReadPdfWords(pdf);
        // Read after WritePdf, since drawing the pages can change the status text.
        p.status = Frame()->GetStatusInformation();
        printed.push_back(p);
        // A refused job is recorded too, so tests can inspect what would have been printed.
        return printerAccepts;
    });
}

void PlantsViewTest::TearDown()
{
    // The hook holds this fixture's pointer and must not outlive it.
    CPrintJob::SetPrinterHook({});
    SheetTest::TearDown();
}

CImpiantiView* PlantsViewTest::View()
{
    return Frame() ? dynamic_cast<CImpiantiView*>(Frame()->GetView(MAIN_VIEW_PLANTS)) : nullptr;
}

void PlantsViewTest::Reload()
{
    View()->LoadList();
    CListCtrl& list = View()->GetListCtrl();
    // Clears whatever the load itself selected.
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    testenv::PumpEvents();
}

void PlantsViewTest::SelectPlants(std::initializer_list<long> plants)
{
    CListCtrl& list = View()->GetListCtrl();
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (long plant : plants) {
        const int row = View()->GetRows().FindPlant(plant);
        // An unknown plant ends the function here, with the earlier ones already selected. Plants
        // added since the last Reload are not found.
        ASSERT_GE(row, 0) << plant;
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    testenv::PumpEvents();
}

// A negative row just clears the selection.
void PlantsViewTest::SelectVisitRow(long row)
{
    CListOut* list = List();
    for (long n = 0; n < list->GetItemCount(); ++n)
        list->SetItemState(n, 0, wxLIST_STATE_SELECTED);
    if (row >= 0)
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

bool PlantsViewTest::Run(int id)
{
    const bool done = Frame()->RunCommand(id);
    testenv::PumpEvents();
    return done;
}

void PlantsViewTest::AddBurner(long plant, const wchar_t* matricola)
{
    Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_wstring(plant) + L", '" + matricola +
         L"')");
}

// Zero for group or burner, and a null numero, are stored as NULL. Returns the new visit's id.
long PlantsViewTest::AddVisit(long plant, long group, const wchar_t* day, long burner, const wchar_t* numero)
{
    Exec(L"INSERT INTO Interventi (IDImpianto, IDGruppo, DataIntervento, IDBruciatore, NumeroDocumento) VALUES (" +
         std::to_wstring(plant) + L", " + (group ? std::to_wstring(group) : L"NULL") + L", '" + day + L"', " +
         (burner ? std::to_wstring(burner) : L"NULL") + L", " +
         (numero ? L"'" + std::wstring(numero) + L"'" : std::wstring(L"NULL")) + L")");
    // Relies on ids growing, so the highest one is the row just inserted.
    return Number(L"SELECT MAX(IDIntervento) FROM Interventi");
}
