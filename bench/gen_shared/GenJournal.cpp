/*
 * Builds a synthetic journal: a company with customers from GenerateShared, a chart of accounts,
 * and dated entries with their lines and summaries. JournalWriter looks up or creates the company
 * data, accounts and customers first, because every entry draws on them. Entries are then written
 * in chunks and each is computed twice, once for its own row and again for its lines when the keys
 * are known. This works because an entry's content depends only on its index, the options and the
 * data looked up beforehand.
 */
#include "GenJournal.h"

#include "BulkInsert.h"
#include "GenShared.h"

#include "data/SeedDitta.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace benchgen {

namespace {

// Entry i's own random numbers: a counter-based generator, so that no entry depends on the
// ones written before it.
class EntryRandom {
public:
    // The seed fills the high 32 bits and the entry index the low ones, so two entries of one seed
    // never start from the same state.
    EntryRandom(unsigned seed, int entry) : m_state((static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(entry)) {}
    std::uint64_t Next()
    {
        // This is the SplitMix64 generator: the state advances by a fixed odd constant and the
        // shifts and multiplications mix a copy of it. Unsigned arithmetic wraps, as the method
        // needs.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be positive. The slight bias of the remainder does not matter for
    // test data.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t m_state;
};

// One posting of an entry, held in memory until the entry's key is known.
struct Line {
    long conto;
    long ana; // 0: none
    std::int64_t amount; // ten-thousandths
    bool debit;
    bool rounding;
};

// Turns a day of the year counted from 0 into a date: 59 gives 29 February in 2024 and 1 March in
// 2023. The number must lie within the year, or the month would run past December.
DBTIMESTAMP Day(int year, int dayOfYear)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    DBTIMESTAMP t{};
    t.year = static_cast<std::int16_t>(year);
    int month = 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (; month < 12; ++month) {
        const int days = kDays[month] + (month == 1 && leap ? 1 : 0);
        if (dayOfYear < days)
            break;
        dayOfYear -= days;
    }
    t.month = static_cast<std::uint16_t>(month + 1);
    t.day = static_cast<std::uint16_t>(dayOfYear + 1);
    return t;
}

// Opens no transaction of its own: the caller begins one before Run and commits or rolls back
// after it.
class JournalWriter {
public:
    JournalWriter(db::CSession& session, const JournalOptions& options, Journal& journal)
        : m_session(session), m_conn(*session.GetConnection()), m_options(options), m_journal(journal)
    {
    }

    bool Run(std::string& error)
    {
        return Company(error) && Accounts(error) && Customers(error) && Entries(error);
    }

private:
    bool Fail(std::string& error, const std::string& what)
    {
        error = what;
        return false;
    }
    // Runs a query with exactly one parameter and returns its first value. Failure, no row and
    // NULL all come back as 0, which the callers treat as missing.
    std::int64_t Scalar(const std::string& sql, std::int64_t value)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(m_conn.Prepare(sql, st)) || FAILED(st->BindInt(1, value)) || FAILED(st->Execute()) ||
            st->MoveNext() != S_OK || st->IsNull(0))
            return 0;
        return st->GetInt(0);
    }

    // The company of the shared generator, seeded with its base rows.
    bool Company(std::string& error)
    {
        // The condition on IDDitta only gives Scalar the one parameter it binds.
        m_journal.company = static_cast<long>(Scalar("SELECT MIN(IDDitta) FROM Ditte WHERE IDDitta > ?", 0));
        if (m_journal.company <= 0)
            return Fail(error, "no company");
        if (FAILED(SeedDitta(m_session, m_journal.company, m_journal.company)))
            return Fail(error, "cannot seed the company");
        // Read after the seeding, so that VAT codes it adds are found. If there is none, m_vat
        // stays 0 and the VAT lines get a NULL IDAna.
        m_vat = static_cast<long>(Scalar("SELECT MIN(IDIva) FROM Iva WHERE IDDitta = ?", m_journal.company));
        return true;
    }

