// Opening an e-mail or web address in the user's mail program or browser.
#pragma once

#include <wx/string.h>

#include <functional>

// The address as the desktop opens it, trimmed:
// - "mailto:" for an e-mail address (one with "@"); a "mailto://" written by some callers
//   loses its slashes, which mail programs would take as part of the address, and anything
//   from a "?" on is dropped, so that a stored address cannot make the mail program attach
//   files;
// - "http://" in front of a web address without a scheme;
// - "" for a blank address and for one with a scheme other than http, https and mailto,
//   which is no e-mail or web address and is never opened.
wxString MakeLinkUrl(const wxString& address);

// The mail link of an address typed in a card: "mailto:" and the plain address, percent-encoded,
// without a "mailto:" the user typed and without any "?" part; "" for a blank address.
wxString MakeMailUrl(const wxString& address);

// The web link of an address typed in a card: an address that starts with "http://" or
// "https://" (either case) as it is, anything else with "http://" in front, so that no other
// scheme ("file:" ...) ever opens; "" for a blank address.
wxString MakeWebUrl(const wxString& address);

// Opens the address with the desktop's default handler. The show flag is accepted for
// the callers' sake; the desktop decides how the program appears. False when the
// address is blank or nothing could open it.
bool OpenLink(const wxString& address, int show = 5);

// The one way the system opens an address with the desktop (a web page, a mailto: or tel:
// link): the address goes to the desktop's handler as one argument, never through a shell.
// False when nothing could open it. Callers check what they hand over (see MakeLinkUrl).
bool LaunchAddress(const wxString& address);

// Replaces the desktop's handler, for tests that record what would be opened; an empty
// launcher restores the desktop's. Safe to call from any thread.
using AddressLauncher = std::function<bool(const wxString&)>;
void SetAddressLauncher(AddressLauncher launcher);
