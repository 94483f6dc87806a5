// Expressions the program sorts and searches by that an index can be made on, in each engine's
// form: the same text in the statement and in the index, so that the engine finds the one for
// the other. The columns passed are program SQL, never user text.
#pragma once

#include "db/Dialect.h"

#include <string>
#include <string_view>

namespace db {

// A text column as a sort key that keeps the order the user sees (case ignored, as on the file):
// on PostgreSQL its text lowered once, "lower(CAST(col AS text))", in place of the citext
// column, which lowers both texts at every comparison of a sort (most of the time of sorting a
// large table) and which no index serves; an index may be made on the expression. The column
// itself on the other engines.
std::string TextSortKeySql(Engine engine, std::string_view column);

// An index of a list's own order by texts on PostgreSQL: the columns the list selects on first
// (or none), the texts as TextSortKeySql writes them, then the columns that break ties (or none);
// `include` (or none) carried in the index beside them, so that a statement naming the texts'
// own columns can still be answered from the index alone.
struct TextOrderIndex {
    const char* name;
    const char* table;
    const char* leading;
    const char* texts[2];
    const char* after;
    const char* include;
};

// The statement that makes the index when it is missing; empty on the other engines (on the
// file a column's own collation ignores case, and MariaDB indexes no expression).
std::string TextOrderIndexSql(Engine engine, const TextOrderIndex& index);

// The value MaxWholeNumberSql (Dialect.h) takes the highest of: the column's whole number, NULL
// for any other text.
std::string WholeNumberSql(Engine engine, std::string_view column);

// The year of a date column as an index may be made on it: on the file the text's first four
// characters (its dates are stored as "YYYY-MM-DD HH:MM:SS"), compared with the year as text;
// on PostgreSQL the timestamp's year, compared with it as a number. Empty on MariaDB, which
// indexes no expression.
std::string YearKeySql(Engine engine, std::string_view column);

} // namespace db
