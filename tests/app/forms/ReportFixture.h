// What the control report suites share: the firm's settings, a one-visit job, the job written to
// a PDF through the print job and read back word by word, the words at a form point and the
// check boxes of a page rendered at 254 dpi.
#pragma once

#include "interventions/forms/FormValues.h"
#include "interventions/forms/PlantsPrintJob.h"

#include "FormsFixture.h"
#include "PdfText.h"

#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace formstest {

// The first word of a line, at the form point.
const testenv::PdfWord* WordAt(const testenv::PdfPage& page, int x, int y);

// A check box at a form point and whether it should carry a mark.
struct Mark {
    int x, y;
    bool marked;
};
void ExpectMarks(const wxImage& image, const std::vector<Mark>& marks);

// A job of one visit's page, as the intervention sheet prints it.
forms::CPlantsPrintJob InterventionJob(long visit, long burner = 0, int kind = forms::kPlantPage);

// The forms database and the firm's settings; the report's PDF in the database's folder.
class ReportFixture : public testing::Test {
protected:
    explicit ReportFixture(const char* pdfName);
    void SetUp() override;

    // Draws one page (0-based) of the job on the page's DC; burnerPage for a burner's page.
    using PageDraw = std::function<void(wxDC& dc, int page, bool burnerPage)>;
    // Writes the job's pages through the print job, one page per entry; the words of each page.
    std::vector<testenv::PdfPage> WriteJob(const forms::CPlantsPrintJob& job, const PageDraw& draw);

    FormsDb db;
    forms::CFormSettings settings;
    wxString pdf;
};

} // namespace formstest
