// The articles and warehouse movements of the stock benchmarks, added to a shared database
// that GenerateShared made (its first company): units, categories, articles with variants on
// a share and their Giacenze rows, the warehouse and invoice causals, and document rows over
// several years: loads, unloads and transfers on delivery notes, accompanying and other
// invoices, rows in the second unit and rows without a price. Deterministic for a seed.
#pragma once

#include "db/Session.h"

#include <string>

namespace benchgen {

struct StockOptions {
    int articles = 100000;
    int variantEvery = 10;      // every n-th article has `variantsPerArticle` variants
    int variantsPerArticle = 3;
    int rows = 1000000;         // document rows, `rowsPerDocument` to a document
    int rowsPerDocument = 10;
    int invoiceEvery = 5;       // every n-th document is an invoice, every other of them accompanying
    int firstYear = 2020;
    int years = 5;
    // The first article is on every heldEvery-th row (a much-moved article); no other row holds it.
    int heldEvery = 50;
    // The summary rows (Giacenze) whole, as the articles register shows them: description,
    // category, state, type, units, quantities and values; otherwise code and variants only.
    bool fullSummary = false;
    unsigned seed = 71;
};

// The keys the benchmarks look figures up by.
struct StockKeys {
    long company = 0;
    long heldArticle = 0;   // on many rows
    long rareArticle = 0;   // on few rows
    long variantArticle = 0, variant = 0;
};

// Adds the rows in one transaction. False with a message on failure.
bool GenerateStock(db::CSession& session, const StockOptions& options, StockKeys& keys, std::string& error);

} // namespace benchgen
