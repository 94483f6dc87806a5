#include "GenShared.h"

#include "core/schema/BaseRows.h"
#include "data/schema/SharedSchema.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace benchgen {

namespace {

class Generator {
public:
    Generator(db::CSession& session, const std::filesystem::path& dataDir, const SharedOptions& options)
        : m_conn(*session.GetConnection()), m_options(options), m_random(options.seed),
          m_nomi(schema::LoadNames(dataDir / "nomi.txt")), m_cognomi(schema::LoadNames(dataDir / "cognomi.txt")),
          m_comuni(schema::LoadComuni(dataDir / "comuni.tsv"))
    {
    }

    bool Run(std::string& error)
    {
        return Step(m_conn.BeginTransaction(db::Isolation::Default), "begin", error) && Companies(error) &&
               Customers(error) && Suppliers(error) && Articles(error) && DeliveryNotes(error) &&
               Step(m_conn.Commit(), "commit", error);
    }

private:
    static bool Step(HRESULT hr, const char* what, std::string& error)
    {
        if (SUCCEEDED(hr))
            return true;
        error = what;
        return false;
    }
    bool Prepare(const char* sql, std::string& error)
    {
        return Step(m_conn.Prepare(sql, m_st), sql, error);
    }
    long LastKey(const char* table, const char* key)
    {
        std::int64_t value = 0;
        m_conn.LastInsertedKey(table, key, value);
        return static_cast<long>(value);
    }
    template <class T>
    const T& Pick(const std::vector<T>& from)
    {
        return from[m_random() % from.size()];
    }
    long Company() { return m_companies[m_random() % m_companies.size()]; }

    bool Companies(std::string& error)
    {
        if (!Prepare("INSERT INTO Ditte (RagSoc, PartIva, PerSoc) VALUES (?, ?, 0)", error))
            return false;
        for (int i = 0; i < m_options.companies; ++i) {
            m_st->BindText(1, "Ditta " + std::to_string(i + 1));
            m_st->BindText(2, std::to_string(10000000000LL + i));
            if (!Step(m_st->Execute(), "company", error))
                return false;
            m_companies.push_back(LastKey("Ditte", "IDDitta"));
        }
        return true;
    }

    bool Customers(std::string& error)
    {
        if (!Prepare("INSERT INTO Clienti (IDDitta, Codice, RagSoc, Nome, Indirizzo, IDComune, PartIva, PerSoc, "
                     "TelUff, EMail, Fido, Notes, Foto, Dare, Avere, Saldo) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 0, 0)",
                     error))
            return false;
        std::vector<unsigned char> photo(static_cast<size_t>(m_options.photoBytes));
        std::string notes(static_cast<size_t>(m_options.notesChars), 'n');
        for (int i = 0; i < m_options.customers; ++i) {
            for (auto& b : photo)
                b = static_cast<unsigned char>(m_random());
            const std::string& cognome = Pick(m_cognomi);
            m_st->BindInt(1, Company());
            m_st->BindText(2, "C" + std::to_string(i + 1));
            m_st->BindText(3, cognome);
            m_st->BindText(4, Pick(m_nomi));
            m_st->BindText(5, "Via " + Pick(m_cognomi) + " " + std::to_string(m_random() % 200 + 1));
            m_st->BindInt(6, static_cast<long>(m_random() % m_comuni.size()) + 1);
            m_st->BindText(7, std::to_string(20000000000LL + i));
            m_st->BindText(8, "02 " + std::to_string(1000000 + m_random() % 9000000));
            m_st->BindText(9, "cliente" + std::to_string(i + 1) + "@esempio.it");
            m_st->BindCurrency(10, static_cast<std::int64_t>(m_random() % 100000) * 10000);
            m_st->BindText(11, notes);
            m_st->BindBytes(12, photo.data(), photo.size());
            if (!Step(m_st->Execute(), "customer", error))
                return false;
        }
        return true;
    }

