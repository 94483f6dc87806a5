// Saving while other workstations write: a save that had to wait too long for another
// workstation's lock keeps everything typed, says so and offers to try again. Every window of
// the program and of the libraries that saves goes through this one loop.
#pragma once

#include "db/Session.h"

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace saveretry {

// The message of a save that found the database busy.
wxString BusyMessage();

// Runs `write` (which leaves no work of its own behind when it fails: its own short transaction
// or savepoint rolled back) until it succeeds, fails for another reason, or fails because another
// workstation held the database past the wait and the user then chooses "Annulla" instead of
// "Riprova". Returns the last result of `write`; `busy` (when given) tells whether that last
// failure was such a wait, already reported to the user.
HRESULT Run(const db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write,
            bool* busy = nullptr);

} // namespace saveretry
