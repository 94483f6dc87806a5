// Expressions the program sorts and searches by that an index can be made on, in each engine's
// form: the same text in the statement and in the index, so that the engine finds the one for
// the other. The columns passed are program SQL, never user text.
#pragma once

#include "db/Dialect.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

// A text column as a sort key that keeps the order the user sees (case ignored, as on the file):
// on PostgreSQL its text lowered once, "lower(CAST(col AS text))", in place of the citext
// column, which lowers both texts at every comparison of a sort (most of the time of sorting a
// large table) and which no index serves; an index may be made on the expression. The column
// itself on the other engines.
std::string TextSortKeySql(Engine engine, std::string_view column);

// An index of a list's own order by texts on a server: the columns the list selects on first
// (or none), the texts as TextSortKeySql writes them, then the columns that break ties (or none).
// On PostgreSQL `include` (or none) is carried in the index beside them, so that a statement
// naming the texts' own columns can still be answered from the index alone. On MariaDB the texts
// are the columns themselves, in their own collation (the order the user sees, case ignored): its
// secondary indexes carry the table's key already.
struct TextOrderIndex {
    const char* name;
    const char* table;
    const char* leading;
    const char* texts[2];
    const char* after;
    const char* include;
    // Made on MariaDB alone: it sorts a text by its collation's weights, many times slower than
    // PostgreSQL sorts the text lowered once, so every order of a large list wants an index there.
    bool mariaDbOnly;
    // On MariaDB also its twin for the order going down, named `name` + "_Giu": the texts going
    // down keep the columns that break ties going up, which an index read backwards gives only
    // when it holds those columns the other way.
    bool down;
};

// The statements that make the index (and its twin) when missing, each with the name it is
// looked up by; none where the engine needs no such index (on the file a column's own collation
// ignores case, and its sort of a list is fast).
struct IndexStatement {
    std::string name;
    std::string table;
    std::string keys; // the index's keys as the statement lists them
    std::string sql;
};
std::vector<IndexStatement> TextOrderIndexSql(Engine engine, const TextOrderIndex& index);

// A window of a list's rows: `select` (the columns, "SELECT ...") from `table` under `where`
// (" WHERE ..." or empty) in `orderBy` (" ORDER BY ..." ending with the key), LIMIT ? OFFSET ?
// (their markers after the condition's). On MariaDB the window's keys are read first, from the
// index that serves the order alone, and then their rows: asked for the rows themselves it reads
// every row before the window whole (or sorts the table) however far the window is. The table's
// key column is `key`, named alone in the statement's columns and order. Elsewhere the statement
// as it is.
std::string ListWindowSql(Engine engine, std::string_view select, std::string_view table, std::string_view key,
                          std::string_view where, std::string_view orderBy);

// What follows a table's name in a FROM to have its rows read through the index `index`, for a
// statement whose condition and order that index serves whole (a company's rows in a list's
// order): on MariaDB " FORCE INDEX (index)", for its planner reaches a company's rows by
// whichever index leads with the company and then sorts them all, though another gives them in
// order; empty elsewhere.
std::string OrderIndexHintSql(Engine engine, std::string_view index);

// The value MaxWholeNumberSql (Dialect.h) takes the highest of: the column's whole number, NULL
// for any other text.
std::string WholeNumberSql(Engine engine, std::string_view column);

// The year of a date column as an index may be made on it: on the file the text's first four
// characters (its dates are stored as "YYYY-MM-DD HH:MM:SS"), compared with the year as text;
// on PostgreSQL the timestamp's year, compared with it as a number. Empty on MariaDB, which
// indexes no expression.
std::string YearKeySql(Engine engine, std::string_view column);

} // namespace db
