// How the printed forms turn records and profile values into text, and what every control
// report shares: the firm's data and print options from the profile, the length limits and the
// page counter.
#pragma once

#include "db/Session.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

class CProfile;

namespace forms {

// The column's text when it has a value, else the empty text.
template <size_t N>
wxString ColumnText(const wchar_t (&value)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(value) : wxString();
}

// A text longer than n characters becomes its first n - 3 characters and "...".
wxString LimitText(const wxString& text, size_t n);

// A database date as "%d/%m/%Y"; empty when null or not a date.
wxString FormatFormDate(const DBDATE& date, DBSTATUS status);
// An OLE date's time as "%H:%M"; empty when null.
wxString FormatFormTime(DATE time, DBSTATUS status);

// The yes/no texts of the check columns, compared without regard to case: 0 for "si", 1 for
// "no", 2 for any other text, -1 for null.
template <size_t N>
int YesNoChoice(const wchar_t (&value)[N], DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        return -1;
    const wxString text = wxString(value).Lower();
    return text == "si" ? 0 : text == "no" ? 1 : 2;
}

// What the forms read from the profile (section Settings).
struct CFormSettings {
    // The maintainer firm.
    wxString ragSoc, nome, cognome, partIva, via, indirizzo, numCiv, comune, provincia;
    int stampaAcqua = 0; // 1: the water-treatment boxes stay empty
    int stampaData = 1;  // 1: the recommended date is printed
    // What the declarations of conformity add: the firm's trade, contacts and registers, and
    // the qualification of an internal technical office (empty for an installer firm).
    wxString settore, telefono, fax, email, ciaa, albo, numAlbo, qualifica;

    static CFormSettings FromProfile(CProfile& profile);
};

// The page counter of the control reports: the page's burner among the burners of its visit
// group (or of its plant when the page has no intervention).
struct CPageCounter {
    int page = 0;
    int count = 0;
};
// A page without burner: 1 of 1. A visit group that is null or 0, or a query that fails: 0 of
// 0. A burner not in the list: its position 0.
CPageCounter CountPage(const db::CSession& session, bool burnerPage, bool intervention, bool groupNull,
                       long group, long plant, long burner);

} // namespace forms
