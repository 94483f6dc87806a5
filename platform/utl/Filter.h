// The comparison texts that a list header's filter pop-up writes into a column's filter
// ("MAGGIORE di #1.234,50#", "COMPRESO tra #01/02/24# e #29/02/24#") and reading them
// back into an operator and one or two values.
//
// Forms, by operator; the values between "#" are written by type:
//   0 "MINORE di #v#"            1 "MINORE o UGUALE a #v#"   2 "UGUALE a #v#"
//   3 "MAGGIORE di #v#"          4 "MAGGIORE o UGUALE a #v#"
//   5 "COMPRESO tra #v1# e #v2#"
//   integer   FormatInteger ("%d")           real      FormatNumber(v, 0)
//   currency  FormatCurrency(v, "")          date      "dd/mm/yy" (also read: "dd/mm/yyyy")
//   duration  "%dg %2d.%2d.%2d" from one day on, else "HH.MM.SS"; "" for no duration
//   text      the text as typed
#pragma once

#include "win/currency.h"
#include "win/oledate.h"

#include <wx/string.h>

// The data type of a column's filter (a header item's data).
enum FILTER_TYPE : int {
    FILTER_TEXT = 0,
    FILTER_INTEGER = 1,
    FILTER_REAL = 2,
    FILTER_CURRENCY = 3,
    FILTER_DATE = 4,
    FILTER_DURATION = 5,
};

// The comparison; also the index of the pop-up's radio buttons.
enum FILTER_OP : int {
    FILTER_UNRECOGNISED = -1, // the text is not one of the six forms
    FILTER_LESS = 0,
    FILTER_LESS_EQUAL = 1,
    FILTER_EQUAL = 2,
    FILTER_GREATER = 3,
    FILTER_GREATER_EQUAL = 4,
    FILTER_BETWEEN = 5,
};

// One value of a filter. Only the member of the filter's type is meaningful; `empty` says
// the text carried no value there (the second value of a single comparison, or "##").
struct FilterValue {
    bool empty = true;
    long lVal = 0;          // FILTER_INTEGER
    double dblVal = 0.0;    // FILTER_REAL, and FILTER_DURATION in days
    COleCurrency cyVal;     // FILTER_CURRENCY
    DATE date = 0.0;        // FILTER_DATE, the calendar day at 00:00
    wxString strVal;        // FILTER_TEXT

    bool IsEmpty() const { return empty; }
};

// Longest filter text a header item keeps.
constexpr size_t kMaxFilterText = 127;

// Reads a filter text of the given type. True for one of the six forms: `op` is 0 to 5,
// `first` (and for BETWEEN `second`) hold the values, an "##" leaving its value empty.
// False for anything else (blank text, another wording, a value that is not of the
// column's type, an unknown type): `op` is FILTER_UNRECOGNISED and both values empty.
bool ParseFilterText(const wxString& text, int filterType, FILTER_OP& op, FilterValue& first,
                     FilterValue& second);

// The first date that a filter text writes (day and month of one or two digits and a year of
// up to four, parted by "/", "-" or ".", wherever it stands in the text) naming a day that the
// calendar does not have, such as 31/02/2026 or 29/02/25; "" when every date written is a
// real day. Two-digit years read as ParseDate reads them.
wxString FindImpossibleFilterDate(const wxString& text);

// The text the pop-up writes for an operator and its values; "" for an unknown operator
// or type. The second value is written only for BETWEEN; an empty value writes "##".
wxString FormatFilterText(FILTER_OP op, int filterType, const FilterValue& first, const FilterValue& second);

// A duration in days as the filter texts write it; "" for a negative or unusable one.
wxString FormatFilterDuration(double days);
