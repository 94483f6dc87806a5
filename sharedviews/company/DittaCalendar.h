// A company's calendar as the company sheet shows it and the working-day test reads it: the
// working weekdays (GiorniLav, eight characters "1"/"0" from Monday to Sunday, then Easter
// Monday) and the fixed holidays (FixDays, one byte per day of a leap year, 1 for a holiday),
// with the holiday list's 366 texts; and the checks of the working hours.
#pragma once

#include "win/types.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace ditta {

constexpr int kFixDays = 366;
constexpr int kGiorniLav = 8; // Monday ... Sunday, Easter Monday

// The text of entry n (0: 1 January, 59: 29 February, 365: 31 December), with the national
// holiday's suffix for the nine that have one.
wxString FixDayText(int n);
// Whether entry n is one of the nine national holidays (checked for a new company).
bool IsNationalHoliday(int n);
// The holidays of a new company: the nine national ones.
std::vector<bool> DefaultFixDays();

// The stored bytes (length within the buffer) to one flag per entry; bytes past the stored
// length leave their entries clear.
std::vector<bool> DecodeFixDays(const BYTE* bytes, std::size_t length);
// One byte per entry, 1 for a holiday; as many bytes as entries.
std::vector<BYTE> EncodeFixDays(const std::vector<bool>& holidays);

// The working weekdays of a stored text: each character the text reaches sets its day
// (any character but "0" is a working day); the days beyond keep what `days` held.
void DecodeGiorniLav(const wchar_t* text, std::size_t length, std::array<bool, kGiorniLav>& days);
// A new company works Monday to Friday, not on Saturday, Sunday or Easter Monday.
std::array<bool, kGiorniLav> DefaultGiorniLav();
// The eight characters to store.
std::wstring EncodeGiorniLav(const std::array<bool, kGiorniLav>& days);

// The working day as the hours page holds it; an empty pause is no value.
struct WorkTimes {
    wxDateTime start, end;
    std::optional<wxDateTime> pauseStart, pauseEnd;
};

// What the check of the working hours refuses: the message, whether it is an information
// (else a plain OK box) and the control that gets the focus.
struct WorkTimesFault {
    wxString message;
    bool information;
    int focusId;
};

// The controls the check names.
enum { IDC_ORA_INIZIO = 3654, IDC_ORA_FINE = 3655, IDC_PAUSA_INIZIO = 3720, IDC_PAUSA_FINE = 3659 };

// The times compared as times of day, in the page's order; none when they are accepted.
std::optional<WorkTimesFault> CheckWorkTimes(const WorkTimes& times);

// Whether the fiscal code is to be computed for what the first page holds: a person, the code
// empty or complete (not 1 to 15 characters being typed), surname, first name, birth date and
// birthplace given.
bool ShouldComputeCodFisc(bool person, const wxString& codFisc, const wxString& cognome, const wxString& nome,
                          bool hasBirthDate, const wxString& birthplace);

} // namespace ditta
