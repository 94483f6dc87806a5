// The plants view of the real main window with its print commands and intervention commands: a
// small database of plants and visits, the selection of plants and intervention rows, and a
// printer of the test's own that writes each printed job to a PDF file.
#pragma once

#include "SheetFixture.h"

#include "print/PrintJob.h"

#include "PdfText.h"
#include "TestEnv.h"

#include <wx/cmndata.h>

#include <functional>
#include <initializer_list>
#include <vector>

class CImpiantiView;

class PlantsViewTest : public SheetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CImpiantiView* View();
    // Reloads the plants list from the database, nothing selected.
    void Reload();
    // Selects these plants alone (the interventions list follows the one plant selected).
    void SelectPlants(std::initializer_list<long> plants);
    // Selects one row of the interventions list alone.
    void SelectVisitRow(long row);
    // Runs a command through the frame's one route, as a ribbon button or a key does; false
    // when the command is disabled.
    bool Run(int id);
    void AddBurner(long plant, const wchar_t* matricola);
    long AddVisit(long plant, long group, const wchar_t* day, long burner = 0, const wchar_t* numero = nullptr);

    // One job that reached the test's printer.
    struct Printed {
        bool prompt = false;
        wxPrintOrientation orientation = wxPORTRAIT;
        wxPaperSize paper = wxPAPER_NONE;
        wxString status;                // the frame's status text once the pages were drawn
        wxString title;                 // the job's title (the document's during the job)
        short printType = 0;
        bool interventionMode = false, declarationMode = false;
        std::vector<long> ids, burners;
        std::vector<int> kinds;
        std::vector<testenv::PdfPage> pages;
    };
    std::vector<Printed> printed;
    bool printerAccepts = true; // false: the user cancels the print dialog

    testenv::TempDir dir{"plantsprint"};
};
