// Reading databases in the upgrade's tests: rows as texts that read the same on both engines,
// and the layout of every table through the schema rowsets.
#pragma once

#include "db/Session.h"

#include <string>
#include <vector>

namespace upgradetest {

using Rows = std::vector<std::vector<std::string>>; // null reads as "<null>"

// Every row of a query: integers and yes/no as numbers, floats and amounts as "%g", dates as
// "YYYY-MM-DD HH:MM:SS", bytes as "<n bytes>", texts as UTF-8. {{"<error>"}} when it fails.
Rows Query(db::CSession& session, const std::string& sql);
// The first value of a query, "<none>" without rows.
std::string Value(db::CSession& session, const std::string& sql);

// One line per table ("table") and column ("table.column type size key"), names in lower
// case, tables by name and columns in their order.
std::vector<std::string> Layout(db::CSession& session);

// A table's columns and rows (ordered by its first column).
struct TableRows {
    std::string table;
    std::vector<std::string> columns;
    Rows rows;
};
std::vector<TableRows> Snapshot(db::CSession& session);
// The rows of the given columns of a table, ordered by the first.
Rows Select(db::CSession& session, const std::string& table, const std::vector<std::string>& columns);

} // namespace upgradetest
