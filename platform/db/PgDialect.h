// What the PostgreSQL engine needs beyond the shared dialect interface (Dialect.h):
// positional parameters, the helper objects every database of ours carries, and the
// way the declared length of a text column is kept.
//
// Texts are citext, which has no length. A declared TEXT(n) / NVARCHAR(n) becomes
//     name citext CONSTRAINT name_len CHECK (char_length(name) <= n)
// so that the length is enforced as the other engines enforce it, and the columns schema
// rowset reads n back from that constraint. ALTER COLUMN replaces the constraint.
#pragma once

#include "db/Dialect.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Whether a table's column never holds null and leads an index in the server's own null order
// (nulls last going up), as a primary key does; table and column as the server keeps their
// names (folded to lower case). The connection answers it from the catalog.
using PgIndexedNotNull = std::function<bool(std::string_view table, std::string_view column)>;

// RewriteForPostgres, where the first key of a SELECT's ORDER BY gets no null placement when
// it reads such a column of a table that no outer join fills with nulls: there the placement
// changes no row's place, and it would keep the server from reading the order from the index
// (a list by its key would scan and sort every row). Every other key keeps its placement.
std::string RewriteForPostgres(std::string_view sql, const PgIndexedNotNull& indexedNotNull);

// The catalog statement whose rows (table, column) are the columns PgIndexedNotNull holds for:
// those without nulls that lead a whole index whose first key sorts nulls last going up (or,
// read backwards, first going down), as the primary keys and the server's own indexes do.
extern const char* const kPgIndexedNotNullSql;

// "?" markers outside strings, quoted names and comments become $1, $2 ... in order;
// count receives the number of markers.
std::string NumberPgParameters(std::string_view sql, int& count);

// Statements that make a database ready for the program's SQL: the citext extension, the
// yes/no and byte domains, the Jet integer conversion INT(x) (as jet_int), and "+" between
// two texts (as SQL Server concatenates them). Each object is made only when missing, so
// any user of the database may run them. The provider runs them before the first CREATE or
// ALTER of each connection; CreatePgDatabase when it makes a database.
std::vector<std::string> PgHelperStatements();

// The column type of a Jet type on this engine (citext, smallint 0/1, numeric(19,4),
// timestamp, bytea ...), with the yes/no and byte columns as smallint domains named "yesno" and "tinyint" (the schema rowsets report them as
// DBTYPE_BOOL and DBTYPE_UI1, as the file engine does). The helpers create the domains.
std::string PgTypeOfJet(JetType type);
constexpr const char* kPgYesNoType = "yesno";
constexpr const char* kPgByteType = "tinyint";

// One column as CREATE TABLE or ADD COLUMN declares it here, for DDL written from a schema
// definition rather than in the Jet form: "Nome citext CONSTRAINT "nome_len" CHECK
// (char_length(Nome) <= 50)", "Chiuso yesno", the counter as KeyColumnSql gives it. `name`
// is a plain (unquoted) identifier. The helpers must be in the database first.
std::string PgColumnDefinition(std::string_view name, JetType type, int size);

// Name of the constraint that holds the declared length of a text column.
std::string PgLengthConstraintName(std::string_view column);

// The lower-case form PostgreSQL folds an unquoted identifier to (ASCII letters only).
std::string PgFoldIdentifier(std::string_view name);

} // namespace db