    bool Suppliers(std::string& error)
    {
        if (!Prepare("INSERT INTO Fornitori (IDDitta, Codice, RagSoc, IDComune, PartIva, PerSoc, Vettore, Dare, "
                     "Avere, Saldo) VALUES (?, ?, ?, ?, ?, 0, ?, 0, 0, 0)",
                     error))
            return false;
        for (int i = 0; i < m_options.suppliers; ++i) {
            m_st->BindInt(1, Company());
            m_st->BindText(2, "F" + std::to_string(i + 1));
            m_st->BindText(3, Pick(m_cognomi) + " S.r.l.");
            m_st->BindInt(4, static_cast<long>(m_random() % m_comuni.size()) + 1);
            m_st->BindText(5, std::to_string(30000000000LL + i));
            m_st->BindInt(6, i % 10 == 0 ? 1 : 0);
            if (!Step(m_st->Execute(), "supplier", error))
                return false;
            m_suppliers.push_back(LastKey("Fornitori", "IDFornitore"));
        }
        return true;
    }

    bool Articles(std::string& error)
    {
        if (!Prepare("INSERT INTO Articoli (IDDitta, Codice, Descrizione, IDFornitore, Prezzo, Tipo, Stato) "
                     "VALUES (?, ?, ?, ?, ?, 0, 0)",
                     error))
            return false;
        const char* const parts[] = {"Valvola", "Guarnizione", "Ugello", "Filtro", "Elettrodo", "Pompa", "Sonda"};
        for (int i = 0; i < m_options.articles; ++i) {
            m_st->BindInt(1, Company());
            m_st->BindText(2, "A" + std::to_string(i + 1));
            m_st->BindText(3, std::string(parts[m_random() % 7]) + " " + std::to_string(m_random() % 1000));
            if (m_suppliers.empty())
                m_st->BindNull(4);
            else
                m_st->BindInt(4, Pick(m_suppliers));
            m_st->BindCurrency(5, static_cast<std::int64_t>(m_random() % 100000) * 100);
            if (!Step(m_st->Execute(), "article", error))
                return false;
            m_articles.push_back(LastKey("Articoli", "IDArticolo"));
        }
        return true;
    }

    bool DeliveryNotes(std::string& error)
    {
        std::unique_ptr<db::Statement> rows;
        if (!Step(m_conn.Prepare("INSERT INTO SottoBolle (IDBolla, IDArticolo, Descrizione, Qt, Prezzo) "
                                 "VALUES (?, ?, ?, ?, ?)",
                                 rows),
                  "rows", error) ||
            !Prepare("INSERT INTO Bolle (IDDitta, Numero, Data, Descrizione) VALUES (?, ?, ?, ?)", error))
            return false;
        for (int i = 0; i < m_options.deliveryNotes; ++i) {
            DBTIMESTAMP day{};
            day.year = 2024;
            day.month = static_cast<std::uint16_t>(1 + i * 12 / std::max(1, m_options.deliveryNotes));
            day.day = static_cast<std::uint16_t>(1 + m_random() % 28);
            m_st->BindInt(1, Company());
            m_st->BindText(2, std::to_string(i + 1));
            m_st->BindDate(3, day);
            m_st->BindText(4, "D.D.T. " + std::to_string(i + 1));
            if (!Step(m_st->Execute(), "delivery note", error))
                return false;
            const long note = LastKey("Bolle", "IDBolla");
            for (int r = 0; r < m_options.rowsPerNote && !m_articles.empty(); ++r) {
                rows->BindInt(1, note);
                rows->BindInt(2, Pick(m_articles));
                rows->BindText(3, "Riga " + std::to_string(r + 1));
                rows->BindDouble(4, static_cast<double>(m_random() % 20 + 1));
                rows->BindCurrency(5, static_cast<std::int64_t>(m_random() % 10000) * 100);
                if (!Step(rows->Execute(), "delivery-note row", error))
                    return false;
            }
        }
        return true;
    }

    db::Connection& m_conn;
    const SharedOptions& m_options;
    std::mt19937 m_random;
    std::vector<std::string> m_nomi, m_cognomi;
    std::vector<schema::ComuneRow> m_comuni;
    std::unique_ptr<db::Statement> m_st;
    std::vector<long> m_companies, m_suppliers, m_articles;
};

} // namespace

bool GenerateShared(db::CSession& session, const std::filesystem::path& dataDir, const SharedOptions& options,
                    std::string& error)
{
    std::vector<db::SchemaTable> tables;
    session.GetTables(tables);
    if (tables.empty() && FAILED(shschema::CreateSharedTables(session))) {
        error = "cannot create the shared tables";
        return false;
    }
    try {
        Generator generator(session, dataDir, options);
        if (generator.Run(error))
            return true;
    } catch (const std::exception& e) {
        error = e.what(); // a reference file could not be read
    }
    session.GetConnection()->Rollback();
    return false;
}

} // namespace benchgen
