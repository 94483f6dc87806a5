// A step of a window's work written while the window stays open (a line added, a choice saved,
// an editor's OK inside its caller's transaction), through the save loop of every save.
#pragma once

#include "db/Session.h"

#include <functional>

class wxWindow;

namespace shvw {

// What became of a step.
enum class StepOutcome {
    Written, // `write` returned S_OK and its statements are kept
    Refused, // `write` returned S_FALSE, having said why or leaving it to the caller
    Waited,  // another workstation's lock past the wait, or the server out of reach: told, "Annulla" chosen
    Failed,  // any other failure, told
};

// Runs `write` in a savepoint of the session's transaction (a transaction of its own without
// one), so that whatever stops it leaves none of its statements, through saveretry::Run: a wait
// past the bound for another workstation's lock, or a server out of reach with nothing of the
// window's written before, offers "Riprova" with what was typed kept. A failure the loop did not
// tell is told here: as the window's work lost with the server's transaction when the connection
// went under one, else as the database's error.
StepOutcome WriteStep(db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write);

} // namespace shvw
