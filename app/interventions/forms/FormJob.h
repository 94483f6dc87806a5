// The print settings of a job of printed forms: the forms are drawn for A4 in tenths of a
// millimetre, so the job forces A4 (portrait) in its own print data whatever the printer is
// set to, and gives the printer its own orientation and paper back once the job is over.
#pragma once

#include "print/PrintJob.h"

#include <wx/cmndata.h>

namespace forms {

class CFormJobSettings {
public:
    // printer: the program's printer settings; read now, given back by Restore. A job that
    // keeps the printer's orientation passes forcePortrait false (A4 is forced all the same).
    explicit CFormJobSettings(wxPrintData& printer, bool forcePortrait = true);

    // The sheet of the job: A4, portrait unless the printer's orientation is kept, no
    // margins of our own (the forms start at the printer's printable corner).
    CPrintPageSetup PageSetup() const;
    // The job's own print data: the printer's settings with A4 and the orientation above.
    wxPrintData JobPrintData() const;
    // Both of the above, into the job.
    void ApplyTo(CPrintJob& job) const;

    // The printer's settings after the job: what the user chose in the print dialog (printer,
    // copies ...) with the orientation and paper the printer had before.
    void Restore(const CPrintJob& job);

    wxPrintOrientation GetSavedOrientation() const { return m_savedOrientation; }
    wxPaperSize GetSavedPaperId() const { return m_savedPaperId; }

private:
    wxPrintData& m_printer;
    bool m_forcePortrait;
    wxPrintOrientation m_savedOrientation;
    wxPaperSize m_savedPaperId;
    wxSize m_savedPaperSize;
};

// The mapping of a form page: one logical unit is 0.1 mm on paper, in the preview and in the
// PDF (scaled from the device's resolution, never fitted to the page); the logical origin
// is the printable area's top-left corner (the sheet's corner in the PDF and the preview).
// Form y then goes to the DC through forms::ToDC.
void SetFormMapping(const CPrintPageInfo& info);

} // namespace forms
