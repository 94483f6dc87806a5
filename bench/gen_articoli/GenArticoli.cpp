#include "GenArticoli.h"

#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"

#include <cstdio>
#include <random>
#include <vector>

namespace benchgen {

namespace {

const char* const kParts[] = {"Valvola", "Guarnizione", "Ugello", "Filtro", "Elettrodo", "Termocoppia",
                              "Pompa", "Scambiatore", "Sonda", "Pressostato", "Vaso", "Bruciatore"};
const char* const kMakers[] = {"Rossi", "Bianchi", "Termotecnica", "Idroclima", "Caldarini", "Fiamma Blu"};
const char* const kUnits[] = {"PZ", "NR", "KG", "M", "L"};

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
    if (tables.empty() && !Check(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion),
                                 "schema", error))
        return false;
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
        std::int64_t key = 0;
        conn.LastInsertedKey("UnMis", "IDUM", key);
        units.push_back(static_cast<long>(key));
    }
    if (!Check(conn.Prepare("INSERT INTO Articoli (Codice, Descrizione, IDUM, ScortaMin, Prezzo, Marca, Fornitore) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)",
                            st),
               "articles", error))
        return false;
    std::vector<long> ids;
    ids.reserve(static_cast<size_t>(options.articles));
    for (int i = 0; i < options.articles; ++i) {
        char code[24];
        std::snprintf(code, sizeof code, "R%07u", static_cast<unsigned>(random() % 10000000));
        const std::string description = std::string(kParts[random() % std::size(kParts)]) + " " + std::to_string(random() % 1000);
        st->BindText(1, code);
        st->BindText(2, description);
        st->BindInt(3, units[random() % units.size()]);
        (random() % 5 == 0) ? st->BindNull(4) : st->BindDouble(4, static_cast<double>(random() % 20));
        st->BindCurrency(5, static_cast<std::int64_t>(random() % 5000000));
        st->BindText(6, kMakers[random() % std::size(kMakers)]);
        st->BindText(7, kMakers[random() % std::size(kMakers)]);
        if (!Check(st->Execute(), "article", error))
            return false;
        std::int64_t key = 0;
        conn.LastInsertedKey("Articoli", "IDArticolo", key);
        ids.push_back(static_cast<long>(key));
    }
    if (ids.empty())
        return Check(conn.Commit(), "commit", error);
    auto rows = [&](const char* sql, int count, const char* what) {
        if (!Check(conn.Prepare(sql, st), what, error))
            return false;
        for (int i = 0; i < count; ++i) {
            st->BindInt(1, 1 + static_cast<long>(random() % 5000));
            st->BindInt(2, units[random() % units.size()]);
            st->BindInt(3, ids[random() % ids.size()]);
            st->BindDouble(4, 1 + static_cast<double>(random() % 50));
            if (!Check(st->Execute(), what, error))
                return false;
        }
        return true;
    };
    if (!rows("INSERT INTO SottoCarichi (IDCarico, IDUM, IDArticolo, Qt) VALUES (?, ?, ?, ?)", options.loadRows, "loads") ||
        !rows("INSERT INTO Scarichi (IDIntervento, IDUM, IDArticolo, Qt) VALUES (?, ?, ?, ?)", options.unloads, "unloads"))
        return false;
    return Check(conn.Commit(), "commit", error);
}

} // namespace benchgen