    // Level by level below the seeded chart; the leaves are the accounts the lines post to.
    bool Accounts(std::string& error)
    {
        std::vector<long> parents{0};
        int code = 0;
        // One bulk insert per level, flushed before the next starts, because the children need
        // their parents' keys for IDMastro.
        for (size_t level = 0; level < m_options.fanOut.size(); ++level) {
            bench::BulkInsert conti(m_conn, "Conti", "IDMastro, Tipo, Codice, Nome, Descrizione, Dare, Avere, Saldo, IDDitta, Type", 10);
            for (long parent : parents)
                for (int i = 0; i < m_options.fanOut[level]; ++i) {
                    ++code;
                    // Every seventh leaf is a VAT register (nature group 3).
                    const bool vat = level + 1 == m_options.fanOut.size() && code % 7 == 0;
                    bench::Binder(conti.Row())
                        .Int(parent)
                        .Int(vat ? (3 << 16) : code % 5)
                        .Text(std::to_string(code % 10000))
                        .Text("Conto " + std::to_string(code))
                        .Text("Conto di prova " + std::to_string(code))
                        .Currency(0)
                        .Currency(0)
                        .Currency(0)
                        .Int(m_journal.company)
                        .Int(0);
                    if (!conti.Next(error))
                        return false;
                }
            std::int64_t first = 0;
            if (!conti.Flush(error) || !conti.FirstKey("IDConto", first, error))
                return false;
            // The keys are taken as consecutive: 12 accounts with first key 101 are 101 to 112.
            const size_t n = parents.size() * static_cast<size_t>(m_options.fanOut[level]);
            parents.clear();
            for (size_t i = 0; i < n; ++i)
                parents.push_back(static_cast<long>(first + static_cast<std::int64_t>(i)));
        }
        for (size_t i = 0; i < parents.size(); ++i)
            ((i + 1) % 7 == 0 ? m_vatAccounts : m_accounts).push_back(parents[i]);
        // Make uses the accounts at 0, 1 and 3 by position and draws the revenue account from
        // index 2 on, so four is the least that works.
        if (m_accounts.size() < 4 || m_vatAccounts.empty())
            return Fail(error, "too few accounts");
        return true;
    }

    bool Customers(std::string& error)
    {
        // Make picks a customer as first key plus an offset below the count, so the company's
        // customers must have consecutive keys.
        m_firstCustomer = static_cast<long>(Scalar("SELECT MIN(IDCliente) FROM Clienti WHERE IDDitta = ?", m_journal.company));
        m_customers = static_cast<int>(Scalar("SELECT COUNT(*) FROM Clienti WHERE IDDitta = ?", m_journal.company));
        if (m_customers <= 0)
            return Fail(error, "no customers");
        return true;
    }

    // Entry i: its day, its lines, its texts.
    void Make(int i, DBTIMESTAMP& day, std::vector<Line>& lines, std::string& text, std::string& ref, short& series)
    {
        // A fresh generator for each call gives the same entry every time; Entries relies on it
        // when it calls Make again for the lines.
        EntryRandom r(m_options.seed, i);
        const int years = m_options.years > 0 ? m_options.years : 1;
        // Rounded up so that the years cover every entry: 10 entries over 3 years make 4, 4 and 2.
        const long long perYear = (static_cast<long long>(m_options.entries) + years - 1) / years;
        const int year = static_cast<int>(i / perYear);
        // Spreads the entries evenly with dates that never go back. With 4 a year, the second
        // falls on day 91, which is 2 April outside leap years. The result stays below 365.
        day = Day(m_options.firstYear + year, static_cast<int>((i % perYear) * 365 / perYear));
        lines.clear();
        ref.clear();
        const long customer = m_firstCustomer + r.Below(m_customers);
        // Whole cents held in ten-thousandths, from 10.00 to 5009.99.
        const std::int64_t net = (1000 + static_cast<std::int64_t>(r.Below(500000))) * 100; // cents
        const long bank = m_accounts[0], customers = m_accounts[1], revenue = m_accounts[2 + r.Below(static_cast<int>(m_accounts.size()) - 2)];
        switch (i % 3) {
        case 0: { // a sale: the customer owes net and VAT
            // The VAT at 22 % is cut to the whole cent: for 10.01, 100100 * 22 / 100 is 22022,
            // which becomes 22000, or 2.20.
            const std::int64_t vat = net * 22 / 100 / 100 * 100;
            // Within the sales this means every thirtieth entry. The extra cent is added to the
            // customer's debit and credited on a line of its own, so the entry still balances.
            const bool rounding = i % 10 == 0;
            const std::int64_t round = rounding ? 100 : 0; // one cent
            lines.push_back({customers, customer, net + vat + round, true, false});
            lines.push_back({revenue, 0, net, false, false});
            // The VAT line must stay third: Entries reads the register's account from made[2]. Its
            // IDAna holds the VAT code, not a customer.
            lines.push_back({m_vatAccounts[static_cast<size_t>(r.Below(static_cast<int>(m_vatAccounts.size())))], m_vat, vat, false, false});
            if (rounding)
                lines.push_back({m_accounts[3], 0, round, false, true});
            text = "Fattura di vendita n. " + std::to_string(i / 3 + 1);
            ref = "F " + std::to_string(i / 3 + 1) + "/" + std::to_string(day.year);
            series = 2;
            break;
        }
        case 1: // a collection from a customer
            lines.push_back({bank, 0, net, true, false});
            lines.push_back({customers, customer, net, false, false});
            text = "Incasso cliente " + std::to_string(customer);
            series = 1;
            break;
        default: // a transfer between two accounts
            lines.push_back({revenue, 0, net, true, false});
            lines.push_back({bank, 0, net, false, false});
            // Entries 11, 44, 77 and so on share one text, while the other transfers each have
            // their own.
            text = i % 11 == 0 ? "Giroconto dell'esercizio" : "Giroconto " + std::to_string(i);
            series = 1;
            break;
        }
    }

