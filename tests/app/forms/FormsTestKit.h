// Reading printed forms back: a PDF's page rendered at 254 dpi, so that one pixel is one form
// unit (0.1 mm) and the form point (X, Y) is the pixel (X, -Y); and the conversions of form
// units to the PDF points pdftotext gives.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

namespace formstest {

constexpr double kPointsPerUnit = 72.0 / 254.0;

// PDF points of a form x and of a form y (a y of zero or less: the distance from the top).
inline double Px(int x)
{
    return x * kPointsPerUnit;
}
inline double Py(int y)
{
    return -y * kPointsPerUnit;
}

// The page (1-based) at 254 dpi, greyscale; not ok when pdftoppm fails.
wxImage RenderPage(const wxString& pdf, int page);

// The pixels darker than mid-grey inside the form rectangle (left, top)-(right, bottom).
int DarkPixels(const wxImage& image, int left, int top, int right, int bottom);

// Dark pixels inside a check box's mark area: the 35 x 35 box at (x, y) shrunk by 8, clear of
// the box's own border.
int MarkPixels(const wxImage& image, int x, int y);

} // namespace formstest

namespace testenv {
struct PdfPage;
}

namespace formstest {

// pdftotext's entities (&apos; ...) decoded.
wxString Decoded(wxString text);

// The words of a page's line whose top is at form y, starting at or after form x and before
// toX, joined by single blanks, with pdftotext's entities (&apos; ...) decoded.
wxString LineText(const testenv::PdfPage& page, int x, int y, int toX = 2100);

} // namespace formstest
