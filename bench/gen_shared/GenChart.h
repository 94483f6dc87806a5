// A company's account tree for the benchmarks, written level by level: each account with its
// code, name, description, nature and the three stored totals. Deterministic.
#pragma once

#include "db/Session.h"

#include <string>
#include <vector>

namespace benchgen {

struct ChartOptions {
    long company = 1;
    short type = 0; // 0 the chart of accounts, 1 the cost centres, 2 to 4 the reclassifications
    // Children per account at each level, from the top; the default is a chart of about 2,000
    // accounts on four levels.
    std::vector<int> fanOut{10, 4, 7, 6};
};

// Creates the shared tables when the database has none, then writes the tree in one
// transaction. Within a level the keys run against the order the rows are written, so that
// only an ordered read gives the order of the keys; the code of account k is k % 10000, every
// third account is of the VAT register (nature group 3) and the nature is k % 5. False with a
// message on failure.
bool GenerateChart(db::CSession& session, const ChartOptions& options, std::string& error);

// The number of accounts a fan-out gives.
int ChartSize(const std::vector<int>& fanOut);

} // namespace benchgen
