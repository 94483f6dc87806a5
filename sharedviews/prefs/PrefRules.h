// What the preference pages decide without a window: the connection string shown one pair a
// line with its password masked, the checks of the general page's saving, and the menu
// page's entries with the mapping of their ticks onto the host's flags.
#pragma once

#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

#include <array>
#include <vector>

namespace prefs {

// ";" to line breaks and back: every ";" starts a line; every line break (CR LF, LF or CR)
// becomes a ";".
wxString ConnToLines(const wxString& conn);
wxString LinesToConn(const wxString& lines);

// What the edit shows for `conn`: the value of a "Password" (or "Pwd") pair replaced by
// kMaskedPassword; `password` gets the real value (empty when there is none to hide). A string
// that cannot be read into pairs is shown as it is.
inline const wchar_t* const kMaskedPassword = L"****";
wxString MaskPassword(const wxString& conn, wxString& password);
// The string a user left in the edit with the real password put back where the masked value
// still stands; a value typed over it stays.
wxString UnmaskPassword(const wxString& shown, const wxString& password);

// A refusal of the general page's saving: the message and the control to focus; none when
// the values pass.
struct PrefRefusal {
    wxString message;
    int focusId = 0;
    bool refused() const { return focusId != 0; }
};
// The period (the start strictly before the end, by more than half a second) and then the
// company (a selected entry).
PrefRefusal CheckPeriodAndCompany(const COleDateTime& start, const COleDateTime& end, bool companySelected,
                                  int endId, int companyId);

// The entries of the menu page, in list order.
struct PrefMenuEntry {
    const wchar_t* text;
    int flag; // index in the host's array
};
constexpr int kMenuEntryCount = 20;
const std::array<PrefMenuEntry, kMenuEntryCount>& MenuEntries();
// Flags 0 to 6 and from 20 on are lists of values; 7 to 19 tables.
inline bool IsListOfValues(int flag) { return flag < 7 || flag > 19; }

// The ticks of the entries, in list order, for the host's flags: an entry whose flag lies
// beyond the array is unticked.
std::vector<bool> TicksFromFlags(const std::vector<LONG>& flags);
// The flags the ticks give, the array's size kept and the flags without an entry untouched.
// False (the flags left as they were) when no ticked entry within the array is a list of values.
bool FlagsFromTicks(const std::vector<bool>& ticks, std::vector<LONG>& flags);

// The deadline page's choices, in index order.
const std::vector<wxString>& ScadPeriodi();
const std::vector<wxString>& ScadPromemoria();

} // namespace prefs
