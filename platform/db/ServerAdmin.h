// What the server providers' administration (making and dropping databases) shares: the
// parameters of the server alone, and the error records handed back to the caller.
#pragma once

#include "db/Provider.h"

namespace db {

// Written on every database the program makes; only a database that carries it is dropped.
constexpr const char* kCreatedMark = "made by the record-class layer";

// The server of `params` without a database, for writing.
inline ConnectParams ServerOnlyParams(const ConnectParams& params)
{
    ConnectParams p = params;
    p.database.clear();
    p.readOnly = false;
    return p;
}

// A refusal of the program's own, with its message.
inline HRESULT RefuseWith(HRESULT hr, const char* message, ErrorRecords* errors)
{
    if (errors)
        *errors = {{message, 0, ""}};
    return hr;
}

// A failure on `conn`, with the connection's error records.
inline HRESULT ReportErrors(HRESULT hr, const Connection& conn, ErrorRecords* errors)
{
    if (errors)
        *errors = conn.Errors();
    return hr;
}

} // namespace db
