// The shared database's indexes on expressions, which the definition's column lists cannot
// state; made with the database (CreateSharedTables) and, on one made before them, at the upgrade
// (UpgradeSharedTables), as the definition's missing indexes are.
#pragma once

#include "db/Session.h"

#include <string>

namespace shschema {

// Each index below the engine can make, made when missing (on the file and PostgreSQL; MariaDB
// indexes no expression):
//   the delivery notes' and invoices' whole numbers by company, causal and year
//     (DocNumberIndexKeys), from whose top the numbering reads the year's highest number;
//   on PostgreSQL, the lists' own orders by a text, the text lowered once
//     (db::TextSortKeySql), then the key that breaks ties.
// False when one could not be made; an index changes no result, so the caller goes on.
bool CreateExpressionIndexes(db::CSession& session);

// The name of the numbers' index, "Bolle_Numeri" or "Fatture_Numeri", and its keys on the engine
// (empty on MariaDB): the company, the causal, the date's year (db::YearKeySql) and the number's
// whole value (db::WholeNumberSql), as a statement writes them to be served by it.
std::string DocNumberIndexName(bool invoice);
std::string DocNumberIndexKeys(db::Engine engine);

} // namespace shschema
