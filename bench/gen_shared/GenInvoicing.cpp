/*
 * Adds to an existing shared database the master data and delivery notes that one customer's
 * deferred invoice needs. The generator runs its steps in a fixed order inside one transaction,
 * and each step stores the keys of its new rows in the caller's InvoicingKeys, where later steps
 * read them as foreign keys. Single rows go through one prepared statement that the steps share;
 * notes, note rows and stock rows go through bulk inserts. The first step that fails ends the
 * chain, and GenerateInvoicing rolls everything back.
 */
#include "GenInvoicing.h"

#include "BulkInsert.h"
#include "GenSteps.h"

#include <algorithm>
#include <memory>
#include <random>

namespace benchgen {

namespace {

// The kinds of the chart's accounts: a register kind in the high word (1 customers, 3 VAT).
constexpr long kCustomersKind = (1L << 16) | 1;
constexpr long kVatRegisterKind = (3L << 16) | 2;
// The high word is zero: revenues belong to no register.
constexpr long kRevenuesKind = 3;

// Serves for one run: the key lists are appended to and the random sequence moves on, so a second
// Run on the same object would not repeat the first.
class InvoicingGenerator {
public:
    InvoicingGenerator(db::CSession& session, const InvoicingOptions& options, InvoicingKeys& keys)
        : m_conn(*session.GetConnection()), m_options(options), m_keys(keys), m_random(options.seed)
    {
    }

    bool Run(std::string& error)
    {
        // The order matters: Customer needs the account, payment terms and VAT code, Causals the
        // accounts, and Notes the causal, warehouse, VAT code and articles. The && chain stops at
        // the first failure and leaves its message in error.
        return Step(m_conn.BeginTransaction(db::Isolation::Default), "begin", error) && Existing(error) &&
               Company(error) && Accounts(error) && Terms(error) && Customer(error) && Warehouse(error) &&
               Causals(error) && Notes(error) && Stock(error) && Step(m_conn.Commit(), "commit", error);
    }

private:
    // Replaces the statement held in m_st, so a step must finish reading its rows before it
    // prepares the next one. The SQL text doubles as the error message.
    bool Prepare(const char* sql, std::string& error) { return Step(m_conn.Prepare(sql, m_st), sql, error); }
    bool Run(const char* what, std::string& error) { return Step(m_st->Execute(), what, error); }
    // The first column of every row of a statement bound to the company.
    bool Ids(const char* sql, std::vector<long>& ids, std::string& error)
    {
        if (!Prepare(sql, error))
            return false;
        m_st->BindInt(1, m_keys.company);
        if (!Run(sql, error))
            return false;
        while (m_st->MoveNext() == S_OK)
            ids.push_back(static_cast<long>(m_st->GetInt(0)));
        return true;
    }

    // The company, its first customer and the articles the rows take.
    bool Existing(std::string& error)
    {
        // Whichever of the three calls fails, the message becomes "no company".
        if (!Prepare("SELECT MIN(IDDitta) FROM Ditte", error) || !Run("company", error) || m_st->MoveNext() != S_OK) {
            error = "no company";
            return false;
        }
        m_keys.company = static_cast<long>(m_st->GetInt(0));
        std::vector<long> customers;
        if (!Ids("SELECT IDCliente FROM Clienti WHERE IDDitta = ? ORDER BY IDCliente", customers, error) ||
            !Ids("SELECT IDArticolo FROM Articoli WHERE IDDitta = ? ORDER BY IDArticolo", m_keys.articles, error))
            return false;
        // Too few articles is an error rather than a shorter list, since the repetition of
        // articles in the rows depends on the number asked for.
        if (customers.empty() || static_cast<int>(m_keys.articles.size()) < m_options.articles) {
            error = "the company has no customer or too few articles";
            return false;
        }
        m_keys.customer = customers.front();
        // Keeps the lowest keys, as the query orders them; Notes and Stock then work on this same
        // list.
        m_keys.articles.resize(static_cast<std::size_t>(m_options.articles));
        return true;
    }

