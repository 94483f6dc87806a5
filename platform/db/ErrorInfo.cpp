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

bool IsConnectionLost(const ErrorRecords& records)
{
    for (const ErrorRecord& record : records) {
        // A connection that failed or went bad (the provider's own record of it on PostgreSQL,
        // whose client gives none) and a server shutting down or starting.
        if (record.sqlState == "08006" || record.sqlState == "08007" || record.sqlState == "08S01" ||
            record.sqlState == "57P01" || record.sqlState == "57P02" || record.sqlState == "57P03")
            return true;
        // MariaDB's client: no connection, connection lost, server gone away, and the server's
        // own end of a connection it killed or is shutting down.
        switch (record.nativeError) {
        case 2002:
        case 2003:
        case 2006:
        case 2013:
        case 2055:
        case 1053:
        case 1927:
        case 4031: return true;
        default: break;
        }
    }
    return false;
}

bool IsCommitOutcomeUnknown(const ErrorRecords& records)
{
    for (const ErrorRecord& record : records)
        if (record.sqlState == "08007")
            return true;
    return false;
}

bool IsMissingTable(const ErrorRecords& records)
{
    // MariaDB's table not found (1146), and the numbering lock's own record of a numbering table
    // without its rows (no engine's number): what a MariaDB database of the previous version lacks.
    // Elsewhere a missing table is no database left behind by a version, and its text is the
    // engine's.
    for (const ErrorRecord& record : records)
        if (record.nativeError == 1146 || (record.nativeError == 0 && record.sqlState == "42S02"))
            return true;
    return false;
}

} // namespace db
