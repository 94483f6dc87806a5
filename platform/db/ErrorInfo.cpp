#include "db/ErrorInfo.h"

namespace db {

namespace {
thread_local ErrorRecords t_lastErrors;
}

const ErrorRecords& GetLastErrorRecords()
{
    return t_lastErrors;
}

void SetLastErrorRecords(const ErrorRecords& records)
{
    t_lastErrors = records;
}

void ClearLastErrorRecords()
{
    t_lastErrors.clear();
}

} // namespace db