    // Monday to Friday, Easter Monday and New Year's Day off, and work starting at 08:30.
    bool Company(std::string& error)
    {
        // One byte per day of a leap year, index 0 being 1 January.
        std::vector<unsigned char> holidays(366, 0);
        holidays[0] = 1;
        if (!Prepare("UPDATE Ditte SET GiorniLav = ?, FixDays = ?, OraInizioLavoro = ? WHERE IDDitta = ?", error))
            return false;
        // 30 December 1899 is day zero of an OLE date, so the value carries only the time of day:
        // 08:30 is 510 minutes of 1440, about 0.354.
        DBTIMESTAMP start{};
        start.year = 1899;
        start.month = 12;
        start.day = 30;
        start.hour = 8;
        start.minute = 30;
        m_st->BindText(1, "11111000");
        m_st->BindBytes(2, holidays.data(), holidays.size());
        m_st->BindDate(3, start);
        m_st->BindInt(4, m_keys.company);
        return Run("working days", error);
    }

    // Inserts one account and returns its key, or 0 on failure with the message in error. A master
    // of 0 puts the account at the top of the chart.
    long Account(const char* code, const char* name, long master, long kind, std::string& error)
    {
        if (!Prepare("INSERT INTO Conti (IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo) VALUES (?, ?, ?, ?, ?, 0, ?)",
                     error))
            return 0;
        m_st->BindInt(1, m_keys.company);
        m_st->BindText(2, code);
        m_st->BindText(3, name);
        m_st->BindText(4, name);
        m_st->BindInt(5, master);
        m_st->BindInt(6, kind);
        return Run("account", error) ? LastKey(m_conn, "Conti", "IDConto") : 0;
    }

    bool Accounts(std::string& error)
    {
        // Each key is stored as part of the test, so the customer's account can name the root
        // created just before it.
        return (m_keys.customerRoot = Account("10", "Crediti verso clienti", 0, kCustomersKind, error)) > 0 &&
               (m_keys.customerAccount = Account("1001", "Cliente fatture differite", m_keys.customerRoot, kCustomersKind,
                                                 error)) > 0 &&
               (m_keys.vatRegister = Account("20", "IVA sulle vendite", 0, kVatRegisterKind, error)) > 0 &&
               (m_keys.revenueAccount = Account("40", "Ricavi delle vendite", 0, kRevenuesKind, error)) > 0;
    }

    // The VAT code and the payment terms.
    bool Terms(std::string& error)
    {
        // The rate is stored as a fraction, 0.22, not as 22.
        if (!Prepare("INSERT INTO Iva (IDDitta, Codice, Descrizione, Valore) VALUES (?, '22', 'Aliquota ordinaria 22%', 0.22)",
                     error))
            return false;
        m_st->BindInt(1, m_keys.company);
        if (!Run("VAT code", error))
            return false;
        m_keys.vat = LastKey(m_conn, "Iva", "IDIva");
        if (!Prepare("INSERT INTO Pagamenti (IDDitta, Codice, Descrizione, AggScad, Rate, TipoRate, Riba) VALUES "
                     "(?, 'RB', 'Ricevuta bancaria a rate mensili', 1, ?, 1, 1)",
                     error))
            return false;
        m_st->BindInt(1, m_keys.company);
        m_st->BindInt(2, m_options.instalments);
        if (!Run("payment terms", error))
            return false;
        m_keys.payment = LastKey(m_conn, "Pagamenti", "IDPagamento");
        return true;
    }

    // Ties the existing customer to the rows made by Accounts and Terms; only this one customer is
    // changed.
    bool Customer(std::string& error)
    {
        if (!Prepare("UPDATE Clienti SET IDConto = ?, IDPagamento = ?, IDIva = ? WHERE IDCliente = ?", error))
            return false;
        m_st->BindInt(1, m_keys.customerAccount);
        m_st->BindInt(2, m_keys.payment);
        m_st->BindInt(3, m_keys.vat);
        m_st->BindInt(4, m_keys.customer);
        return Run("customer", error);
    }

