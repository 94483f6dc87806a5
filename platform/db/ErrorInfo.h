// The error records of the last failure of the record-class layer on this thread, as the
// program's error helper shows them after a call returned a failure code. Every failing call
// of the data source, session and command classes leaves its provider's records here.
#pragma once

#include "db/Provider.h"

namespace db {

const ErrorRecords& GetLastErrorRecords();
void SetLastErrorRecords(const ErrorRecords& records);
void ClearLastErrorRecords();

} // namespace db
