// What every register's print fields share: where a data field lies in the template being
// printed, the page being printed, one field's value (a text, or a photo), the page fields
// (page number and count, row and record counts), and the column formats the field tables use.
// Plain functions over a record and a page state, so that the register views only walk the
// template's objects and draw them.
#pragma once

#include "win/currency.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/image.h>
#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace registers {

// Where a data field lies in the template being printed.
enum class PrintPlace {
    Card,     // a card template: one record per page
    ListBody, // a list template's body band: the record rows
    ListBand, // a list template's header or footer band
};

// The page being printed.
struct PrintPageState {
    int page = 1;    // from 1
    int pages = 1;   // the page count
    int perPage = 0; // records per page of a list template
    int records = 0; // records printed in the whole job
};

// One field's value: known is false for a number outside the table asked. A photo field sets
// photo; its image is null when the record has no photo.
struct PrintFieldValue {
    bool known = false;
    wxString text;
    bool photo = false;
    std::unique_ptr<wxImage> image;
};

// Page fields 41 to 45 and 47; in a list body only 43, the field's row number there.
PrintFieldValue PageFieldValue(LONG field, PrintPlace place, const PrintPageState& state, UINT row = 0);
// The records on the page (field 44).
int RecordsOnPage(const PrintPageState& state);

// ---- the formats of the field tables: each gives an empty text for a null column ----------
template <std::size_t N>
wxString PrintText(const wchar_t (&buffer)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(buffer, wxStrnlen(buffer, N)) : wxString();
}
// A date by FormatDate, and in the form "%d/%m/%Y".
wxString PrintDate(DATE date, DBSTATUS status);
wxString PrintDayMonthYear(DATE date, DBSTATUS status);
// An amount by FormatCurrency without a symbol.
wxString PrintAmount(const CURRENCY& value, DBSTATUS status);
// A number by FormatNumber, plain or as a rate.
wxString PrintNumber(double value, DBSTATUS status, bool rate = false);
// "X" when the column is present and the condition holds.
wxString PrintMark(DBSTATUS status, bool condition);

// A photo field's value: the picture decoded from the record's bytes in memory, as stored
// (our drawing turns y by hand, so it prints upright); no image for a null column, an empty
// one for bytes that are no picture.
PrintFieldValue PrintPhoto(const BYTE* bytes, size_t length, DBSTATUS status);
template <class TSet>
PrintFieldValue PrintPhoto(const TSet& set)
{
    return PrintPhoto(set.m_Foto, std::min<size_t>(set.m_FotoLength, sizeof set.m_Foto), set.m_FotoStatus);
}

} // namespace registers
