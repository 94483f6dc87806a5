// Building a main database from the schema definition: the tables of a layout with its
// version row, and the base rows. The template tool writes the shipped template databases
// with these; they work on a session of either engine.
#pragma once

#include "db/Session.h"
#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace records {

// CREATE TABLE of a table in the program's own DDL, the Jet declarations, which each
// engine's dialect maps to its types as it maps the upgrade's statements.
std::string JetCreateTableSql(const schema::TableDef& table);

// Creates every table of `tables`, then every index, then the one row of Informazioni with
// `version`. Stops at the first failure and returns it (the session's error records say why).
HRESULT CreateTables(db::CSession& session, const std::vector<schema::TableDef>& tables, int version);

// Inserts the rows of each set with one prepared statement and bound parameters.
HRESULT InsertBaseRows(db::CSession& session, const std::vector<schema::BaseRows>& sets);

// Writes an SQLite database at `file` holding `tables` at `version` and `rows`, in one
// transaction, under a temporary name in the same folder that replaces `file` durably only
// when complete (win/durable.h): a failure leaves an existing file as it was and no partial
// file behind. False with a message on failure.
// Writes an SQLite database at `file` with `fill`, which makes its tables and rows on the
// session inside one transaction and gives a message when it fails; durably, as above.
using DatabaseFiller = std::function<bool(db::CSession& session, std::string& error)>;
bool WriteDatabaseFile(const std::filesystem::path& file, const DatabaseFiller& fill, std::string& error);

bool WriteTemplateDatabase(const std::filesystem::path& file, const std::vector<schema::TableDef>& tables,
                           int version, const std::vector<schema::BaseRows>& rows, std::string& error);

} // namespace records
