/*
 * Turns a company's calendar between its stored form and flags, names the days of the year and
 * checks working hours. Day entries count from 0 over a leap year. MonthDay splits an entry into
 * month and day, HolidayOf looks that date up among the fixed holidays, and the day texts and the
 * default holidays are both built on these two. The functions keep no state: results depend only
 * on the arguments and two constant tables.
 */
#include "company/DittaCalendar.h"

#include <algorithm>

namespace ditta {

namespace {

struct Month {
    const wchar_t* format;
    int days;
};

// February has 29 days so that the lengths add up to kFixDays; MonthDay relies on that sum to stay
// inside the table.
constexpr Month kMonths[12] = {{L"%d Gennaio", 31},  {L"%d Febbraio", 29}, {L"%d Marzo", 31},
                               {L"%d Aprile", 30},   {L"%d Maggio", 31},   {L"%d Giugno", 30},
                               {L"%d Luglio", 31},   {L"%d Agosto", 31},   {L"%d Settembre", 30},
                               {L"%d Ottobre", 31},  {L"%d Novembre", 30}, {L"%d Dicembre", 31}};

struct Holiday {
    int month; // 1-12
    int day;
    const wchar_t* suffix;
};

// Months count from 1 here but from 0 in MonthDay, hence the +1 in HolidayOf. Each suffix starts
// with a space because it is appended directly to the day text.
constexpr Holiday kHolidays[9] = {{1, 1, L" (Primo dell'Anno)"},       {1, 6, L" (Epifania)"},
                                  {4, 25, L" (Liberazione)"},          {5, 1, L" (Festa del Lavoratore)"},
                                  {6, 2, L" (Festa della Repubblica)"}, {8, 15, L" (Ferragosto)"},
                                  {11, 1, L" (Tutti i Santi)"},        {12, 8, L" (Festa della Madonna)"},
                                  {12, 25, L" (Natale)"}};

// Month (0-11) and day (1-31) of entry n.
bool MonthDay(int n, int& month, int& day)
{
    if (n < 0 || n >= kFixDays)
        return false;
    month = 0;
    // Takes off whole months until the rest fits in one. Entry 115 goes 84, 55, 24 after January,
    // February and March, which gives month 3 and day 25: 25 April.
    while (n >= kMonths[month].days)
        n -= kMonths[month++].days;
    day = n + 1;
    return true;
}

const Holiday* HolidayOf(int n)
{
    int month = 0, day = 0;
    if (!MonthDay(n, month, day))
        return nullptr;
    for (const Holiday& h : kHolidays)
        if (h.month == month + 1 && h.day == day)
            return &h;
    return nullptr;
}

// Minutes and seconds since midnight: the times are compared as times of day.
long TimeOfDay(const wxDateTime& t)
{
    // The date part is ignored, so 08:30:00 is 30600 whatever day the value carries.
    return t.GetHour() * 3600L + t.GetMinute() * 60L + t.GetSecond();
}

} // namespace

wxString FixDayText(int n)
{
    int month = 0, day = 0;
    if (!MonthDay(n, month, day))
        return wxString();
    wxString text = wxString::Format(kMonths[month].format, day);
    if (const Holiday* h = HolidayOf(n))
        text += h->suffix;
    return text;
}

bool IsNationalHoliday(int n)
{
    return HolidayOf(n) != nullptr;
}

std::vector<bool> DefaultFixDays()
{
    std::vector<bool> days(kFixDays);
    for (int n = 0; n < kFixDays; ++n)
        days[n] = IsNationalHoliday(n);
    return days;
}

std::vector<bool> DecodeFixDays(const BYTE* bytes, std::size_t length)
{
    std::vector<bool> days(kFixDays);
    // Bytes beyond kFixDays are ignored, so a longer stored value cannot write past the flags.
    const std::size_t reached = std::min<std::size_t>(length, kFixDays);
    for (std::size_t n = 0; n < reached; ++n)
        days[n] = bytes[n] != 0;
    return days;
}

std::vector<BYTE> EncodeFixDays(const std::vector<bool>& holidays)
{
    std::vector<BYTE> bytes(holidays.size());
    std::transform(holidays.begin(), holidays.end(), bytes.begin(), [](bool h) { return BYTE(h ? 1 : 0); });
    return bytes;
}

void DecodeGiorniLav(const wchar_t* text, std::size_t length, std::array<bool, kGiorniLav>& days)
{
    // A text of "11111" sets only Monday to Friday, so the caller must fill the array beforehand.
    const std::size_t reached = std::min<std::size_t>(length, kGiorniLav);
    for (std::size_t i = 0; i < reached; ++i)
        days[i] = text[i] != L'0';
}

std::array<bool, kGiorniLav> DefaultGiorniLav()
{
    return {true, true, true, true, true, false, false, false};
}

std::wstring EncodeGiorniLav(const std::array<bool, kGiorniLav>& days)
{
    std::wstring text;
    for (bool day : days)
        text += day ? L'1' : L'0';
    return text;
}

std::optional<WorkTimesFault> CheckWorkTimes(const WorkTimes& t)
{
    // Past this check the pause has both times or neither.
    if (t.pauseStart.has_value() != t.pauseEnd.has_value())
        return WorkTimesFault{"Vanno indicate entrambe le ore della pausa!", true, IDC_PAUSA_INIZIO};
    const long start = TimeOfDay(t.start);
    const long end = TimeOfDay(t.end);
    // A shift across midnight is refused: 22:00 to 06:00 compares 79200 with 21600.
    if (start >= end)
        return WorkTimesFault{"L'ora finale di lavoro è minore o uguale all'ora iniziale!", true, IDC_ORA_FINE};
    if (t.pauseStart && t.pauseEnd && TimeOfDay(*t.pauseStart) >= TimeOfDay(*t.pauseEnd))
        return WorkTimesFault{"L'ora della pausa finale è minore o uguale all'ora pausa iniziale!", true,
                              IDC_PAUSA_FINE};
    // Start before end and pause start before pause end already hold here, so these last two
    // comparisons are enough to place the pause strictly inside the working day.
    if (t.pauseStart && TimeOfDay(*t.pauseStart) <= start)
        return WorkTimesFault{"L'ora della pausa iniziale è minore o uguale all'ora iniziale di lavoro!", false,
                              IDC_PAUSA_INIZIO};
    if (t.pauseEnd && TimeOfDay(*t.pauseEnd) >= end)
        return WorkTimesFault{"L'ora della pausa finale è maggiore o uguale all'ora finale di lavoro!", false,
                              IDC_PAUSA_FINE};
    return std::nullopt;
}

bool ShouldComputeCodFisc(bool person, const wxString& codFisc, const wxString& cognome, const wxString& nome,
                          bool hasBirthDate, const wxString& birthplace)
{
    if (!person)
        return false;
    // An empty code or one of 16 characters or more goes on to the test of the other fields.
    if (!codFisc.empty() && codFisc.length() < 16)
        return false; // a code being typed by hand
    return !cognome.empty() && !nome.empty() && hasBirthDate && !birthplace.empty();
}

} // namespace ditta
