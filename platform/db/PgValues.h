// Values between libpq's text form and the layer's value types. Results come back in text
// form (exact for numeric, natural for timestamps), parameters go out in text form except
// bytes, which go binary.
#pragma once

#include "db/Provider.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// PostgreSQL type numbers of the built-in types the provider tells apart.
namespace pgoid {
constexpr unsigned kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
                   kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
                   kTimestampTz = 1184, kNumeric = 1700;
}

// How a column of a PostgreSQL type is exchanged (citext and unknown types: text).
DBTYPE DbTypeOfPg(unsigned typeOid);

// A decimal text ("-12.5", "12345678.9012", "1e3") as ten-thousandths, exactly: digits past
// the fourth decimal round half away from zero. False when it is not a number or too large.
bool ParseScaledDecimal(std::string_view text, std::int64_t& tenThousandths);
// Ten-thousandths as a decimal text with four decimals ("-0.0001").
std::string FormatScaledDecimal(std::int64_t tenThousandths);

// The leading number of a text, as the other engine reads one ("12abc" is 12, "x" is 0);
// integers truncate towards zero and saturate.
std::int64_t LeadingInteger(std::string_view text);
double LeadingDouble(std::string_view text);

// bytea's text output ("\x0a1b...") into bytes; false for another form.
bool DecodeByteaHex(std::string_view text, std::vector<BYTE>& out);

} // namespace db
