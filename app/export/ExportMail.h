// Hands an exported file to the desktop's mail client, addressed to the template's mail
// address: xdg-email runs with the subject, the body, the attachment and the address as
// separate arguments (never through a shell), and the program waits for it.
#pragma once

#include <wx/string.h>

// A plain address only: one "@" with text on both sides; no blanks, control characters,
// "?", "&", ",", ";", "<" or ">"; not beginning with "-" or "mailto:". Anything else could
// make the mail client read more than an address (another recipient, a header, an option).
bool IsPlainMailAddress(const wxString& address);

// Runs xdg-email for the file (an absolute path) and the address; true only when it ran and
// ended with status 0. False, with the reason in English in `error`, when the address is not
// plain, the file is not absolute, the program cannot be started or it fails.
bool SendExportMail(const wxString& path, const wxString& address, wxString* error = nullptr);
