// Prints a job through the toolkit's own printer into a PDF file, as a user does who picks
// the file printer in the print dialog: the dialog answers itself once that printer is chosen,
// and the file is the print settings' output file. Tests then read the printed page back
// (PdfText.h) and hold it against the job's own PDF.
#pragma once

#include <wx/string.h>

class CPrintJob;
class wxWindow;

namespace testenv {

// Only the toolkit's file printer is offered from now on in this process (no print server of
// the machine plays a part); answers that printer's name, in the toolkit's language.
wxString UseFilePrinterOnly();

// True when the toolkit reports the job printed and the file is there.
bool PrintToFile(CPrintJob& job, const wxString& pdf, wxWindow* parent = nullptr);

// The words of two renderings of the same pages, matched word by word (same text, nearest
// place): empty when every word of one has its twin in the other within toleranceMM on the
// same page, else what differs, one line for each.
wxString CompareWordPlaces(const wxString& pdfA, const wxString& pdfB, double toleranceMM = 1.0);

} // namespace testenv
