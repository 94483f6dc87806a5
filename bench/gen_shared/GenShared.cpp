/*
 * Fills a database with made-up companies, customers, suppliers, articles, notes, invoices and
 * other rows for benchmarks. GenerateShared creates the tables if there are none, then a Generator
 * runs one step per table or group of tables inside a single transaction, which is committed at
 * the end or rolled back on failure. Steps hand each other the keys they inserted through member
 * vectors and maps, so a step must come after those whose keys it uses. Random values come from
 * one seeded generator, which makes the order and number of draws part of the result: an extra
 * draw changes everything drawn after it.
 */
#include "GenShared.h"

#include "BulkInsert.h"

#include "SharedModel.h"
#include "core/schema/BaseRows.h"
#include "data/schema/SharedSchema.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <tuple>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace benchgen {

namespace {

// Holds the state of one run: the connection, the random generator, the reference names and towns,
// and the keys collected so far. It borrows the connection and the options by reference, so both
// must outlive it, and it is meant for a single call of Run.
class Generator {
public:
    // Reads the three reference files before any transaction is begun. An exception thrown by a
    // loader leaves the constructor and is turned into a message by GenerateShared.
    Generator(db::CSession& session, const std::filesystem::path& dataDir, const SharedOptions& options)
        : m_conn(*session.GetConnection()), m_options(options), m_random(options.seed),
          m_nomi(schema::LoadNames(dataDir / "nomi.txt")), m_cognomi(schema::LoadNames(dataDir / "cognomi.txt")),
          m_comuni(schema::LoadComuni(dataDir / "comuni.tsv"))
    {
    }

    // On false, error holds the message and the transaction may still be open; the rollback is
    // left to the caller.
    bool Run(std::string& error)
    {
        // The && chain stops at the first step that fails, so later steps never run on missing
        // keys and the commit is reached only when everything before it succeeded. The order
        // matters: banks before customers, suppliers before articles, vehicles and causals before
        // delivery notes, and delivery notes before WarehouseNotes, which rewrites them. Moving a
        // step that draws random values also changes the rows of the steps it passes.
        return Step(m_conn.BeginTransaction(db::Isolation::Default), "begin", error) && Companies(error) &&
               Towns(error) && TownMarkers(error) && Banks(error) && Customers(error) && Suppliers(error) && Articles(error) &&
               Vehicles(error) && Causals(error) && DeliveryNotes(error) && Variants(error) &&
               Warehouses(error) && WarehouseCausals(error) && WarehouseNotes(error) && WarehouseInvoices(error) &&
               Assets(error) && Contacts(error) && Employees(error) && Step(m_conn.Commit(), "commit", error);
    }

private:
    // Turns an HRESULT into a bool and, on failure only, stores what as the message. The HRESULT
    // itself is not kept, so the text is all the caller learns.
    static bool Step(HRESULT hr, const char* what, std::string& error)
    {
        if (SUCCEEDED(hr))
            return true;
        error = what;
        return false;
    }
    // Loads sql into the one shared statement m_st, taking the place of the statement prepared
    // before it. Code that alternates between two statements must therefore prepare each again. A
    // failure reports the SQL text itself.
    bool Prepare(const char* sql, std::string& error)
    {
        return Step(m_conn.Prepare(sql, m_st), sql, error);
    }
    // Must be called straight after the insert whose key is wanted, before another row is
    // inserted.
    long LastKey(const char* table, const char* key)
    {
        std::int64_t value = 0;
        m_conn.LastInsertedKey(table, key, value);
        return static_cast<long>(value);
    }
    // Takes one draw and returns a reference into the vector, valid as long as the vector is not
    // changed. The vector must not be empty, since its size is the divisor; callers with optional
    // lists test for that first.
    template <class T>
    const T& Pick(const std::vector<T>& from)
    {
        return from[m_random() % from.size()];
    }
    // One draw for a company key. It needs at least one company, so Companies has to run first
    // with a count above zero.
    long Company() { return m_companies[m_random() % m_companies.size()]; }

    // Inserts row by row rather than in bulk because each key is read back at once. The numbers
    // start at 10000000000, customers' at 20000000000 and suppliers' at 30000000000, so the three
    // ranges cannot meet for any int count.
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
        // With towns off, m_towns stays empty and Town falls back to positions in the reference
        // file.
        if (!m_options.towns)
            return true;
        bench::BulkInsert towns(m_conn, "Comuni", "Comune, Provincia, Regione", 3);
        for (const auto& comune : m_comuni) {
            bench::Binder(towns.Row()).Text(comune.name).Text(comune.province).Text(comune.region);
            if (!towns.Next(error))
                return false;
        }
        // The rows still waiting in the batch must be flushed before the first key is asked for.
        // The keys are then taken as consecutive in insertion order, so town i of the file has the
        // key first + i.
        std::int64_t first = 0;
        if (!towns.Flush(error) || !towns.FirstKey("IDComune", first, error))
            return false;
        for (std::size_t i = 0; i < m_comuni.size(); ++i)
            m_towns.push_back(static_cast<long>(first + static_cast<std::int64_t>(i)));
        return true;
    }

