// The toolkit's own words (message-box buttons, calendars, date pickers, print, file and
// preview windows) in one language whatever the desktop's: the program sets it once at start.
#pragma once

#include <wx/language.h>

// Sets the toolkit's language and its message catalogue, and the locale's dates, messages and
// paper to that language's. Numbers stay those of the C locale for the C library, since
// database values and files are read and written with '.' as the decimal point (the program
// formats numbers for people itself). False when the system lacks the language's locale (the
// toolkit then keeps its own words).
bool UseToolkitLanguage(wxLanguage language);
