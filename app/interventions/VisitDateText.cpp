#include "interventions/VisitDateText.h"

#include <wx/datetime.h>

#include <string>

namespace {

// 0 Sunday … 6 Saturday, by arithmetic: the toolkit's date goes through the time zone, which
// costs more than the rest of a long list's texts together.
int WeekDay(int year, int month, int day)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

} // namespace

wxString VisitDateText(int year, int month, int day)
{
    static const char* const weekdays[] = {"Dom ", "Lun ", "Mar ", "Mer ", "Gio ", "Ven ", "Sab "};
    static const char* const months[] = {" Gennaio ", " Febbraio ", " Marzo ",     " Aprile ",  " Maggio ",   " Giugno ",
                                         " Luglio ",  " Agosto ",   " Settembre ", " Ottobre ", " Novembre ", " Dicembre "};
    if (month < 1 || month > 12 || day < 1 || day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return wxString();
    const std::string text =
        weekdays[WeekDay(year, month, day)] + std::to_string(day) + months[month - 1] + std::to_string(year);
    return wxString::FromUTF8(text);
}
