// Functions of the Jet form of the program's SQL that SQLite lacks, registered on every
// connection, and a LIKE that ignores case beyond ASCII.
#include "db/SqliteConnection.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace db {

namespace {

// INT(x): the integer part towards minus infinity, as Jet gives it. A text that is a number
// is converted; any other text gives NULL (ignored by MAX and the other aggregates) where the
// file database stopped the whole query with a type mismatch.
void IntFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(v)); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, std::floor(sqlite3_value_double(v))); return;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        char* end = nullptr;
        const double d = std::strtod(text, &end);
        while (end && *end == ' ')
            ++end;
        if (end == text || (end && *end != '\0')) {
            sqlite3_result_null(ctx);
            return;
        }
        const double f = std::floor(d);
        if (f >= -9.2e18 && f <= 9.2e18)
            sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(f));
        else
            sqlite3_result_double(ctx, f);
        return;
    }
    default: sqlite3_result_null(ctx); return;
    }
}

// Lower case of the letters an Italian database holds: ASCII, Latin-1, Latin Extended-A,
// basic Greek and Cyrillic.
char32_t Fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// Next character of UTF-8 text; 0 at the end.
char32_t Next(const unsigned char*& p)
{
    const unsigned char b = *p;
    if (b == 0)
        return 0;
    if (b < 0x80) {
        ++p;
        return b;
    }
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    ++p;
    for (int k = 0; k < extra; ++k) {
        if ((*p & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (*p & 0x3F);
        ++p;
    }
    return extra ? c : 0xFFFD;
}

// % any run, _ one character, `escape` makes the next pattern character literal. Iterative
// with one backtrack point, so long texts cannot blow the stack.
bool Like(const unsigned char* pattern, const unsigned char* text, char32_t escape)
{
    const unsigned char* starPattern = nullptr;
    const unsigned char* starText = nullptr;
    for (;;) {
        const unsigned char* p = pattern;
        char32_t pc = Next(p);
        const unsigned char* t = text;
        const char32_t tc = Next(t);
        if (pc == '%' && escape != '%') {
            starPattern = p;
            starText = text;
            pattern = p;
            continue;
        }
        if (tc == 0 && pc == 0)
            return true;
        bool literal = false;
        if (pc == escape && escape != 0) {
            pc = Next(p);
            literal = true;
        }
        if (tc != 0 && pc != 0 && ((pc == '_' && !literal) || Fold(pc) == Fold(tc))) {
            pattern = p;
            text = t;
            continue;
        }
        if (!starPattern || *starText == 0)
            return false;
        const unsigned char* s = starText;
        Next(s);
        starText = s;
        pattern = starPattern;
        text = s;
    }
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* pattern = sqlite3_value_text(argv[0]);
    const auto* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return; // NULL
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        if (e)
            escape = Next(e);
    }
    sqlite3_result_int(ctx, Like(pattern, text, escape) ? 1 : 0);
}

} // namespace

void RegisterSqliteFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "INT", 1, flags, nullptr, IntFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr);
}

} // namespace db