    // One statement per province, so that the towns keep the keys and order Towns gave them.
    bool TownMarkers(std::string& error)
    {
        // Without towns there are no rows of this run to mark, and without a markers path there is
        // nothing to load.
        if (!m_options.towns || m_options.provinceMarkers.empty())
            return true;
        std::map<std::string, std::pair<int, int>> markers;
        try {
            markers = sharedmodel::LoadProvinceMarkers(m_options.provinceMarkers);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        if (!Prepare("UPDATE Comuni SET rcx = ?, rcy = ? WHERE Provincia = ?", error))
            return false;
        // The first two parameters are the position and the third selects the towns, so every town
        // of a province gets the same pair.
        for (const auto& [province, position] : markers) {
            m_st->BindInt(1, position.first);
            m_st->BindInt(2, position.second);
            m_st->BindText(3, province);
            if (!Step(m_st->Execute(), "town markers", error))
                return false;
        }
        return true;
    }

    bool Banks(std::string& error)
    {
        // With no banks nothing is drawn and m_banks stays empty, which makes Customers store a
        // null bank. Any positive count takes draws, so changing it changes the customers and all
        // that is drawn later.
        if (m_options.banks <= 0)
            return true;
        // Written in batches, so that a table of the size a bank list meets is made quickly. The
        // branch and the address follow from the row, drawing nothing: the random sequence the
        // later tables take is the same as with fewer columns.
        bench::BulkInsert banks(m_conn, "Banche", "Banca, Agenzia, ABI, CAB, Indirizzo, Comune", 6);
        for (int i = 0; i < m_options.banks; ++i) {
            // Every third name, from the first on, gets a long tail with a drawn town, so the list
            // mixes short and long names. That tail costs one more draw for those rows.
            std::string name = "Banca " + Pick(m_cognomi) + " " + std::to_string(i + 1);
            if (i % 3 == 0)
                name += " - Cassa di Risparmio e Credito Cooperativo delle Province Unite, filiale di " +
                        Pick(m_comuni).name;
            // The name is cut to 150 bytes, and a shorter one passes unchanged. The remainders
            // keep both codes at five digits: row 90000 wraps to ABI 10000 while its CAB is 20000
            // + 10000 = 30000.
            bench::Binder(banks.Row())
                .Text(name.substr(0, 150))
                .Text("Agenzia " + std::to_string(i % 250 + 1))
                .Text(std::to_string(10000 + i % 90000))
                .Text(std::to_string(20000 + i % 80000))
                .Text("Via Roma " + std::to_string(i % 400 + 1))
                .Text(Pick(m_comuni).name);
            if (!banks.Next(error))
                return false;
        }
        std::int64_t first = 0;
        if (!banks.Flush(error) || !banks.FirstKey("IDBanca", first, error))
            return false;
        // Keys are rebuilt from the first one, relying on the batch having received consecutive
        // keys.
        for (int i = 0; i < m_options.banks; ++i)
            m_banks.push_back(static_cast<long>(first + i));
        return true;
    }
    // A town key: a row of Comuni when the towns were written, else the reference file's
    // position (the key a database filled from it gives).
    long Town()
    {
        // The draw is made whether or not the towns were written, so the random sequence does not
        // depend on that option. The fallback adds 1 because positions count from 0 and keys from
        // 1: position 0 is town 1.
        const long at = static_cast<long>(m_random() % m_comuni.size());
        return m_towns.empty() ? at + 1 : m_towns[static_cast<std::size_t>(at)];
    }

    bool Customers(std::string& error)
    {
        if (!Prepare("INSERT INTO Clienti (IDDitta, Codice, RagSoc, Nome, Indirizzo, IDComune, PartIva, PerSoc, "
                     "TelUff, EMail, Fido, Notes, Foto, IDBanca, Dare, Avere, Saldo) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     error))
            return false;
        // Both buffers are made once and reused for each customer. The notes text is the same for
        // all of them, while the photo is refilled each time.
        std::vector<unsigned char> photo(static_cast<size_t>(m_options.photoBytes));
        std::string notes(static_cast<size_t>(m_options.notesChars), 'n');
        for (int i = 0; i < m_options.customers; ++i) {
            // One draw per byte, so photoBytes affects not only the photos but every later random
            // value.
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
            // Currency is bound in ten-thousandths, so the factor 10000 gives whole units: a draw
            // of 1234 is stored as 12340000, that is 1234.00. The range is 0 to 99999.
            m_st->BindCurrency(10, static_cast<std::int64_t>(m_random() % 100000) * 10000);
            m_st->BindText(11, notes);
            m_st->BindBytes(12, photo.data(), photo.size());
            if (m_banks.empty())
                m_st->BindNull(13);
            else
                m_st->BindInt(13, Pick(m_banks));
            // Amounts in cents, as ten-thousandths.
            const std::int64_t dare =
                m_options.customerAmounts ? static_cast<std::int64_t>(m_random() % 10000000) * 100 : 0;
            // With customerAmounts off both amounts are 0 and neither takes a draw, so switching
            // the option changes the rows that follow. With it on, the largest amount is 9999999
            // cents, or 99999.99.
            const std::int64_t avere =
                m_options.customerAmounts ? static_cast<std::int64_t>(m_random() % 10000000) * 100 : 0;
            m_st->BindCurrency(14, dare);
            m_st->BindCurrency(15, avere);
            // Saldo is derived, never drawn, so it always agrees with the other two and is
            // negative when Avere is larger: 1500.00 and 2000.00 give -500.00.
            m_st->BindCurrency(16, dare - avere);
            if (!Step(m_st->Execute(), "customer", error))
                return false;
        }
        return true;
    }

    // Writes the assets first and then their summaries, which need the assets' keys and values.
    // The values are kept in memory in row order instead of being read back.
    bool Assets(std::string& error)
    {
        if (m_options.assets <= 0)
            return true;
        const char* const kinds[] = {"Caldaia", "Furgone", "Trapano", "Compressore", "Saldatrice", "Computer"};
        const char* const categories[] = {"Impianti", "Automezzi", "Attrezzature", "Macchine d'ufficio"};
        bench::BulkInsert assets(m_conn, "Cespiti",
                                 "IDDitta, Codice, Descrizione, Categoria, DataAcq, DataUtil, Valore, QuotaAmm", 8);
        std::vector<std::int64_t> values;
        for (int i = 0; i < m_options.assets; ++i) {
            // The lower limit of 1 keeps the remainder from dividing by zero when years is 0; all
            // assets then fall in firstYear.
            const int year = m_options.firstYear + static_cast<int>(m_random() % std::max(1, m_options.years));
            DBTIMESTAMP day{};
            day.year = static_cast<std::int16_t>(year);
            day.month = static_cast<std::uint16_t>(m_random() % 12 + 1);
            // Days stop at 28 so that the date is valid in every month, February included.
            day.day = static_cast<std::uint16_t>(m_random() % 28 + 1);
            // A whole number of cents from 100 to 5000099, in ten-thousandths: 1.00 to 50000.99.
            // Being a multiple of 100, it divides by 5 without remainder below.
            const std::int64_t value = static_cast<std::int64_t>(m_random() % 5000000 + 100) * 100;
            values.push_back(value);
            bench::Binder(assets.Row())
                .Int(Company())
                .Text("CES" + std::to_string(i + 1))
                .Text(std::string(kinds[m_random() % 6]) + " " + std::to_string(m_random() % 1000))
                .Text(categories[m_random() % 4])
                .Date(day)
                .Date(day)
                .Currency(value)
                .Double(0.2);
            if (!assets.Next(error))
                return false;
        }
        std::int64_t first = 0;
        if (!assets.Flush(error) || !assets.FirstKey("IDCespite", first, error))
            return false;
        bench::BulkInsert summaries(m_conn, "AppCespiti", "IDCespite, Accantonato, Residuo, MinPlus", 4);
        for (int i = 0; i < m_options.assets; ++i) {
            // Assets 9, 19, 29 and so on get no summary row, so queries that join the two tables
            // meet assets without one. Skipped assets take no draw.
            if (i % 10 == 9)
                continue;
            // From none to five fifths of the value, so the remainder is never negative and is
            // exactly 0 at five fifths. For 100.00, stored as 1000000, a draw of 3 gives 600000
            // done and 400000 left.
            const std::int64_t done = values[static_cast<size_t>(i)] / 5 * static_cast<std::int64_t>(m_random() % 6);
            bench::Binder(summaries.Row())
                .Int(first + i)
                .Currency(done)
                .Currency(values[static_cast<size_t>(i)] - done)
                .Currency(0);
            if (!summaries.Next(error))
                return false;
        }
        return summaries.Flush(error);
    }

    bool Employees(std::string& error)
    {
        if (m_options.employees <= 0)
            return true;
        // Years are counted as 365 days, so leap days are not included in the span.
        const int span = 365 * std::max(1, m_options.years);
        bench::BulkInsert employees(m_conn, "Dipendenti",
                                    "IDDitta, Codice, Cognome, Nome, Indirizzo, IDComune, Qualifica, Telefono, Cellulare, "
                                    "Tipo, DataAss, DataLic, OreLav",
                                    13);
        for (int i = 0; i < m_options.employees; ++i) {
            // Spreads the hiring days over the span without a draw. 7919 is prime, so unless years
            // is a multiple of it no day repeats before the whole span is used; with 5 years the
            // span is 1825 and employee 1 gets day 7919 % 1825 = 619. The product is made in long
            // long because an int would overflow after some 271000 employees.
            const int day = static_cast<int>((static_cast<long long>(i) * 7919) % span);
            bench::Binder row(employees.Row());
            row.Int(Company()).Text("D" + std::to_string(i + 1)).Text(Pick(m_cognomi)).Text(Pick(m_nomi));
            row.Text("Via " + Pick(m_cognomi) + " " + std::to_string(m_random() % 200 + 1)).Int(Town());
            row.Text(i % 3 == 0 ? "Elettricista" : "Idraulico");
            row.Text("0371 " + std::to_string(100000 + m_random() % 900000));
            row.Text("333 " + std::to_string(1000000 + m_random() % 9000000));
            row.Int(i % 3).Date(Day(day));
            // Every fourth employee, from index 3 on, has a leaving date 200 days after the hiring
            // date. The others still bind a null, because values are bound by position and a
            // skipped column would shift OreLav into its place.
            if (i % 4 == 3)
                row.Date(Day(day + 200));
            else
                row.Null();
            row.Double(1.0 / 3);
            if (!employees.Next(error))
                return false;
        }
        return employees.Flush(error);
    }

    bool Contacts(std::string& error)
    {
        if (m_options.contacts <= 0)
            return true;
        // A single code row is inserted first, since contacts refer to it by key. Reusing m_st is
        // fine here because the contacts go through their own bulk insert.
        if (!Prepare("INSERT INTO CodIstat (Codice, Descrizione) VALUES ('43220', 'Installazione di impianti termici')",
                     error) ||
            !Step(m_st->Execute(), "ISTAT code", error))
            return false;
        const long istat = LastKey("CodIstat", "IDCodice");
        bench::BulkInsert contacts(m_conn, "Contatti",
                                   "IDDitta, RagSoc, Nome, Indirizzo, IDComune, TelUff, EMail, IDISTAT, DataLastCont, "
                                   "DescLastCont, PerSoc, Sesso, Clientato, Nazione",
                                   14);
        for (int i = 0; i < m_options.contacts; ++i) {
            // Drawn for every contact, even those stored without a last contact below, so which
            // rows are null has no effect on the random sequence.
            DBTIMESTAMP last{};
            last.year = static_cast<std::int16_t>(m_options.firstYear);
            last.month = static_cast<std::uint16_t>(1 + m_random() % 12);
            last.day = static_cast<std::uint16_t>(1 + m_random() % 28);
            last.hour = static_cast<std::uint16_t>(m_random() % 24);
            last.minute = static_cast<std::uint16_t>(m_random() % 60);
            last.second = static_cast<std::uint16_t>(m_random() % 60);
            bench::Binder row(contacts.Row());
            row.Int(Company()).Text(Pick(m_cognomi)).Text(Pick(m_nomi));
            row.Text("Via " + Pick(m_cognomi) + " " + std::to_string(m_random() % 200 + 1)).Int(Town());
            row.Text("0371 " + std::to_string(100000 + m_random() % 900000));
            row.Text("contatto" + std::to_string(i + 1) + "@esempio.it");
            // Contacts 0, 5, 10 and so on carry the code, the rest a null.
            if (i % 5 == 0)
                row.Int(istat);
            else
                row.Null();
            // The date and its description are null together, for one contact in ten, so a row
            // never has one without the other.
            if (i % 10 == 9)
                row.Null().Null();
            else
                row.Date(last).Text("da ufficio dal computer pc" + std::to_string(i % 7));
            row.Int(1).Int(0).Int(i % 3 == 0 ? 1 : 0).Text("IT");
            if (!contacts.Next(error))
                return false;
        }
        return contacts.Flush(error);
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
            // Suppliers 0, 10, 20 and so on are marked as carriers.
            m_st->BindInt(6, i % 10 == 0 ? 1 : 0);
            if (!Step(m_st->Execute(), "supplier", error))
                return false;
            // The keys are kept in insertion order for Articles, which picks among them, and for
            // WarehouseNotes, which uses the first.
            m_suppliers.push_back(LastKey("Fornitori", "IDFornitore"));
        }
        return true;
    }

    bool Articles(std::string& error)
    {
        // Both statements have the same first five parameters, so the binding below is shared;
        // parameters 6 to 8 exist only in the first and may be bound only with barCodes on.
        if (!Prepare(m_options.barCodes
                         ? "INSERT INTO Articoli (IDDitta, Codice, Descrizione, IDFornitore, Prezzo, Tipo, Stato, CodNat, "
                           "CodIndicod, CodArt) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?)"
                         : "INSERT INTO Articoli (IDDitta, Codice, Descrizione, IDFornitore, Prezzo, Tipo, Stato) "
                           "VALUES (?, ?, ?, ?, ?, 0, 0)",
                     error))
            return false;
        const char* const parts[] = {"Valvola", "Guarnizione", "Ugello", "Filtro", "Elettrodo", "Pompa", "Sonda"};
        for (int i = 0; i < m_options.articles; ++i) {
            m_st->BindInt(1, Company());
            m_st->BindText(2, "A" + std::to_string(i + 1));
            m_st->BindText(3, std::string(parts[m_random() % 7]) + " " + std::to_string(m_random() % 1000));
            // Without suppliers the link is null and no draw is taken.
            if (m_suppliers.empty())
                m_st->BindNull(4);
            else
                m_st->BindInt(4, Pick(m_suppliers));
            m_st->BindCurrency(5, static_cast<std::int64_t>(m_random() % 100000) * 100);
            if (m_options.barCodes) {
                // The twelve digits are stored in three parts of 2, 5 and 5. Article 0 has
                // 800000000001, split into 80, 00000 and 00001. No draw is involved, so the other
                // columns are the same with or without bar codes.
                const std::string code = ArticleBarCode(i);
                m_st->BindText(6, code.substr(0, 2));
                m_st->BindText(7, code.substr(2, 5));
                m_st->BindText(8, code.substr(7));
            }
            if (!Step(m_st->Execute(), "article", error))
                return false;
            m_articles.push_back(LastKey("Articoli", "IDArticolo"));
        }
        return true;
    }

    // Without random draws: the rows made before and after stay the same with or without them.
    bool Variants(std::string& error)
    {
        if (m_options.variantsPerArticle <= 0)
            return true;
        if (!Prepare("INSERT INTO VarArt (IDArticolo, Codice, Descrizione, CodArt) VALUES (?, ?, ?, ?)", error))
            return false;
        // The index i is the article's position in m_articles, which equals the number Articles
        // used for its bar code, so both codes get the same prefix.
        for (size_t i = 0; i < m_articles.size(); ++i)
            for (int j = 0; j < m_options.variantsPerArticle; ++j) {
                m_st->BindInt(1, m_articles[i]);
                m_st->BindText(2, "V" + std::to_string(j + 1));
                m_st->BindText(3, "Variante " + std::to_string(j + 1));
                // Only the last five digits are stored; the first seven are already on the
                // article's row.
                m_st->BindText(4, VariantBarCode(static_cast<int>(i), j).substr(7));
                if (!Step(m_st->Execute(), "variant", error))
                    return false;
            }
        return true;
    }

    bool Vehicles(std::string& error)
    {
        if (!Prepare("INSERT INTO Automezzi (IDDitta, Codice, Nome, Targa, Tipo, Dismesso) VALUES (?, ?, ?, ?, 0, 0)",
                     error))
            return false;
        for (int i = 0; i < m_options.vehicles; ++i) {
            // Companies take vehicles in turn instead of by draw, so the number of vehicles does
            // not shift the random sequence by itself.
            m_st->BindInt(1, m_companies[static_cast<size_t>(i) % m_companies.size()]);
            m_st->BindText(2, "V" + std::to_string(i + 1));
            m_st->BindText(3, "Furgone " + std::to_string(i + 1));
            m_st->BindText(4, "AB" + std::to_string(100 + i) + "CD");
            if (!Step(m_st->Execute(), "vehicle", error))
                return false;
            m_vehicles.push_back(LastKey("Automezzi", "IDAutomezzo"));
        }
        return !m_options.vehicleSummaries || VehicleSummaries(error);
    }

    // The day `days` after 1 January of firstYear, at midnight.
    DBTIMESTAMP Day(int days) const
    {
        // The addition is in calendar days, so leap years are respected: with firstYear 2020, day
        // 60 is 1 March. wxDateTime counts months from 0, hence the + 1 below.
        const wxDateTime d = wxDateTime(1, wxDateTime::Jan, m_options.firstYear) + wxDateSpan::Days(days);
        DBTIMESTAMP t{};
        t.year = static_cast<std::int16_t>(d.GetYear());
        t.month = static_cast<std::uint16_t>(d.GetMonth() + 1);
        t.day = static_cast<std::uint16_t>(d.GetDay());
        return t;
    }

    // Gives the vehicles their type and dates, then writes one summary row for each. Everything
    // follows from the vehicle's index, with no draws, so the option leaves the rows of later
    // steps unchanged.
    bool VehicleSummaries(std::string& error)
    {
        const int span = 365 * std::max(1, m_options.years);
        if (!Prepare("UPDATE Automezzi SET Tipo = ?, DataAcq = ?, DataImm = ? WHERE IDAutomezzo = ?", error))
            return false;
        for (size_t i = 0; i < m_vehicles.size(); ++i) {
            // The same spreading by a prime as for employees, here in size_t so that the product
            // has room.
            const int day = static_cast<int>((i * 7919) % static_cast<size_t>(span));
            m_st->BindInt(1, static_cast<long>(i % 10));
            m_st->BindDate(2, Day(day));
            m_st->BindDate(3, Day(day + 30));
            m_st->BindInt(4, m_vehicles[i]);
            if (!Step(m_st->Execute(), "vehicle dates", error))
                return false;
        }
        if (!Prepare("INSERT INTO AutoGiac (IDAutomezzo, DataBollo, DataAss, Olio, DataRev, TotKm) VALUES (?, ?, ?, ?, ?, ?)",
                     error))
            return false;
        for (size_t i = 0; i < m_vehicles.size(); ++i) {
            // A different prime from the one above, so that these dates do not move in step with
            // the purchase dates.
            const int day = static_cast<int>((i * 104729) % static_cast<size_t>(span));
            m_st->BindInt(1, m_vehicles[i]);
            m_st->BindDate(2, Day(span + day));
            // The three summary dates lie in the span following the generated years, and the
            // remainder wraps each back into it. With a span of 1825 vehicle 1 has day 704, giving
            // 2529, 2619 and 2709; a vehicle at day 1800 has its second date at 1825 + 65 = 1890,
            // before its first.
            m_st->BindDate(3, Day(span + (day + 90) % span));
            m_st->BindDouble(4, 15000.0 + static_cast<double>(i % 100) * 1000);
            if (i % 5 == 0)
                m_st->BindNull(5); // no inspection yet
            else
                m_st->BindDate(5, Day(span + (day + 180) % span));
            m_st->BindDouble(6, static_cast<double>((i * 37) % 300000));
            if (!Step(m_st->Execute(), "vehicle summary", error))
                return false;
        }
        return true;
    }

    // Per company one causal per numbering series and, with vehicles, a refuelling causal.
    bool Causals(std::string& error)
    {
        if (!Prepare("INSERT INTO Causali (IDDitta, Codice, Descrizione, Numerazione, Tipo) VALUES (?, ?, ?, ?, ?)",
                     error))
            return false;
        for (long company : m_companies) {
            // The loop runs one pass beyond the series for the refuelling causal, which takes the
            // next number. With two series and vehicles: DDT1 is 1, DDT2 is 2 and RIF is 3.
            // Without vehicles the extra pass stops at once.
            for (int s = 0; s <= m_options.series; ++s) {
                const bool refuel = s == m_options.series;
                if (refuel && m_options.vehicles == 0)
                    break;
                m_st->BindInt(1, company);
                m_st->BindText(2, refuel ? "RIF" : "DDT" + std::to_string(s + 1));
                m_st->BindText(3, refuel ? "Rifornimento" : "Vendita serie " + std::to_string(s + 1));
                m_st->BindInt(4, s + 1);
                // WarehouseNotes later selects causals by type 0, so this value is what keeps
                // refuelling notes out of the warehouse movements.
                m_st->BindInt(5, refuel ? 3 : 0);
                if (!Step(m_st->Execute(), "causal", error))
                    return false;
                (refuel ? m_refuelCausals : m_causals)[company].push_back(LastKey("Causali", "IDCausale"));
            }
        }
        if (m_refuelCausals.empty())
            return true;
        if (!Prepare("INSERT INTO CauAuto (IDCausale, Fatturare, MagFor) VALUES (?, 0, 0)", error))
            return false;
        // Causals adds at most one refuelling causal per company, so front is the whole list.
        for (const auto& [company, causals] : m_refuelCausals) {
            m_st->BindInt(1, causals.front());
            if (!Step(m_st->Execute(), "refuelling causal", error))
                return false;
        }
        return true;
    }

    // Notes first, many to a statement; then their rows, the notes' keys being consecutive.
    bool DeliveryNotes(std::string& error)
    {
        // What a note's rows need to know about its refuelling; a vehicle of 0 means the note is
        // not one.
        struct Refuel {
            long vehicle = 0;
            double km = 0;
        };
        // One slot per note, because the rows are written only after all the notes are.
        std::vector<Refuel> refuels(static_cast<size_t>(m_options.deliveryNotes));
        std::map<long, double> odometer;
        std::map<std::tuple<long, long, int>, int> numbers; // company, causal, year: last number
        bench::BulkInsert notes(m_conn, "Bolle", "IDDitta, IDCausale, Numero, Data, Descrizione", 5);
        for (int i = 0; i < m_options.deliveryNotes; ++i) {
            const long company = Company();
            const bool refuel = m_options.refuelEvery > 0 && !m_vehicles.empty() && i % m_options.refuelEvery == 0;
            // An ordinary note picks among its company's series, so at least one series is needed.
            // A refuelling note takes no draw here but draws its vehicle and distance below.
            const long causal = refuel ? m_refuelCausals[company].front() : Pick(m_causals[company]);
            DBTIMESTAMP day{};
            day.year = static_cast<std::int16_t>(m_options.firstYear + static_cast<int>(m_random() % static_cast<unsigned>(std::max(1, m_options.years))));
            day.month = static_cast<std::uint16_t>(1 + m_random() % 12);
            day.day = static_cast<std::uint16_t>(1 + m_random() % 28);
            // A missing entry starts at 0, so the first note of each company, causal and year is
            // number 1.
            const int number = ++numbers[{company, causal, day.year}];
            if (refuel) {
                Refuel& r = refuels[static_cast<size_t>(i)];
                r.vehicle = Pick(m_vehicles);
                // Each refuelling adds 1 to 500 to the vehicle's running total and stores the new
                // total: steps of 300 and 200 give 300, then 500. Totals grow in the order the
                // notes are made, not by date.
                r.km = odometer[r.vehicle] += static_cast<double>(m_random() % 500 + 1);
            }
            bench::Binder(notes.Row())
                .Int(company)
                .Int(causal)
                .Text(std::to_string(number))
                .Date(day)
                .Text("D.D.T. " + std::to_string(i + 1));
            if (!notes.Next(error))
                return false;
        }
        std::int64_t first = 0;
        // The first key is asked for only when there are notes, since an empty batch has none.
        if (!notes.Flush(error) || (m_options.deliveryNotes > 0 && !notes.FirstKey("IDBolla", first, error)))
            return false;
        bench::BulkInsert rows(m_conn, "SottoBolle", "IDBolla, IDArticolo, Descrizione, Qt, Prezzo, IDUM, IDAutoCant, Sconto1", 8);
        // With heldArticleRows, the first article is on that many rows spread evenly, and on no other.
        const std::int64_t total = static_cast<std::int64_t>(m_options.deliveryNotes) * m_options.rowsPerNote;
        // The distance between rows of the first article. 1000 notes of 5 rows with 50 held rows
        // give 5000 / 50 = 100, so rows 0, 100, up to 4900. The lower limit of 1 covers a request
        // for more rows than exist, and a stride of 0 means the option is off.
        const std::int64_t stride =
            m_options.heldArticleRows > 0 ? std::max<std::int64_t>(1, total / m_options.heldArticleRows) : 0;
        std::int64_t held = 0;
        for (int i = 0; i < m_options.deliveryNotes && !m_articles.empty(); ++i) {
            const Refuel& r = refuels[static_cast<size_t>(i)];
            for (int n = 0; n < m_options.rowsPerNote; ++n) {
                const std::int64_t index = static_cast<std::int64_t>(i) * m_options.rowsPerNote + n;
                // Drawn before the replacements below, so the random sequence is the same with or
                // without heldArticleRows.
                long article = Pick(m_articles);
                // The count is needed because the division rounds down: 300 of 5000 rows give a
                // stride of 16, which has 313 places, and the count stops at 300.
                if (stride > 0 && index % stride == 0 && held < m_options.heldArticleRows) {
                    article = m_articles.front();
                    ++held;
                } else if (stride > 0 && article == m_articles.front()) {
                    // A chance draw of the first article is swapped for the last, which keeps the
                    // number of held rows exact. This takes at least two articles, as with one the
                    // first and the last are the same.
                    article = m_articles.back();
                }
                bench::Binder row(rows.Row());
                row.Int(first + i)
                    .Int(article)
                    .Text("Riga " + std::to_string(n + 1))
                    .Double(static_cast<double>(m_random() % 20 + 1))
                    .Currency(static_cast<std::int64_t>(m_random() % 10000) * 100)
                    .Int(1);
                // All rows of a refuelling note repeat its vehicle and total; the km go into
                // Sconto1. Other notes bind two nulls to keep the columns in place.
                if (r.vehicle != 0)
                    row.Int(r.vehicle).Double(r.km);
                else
                    row.Null().Null();
                if (!rows.Next(error))
                    return false;
            }
        }
        return rows.Flush(error);
    }

    bool Warehouses(std::string& error)
    {
        if (m_options.warehouses <= 0)
            return true;
        if (!Prepare("INSERT INTO Magazzini (IDDitta, Codice, Descrizione, IDComune, Grandezza) VALUES (?, ?, ?, ?, ?)",
                     error))
            return false;
        for (long company : m_companies)
            for (int w = 0; w < m_options.warehouses; ++w) {
                m_st->BindInt(1, company);
                m_st->BindText(2, "MAG" + std::to_string(w + 1));
                m_st->BindText(3, "Magazzino " + std::to_string(w + 1));
                m_st->BindInt(4, Town());
                m_st->BindDouble(5, 100.0 * (w + 1));
                if (!Step(m_st->Execute(), "warehouse", error))
                    return false;
                // The position in this list is the warehouse's index for WarehouseNotes and
                // WarehouseInvoices.
                m_warehouses[company].push_back(LastKey("Magazzini", "IDMagazzino"));
            }
        return true;
    }

    // Per company: a load (from a supplier into a warehouse), an unload (out of a warehouse to a
    // customer) and a transfer between warehouses; an accompanying invoice carrying the unload and
    // a deferred invoice (another kind, which moves nothing) carrying the load.
    bool WarehouseCausals(std::string& error)
    {
        if (m_options.warehouses <= 0)
            return true;
        struct Kind {
            const char* code;
            int tipo, tipoDa, tipoA;
        };
        // The order is relied on elsewhere: position 0 is the load, 1 the unload and 2 the
        // transfer, both for the invoices below and for the kinds in WarehouseNotes.
        const Kind kinds[] = {{"CAR", 1, 1, 2}, {"SCA", 1, 3, 0}, {"TRA", 1, 3, 2}};
        for (long company : m_companies) {
            for (const Kind& kind : kinds) {
                // Prepared again for each kind, because m_st is used for the CauMag insert in
                // between.
                if (!Prepare("INSERT INTO Causali (IDDitta, Codice, Descrizione, Numerazione, Tipo) VALUES (?, ?, ?, 1, ?)",
                             error))
                    return false;
                m_st->BindInt(1, company);
                m_st->BindText(2, kind.code);
                m_st->BindText(3, std::string("Movimento ") + kind.code);
                m_st->BindInt(4, kind.tipo);
                if (!Step(m_st->Execute(), "warehouse causal", error))
                    return false;
                // Read before the next insert, which would otherwise be the last one.
                const long causal = LastKey("Causali", "IDCausale");
                if (!Prepare("INSERT INTO CauMag (IDCausale, TipoDa, TipoA) VALUES (?, ?, ?)", error))
                    return false;
                m_st->BindInt(1, causal);
                m_st->BindInt(2, kind.tipoDa);
                m_st->BindInt(3, kind.tipoA);
                if (!Step(m_st->Execute(), "warehouse movement", error))
                    return false;
                m_warehouseCausals[company].push_back(causal);
            }
            const std::vector<long>& moves = m_warehouseCausals[company];
            // Pairs a movement with its invoice type. The resulting list has the accompanying
            // causal first and the deferred one second, the positions WarehouseInvoices uses.
            const std::pair<long, int> invoices[] = {{moves[1], 1}, {moves[0], 2}};
            for (const auto& [cauMag, tipoFatt] : invoices) {
                if (!Prepare("INSERT INTO Causali (IDDitta, Codice, Descrizione, Numerazione, Tipo) VALUES (?, ?, ?, 1, 2)",
                             error))
                    return false;
                m_st->BindInt(1, company);
                m_st->BindText(2, "FAT" + std::to_string(tipoFatt));
                m_st->BindText(3, "Fattura tipo " + std::to_string(tipoFatt));
                if (!Step(m_st->Execute(), "invoice causal", error))
                    return false;
                const long causal = LastKey("Causali", "IDCausale");
                if (!Prepare("INSERT INTO CauFatt (IDCausale, IDCauMag, TipoFatt) VALUES (?, ?, ?)", error))
                    return false;
                m_st->BindInt(1, causal);
                m_st->BindInt(2, cauMag);
                m_st->BindInt(3, tipoFatt);
                if (!Step(m_st->Execute(), "invoice movement", error))
                    return false;
                m_invoiceCausals[company].push_back(causal);
            }
        }
        return true;
    }

    // The notes of the series causals become, in turn, loads, unloads and transfers of the
    // company's warehouses (set-based: one statement per company, kind and warehouse).
    bool WarehouseNotes(std::string& error)
    {
        if (m_options.warehouses <= 0)
            return true;
        const int w = m_options.warehouses;
        for (long company : m_companies) {
            const std::vector<long>& moves = m_warehouseCausals[company];
            const std::vector<long>& stores = m_warehouses[company];
            for (int kind = 0; kind < 3; ++kind)
                for (int i = 0; i < w; ++i) {
                    // The remainder of the key by 3 * w splits the notes into as many groups, and
                    // each pass takes one. With two warehouses, remainders 0 and 1 become loads, 2
                    // and 3 unloads, 4 and 5 transfers. A changed note has a causal of type 1, so
                    // no later pass matches it again.
                    if (!Prepare("UPDATE Bolle SET IDCausale = ?, IDDa = ?, IDA = ? WHERE IDDitta = ? AND "
                                 "IDCausale IN (SELECT IDCausale FROM Causali WHERE Tipo = 0) AND IDBolla % ? = ?",
                                 error))
                        return false;
                    const long here = stores[static_cast<size_t>(i)];
                    // The target of a transfer is the following warehouse, and the last wraps
                    // round to the first.
                    const long next = stores[static_cast<size_t>((i + 1) % w)];
                    const long supplier = m_suppliers.empty() ? 0 : m_suppliers.front();
                    m_st->BindInt(1, moves[static_cast<size_t>(kind)]);
                    // A load goes from the first supplier, or 0 if there is none, to this
                    // warehouse; an unload from here to 0; a transfer from here to the next.
                    m_st->BindInt(2, kind == 0 ? supplier : here);
                    m_st->BindInt(3, kind == 0 ? here : kind == 1 ? 0 : next);
                    m_st->BindInt(4, company);
                    m_st->BindInt(5, 3 * w);
                    m_st->BindInt(6, kind * w + i);
                    if (!Step(m_st->Execute(), "warehouse note", error))
                        return false;
                }
        }
        return true;
    }

    // The date of the i-th invoice: spread over the months and days of `years` years from
    // firstYear, a year's invoices 336 at a time.
    DBTIMESTAMP InvoiceDay(int i) const
    {
        DBTIMESTAMP day{};
        // Without summaries all invoices stay in firstYear. With 5 years, invoice 700 falls in
        // year 700 / 336 = 2 after the first, month 1 + 4 = 5, day 1 + 0 = 1. Months and days
        // repeat together every 84 invoices, so each block of 336 has four on each of its 84
        // dates.
        const int years = m_options.invoiceSummaries ? std::max(1, m_options.years) : 1;
        day.year = static_cast<std::int16_t>(m_options.firstYear + i / 336 % years);
        day.month = static_cast<std::uint16_t>(1 + i % 12);
        day.day = static_cast<std::uint16_t>(1 + i % 28);
        return day;
    }

    // The invoices in the order they are stored: by date, as a firm enters them. The program
    // gives an invoice its key when it stores it, so keys follow the dates within each company;
    // keys spread over the whole range regardless of dates would send a period's look-ups to
    // pages all over the tables, which no firm's database does. Returns the place of each invoice
    // i (0 the first stored) and fills `order` with the invoice stored at each place.
    std::vector<int> StoringOrder(std::vector<int>& order) const
    {
        // Packs the date into one number such as 20200501, whose numeric order is the date order.
        const auto day = [this](int i) {
            const DBTIMESTAMP d = InvoiceDay(i);
            return (d.year * 100 + d.month) * 100 + d.day;
        };
        order.resize(static_cast<std::size_t>(m_options.invoices));
        std::iota(order.begin(), order.end(), 0);
        // A stable sort keeps invoices of the same day in the order of i, so the result is fully
        // determined.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return day(a) < day(b); });
        // The inverse of order: place[order[k]] is k. Invoices 0 and 84 share 1 January, so they
        // are stored first and second and place[84] is 1.
        std::vector<int> place(order.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            place[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
        return place;
    }

    // Invoices of the two invoice causals, from or to a warehouse in turn, with their rows; the
    // i-th invoice is the same whatever its key, which comes from its place in the storing order.
    bool WarehouseInvoices(std::string& error)
    {
        // Leaves before anything is drawn or any list is indexed; the rows need articles and the
        // headers need warehouses.
        if (m_options.warehouses <= 0 || m_options.invoices <= 0 || m_articles.empty())
            return true;
        std::vector<int> order;
        const std::vector<int> place = StoringOrder(order);
        bench::BulkInsert invoices(m_conn, "Fatture", "IDDitta, IDCausale, Numero, Data, Descrizione, IDDa, IDA", 7);
        for (const int i : order) {
            const long company = m_companies[static_cast<size_t>(i) % m_companies.size()];
            const std::vector<long>& stores = m_warehouses[company];
            // Halving i lets both kinds reach each warehouse. With one company and two warehouses,
            // i itself would send every accompanying invoice, being even, to the first.
            const long store = stores[static_cast<size_t>(i / 2) % stores.size()];
            const bool accompanying = i % 2 == 0; // out of the warehouse; the other kind into it
            bench::Binder(invoices.Row())
                .Int(company)
                .Int(m_invoiceCausals[company][accompanying ? 0 : 1])
                .Text(std::to_string(i + 1))
                .Date(InvoiceDay(i))
                .Text("Fattura " + std::to_string(i + 1))
                .Int(accompanying ? store : 0)
                .Int(accompanying ? 0 : store);
            if (!invoices.Next(error))
                return false;
        }
        std::int64_t first = 0;
        if (!invoices.Flush(error) || !invoices.FirstKey("IDFattura", first, error))
            return false;
        // Comes after the flush because it needs the first key. It takes its draws before those of
        // the rows, so turning summaries on changes the rows' contents.
        if (m_options.invoiceSummaries && !InvoiceSummaries(first, order, place, error))
            return false;
        // Each invoice's rows drawn in the invoices' order, then stored with their invoice.
        struct Row {
            long article = 0;
            int quantity = 0;
            bool priced = false;
            std::int64_t price = 0;
        };
        // A negative count would become a huge unsigned number, so it is raised to 0, which gives
        // invoices without rows.
        const std::size_t perInvoice = static_cast<std::size_t>(std::max(0, m_options.rowsPerInvoice));
        // All rows are held in memory between drawing and writing; row n of invoice i is at i *
        // perInvoice + n.
        std::vector<Row> drawn(order.size() * perInvoice);
        for (std::size_t i = 0; i < order.size(); ++i)
            for (std::size_t n = 0; n < perInvoice; ++n) {
                Row& row = drawn[i * perInvoice + n];
                row.article = Pick(m_articles);
                row.quantity = static_cast<int>(m_random() % 20 + 1);
                // Rows 0, 7, 14 and so on, counted over all invoices, have no price: they take no
                // draw for it and are stored with a null.
                row.priced = (i * perInvoice + n) % 7 != 0;
                if (row.priced)
                    row.price = static_cast<std::int64_t>(m_random() % 10000) * 100;
            }
        bench::BulkInsert rows(m_conn, "SottoFatture", "IDFattura, IDArticolo, Descrizione, Qt, Prezzo, IDUM", 6);
        for (const int i : order)
            for (std::size_t n = 0; n < perInvoice; ++n) {
                const Row& drawnRow = drawn[static_cast<std::size_t>(i) * perInvoice + n];
                bench::Binder row(rows.Row());
                // Going through order makes place[i] rise by one each time, so the rows are
                // written in rising order of their invoice's key.
                row.Int(first + place[static_cast<std::size_t>(i)]).Int(drawnRow.article);
                row.Text("Riga " + std::to_string(n + 1)).Double(static_cast<double>(drawnRow.quantity));
                if (drawnRow.priced)
                    row.Currency(drawnRow.price);
                else
                    row.Null();
                row.Int(1);
                if (!rows.Next(error))
                    return false;
            }
        return rows.Flush(error);
    }

    // The summary row of each invoice, drawn in the invoices' order and stored with its invoice
    // (the invoice at place k has the key first + k).
    bool InvoiceSummaries(std::int64_t first, const std::vector<int>& order, const std::vector<int>& place,
                          std::string& error)
    {
        // The drawn part of a summary. The party points into m_cognomi, which is not changed after
        // construction, so the pointer stays valid.
        struct Summary {
            std::int64_t net = 0; // ten-thousandths
            const std::string* party = nullptr;
        };
        std::vector<Summary> drawn(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Drawn in the order of i but filed under the invoice's place, so the loop below can
            // read them in key order.
            Summary& s = drawn[static_cast<std::size_t>(place[i])];
            s.net = static_cast<std::int64_t>(m_random() % 1000000) * 100;
            s.party = &Pick(m_cognomi);
        }
        bench::BulkInsert summaries(m_conn, "AppFatture",
                                    "IDFattura, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione", 8);
        // At least 1, as it is the divisor of the remainder that spreads the summaries over the
        // series.
        const int series = std::max(1, m_options.series);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int i = order[k];
            const std::int64_t net = drawn[k].net;
            // Exact, because net is a multiple of 100: 123.45 is 1234500 and gives 271590, or
            // 27.159. The total is the sum of the two stored amounts, so it always agrees with
            // them.
            const std::int64_t vat = net * 22 / 100;
            const bool accompanying = i % 2 == 0;
            // One of seven names chosen from i, independent of the warehouse key stored on the
            // invoice.
            const std::string store = "Magazzino " + std::to_string(i % 7 + 1);
            bench::Binder(summaries.Row())
                .Int(first + static_cast<std::int64_t>(k))
                .Text(accompanying ? store : *drawn[k].party)
                .Text(accompanying ? *drawn[k].party : store)
                .Text(accompanying ? "Fattura accompagnatoria" : "Fattura differita")
                .Currency(net)
                .Currency(vat)
                .Currency(net + vat)
                .Int(1 + i % series);
            if (!summaries.Next(error))
                return false;
        }
        return summaries.Flush(error);
    }

    db::Connection& m_conn;
    const SharedOptions& m_options;
    // The single source of random values. Its seed and the sequence of draws decide the data, so
    // optional columns should follow from the row number where they can.
    std::mt19937 m_random;
    std::vector<std::string> m_nomi, m_cognomi;
    std::vector<schema::ComuneRow> m_comuni;
    // The statement most recently prepared, shared by the steps that insert or update row by row.
    std::unique_ptr<db::Statement> m_st;
    // Keys in the order of insertion; several steps rely on position i being the i-th row made.
    std::vector<long> m_companies, m_suppliers, m_articles, m_towns, m_banks, m_vehicles;
    std::map<long, std::vector<long>> m_causals, m_refuelCausals; // by company
    std::map<long, std::vector<long>> m_warehouses, m_warehouseCausals, m_invoiceCausals; // by company
};

} // namespace

// Article 41 gives 800004100001. The remainder keeps the prefix at seven digits, from 8000000 to
// 9999999, so codes are unique for the first 2000000 articles and repeat after that.
std::string ArticleBarCode(int i)
{
    // A prefix (CodNat and CodIndicod) of its own, and CodArt 00001.
    char code[32];
    std::snprintf(code, sizeof code, "%07d%05d", 8000000 + i % 2000000, 1);
    return code;
}

// Article 41 with variant 2 gives 800004190002. The last part keeps its five digits for j up to
// 9999.
std::string VariantBarCode(int i, int j)
{
    // The article's prefix; a CodArt from 90000 up, which no article's own code has.
    char code[32];
    std::snprintf(code, sizeof code, "%07d%05d", 8000000 + i % 2000000, 90000 + j);
    return code;
}

// Returns true only after the commit. A database that already has tables is used as it is, and the
// new rows are added to what it holds.
bool GenerateShared(db::CSession& session, const std::filesystem::path& dataDir, const SharedOptions& options,
                    std::string& error)
{
    std::vector<db::SchemaTable> tables;
    session.GetTables(tables);
    // The tables are created before the transaction begins, so a later rollback is not what
    // removes them.
    if (tables.empty() && FAILED(shschema::CreateSharedTables(session))) {
        error = "cannot create the shared tables";
        return false;
    }
    try {
        // Lives inside the try block, so its statement is released before the rollback below.
        Generator generator(session, dataDir, options);
        if (generator.Run(error))
            return true;
    } catch (const std::exception& e) {
        error = e.what(); // a reference file could not be read
    }
    // Reached after a failed step and after an exception, including one thrown before the
    // transaction began. Its result is ignored, so the first error remains the one reported.
    session.GetConnection()->Rollback();
    return false;
}

} // namespace benchgen
