// What the generators' steps share: a result turned into the message of its failure, and the
// key of the row just inserted.
#pragma once

#include "db/Provider.h"

#include <cstdint>
#include <string>

namespace benchgen {

// True for a success; otherwise false, with `what` as the error.
inline bool Step(HRESULT hr, const char* what, std::string& error)
{
    if (SUCCEEDED(hr))
        return true;
    error = what;
    return false;
}

// The key the last insert into `table` gave; 0 when it cannot be read.
inline long LastKey(db::Connection& connection, const char* table, const char* key)
{
    std::int64_t value = 0;
    connection.LastInsertedKey(table, key, value);
    return static_cast<long>(value);
}

} // namespace benchgen
