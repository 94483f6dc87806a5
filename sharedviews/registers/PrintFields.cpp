/*
 * Turns page counters and nullable record columns into the values a template prints. A page field
 * depends on where it lies as well as on its number, and known tells the caller whether it applies
 * there. The column formats test the status first, so a null column's value is not formatted.
 */
#include "registers/PrintFields.h"

#include "utl/Format.h"

#include <wx/log.h>
#include <wx/mstream.h>

namespace registers {

int RecordsOnPage(const PrintPageState& state)
{
    if (state.pages <= 1)
        return state.records;
    if (state.page < state.pages)
        return state.perPage;
    // The last page takes the rest: 45 records at 20 a page leave 45 - 2 * 20 = 5 on page 3.
    return state.records - (state.page - 1) * state.perPage;
}

PrintFieldValue PageFieldValue(LONG field, PrintPlace place, const PrintPageState& state, UINT row)
{
    PrintFieldValue v;
    // A list row takes the record's fields and its row number only: a page field copied into
    // the rows prints nothing there.
    if (place == PrintPlace::ListBody && field != 43)
        return v;
    v.known = true;
    switch (field) {
    case 41: v.text = FormatInteger(state.page); break;
    case 42: v.text = FormatInteger(state.pages); break;
    case 47: v.text = wxString::Format("Pagina %d di %d", state.page, state.pages); break;
    case 43:
        v.known = place == PrintPlace::ListBody;
        if (v.known)
            v.text = FormatInteger(static_cast<long>(row));
        break;
    case 44:
    case 45:
        // List bodies have already returned above, so this test turns away cards.
        v.known = place == PrintPlace::ListBand;
        if (v.known)
            v.text = FormatInteger(field == 44 ? RecordsOnPage(state) : state.records);
        break;
    default: v.known = false; break;
    }
    return v;
}

wxString PrintDate(DATE date, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? FormatDate(date) : wxString();
}

wxString PrintDayMonthYear(DATE date, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? COleDateTime(date).Format("%d/%m/%Y") : wxString();
}

wxString PrintAmount(const CURRENCY& value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? FormatCurrency(COleCurrency(value), wxString()) : wxString();
}

wxString PrintNumber(double value, DBSTATUS status, bool rate)
{
    return status == DBSTATUS_S_OK ? FormatNumber(value, rate ? 1 : 0) : wxString();
}

wxString PrintMark(DBSTATUS status, bool condition)
{
    // The status outranks the condition, which the caller works out even for a null column.
    return status == DBSTATUS_S_OK && condition ? wxString("X") : wxString();
}

PrintFieldValue PrintPhoto(const BYTE* bytes, size_t length, DBSTATUS status)
{
    PrintFieldValue v;
    v.known = true;
    v.photo = true;
    if (status != DBSTATUS_S_OK)
        return v;
    // The stream reads the caller's bytes in place; decoding ends before the return, so the image
    // does not need them afterwards.
    wxMemoryInputStream stream(bytes, length);
    v.image = std::make_unique<wxImage>();
    wxLogNull quiet; // bytes that are no picture print none, without a message
    if (!v.image->LoadFile(stream, wxBITMAP_TYPE_ANY))
        v.image = std::make_unique<wxImage>();
    return v;
}

} // namespace registers
