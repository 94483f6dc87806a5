// The schema of a new shared database, replayed from the model database: each plain table
// of the model with its columns (type, size, not-null, automatic key) and its indexes,
// composed in the file form or the server form and run on the new database, whose dialect
// turns them into its engine's DDL.
#pragma once

#include "db/Provider.h"

#include <functional>
#include <string>

namespace db {
class CSession;
}

namespace shvw::conn {

// The column types and statements of the three kinds: the file database, a database server,
// a MySQL server (whose tables are made on InnoDB).
enum class DdlForm { Jet, Server, MySql };

// The declaration of one column of the model: "name type[ NOT NULL]" or the key declaration.
// Empty type for a type the map does not know (the engine then refuses the statement).
std::string ColumnDeclaration(DdlForm form, const db::ColumnInfo& column, bool notNull);

struct ReplayHooks {
    // A table is about to be created.
    std::function<void(const std::string& table)> onTable;
    // The table's statements have run.
    std::function<void()> onTableDone;
    // For tests: true takes the statement as refused by the new database.
    std::function<bool(const std::string& statement)> refused;
};

// Replays every table of the model on the new database. On a failure returns the failing
// code, with the statement (or the model's query) that failed in `failed`; the error records
// are the thread's last ones.
HRESULT ReplaySchema(db::CSession& model, db::CSession& target, DdlForm form, const ReplayHooks& hooks,
                     std::string& failed);

} // namespace shvw::conn
