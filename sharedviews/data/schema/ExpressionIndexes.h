// The shared database's indexes on expressions, which the definition's column lists cannot
// state; made with the database (CreateSharedTables) and, on one made before them, at the upgrade
// (UpgradeSharedTables), as the definition's missing indexes are.
#pragma once

#include "db/Session.h"

#include <string>
#include <string_view>
#include <vector>

namespace shschema {

// Each index below the engine can make, made when missing (MariaDB, which indexes no expression,
// indexes a generated column instead):
//   the delivery notes' and invoices' whole numbers by company, causal and year
//     (DocNumberIndexKeys), from whose top the numbering reads the year's highest number;
//   on the servers, the lists' own orders by a text (db::TextOrderIndex): on PostgreSQL the text
//     lowered once (db::TextSortKeySql), then the key that breaks ties; on MariaDB the column in
//     its own collation, for every text order of the master lists, each way.
// False when one could not be made; an index changes no result, so the caller goes on.
bool CreateExpressionIndexes(db::CSession& session);

// The index of the lists' orders by texts that gives `table`'s rows (of a company, where the
// table has companies) by `column` going up or down, the key breaking ties going up; empty when
// the engine has none that does.
std::string TextOrderIndexName(db::Engine engine, std::string_view table, std::string_view column, bool ascending);
// Every index of the lists' orders by texts that the engine has on `table`.
std::vector<std::string> TextOrderIndexNames(db::Engine engine, std::string_view table);

// The index that holds `table`'s keys (of a company, where the table has companies) by its
// column `column`, the key of a table its list joins, when the engine has one to name (MariaDB);
// empty otherwise.
std::string JoinOrderIndexName(db::Engine engine, std::string_view table, std::string_view column);

// The name of the numbers' index, "Bolle_Numeri" or "Fatture_Numeri", and its keys on the engine:
// the company, the causal, the date's year (db::YearKeySql) and the number's whole value
// (db::WholeNumberSql), as a statement writes them to be served by it. On MariaDB the year and
// the whole value are virtual columns of the table, kDocYearColumn and kDocWholeNumberColumn, kept
// out of sight (INVISIBLE: neither SELECT * nor the table's list of columns shows them, nor does
// an INSERT without a list of columns count them), which the index keeps.
std::string DocNumberIndexName(bool invoice);
std::string DocNumberIndexKeys(db::Engine engine);
inline constexpr const char* kDocYearColumn = "AnnoNumero";
inline constexpr const char* kDocWholeNumberColumn = "NumeroIntero";

// Whether the numbering may read the numbers by the index's keys on this database: on MariaDB
// whether the table has the index (and so its columns), looked up until found, then known for
// the connection; elsewhere always (a statement written on the expressions runs without the
// index as well).
bool HasDocNumberIndex(db::CSession& session, bool invoice);

} // namespace shschema