    // The warehouse becomes the origin (IDDa) of the notes written later.
    bool Warehouse(std::string& error)
    {
        if (!Prepare("INSERT INTO Magazzini (IDDitta, Codice, Descrizione) VALUES (?, 'MAGV', 'Magazzino vendite')", error))
            return false;
        m_st->BindInt(1, m_keys.company);
        if (!Run("warehouse", error))
            return false;
        m_keys.warehouse = LastKey(m_conn, "Magazzini", "IDMagazzino");
        return true;
    }

    // Inserts the common part of a causal and returns its key, or 0 on failure. The caller adds
    // the row specific to its kind, in CauMag or CauFatt, under that key.
    long Causal(const char* code, const char* description, int tipo, std::string& error)
    {
        if (!Prepare("INSERT INTO Causali (IDDitta, Codice, Descrizione, Numerazione, Tipo) VALUES (?, ?, ?, 1, ?)", error))
            return 0;
        m_st->BindInt(1, m_keys.company);
        m_st->BindText(2, code);
        m_st->BindText(3, description);
        m_st->BindInt(4, tipo);
        return Run("causal", error) ? LastKey(m_conn, "Causali", "IDCausale") : 0;
    }

    // The sale (out of a warehouse to a customer, to be invoiced) and the invoice of its notes,
    // posting the revenues, then the VAT of the register and last the customer's balance.
    bool Causals(std::string& error)
    {
        if ((m_keys.noteCausal = Causal("VEN", "Vendita con D.D.T.", 0, error)) == 0 ||
            !Prepare("INSERT INTO CauMag (IDCausale, TipoDa, TipoA, Fatturare, DatiBolla) VALUES (?, 3, 0, 1, 1)", error))
            return false;
        m_st->BindInt(1, m_keys.noteCausal);
        if (!Run("sale movement", error) || (m_keys.invoiceCausal = Causal("FDD", "Fattura differita", 2, error)) == 0 ||
            !Prepare("INSERT INTO CauFatt (IDCausale, TipoFatt, CauMag, IDCauMag) VALUES (?, 0, 1, 2)", error))
            return false;
        m_st->BindInt(1, m_keys.invoiceCausal);
        if (!Run("invoice causal", error))
            return false;
        // Read before the CauConti rows go in, since all three refer to it.
        const long cauFatt = LastKey(m_conn, "CauFatt", "IDCauFatt");
        // dare is 1 for the debit side and 0 for the credit side: the customer is debited with
        // what revenues and VAT are credited.
        const struct {
            long conto;
            int dare;
        } rows[] = {{m_keys.revenueAccount, 0}, {m_keys.vatRegister, 0}, {m_keys.customerRoot, 1}};
        if (!Prepare("INSERT INTO CauConti (IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot) VALUES (?, ?, ?, 0, 0)",
                     error))
            return false;
        // The statement is prepared once and only rebound for each account, in the order the rows
        // are to be posted.
        for (const auto& row : rows) {
            m_st->BindInt(1, cauFatt);
            m_st->BindInt(2, row.conto);
            m_st->BindInt(3, row.dare);
            if (!Run("invoice causal account", error))
                return false;
        }
        return true;
    }

