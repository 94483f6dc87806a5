// The error records of the last failure of the record-class layer on this thread, as the
// program's error helper shows them after a call returned a failure code. Every failing call
// of the data source, session and command classes leaves its provider's records here.
#pragma once

#include "db/Provider.h"

namespace db {

const ErrorRecords& GetLastErrorRecords();
void SetLastErrorRecords(const ErrorRecords& records);
void ClearLastErrorRecords();

// The failure was the connection to the server lost (the server restarted, stopped or out of
// reach): nothing of a transaction then running was kept, unless its commit had reached the
// server.
bool IsConnectionLost(const ErrorRecords& records);
// The connection was lost once a commit had been sent and before its answer came: the server
// may have kept the transaction or not, which only a look at the database once connected again
// can tell.
bool IsCommitOutcomeUnknown(const ErrorRecords& records);
// The failure was a table the database lacks (a database made by an earlier version that was
// not brought up to date).
bool IsMissingTable(const ErrorRecords& records);

} // namespace db
