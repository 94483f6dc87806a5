// The stock report "Situazione ricambi in magazzino": what each page prints, apart from the
// print job that draws it.
#pragma once

#include "db/Session.h"

#include <wx/string.h>

#include <array>
#include <vector>

namespace warehouse {

constexpr int kReportRowsPerPage = 46;

// The pages for a number of articles (at least one page is never asked for none).
int ReportPageCount(size_t articles);

// One article's line: code, description and, when its unit can be read, the four stock
// quantities after the unit's symbol. An article that cannot be read leaves its line empty.
struct ReportLine {
    bool read = false;
    wxString codice, descrizione;
    bool hasUnit = false;
    std::array<wxString, 4> quantities; // Carichi, Scarichi, Giacenza, Riordino
};

// The lines of one page (1-based) of the articles to print, in their order.
std::vector<ReportLine> ReadReportPage(const db::CSession& session, const std::vector<long>& ids, int page);

} // namespace warehouse
