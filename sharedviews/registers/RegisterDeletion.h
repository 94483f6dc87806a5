// Deleting records of a register (customers, suppliers, employees, vehicles, articles, accounts)
// while other workstations work on the same database. The in-use checks run before the question
// and again inside the deleting transaction, once the records are held: another workstation may
// have saved a document or posted an entry that uses one of them while the question was shown.
#pragma once

#include "db/Session.h"

#include <functional>
#include <vector>

class wxWindow;

namespace registers {

// A table's rows of one record, by the column that holds the record's key.
struct HeldRecord {
    const char* table;
    const char* key;
};
// On the server, the rows of each of `rows` for a record taken for update, record after record in
// key order, so that two workstations deleting some of the same records wait in turn, never
// crosswise; a posting, which locks the register rows it balances, then waits for the deletion or
// the deletion for its commit, whose lines the checks then see. A SQLite transaction holds the
// file's write lock from its start: nothing more is taken there.
HRESULT HoldRecords(db::CSession& session, const std::vector<HeldRecord>& rows, std::vector<long> ids);

// `remove` in one transaction (the session's own, or a savepoint inside the host's), kept only
// when it gives S_OK and taken back whole otherwise (S_FALSE: refused, the caller says why);
// run again when it waited too long for another workstation's lock and the user chooses
// "Riprova". Its last result; `busy` when that was such a wait, already told to the user.
HRESULT RunDeletion(db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& remove, bool& busy);

} // namespace registers
