// One customer's delivery notes waiting for their invoice, added to a shared database that
// GenerateShared made (its first company, customer and articles): a warehouse and the sale
// causal that takes goods out of it to customers to be invoiced; the accounts of customers,
// revenues and the sales VAT register; a 22 % VAT code; payment terms of monthly instalments,
// which the customer pays by; the customer's account; an invoicing causal of delivery notes
// posting to those accounts; the company's working week, holidays and start of work; and the
// notes with their rows, whose articles come in turn from the first few of the company (so
// that they repeat), each of those articles with its stock summary row. Deterministic for a seed.
#pragma once

#include "db/Session.h"

#include <string>
#include <vector>

namespace benchgen {

struct InvoicingOptions {
    int notes = 50;
    int rowsPerNote = 10;
    int articles = 40;     // the rows' articles, taken in turn
    int instalments = 3;   // monthly
    int year = 2024;       // the notes are dated in January and February of this year
    unsigned seed = 29;
};

struct InvoicingKeys {
    long company = 0, customer = 0, warehouse = 0, vat = 0, payment = 0;
    long noteCausal = 0, invoiceCausal = 0;
    long customerRoot = 0, customerAccount = 0, revenueAccount = 0, vatRegister = 0;
    std::vector<long> notes;    // in date order
    std::vector<long> articles; // the rows' articles
};

// Adds the rows in one transaction. False with a message on failure.
bool GenerateInvoicing(db::CSession& session, const InvoicingOptions& options, InvoicingKeys& keys, std::string& error);

} // namespace benchgen
