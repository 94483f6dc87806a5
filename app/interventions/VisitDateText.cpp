#include "interventions/VisitDateText.h"

#include <wx/datetime.h>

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

namespace {

// The decimal text of a number at `out`; the position after it.
wchar_t* PutNumber(wchar_t* out, int value)
{
    long long rest = value;
    if (rest < 0) {
        *out++ = L'-';
        rest = -rest;
    }
    wchar_t digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

wchar_t* PutText(wchar_t* out, const wchar_t* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

} // namespace

wxString VisitDateText(int year, int month, int day)
{
    static const wchar_t* const weekdays[] = {L"Dom ", L"Lun ", L"Mar ", L"Mer ", L"Gio ", L"Ven ", L"Sab "};
    static const wchar_t* const months[] = {L" Gennaio ",  L" Febbraio ", L" Marzo ",   L" Aprile ",
                                            L" Maggio ",   L" Giugno ",   L" Luglio ",  L" Agosto ",
                                            L" Settembre ", L" Ottobre ", L" Novembre ", L" Dicembre "};
    if (month < 1 || month > 12 || day < 1 || day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return wxString();
    // Written straight into wide characters: a list of a period's visits writes one a row.
    wchar_t text[40];
    wchar_t* end = PutText(text, weekdays[WeekDay(year, month, day)]);
    end = PutNumber(end, day);
    end = PutText(end, months[month - 1]);
    end = PutNumber(end, year);
    return wxString(text, static_cast<size_t>(end - text));
}
