/*
 * Converts a DBTIMESTAMP to and from date text and OLE dates. ParseDateText checks the date by
 * fixed positions and leaves everything from the hour on to ParseTime, which accepts the text only
 * if nothing is left over. Bad input is reported by false, and the output may then be partly
 * filled, so it is read only after true.
 */
#include "db/DateText.h"

#include <cmath>
#include <cstdio>

namespace db {

namespace {

bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& value)
{
    if (pos + count > s.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

bool ParseTime(std::string_view s, std::size_t pos, DBTIMESTAMP& v)
{
    int h = 0, m = 0, sec = 0;
    if (!Digits(s, pos, 2, h) || pos + 2 >= s.size() || s[pos + 2] != ':' || !Digits(s, pos + 3, 2, m))
        return false;
    std::size_t end = pos + 5;
    std::uint32_t fraction = 0;
    if (end < s.size() && s[end] == ':') {
        if (!Digits(s, end + 1, 2, sec))
            return false;
        end += 3;
        if (end < s.size() && s[end] == '.') {
            // The first digit is worth 100,000,000 billionths of a second, so .25 gives
            // 200,000,000 + 50,000,000. After nine digits scale is 0 and further digits add
            // nothing.
            std::uint32_t scale = 100000000;
            ++end;
            while (end < s.size() && s[end] >= '0' && s[end] <= '9') {
                fraction += static_cast<std::uint32_t>(s[end] - '0') * scale;
                scale /= 10;
                ++end;
            }
        }
    }
    if (end != s.size() || h > 23 || m > 59 || sec > 59)
        return false;
    v.hour = static_cast<std::uint16_t>(h);
    v.minute = static_cast<std::uint16_t>(m);
    v.second = static_cast<std::uint16_t>(sec);
    v.fraction = fraction;
    return true;
}

} // namespace

void FormatDateText(const DBTIMESTAMP& v, char* out)
{
    // The mask and the remainders hold each field to its width, so the text fits the 20 bytes
    // whatever v holds: a year of -1 becomes 32767, then 2767.
    std::snprintf(out, 20, "%04d-%02u-%02u %02u:%02u:%02u", (static_cast<int>(v.year) & 0x7FFF) % 10000, v.month % 100u,
                  v.day % 100u, v.hour % 100u, v.minute % 100u, v.second % 100u);
}

bool ParseDateText(std::string_view s, DBTIMESTAMP& v)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    v = DBTIMESTAMP{};
    int y = 0, mo = 0, d = 0;
    // A date cannot have a colon at index 2, because its first four characters are digits.
    if (s.size() >= 5 && s[2] == ':') { // a time alone
        v.year = 1899;
        v.month = 12;
        v.day = 30;
        return ParseTime(s, 0, v);
    }
    // The size test stands before the fixed indexes, so s[4] and s[7] are not read past the end of
    // a short text.
    if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    v.year = static_cast<std::int16_t>(y);
    v.month = static_cast<std::uint16_t>(mo);
    v.day = static_cast<std::uint16_t>(d);
    if (s.size() == 10)
        return true;
    if (s[10] != ' ' && s[10] != 'T')
        return false;
    return ParseTime(s, 11, v);
}

bool OleDateToTimestamp(DATE date, DBTIMESTAMP& value)
{
    OleDateParts p;
    if (!OleDateToParts(date, p))
        return false;
    value = DBTIMESTAMP{};
    value.year = static_cast<std::int16_t>(p.year);
    value.month = static_cast<std::uint16_t>(p.month);
    value.day = static_cast<std::uint16_t>(p.day);
    value.hour = static_cast<std::uint16_t>(p.hour);
    value.minute = static_cast<std::uint16_t>(p.minute);
    value.second = static_cast<std::uint16_t>(p.second);
    return true;
}

bool TimestampToOleDate(const DBTIMESTAMP& v, DATE& date)
{
    // The fraction is not passed on, so parts of a second are dropped.
    return OleDateFromParts(v.year, v.month, v.day, v.hour, v.minute, v.second, date);
}

} // namespace db