    // Each chunk takes two passes: the entries go in first, then their keys are worked out and the
    // lines and summaries are made to match.
    bool Entries(std::string& error)
    {
        bench::BulkInsert entries(m_conn, "PrimaNota", "IDDitta, Numero, Data, Descrizione, Numerazione, NumProt, IDRegIva", 7);
        bench::BulkInsert lines(m_conn, "SottoPrimaNota", "IDPrimaNota, IDConto, IDAna, Importo, DarAve, Arrotondamento", 6);
        bench::BulkInsert summaries(m_conn, "AppPN", "IDPN, RifFatt, Dare, Avere, Saldo", 5);
        // Numbers per year and series, protocols per year.
        int lastYear = -1, number[3] = {0, 0, 0}, protocol = 0;
        DBTIMESTAMP day{};
        std::vector<Line> made;
        std::string text, ref;
        short series = 1;
        for (int start = 0; start < m_options.entries; start += bench::BulkInsert::kRows) {
            const int end = std::min(m_options.entries, start + bench::BulkInsert::kRows);
            for (int i = start; i < end; ++i) {
                Make(i, day, made, text, ref, series);
                // The dates never go back, so a change of year is seen once and restarts both
                // series and the protocol. The initial -1 makes the first entry count as a change.
                if (day.year != lastYear) {
                    lastYear = day.year;
                    number[1] = number[2] = protocol = 0;
                }
                bench::Binder row(entries.Row());
                row.Int(m_journal.company).Text(std::to_string(++number[series])).Date(day).Text(text).Int(series);
                // Only sales are entered in a VAT register; the other entries leave protocol and
                // register NULL.
                if (series == 2)
                    row.Int(++protocol).Int(made[2].conto);
                else
                    row.Null().Null();
            }
            // The chunk has to be in the table before its last key can be asked for.
            if (!entries.Flush(error))
                return false;
            std::int64_t last = 0;
            if (!entries.LastKey("IDPrimaNota", last, error))
                return false;
            // Counts back over consecutive keys: a chunk of 500 rows ending at key 1500 starts at
            // 1001.
            const std::int64_t first = last - (end - start) + 1;
            if (start == 0)
                m_journal.firstEntry = static_cast<long>(first);
            for (int i = start; i < end; ++i) {
                // Must yield the same entry as the first pass, or the lines would belong to
                // another text, date and register.
                Make(i, day, made, text, ref, series);
                const std::int64_t id = first + (i - start);
                std::int64_t dare = 0, avere = 0;
                for (const Line& l : made) {
                    bench::Binder line(lines.Row());
                    line.Int(id).Int(l.conto);
                    if (l.ana)
                        line.Int(l.ana);
                    else
                        line.Null();
                    line.Currency(l.amount).Int(l.debit ? 1 : 0).Int(l.rounding ? 1 : 0);
                    (l.debit ? dare : avere) += l.amount;
                    if (!lines.Next(error))
                        return false;
                }
                // Debits and credits are equal in all three kinds of entry, so the balance written
                // here is 0; RifFatt is empty except for sales.
                bench::Binder(summaries.Row()).Int(id).Text(ref).Currency(dare).Currency(avere).Currency(dare - avere);
                if (!summaries.Next(error))
                    return false;
            }
        }
        m_journal.entries = m_options.entries;
        // Writes the rows still waiting in the two bulk inserts; without it the last entries would
        // lack lines or summaries.
        return lines.Flush(error) && summaries.Flush(error);
    }

    db::CSession& m_session;
    db::Connection& m_conn;
    const JournalOptions& m_options;
    Journal& m_journal;
    // Found by Company, Accounts and Customers, and only read while entries are made.
    long m_vat = 0;
    std::vector<long> m_accounts, m_vatAccounts;
    long m_firstCustomer = 0;
    int m_customers = 0;
};

} // namespace

bool GenerateJournal(db::CSession& session, const std::filesystem::path& dataDir, const JournalOptions& options,
                     Journal& journal, std::string& error)
{
    // Only the customers are wanted from the shared generator, so the other kinds of row and the
    // bulky contents are set to zero.
    SharedOptions shared;
    shared.customers = options.customers;
    shared.suppliers = 0;
    shared.articles = 0;
    shared.deliveryNotes = 0;
    shared.photoBytes = 0;
    shared.notesChars = 0;
    shared.seed = options.seed;
    if (!GenerateShared(session, dataDir, shared, error))
        return false;
    db::Connection& conn = *session.GetConnection();
    // Begun after GenerateShared has finished, so a rollback below takes back the seeding,
    // accounts and entries but not the shared data.
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        error = "begin";
        return false;
    }
    JournalWriter writer(session, options, journal);
    if (!writer.Run(error) || FAILED(conn.Commit())) {
        // A failing step leaves its own message, so an error still empty here means that the
        // commit failed.
        if (error.empty())
            error = "commit";
        conn.Rollback();
        return false;
    }
    return true;
}

} // namespace benchgen
