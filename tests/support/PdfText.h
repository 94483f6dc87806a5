// Reads a PDF's words with their boxes (pdftotext -bbox), page by page, so that tests can
// check where a printed text landed. Positions are in PDF points from the page's top-left.
#pragma once

#include <wx/string.h>

#include <vector>

namespace testenv {

struct PdfWord {
    wxString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;

    // The first word with this text, or nullptr.
    const PdfWord* Find(const wxString& text) const;
};

// The pages of the file; empty when pdftotext fails or the file is no PDF.
std::vector<PdfPage> ReadPdfWords(const wxString& pdf);

} // namespace testenv
