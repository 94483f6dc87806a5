// One page of a balance print: what is drawn where, on a page of 1000 x 1000 units, as a list
// that tests read without a printer, and the painting of that list on a device context.
#pragma once

#include "accounting/Bilancio.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxDC;
struct CPrintPageInfo;

namespace bilancio {

enum class Font { Title, Period, Header, Account, Total, Totals, Footer };

// A framed sheet, a text in a box or a line, in page units (x to the right, y downwards).
struct PageOp {
    enum Kind { Sheet, Text, Line };
    Kind kind = Text;
    Font font = Font::Account;
    bool grey = false;     // lines: the grey pen (every line after the period's)
    bool centred = false;  // texts: centred across the box, else from its left edge
    wxString text;
    int left = 0, top = 0, right = 0, bottom = 0; // lines: from (left, top) to (right, bottom)
};

// What the pages show.
struct PageData {
    wxString company;
    int kind = 0;
    bool saldoIniziale = false;
    bool soloSaldo = false;
    COleDateTime from, to, today;
    const Rows* rows = nullptr;
    const Amounts* amounts = nullptr;
    int pages = 0; // the last page number shown in the footers
};

std::vector<PageOp> LayoutPage(const PageData& data, int page);

// Where the page's units fall on a device: the sheet less twice the device's unprintable
// edge at the left, top and right and five times it at the bottom, as the printer leaves it.
struct PageMapping {
    double originX = 0, originY = 0; // device units of the page's (0, 0)
    double scaleX = 1, scaleY = 1;   // device units per page unit
    double fontPixels = 0;           // the 12-point base font's height in device units

    // For the page being drawn; offset is the device's unprintable edge when the device has none
    // of its own (a PDF file).
    static PageMapping For(const CPrintPageInfo& page, const wxSize& offset);
    wxCoord X(int x) const;
    wxCoord Y(int y) const;
    // The pixel height of a font of the page.
    double FontHeight(Font font) const;
};

void PaintPage(wxDC& dc, const PageMapping& mapping, const std::vector<PageOp>& ops);

} // namespace bilancio
