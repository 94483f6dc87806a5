// The date of a visit as the interventions lists show it: weekday abbreviation, day, month name
// and year, "Gio 12 Marzo 2015".
#pragma once

#include <wx/string.h>

// month 1–12; an impossible date gives an empty text.
wxString VisitDateText(int year, int month, int day);
