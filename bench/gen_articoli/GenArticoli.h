// The spare parts of a benchmark database: units, articles, load rows and unloads, made
// deterministically (the same seed gives the same rows) on a database of the current schema.
#pragma once

#include "db/Session.h"

#include <string>

namespace benchgen {

struct ArticoliOptions {
    int articles = 100000;
    int loadRows = 500000;
    int unloads = 300000;
    unsigned seed = 41;
};

// Creates the tables when the database is empty, then adds the rows in one transaction.
bool GenerateArticoli(db::CSession& session, const ArticoliOptions& options, std::string& error);

} // namespace benchgen
