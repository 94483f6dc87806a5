/*
 * Fills the spare-parts tables in one transaction: units first, then articles, then load rows and
 * unloads, because each later row draws its unit and article keys from those written before it. A
 * single seeded mt19937 feeds the draws, so adding, dropping or moving one changes the values that
 * follow. Rows go through BulkInsert, and the final commit comes only after both tables of
 * movements are flushed.
 */
#include "GenArticoli.h"

#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"

#include "BulkInsert.h"

#include <cstdio>
#include <random>
#include <vector>

namespace benchgen {

namespace {

const char* const kParts[] = {"Valvola", "Guarnizione", "Ugello", "Filtro", "Elettrodo", "Termocoppia",
                              "Pompa", "Scambiatore", "Sonda", "Pressostato", "Vaso", "Bruciatore"};
const char* const kMakers[] = {"Rossi", "Bianchi", "Termotecnica", "Idroclima", "Caldarini", "Fiamma Blu"};
const char* const kUnits[] = {"PZ", "NR", "KG", "M", "L"};

// On failure the error receives only the step's name; on success it is left untouched.
bool Check(HRESULT hr, const char* what, std::string& error)
{
    if (SUCCEEDED(hr))
        return true;
    error = what;
    return false;
}

} // namespace

bool GenerateArticoli(db::CSession& session, const ArticoliOptions& options, std::string& error)
{
    std::vector<db::SchemaTable> tables;
    session.GetTables(tables);
    // A database that has any table is taken as it stands, so it must already hold the tables
    // filled below.
    if (tables.empty() && !Check(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion),
                                 "schema", error)) {
        const db::ErrorRecords& why = session.GetErrorRecords();
        if (!why.empty())
            error += ": " + why.front().message;
        return false;
    }
    db::Connection& conn = *session.GetConnection();
    if (!Check(conn.BeginTransaction(db::Isolation::Default), "begin", error))
        return false;
    std::mt19937 random(options.seed);
    std::unique_ptr<db::Statement> st;
    std::vector<long> units;
    if (!Check(conn.Prepare("INSERT INTO UnMis (Sigla) VALUES (?)", st), "units", error))
        return false;
    for (const char* unit : kUnits) {
        st->BindText(1, unit);
        if (!Check(st->Execute(), "unit", error))
            return false;
        // Units are few, so each is inserted alone and its key read back at once for use as IDUM.
        std::int64_t key = 0;
        conn.LastInsertedKey("UnMis", "IDUM", key);
        units.push_back(static_cast<long>(key));
    }
    // The articles' keys are consecutive from the first: read back once they are written.
    bench::BulkInsert articles(conn, "Articoli", "Codice, Descrizione, IDUM, ScortaMin, Prezzo, Marca, Fornitore", 7);
    for (int i = 0; i < options.articles; ++i) {
        char code[24];
        // Pads to seven digits: a draw of 42 gives R0000042. Nothing prevents two articles from
        // drawing the same code.
        std::snprintf(code, sizeof code, "R%07u", static_cast<unsigned>(random() % 10000000));
        const std::string description = std::string(kParts[random() % std::size(kParts)]) + " " + std::to_string(random() % 1000);
        bench::Binder b(articles.Row());
        // The calls bind by position, so they must follow the column list given to BulkInsert.
        b.Text(code).Text(description).Int(units[random() % units.size()]);
        (random() % 5 == 0) ? b.Null() : b.Double(static_cast<double>(random() % 20));
        b.Currency(static_cast<std::int64_t>(random() % 5000000));
        b.Text(kMakers[random() % std::size(kMakers)]).Text(kMakers[random() % std::size(kMakers)]);
        if (!articles.Next(error))
            return false;
    }
    std::int64_t first = 0;
    // The flush must come first, since rows may still be waiting in the batch. With no articles
    // there is no first key to ask for.
    if (!articles.Flush(error) || (options.articles > 0 && !articles.FirstKey("IDArticolo", first, error)))
        return false;
    std::vector<long> ids;
    ids.reserve(static_cast<size_t>(options.articles));
    // With a first key of 501 and three articles, the ids are 501, 502 and 503.
    for (int i = 0; i < options.articles; ++i)
        ids.push_back(static_cast<long>(first + i));
    // Without articles the lambda below would compute random() % 0, so the units are committed and
    // the movements left out.
    if (ids.empty())
        return Check(conn.Commit(), "commit", error);
    // Serves both tables because their columns have the same order: a parent number from 1 to
    // 5000, unit, article, and a quantity from 1 to 50.
    auto rows = [&](const char* table, const char* columns, int count) {
        bench::BulkInsert insert(conn, table, columns, 4);
        for (int i = 0; i < count; ++i) {
            bench::Binder b(insert.Row());
            b.Int(1 + static_cast<long>(random() % 5000)).Int(units[random() % units.size()]);
            b.Int(ids[random() % ids.size()]).Double(1 + static_cast<double>(random() % 50));
            if (!insert.Next(error))
                return false;
        }
        return insert.Flush(error);
    };
    if (!rows("SottoCarichi", "IDCarico, IDUM, IDArticolo, Qt", options.loadRows) ||
        !rows("Scarichi", "IDIntervento, IDUM, IDArticolo, Qt", options.unloads))
        return false;
    return Check(conn.Commit(), "commit", error);
}

} // namespace benchgen
