// A company's first-note journal for the benchmarks of the journal, its postings and its
// balances: one company seeded as the companies dialog seeds it, a few hundred accounts on
// four levels below its chart, its customers, and entries spread evenly over the years, each
// with two to four lines (a sale with its VAT line and now and then a rounding line, a
// collection, a transfer) and its summary row. Deterministic: entry i is made from the seed and
// i alone, so the same options give the same rows.
#pragma once

#include "BuildPaths.h"
#include "db/Session.h"

#include <filesystem>
#include <string>
#include <vector>

namespace benchgen {

struct JournalOptions {
    int entries = 1000000;
    int customers = 10000;
    int firstYear = 2020;
    int years = 5;
    std::vector<int> fanOut{4, 4, 4, 4}; // 340 accounts
    unsigned seed = 93;
};

struct Journal {
    long company = 0;
    long firstEntry = 0; // the entries' keys follow their order (and dates) from here
    int entries = 0;
};

// Creates the shared tables when the database has none, then writes everything in one
// transaction. False with a message on failure.
bool GenerateJournal(db::CSession& session, const std::filesystem::path& dataDir, const JournalOptions& options,
                     Journal& journal, std::string& error);

} // namespace benchgen
