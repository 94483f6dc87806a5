// A delete run in the draft open on a session, with the shared rows it took out: what a check that
// goes with the draft withdraws when it refuses the landing.
#pragma once

#include "db/DraftTables.h"
#include "db/Session.h"

#include <functional>

// Runs `change` in the draft open on the session; `deleted` the shared rows it deleted there.
HRESULT DeletingInDraft(db::CSession& session, const std::function<HRESULT()>& change, db::DraftRows& deleted);
