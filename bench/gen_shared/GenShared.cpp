#include "GenShared.h"

#include "BulkInsert.h"

#include "core/schema/BaseRows.h"
#include "data/schema/SharedSchema.h"

#include <algorithm>
#include <map>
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
               Towns(error) && Banks(error) && Customers(error) && Suppliers(error) && Articles(error) && DeliveryNotes(error) &&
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

    bool Towns(std::string& error)
    {
        if (!m_options.towns)
            return true;
        bench::BulkInsert towns(m_conn, "Comuni", "Comune, Provincia, Regione", 3);
        for (const auto& comune : m_comuni) {
            bench::Binder(towns.Row()).Text(comune.name).Text(comune.province).Text(comune.region);
            if (!towns.Next(error))
                return false;
        }
        std::int64_t first = 0;
        if (!towns.Flush(error) || !towns.FirstKey("IDComune", first, error))
            return false;
        for (std::size_t i = 0; i < m_comuni.size(); ++i)
            m_towns.push_back(static_cast<long>(first + static_cast<std::int64_t>(i)));
        return true;
    }

    bool Banks(std::string& error)
    {
        if (!Prepare("INSERT INTO Banche (Banca, ABI, CAB, Comune) VALUES (?, ?, ?, ?)", error))
            return false;
        for (int i = 0; i < m_options.banks; ++i) {
            std::string name = "Banca " + Pick(m_cognomi) + " " + std::to_string(i + 1);
            if (i % 3 == 0)
                name += " - Cassa di Risparmio e Credito Cooperativo delle Province Unite, filiale di " +
                        Pick(m_comuni).name;
            m_st->BindText(1, name.substr(0, 150));
            m_st->BindText(2, std::to_string(10000 + i % 90000));
            m_st->BindText(3, std::to_string(20000 + i % 80000));
            m_st->BindText(4, Pick(m_comuni).name);
            if (!Step(m_st->Execute(), "bank", error))
                return false;
            m_banks.push_back(LastKey("Banche", "IDBanca"));
        }
        return true;
    }
    // A town key: a row of Comuni when the towns were written, else the reference file's
    // position (the key a database filled from it gives).
    long Town()
    {
        const long at = static_cast<long>(m_random() % m_comuni.size());
        return m_towns.empty() ? at + 1 : m_towns[static_cast<std::size_t>(at)];
    }

    bool Customers(std::string& error)
    {
        if (!Prepare("INSERT INTO Clienti (IDDitta, Codice, RagSoc, Nome, Indirizzo, IDComune, PartIva, PerSoc, "
                     "TelUff, EMail, Fido, Notes, Foto, IDBanca, Dare, Avere, Saldo) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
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
            m_st->BindInt(6, Town());
            m_st->BindText(7, std::to_string(20000000000LL + i));
            m_st->BindText(8, "02 " + std::to_string(1000000 + m_random() % 9000000));
            m_st->BindText(9, "cliente" + std::to_string(i + 1) + "@esempio.it");
            m_st->BindCurrency(10, static_cast<std::int64_t>(m_random() % 100000) * 10000);
            m_st->BindText(11, notes);
            m_st->BindBytes(12, photo.data(), photo.size());
            if (m_banks.empty())
                m_st->BindNull(13);
            else
                m_st->BindInt(13, Pick(m_banks));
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
            m_st->BindInt(4, Town());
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

    // The notes and their rows many at a time (a million rows are made on the server in
    // minutes); each note has its company's causal, which the lists join.
    bool DeliveryNotes(std::string& error)
    {
        if (m_options.deliveryNotes <= 0)
            return true;
        if (!Prepare("INSERT INTO Causali (IDDitta, Codice, Descrizione, Numerazione, Tipo) "
                     "VALUES (?, 'DDT', 'Vendita con documento di trasporto', 1, 1)",
                     error))
            return false;
        std::map<long, long> causals;
        for (const long company : m_companies) {
            m_st->BindInt(1, company);
            if (!Step(m_st->Execute(), "causal", error))
                return false;
            causals[company] = LastKey("Causali", "IDCausale");
        }
        bench::BulkInsert notes(m_conn, "Bolle", "IDDitta, Numero, Data, Descrizione, IDCausale", 5);
        for (int i = 0; i < m_options.deliveryNotes; ++i) {
            DBTIMESTAMP day{};
            day.year = 2024;
            day.month = static_cast<std::uint16_t>(1 + i * 12 / std::max(1, m_options.deliveryNotes));
            day.day = static_cast<std::uint16_t>(1 + m_random() % 28);
            const long company = Company();
            bench::Binder(notes.Row())
                .Int(company)
                .Text(std::to_string(i + 1))
                .Date(day)
                .Text("D.D.T. " + std::to_string(i + 1))
                .Int(causals[company]);
            if (!notes.Next(error))
                return false;
        }
        std::int64_t firstNote = 0;
        if (!notes.Flush(error) || !notes.FirstKey("IDBolla", firstNote, error))
            return false;

        const std::int64_t total = static_cast<std::int64_t>(m_options.deliveryNotes) * m_options.rowsPerNote;
        const std::int64_t stride =
            m_options.heldArticleRows > 0 ? std::max<std::int64_t>(1, total / m_options.heldArticleRows) : 0;
        std::int64_t held = 0;
        bench::BulkInsert rows(m_conn, "SottoBolle", "IDBolla, IDArticolo, Descrizione, Qt, Prezzo", 5);
        for (std::int64_t r = 0; r < total && !m_articles.empty(); ++r) {
            long article = Pick(m_articles);
            if (stride > 0 && r % stride == 0 && held < m_options.heldArticleRows) {
                article = m_articles.front();
                ++held;
            } else if (stride > 0 && article == m_articles.front()) {
                article = m_articles.back();
            }
            bench::Binder(rows.Row())
                .Int(firstNote + r / m_options.rowsPerNote)
                .Int(article)
                .Text("Riga " + std::to_string(r % m_options.rowsPerNote + 1))
                .Double(static_cast<double>(m_random() % 20 + 1))
                .Currency(static_cast<std::int64_t>(m_random() % 10000) * 100);
            if (!rows.Next(error))
                return false;
        }
        return rows.Flush(error);
    }

    db::Connection& m_conn;
    const SharedOptions& m_options;
    std::mt19937 m_random;
    std::vector<std::string> m_nomi, m_cognomi;
    std::vector<schema::ComuneRow> m_comuni;
    std::unique_ptr<db::Statement> m_st;
    std::vector<long> m_companies, m_suppliers, m_articles, m_towns, m_banks;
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
