// The shared database of a benchmark: companies, towns, banks, customers, suppliers, articles,
// vehicles, causals and delivery notes with their rows, made deterministically (the same seed gives the same rows) on the
// shared schema. Later benchmarks of the library add their registers and documents here.
#pragma once

#include "BuildPaths.h"
#include "db/Session.h"

#include <filesystem>
#include <string>

namespace benchgen {

struct SharedOptions {
    int companies = 1;
    int customers = 100000;  // spread over the companies
    int suppliers = 1000;
    int articles = 10000;
    int deliveryNotes = 1000;
    // Fixed assets (Cespiti) spread over the companies, put into use over `years` years from
    // firstYear; every tenth without its summary row (AppCespiti), as assets never stored since.
    int assets = 0;
    int rowsPerNote = 5;
    // The notes spread over `years` years from firstYear and over `series` numbering series
    // (a causal each) of every company, numbered from 1 in each company, series and year.
    int firstYear = 2024;
    int years = 1;
    int series = 1;
    // Every refuelEvery-th note (0: none) refuels one of `vehicles` vehicles: a refuelling
    // causal, and rows naming the vehicle with its kilometre reading.
    int vehicles = 0;
    int refuelEvery = 0;
    // Every vehicle with a kind (0 to 9 in turn), purchase and registration dates over the
    // years from firstYear, and its summary row (AutoGiac: due dates, oil and odometer).
    bool vehicleSummaries = false;
    unsigned seed = 57;
    // Every customer carries a photo and notes of these sizes (bytes, characters), as a card
    // filled in by its user does.
    int photoBytes = 20000;
    int notesChars = 500;
    // The customers' ledger amounts (Dare, Avere and their balance Saldo) drawn at random
    // in place of zeros.
    bool customerAmounts = false;
    // The reference towns written into Comuni (the customers' towns then name real rows), and
    // banks that the customers keep, one in three names longer than the lists' 80 characters.
    bool towns = false;
    int banks = 0;
    // With the towns: the provinces' marker positions on the map picture (the file the model
    // database takes them from), written into every town's rcx and rcy. Empty: left null.
    std::filesystem::path provinceMarkers;
    // Delivery-note rows, spread evenly over all of them, that hold the first article; no other
    // row holds it. 0: the rows' articles are all drawn at random.
    int heldArticleRows = 0;
    // Bar codes: article i gets the EAN-13 data digits ArticleBarCode(i) in CodNat, CodIndicod
    // and CodArt, and `variantsPerArticle` variants of it the digits VariantBarCode(i, j) (the
    // article's prefix and a CodArt of their own).
    bool barCodes = false;
    int variantsPerArticle = 0;
    // Warehouses: `warehouses` of each company (0: none) and the causals that move goods into,
    // out of and between them, with an accompanying-invoice causal and an invoice causal of
    // another kind. The delivery notes then move goods between the warehouses and outside
    // parties, in turn, and `invoices` invoices of `rowsPerInvoice` rows do the same (every
    // seventh row without a price: it counts at its article's). The invoices are stored in date
    // order, so their keys follow their dates as a firm's do.
    int warehouses = 0;
    int invoices = 0;
    int rowsPerInvoice = 5;
    // Every invoice with its summary row (AppFatture: parties, causal, amounts of up to
    // 10.000,00 with 22 % VAT, its numbering series among `series`), as the invoices' list reads
    // them; the invoices then spread over `years` years from firstYear.
    bool invoiceSummaries = false;
    // Contacts (prospective customers) spread over the companies, their last contact at a
    // random second of firstYear, every tenth without one and every fifth with an ISTAT code.
    int contacts = 0;
    // Employees spread over the companies: names, an address and town, a telephone, the three
    // kinds in turn, hired on a day of the years from firstYear, every fourth one gone 200 days
    // later (the others without a leaving date).
    int employees = 0;
};

// The 12 data digits of the i-th article (from 0) and of its j-th variant.
std::string ArticleBarCode(int i);
std::string VariantBarCode(int i, int j);

// Creates the shared tables when the database has none, then adds the rows in one
// transaction. Names come from the reference files in dataDir (nomi.txt, cognomi.txt,
// comuni.tsv). False with a message on failure.
bool GenerateShared(db::CSession& session, const std::filesystem::path& dataDir, const SharedOptions& options,
                    std::string& error);

} // namespace benchgen
