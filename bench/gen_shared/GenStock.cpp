/*
 * Fills a database with stock data in one transaction: units, categories, articles, variants,
 * stock summaries, causals, and delivery notes and invoices with their rows. The steps run in a
 * fixed order because each one stores the keys that later ones refer to. Rows go in through bulk
 * inserts, and their keys are worked out afterwards as the first key plus the row's position.
 * Random values come from one seeded sequence, so adding, dropping or moving a draw changes the
 * values drawn after it. The keys a caller needs to query the result are handed back through
 * StockKeys.
 */
#include "GenStock.h"

#include "BulkInsert.h"

#include <algorithm>
#include <random>
#include <vector>

namespace benchgen {

namespace {

// Holds the state of a single Run. The causal lists are appended to and never cleared, so a new
// load needs a new object.
class StockGenerator {
public:
    StockGenerator(db::CSession& session, const StockOptions& options, StockKeys& keys)
        : m_conn(*session.GetConnection()), m_options(options), m_keys(keys), m_random(options.seed)
    {
    }

    // The && chain stops at the first step that fails and leaves its message in error. The
    // transaction is then still open; GenerateStock rolls it back.
    bool Run(std::string& error)
    {
        return Step(m_conn.BeginTransaction(db::Isolation::Default), "begin", error) && Company(error) &&
               Units(error) && Categories(error) && Articles(error) && Variants(error) && Giacenze(error) &&
               Causals(error) && Documents(error) && Step(m_conn.Commit(), "commit", error);
    }

private:
    // Any success code passes, S_FALSE included, and error is then left untouched.
    static bool Step(HRESULT hr, const char* what, std::string& error)
    {
        if (SUCCEEDED(hr))
            return true;
        error = what;
        return false;
    }
    // Reads the first column of the first row as an integer. The SQL text itself serves as the
    // error message.
    bool Scalar(const char* sql, std::int64_t& value, std::string& error)
    {
        std::unique_ptr<db::Statement> st;
        // MoveNext is compared with S_OK rather than tested for success, so S_FALSE also counts as
        // no value. The null test is needed for aggregates: MIN over an empty table still returns
        // one row, holding null.
        if (!Step(m_conn.Prepare(sql, st), sql, error) || !Step(st->Execute(), sql, error) ||
            st->MoveNext() != S_OK || st->IsNull(0)) {
            error = std::string("no value: ") + sql;
            return false;
        }
        value = st->GetInt(0);
        return true;
    }
    // Keys of the `count` rows just written in bulk, numbered from the first.
    static std::vector<long> Keys(std::int64_t first, int count)
    {
        // Relies on the rows having received consecutive keys in the order they were added: first
        // 11 and count 5 give 11, 12, 13, 14, 15.
        std::vector<long> keys(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            keys[static_cast<std::size_t>(i)] = static_cast<long>(first + i);
        return keys;
    }

    // Picks the company with the lowest key, to which the later steps attach their rows. Ditte
    // must already hold a row, otherwise the whole run fails here.
    bool Company(std::string& error)
    {
        std::int64_t company = 0;
        if (!Scalar("SELECT MIN(IDDitta) FROM Ditte", company, error))
            return false;
        m_keys.company = static_cast<long>(company);
        return true;
    }

    bool Units(std::string& error)
    {
        bench::BulkInsert units(m_conn, "UnMis", "IDDitta, Sigla, Descrizione", 3);
        for (const char* sigla : {"PZ", "KG", "MT", "LT", "CF"})
            bench::Binder(units.Row()).Int(m_keys.company).Text(sigla).Text(std::string("Unità ") + sigla);
        std::int64_t first = 0;
        if (!units.Flush(error) || !units.FirstKey("IDUM", first, error))
            return false;
        // The count must match the number of units in the list above, or articles would be given
        // keys that belong to no row of this run.
        m_units = Keys(first, 5);
        return true;
    }

    bool Categories(std::string& error)
    {
        bench::BulkInsert families(m_conn, "FamArt", "IDDitta, IDParent, Descrizione", 3);
        for (int i = 0; i < 40; ++i)
            bench::Binder(families.Row()).Int(m_keys.company).Int(0).Text("Categoria " + std::to_string(i + 1));
        std::int64_t first = 0;
        if (!families.Flush(error) || !families.FirstKey("IDFamArt", first, error))
            return false;
        m_families = Keys(first, 40);
        return true;
    }

    // What the later steps need to know of an article: its key, the keys of its base and second
    // unit, and its weight. The id stays 0 until the bulk insert has been flushed.
    struct Article {
        long id = 0;
        long base = 0, second = 0;
        float weight = 1;
    };

    bool Articles(std::string& error)
    {
        const char* const parts[] = {"Valvola", "Guarnizione", "Ugello", "Filtro", "Elettrodo", "Pompa", "Sonda",
                                     "Raccordo", "Tubo", "Bruciatore"};
        bench::BulkInsert articles(m_conn, "Articoli",
                                   "IDDitta, Codice, Descrizione, IDFamArt, IDUMBase, IDUMSecondo, PesoSpec, Prezzo, "
                                   "Tipo, Stato, TrexDue",
                                   11);
        m_articles.resize(static_cast<std::size_t>(m_options.articles));
        for (int i = 0; i < m_options.articles; ++i) {
            Article& a = m_articles[static_cast<std::size_t>(i)];
            a.base = m_units[m_random() % m_units.size()];
            a.second = m_units[m_random() % m_units.size()];
            // With the same unit on both sides the factor has to be 1. Otherwise it runs from 0.25
            // to 5 in quarter steps: a draw with remainder 6 gives 7 / 4 = 1.75.
            a.weight = a.base == a.second ? 1.0f : static_cast<float>(m_random() % 20 + 1) / 4.0f;
            bench::Binder row(articles.Row());
            row.Int(m_keys.company)
                .Text("S" + std::to_string(i + 1))
                .Text(std::string(parts[m_random() % 10]) + " " + std::to_string(m_random() % 1000))
                .Int(m_families[m_random() % m_families.size()])
                .Int(a.base)
                .Int(a.second)
                .Double(a.weight);
            if (i % 7 == 0)
                row.Null(); // no list price: the rows without a price count at zero
            else
                row.Currency(static_cast<std::int64_t>(m_random() % 100000) * 100);
            row.Int(1).Int(0).Int(0);
            if (!articles.Next(error))
                return false;
        }
        std::int64_t first = 0;
        if (!articles.Flush(error) || (m_options.articles > 0 && !articles.FirstKey("IDArticolo", first, error)))
            return false;
        // Keys exist only after the flush, so they are filled in by position here. Variants,
        // summaries and document rows all take them from m_articles.
        for (int i = 0; i < m_options.articles; ++i)
            m_articles[static_cast<std::size_t>(i)].id = static_cast<long>(first + i);
        return true;
    }

    // When variants are switched off, m_variantsOf stays empty, without even an entry per article.
    // Later steps must therefore test the outer vector before indexing it.
    bool Variants(std::string& error)
    {
        if (m_options.variantEvery <= 0 || m_options.variantsPerArticle <= 0)
            return true;
        bench::BulkInsert variants(m_conn, "VarArt", "IDArticolo, Codice, Descrizione, Prezzo", 4);
        // The article index of each variant row, in insertion order, kept so that the keys can be
        // matched to articles after the flush.
        std::vector<std::size_t> owners;
        // Starts at article 0, which therefore has variants whenever there are any. With
        // variantEvery 10 and 25 articles, the articles at 0, 10 and 20 get them.
        for (std::size_t i = 0; i < m_articles.size(); i += static_cast<std::size_t>(m_options.variantEvery))
            for (int j = 0; j < m_options.variantsPerArticle; ++j) {
                bench::Binder row(variants.Row());
                row.Int(m_articles[i].id).Text("V" + std::to_string(j + 1)).Text("Variante " + std::to_string(j + 1));
                if (j == 0)
                    row.Null(); // the article's list price applies
                else
                    row.Currency(static_cast<std::int64_t>(m_random() % 100000) * 100);
                if (!variants.Next(error))
                    return false;
                owners.push_back(i);
            }
        std::int64_t first = 0;
        if (!variants.Flush(error) || (!owners.empty() && !variants.FirstKey("IDVarArt", first, error)))
            return false;
        // The k-th variant row has key first + k and belongs to owners[k]. With two variants each
        // for articles 0 and 10 and a first key of 101, article 0 gets 101 and 102, article 10
        // gets 103 and 104.
        m_variantsOf.assign(m_articles.size(), {});
        for (std::size_t k = 0; k < owners.size(); ++k)
            m_variantsOf[owners[k]].push_back(static_cast<long>(first + static_cast<std::int64_t>(k)));
        return true;
    }

    // Writes one summary row per article, in a short form or with all its columns. It runs after
    // Variants because HasVar depends on m_variantsOf, and it rebuilds the same "S" code that
    // Articles gave.
    bool Giacenze(std::string& error)
    {
        if (m_options.fullSummary)
            return FullGiacenze(error);
        bench::BulkInsert rows(m_conn, "Giacenze", "IDArticolo, IDDitta, Codice, HasVar", 4);
        for (std::size_t i = 0; i < m_articles.size(); ++i) {
            bench::Binder(rows.Row())
                .Int(m_articles[i].id)
                .Int(m_keys.company)
                .Text("S" + std::to_string(i + 1))
                .Int(m_variantsOf.empty() || m_variantsOf[i].empty() ? 0 : 1);
            if (!rows.Next(error))
                return false;
        }
        return rows.Flush(error);
    }

    // The quantities, values and texts are drawn here; they are not totals of the document rows,
    // which are written later. Only the article key, the code and HasVar agree with the other
    // tables.
    bool FullGiacenze(std::string& error)
    {
        const char* const states[] = {"Solido", "Liquido", "Gassoso"};
        const char* const types[] = {"Standard", "Ricambi Automezzi", "Kit"};
        const char* const units[] = {"PZ", "KG", "MT", "LT", "CF"};
        bench::BulkInsert rows(m_conn, "Giacenze",
                               "IDArticolo, IDDitta, Codice, Descrizione, FamArt, Stato, Tipo, UM1, UM2, Carico1, "
                               "Carico2, Scarico1, Scarico2, Giacenza1, Giacenza2, HasVar, ValCarico, ValScarico, "
                               "ValGiacenza",
                               19);
        for (std::size_t i = 0; i < m_articles.size(); ++i) {
            // Loads run from 0 to 499.75 in quarters and unloads from 0 to 249.875 in eighths,
            // independently, so the stock can be negative: 25 loaded and 125 unloaded give -100.
            const double loaded = static_cast<double>(m_random() % 2000) / 4.0;
            const double unloaded = static_cast<double>(m_random() % 2000) / 8.0;
            const std::int64_t valLoaded = static_cast<std::int64_t>(m_random() % 10000000) * 100;
            // Integer division, with the remainder staying in the balance: 100000 loaded gives
            // 33333 unloaded and 66667 left. Unlike the quantity, the value balance is never below
            // zero.
            const std::int64_t valUnloaded = valLoaded / 3;
            bench::Binder(rows.Row())
                .Int(m_articles[i].id)
                .Int(m_keys.company)
                .Text("S" + std::to_string(i + 1))
                .Text("Articolo " + std::to_string(m_random() % 100000))
                .Text("Categoria " + std::to_string(m_random() % 40 + 1))
                .Text(states[m_random() % 3])
                .Text(types[m_random() % 3])
                .Text(units[m_random() % 5])
                .Text(m_random() % 4 == 0 ? std::string() : std::string(units[m_random() % 5]))
                .Double(loaded)
                .Double(loaded / 2)
                .Double(unloaded)
                .Double(unloaded / 2)
                .Double(loaded - unloaded)
                .Double((loaded - unloaded) / 2)
                .Int(m_variantsOf.empty() || m_variantsOf[i].empty() ? 0 : 1)
                .Currency(valLoaded)
                .Currency(valUnloaded)
                .Currency(valLoaded - valUnloaded);
            if (!rows.Next(error))
                return false;
        }
        return rows.Flush(error);
    }

    // Warehouse causals (load from a supplier, unload to a customer, transfer) and invoice
    // causals carrying them: accompanying (TipoFatt 1) and deferred (3), which moves nothing.
    bool Causals(std::string& error)
    {
        // The order matters: the keys go into m_noteCausals in this order, and the invoice causals
        // below refer to the entry at index 1, SCA.
        const struct {
            const char* code;
            int tipo, da, a;
        } warehouse[] = {{"CAR", 1, 2, 2}, {"SCA", 1, 3, 0}, {"TRA", 1, 3, 2}};
        for (const auto& w : warehouse) {
            long causal = 0;
            if (!Causal(w.code, w.tipo, causal, error))
                return false;
            bench::BulkInsert cauMag(m_conn, "CauMag", "IDCausale, TipoDa, TipoA", 3);
            bench::Binder(cauMag.Row()).Int(causal).Int(w.da).Int(w.a);
            if (!cauMag.Flush(error))
                return false;
            m_noteCausals.push_back(causal);
        }
        for (int tipoFatt : {1, 3}) {
            long causal = 0;
            if (!Causal(tipoFatt == 1 ? "FAC" : "FAT", 2, causal, error))
                return false;
            bench::BulkInsert cauFatt(m_conn, "CauFatt", "IDCausale, TipoFatt, IDCauMag, CauMag", 4);
            // Both invoice causals point at the unload causal, so the warehouse causals must have
            // been written first.
            bench::Binder(cauFatt.Row()).Int(causal).Int(tipoFatt).Int(m_noteCausals[1]).Int(1);
            if (!cauFatt.Flush(error))
                return false;
            m_invoiceCausals.push_back(causal);
        }
        return true;
    }
    // Inserts a single causal, so the first key of the bulk insert is that row's own key. Callers
    // need it at once for the CauMag or CauFatt row that depends on it. The code doubles as the
    // description.
    bool Causal(const char* code, int tipo, long& causal, std::string& error)
    {
        bench::BulkInsert causals(m_conn, "Causali", "IDDitta, Codice, Descrizione, Numerazione, Tipo", 5);
        bench::Binder(causals.Row()).Int(m_keys.company).Text(code).Text(code).Int(9).Int(tipo);
        std::int64_t key = 0;
        if (!causals.Flush(error) || !causals.FirstKey("IDCausale", key, error))
            return false;
        causal = static_cast<long>(key);
        return true;
    }

    bool Documents(std::string& error)
    {
        // Only whole documents are made: 1003 rows at 5 per document give 200 documents and 1000
        // rows. Fewer rows than one document holds give none. The max avoids a division by zero.
        const int documents = m_options.rows / std::max(1, m_options.rowsPerDocument);
        std::vector<bool> invoice(static_cast<std::size_t>(documents));
        std::vector<long> keys(static_cast<std::size_t>(documents));
        // Notes and invoices live in separate tables, each with its own keys, so each pass fills
        // one table and can number its keys from that table's first. The vectors invoice and keys
        // are indexed by the document's overall position d.
        for (const bool invoices : {false, true}) {
            bench::BulkInsert docs(m_conn, invoices ? "Fatture" : "Bolle", "IDDitta, IDCausale, Numero, Data", 4);
            int count = 0;
            std::vector<int> indexes;
            for (int d = 0; d < documents; ++d) {
                // Every invoiceEvery-th document is an invoice, starting with the first; 0 or less
                // makes them all delivery notes.
                const bool isInvoice = m_options.invoiceEvery > 0 && d % m_options.invoiceEvery == 0;
                if (isInvoice != invoices)
                    continue;
                invoice[static_cast<std::size_t>(d)] = isInvoice;
                // Dividing by invoiceEvery gives the invoice's ordinal, so the two causals
                // alternate: with invoiceEvery 4, documents 0, 4 and 8 take causals 0, 1 and 0.
                // Using d itself would give an even step the same causal each time.
                const long causal = isInvoice ? m_invoiceCausals[static_cast<std::size_t>(d / m_options.invoiceEvery) % 2]
                                              : m_noteCausals[m_random() % m_noteCausals.size()];
                DBTIMESTAMP day{};
                day.year = static_cast<std::int16_t>(m_options.firstYear + static_cast<int>(m_random() % static_cast<unsigned>(std::max(1, m_options.years))));
                day.month = static_cast<std::uint16_t>(1 + m_random() % 12);
                // Stopping at 28 keeps the date valid in every month, February included.
                day.day = static_cast<std::uint16_t>(1 + m_random() % 28);
                // The number follows the overall position, so each table has gaps: with
                // invoiceEvery 4 the invoices are numbered 1, 5, 9 and the notes 2, 3, 4, 6.
                bench::Binder(docs.Row()).Int(m_keys.company).Int(causal).Text(std::to_string(d + 1)).Date(day);
                if (!docs.Next(error))
                    return false;
                indexes.push_back(d);
                ++count;
            }
            std::int64_t first = 0;
            if (!docs.Flush(error) || (count > 0 && !docs.FirstKey(invoices ? "IDFattura" : "IDBolla", first, error)))
                return false;
            // Maps the k-th row of this table back to its document. With invoiceEvery 4 and a
            // first key of 1, document 8 is the third invoice and gets key 3.
            for (int k = 0; k < count; ++k)
                keys[static_cast<std::size_t>(indexes[static_cast<std::size_t>(k)])] = static_cast<long>(first + k);
        }
        return Rows(invoice, keys, error);
    }

    // Goes through the documents once, with both row tables open, and sends each row to the table
    // of its document's kind. Both are flushed before the result keys are kept.
    bool Rows(const std::vector<bool>& invoice, const std::vector<long>& keys, std::string& error)
    {
        bench::BulkInsert noteRows(m_conn, "SottoBolle", "IDBolla, IDArticolo, IDVariante, Descrizione, Qt, Prezzo, IDUM",
                                   7);
        bench::BulkInsert invoiceRows(m_conn, "SottoFatture",
                                      "IDFattura, IDArticolo, IDVariante, Descrizione, Qt, Prezzo, IDUM", 7);
        // Counts rows across all documents, so the held article is spread over the whole set and
        // does not restart with each document.
        std::int64_t index = 0;
        for (std::size_t d = 0; d < keys.size(); ++d)
            for (int n = 0; n < m_options.rowsPerDocument; ++n, ++index) {
                // The draw leaves out article 0: with 10 articles it gives 1 to 9. Article 0 then
                // appears only in the rows chosen below, so heldEvery 1000 puts it in rows 0,
                // 1000, 2000 and so on, and heldEvery 0 in none. The modulus needs at least two
                // articles.
                std::size_t a = 1 + m_random() % (m_articles.size() - 1);
                if (m_options.heldEvery > 0 && index % m_options.heldEvery == 0)
                    a = 0;
                const Article& article = m_articles[a];
                // m_none stands in when no variants were made, so the reference has an existing
                // empty list to bind to.
                const std::vector<long>& variants = m_variantsOf.empty() ? m_none : m_variantsOf[a];
                bench::BulkInsert& rows = invoice[d] ? invoiceRows : noteRows;
                bench::Binder row(rows.Row());
                // An article without variants gets 0 as IDVariante, not null. Quantities run from
                // 0.5 to 20 in half steps.
                row.Int(keys[d])
                    .Int(article.id)
                    .Int(variants.empty() ? 0 : variants[m_random() % variants.size()])
                    .Text("Riga " + std::to_string(n + 1))
                    .Double(static_cast<double>(m_random() % 40 + 1) / 2.0);
                // One row in eight has no price (the list price applies), one in five is in the second unit.
                if (m_random() % 8 == 0)
                    row.Null();
                else
                    row.Currency(static_cast<std::int64_t>(m_random() % 100000) * 100);
                row.Int(m_random() % 5 == 0 ? article.second : article.base);
                if (!rows.Next(error))
                    return false;
            }
        if (!noteRows.Flush(error) || !invoiceRows.Flush(error))
            return false;
        KeepKeys();
        return true;
    }

    // Picks the articles that callers can query. The held article is the one Rows places at fixed
    // intervals; the last article gets rows only by random draw, so it may have none when rows are
    // few.
    void KeepKeys()
    {
        m_keys.heldArticle = m_articles.front().id;
        m_keys.rareArticle = m_articles.back().id;
        // Skips article 0, whose rows are governed by heldEvery. With variantEvery 10 this finds
        // article 10 and its last variant, which has a price of its own when there are two or more
        // per article. If no other article has variants, both keys stay as the caller passed them.
        for (std::size_t i = 1; i < m_articles.size(); ++i)
            if (!m_variantsOf.empty() && !m_variantsOf[i].empty()) {
                m_keys.variantArticle = m_articles[i].id;
                m_keys.variant = m_variantsOf[i].back();
                break;
            }
    }

    db::Connection& m_conn;
    // Options and keys are references to the caller's objects and must outlive the generator. The
    // keys are filled along the way, so after a failure they may be partly set.
    const StockOptions& m_options;
    StockKeys& m_keys;
    std::mt19937 m_random;
    std::vector<long> m_units, m_families, m_noteCausals, m_invoiceCausals;
    std::vector<Article> m_articles;
    // Either empty, when no variants were made, or one list of variant keys per article, in the
    // order of m_articles.
    std::vector<std::vector<long>> m_variantsOf;
    const std::vector<long> m_none;
};

} // namespace

// On failure nothing is committed, and error keeps the message of the step that stopped the run.
bool GenerateStock(db::CSession& session, const StockOptions& options, StockKeys& keys, std::string& error)
{
    // Rows draws with a modulus of the article count less one, which would be zero for a single
    // article. Checked before the transaction starts.
    if (options.articles < 2) {
        error = "at least two articles";
        return false;
    }
    StockGenerator generator(session, options, keys);
    if (generator.Run(error))
        return true;
    session.GetConnection()->Rollback();
    return false;
}

} // namespace benchgen
