#include "interventions/VisitDateText.h"

#include <wx/datetime.h>

wxString VisitDateText(int year, int month, int day)
{
    static const char* const weekdays[] = {"Dom ", "Lun ", "Mar ", "Mer ", "Gio ", "Ven ", "Sab "};
    static const char* const months[] = {" Gennaio ", " Febbraio ", " Marzo ",     " Aprile ",  " Maggio ",   " Giugno ",
                                         " Luglio ",  " Agosto ",   " Settembre ", " Ottobre ", " Novembre ", " Dicembre "};
    if (month < 1 || month > 12 || day < 1 || day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return wxString();
    const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
    return wxString(weekdays[date.GetWeekDay()]) + wxString::Format("%d", day) + months[month - 1] +
           wxString::Format("%d", year);
}