    // Writes all the notes first, because their rows need the notes' keys, then walks the same
    // indices again to write the rows.
    bool Notes(std::string& error)
    {
        bench::BulkInsert notes(m_conn, "Bolle", "IDDitta, IDCausale, Numero, Data, Descrizione, IDDa, IDA, Valuta", 8);
        for (int i = 0; i < m_options.notes; ++i) {
            DBTIMESTAMP day{};
            day.year = static_cast<std::int16_t>(m_options.year);
            // 28 days a month give a valid date in any month: note 0 falls on 1 January, note 27
            // on 28 January, note 28 on 1 February and note 49 on 22 February. The months last for
            // up to 336 notes.
            day.month = static_cast<std::uint16_t>(1 + i / 28);
            day.day = static_cast<std::uint16_t>(1 + i % 28);
            bench::Binder(notes.Row())
                .Int(m_keys.company)
                .Int(m_keys.noteCausal)
                .Text("V" + std::to_string(i + 1))
                .Date(day)
                .Text("Consegna " + std::to_string(i + 1))
                .Int(m_keys.warehouse)
                .Int(m_keys.customer)
                .Int(1);
            if (!notes.Next(error))
                return false;
        }
        std::int64_t first = 0;
        // With no notes there is no first key to ask for, so the query is skipped.
        if (!notes.Flush(error) || (m_options.notes > 0 && !notes.FirstKey("IDBolla", first, error)))
            return false;
        bench::BulkInsert rows(m_conn, "SottoBolle", "IDBolla, IDArticolo, Descrizione, Qt, Prezzo, IDUM, IDIva, Sconto1", 8);
        std::size_t next = 0;
        for (int i = 0; i < m_options.notes; ++i) {
            // Counts on the bulk insert having given consecutive keys in the order of the rows:
            // note i has key first + i.
            m_keys.notes.push_back(static_cast<long>(first + i));
            for (int n = 0; n < m_options.rowsPerNote; ++n) {
                // next runs on across notes: with 40 articles and 10 rows a note, the fifth note
                // starts again from the first article.
                const long article = m_keys.articles[next++ % m_keys.articles.size()];
                bench::Binder row(rows.Row());
                row.Int(first + i).Int(article).Text("Riga " + std::to_string(n + 1));
                // From 1 to 20 pieces. Quantity and price are drawn in separate statements, which
                // fixes the order of the draws and so the result for a seed.
                row.Double(static_cast<double>(m_random() % 20 + 1));
                // Currency counts ten-thousandths, so cents are multiplied by 100: prices run from
                // 1.00 to 100.99.
                row.Currency(static_cast<std::int64_t>(m_random() % 10000 + 100) * 100);
                row.Int(1).Int(m_keys.vat);
                // Rows 1, 5, 9 and so on carry a 5 % discount; the others have NULL, not zero.
                if (n % 4 == 0)
                    row.Double(0.05);
                else
                    row.Null();
                if (!rows.Next(error))
                    return false;
            }
        }
        return rows.Flush(error);
    }

    // The articles' summary rows, as the stock refresh rewrites them.
    bool Stock(std::string& error)
    {
        bench::BulkInsert stock(m_conn, "Giacenze", "IDArticolo, IDDitta, Codice, Descrizione", 4);
        for (long article : m_keys.articles) {
            bench::Binder(stock.Row()).Int(article).Int(m_keys.company).Text("A" + std::to_string(article)).Text("Articolo");
            if (!stock.Next(error))
                return false;
        }
        return stock.Flush(error);
    }

    // The connection, options and keys are borrowed and must outlive the generator.
    db::Connection& m_conn;
    const InvoicingOptions& m_options;
    InvoicingKeys& m_keys;
    // The standard fixes this engine's sequence; taking remainders instead of a library
    // distribution keeps the figures equal across standard libraries.
    std::mt19937 m_random;
    std::unique_ptr<db::Statement> m_st;
};

} // namespace

bool GenerateInvoicing(db::CSession& session, const InvoicingOptions& options, InvoicingKeys& keys, std::string& error)
{
    // Clears keys from an earlier call, since the generator appends to the lists of notes and
    // articles.
    keys = InvoicingKeys{};
    InvoicingGenerator generator(session, options, keys);
    if (generator.Run(error))
        return true;
    // After a failure keys may still hold the numbers of rows that the rollback removes, so they
    // count only when the result is true.
    session.GetConnection()->Rollback();
    return false;
}

} // namespace benchgen
