// Dates as text: "YYYY-MM-DD HH:MM:SS", the form SQLite stores (midnight included, so that
// = and BETWEEN compare dates bound as parameters with stored ones) and PostgreSQL prints.
#pragma once

#include "win/oledate.h"

#include <string_view>

namespace db {

// Writes exactly 19 characters and a terminator into out (20 bytes).
void FormatDateText(const DBTIMESTAMP& value, char* out);

// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fraction]]" (also with 'T'), or "HH:MM[:SS]"
// (a time alone, on 30 December 1899 as the OLE dates keep times). False otherwise.
bool ParseDateText(std::string_view text, DBTIMESTAMP& value);

// Conversions between the three date forms the records bind; false outside the OLE range.
bool OleDateToTimestamp(DATE date, DBTIMESTAMP& value);
bool TimestampToOleDate(const DBTIMESTAMP& value, DATE& date);

} // namespace db
