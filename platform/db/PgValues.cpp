/*
 * Converts PostgreSQL's text values into the layer's types and formats currency back into text.
 * Decimals pass through an integer count of ten-thousandths, so no binary floating point touches
 * them. ParseScaledDecimal and DecodeByteaHex refuse a text that does not match to its end, while
 * LeadingInteger and LeadingDouble take the number at the front and give 0 when there is none. The
 * functions keep no state between calls.
 */
#include "db/PgValues.h"

#include "db/Saturate.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace db {

DBTYPE DbTypeOfPg(unsigned typeOid)
{
    switch (typeOid) {
    case pgoid::kBool: return DBTYPE_BOOL;
    case pgoid::kBytea: return DBTYPE_BYTES;
    case pgoid::kInt8: return DBTYPE_I8;
    case pgoid::kInt2: return DBTYPE_I2;
    case pgoid::kInt4: return DBTYPE_I4;
    case pgoid::kFloat4: return DBTYPE_R4;
    case pgoid::kFloat8: return DBTYPE_R8;
    case pgoid::kNumeric: return DBTYPE_CY; // currency columns, and sums and averages of them
    case pgoid::kDate:
    case pgoid::kTime:
    case pgoid::kTimestamp:
    case pgoid::kTimestampTz: return DBTYPE_DATE;
    default: return DBTYPE_WSTR;
    }
}

bool ParseScaledDecimal(std::string_view s, std::int64_t& out)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    std::string digits;
    // An exponent later shifts this, so it can become negative or pass the number of digits
    // collected.
    long point = 0; // digits before the decimal point
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (!seenPoint)
                ++point;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        char* end = nullptr;
        const std::string exponent(s.substr(i + 1));
        const long e = std::strtol(exponent.c_str(), &end, 10);
        // The bound on the exponent also keeps the digit loop below short.
        if (end == exponent.c_str() || e > 40 || e < -40)
            return false;
        point += e;
        i = s.size() - std::string_view(end).size();
    }
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    if (i != s.size())
        return false;

    // The scaled value's digits end four places after the decimal point.
    const long last = point + 4;
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Positions past the collected digits count as zeros: "12.5" has digits "125" and point 2, so
    // six positions give 125000.
    for (long k = 0; k < last; ++k) {
        const int d = k < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0;
        // Tested before multiplying, so the magnitude never passes the limit and the cast back to
        // signed cannot overflow.
        if (magnitude > (limit - static_cast<std::uint64_t>(d)) / 10)
            return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(d);
    }
    // Only the first dropped digit decides, and the sign is applied afterwards, which makes halves
    // round away from zero: "-0.00005" becomes -1. With a negative `last` the value is below half
    // a unit and stays 0.
    if (last >= 0 && last < static_cast<long>(digits.size()) && digits[static_cast<size_t>(last)] >= '5') {
        if (magnitude == limit)
            return false;
        ++magnitude;
    }
    out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

std::string FormatScaledDecimal(std::int64_t v)
{
    const bool negative = v < 0;
    // Work on the magnitude as unsigned: the most negative value has no positive twin.
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string fraction = std::to_string(m % 10000);
    // Pads to four digits, so -1 gives "0001" and the text "-0.0001"; the sign is written
    // separately because a whole part of 0 would lose it.
    fraction.insert(0, 4 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(m / 10000) + "." + fraction;
}

double LeadingDouble(std::string_view text)
{
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string s(text.substr(0, 64));
    if (s == "t")
        return 1; // boolean
    return std::strtod(s.c_str(), nullptr);
}

std::int64_t LeadingInteger(std::string_view text)
{
    const std::string s(text.substr(0, 64));
    char* end = nullptr;
    errno = 0;
    const long long whole = std::strtoll(s.c_str(), &end, 10);
    // The integer result is kept when possible because a double is exact only up to 2^53. "12.7",
    // "1e3", "t" and out-of-range values go through LeadingDouble instead.
    if (end != s.c_str() && errno == 0 && *end != '.' && *end != 'e' && *end != 'E')
        return whole;
    return IntegerFromNumber(LeadingDouble(text));
}

bool DecodeByteaHex(std::string_view text, std::vector<BYTE>& out)
{
    out.clear();
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x' || text.size() % 2 != 0)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Two hex digits make one byte; "\x" alone succeeds with an empty result.
    out.resize((text.size() - 2) / 2);
    for (size_t i = 2, o = 0; i < text.size(); i += 2, ++o) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) {
            out.clear();
            return false;
        }
        out[o] = static_cast<BYTE>(hi << 4 | lo);
    }
    return true;
}

} // namespace db
