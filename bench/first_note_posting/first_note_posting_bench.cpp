// Saving a first-note entry and deleting it again, as the journal does both, over a generated
// journal (bench/gen_shared): in one transaction the entry numbered under its locks, three lines
// (the customer with the most lines, a VAT line, a revenue line), the summary with the entry's
// balance, the register balances of the customer and the chart's stored totals of the accounts
// touched; then in another the lines zeroed, the balances recomputed, the rows deleted and the
// chart's totals again. Against the same statements run with the sqlite3 API on the file, libpq
// on PostgreSQL and the MariaDB client on MariaDB, interleaved. Target: within 2 times the raw
// figure (the ratio counter).
//
// --entries=N sets the journal's size. With BRIVOLTA_BENCH_PG naming an empty database, the
// case runs on PostgreSQL as well (engine 1); with BRIVOLTA_BENCH_MARIADB, on MariaDB (engine 2).
#include "EnginePair.h"
#include "EntriesMain.h"
#include "GenJournal.h"
#include "Interleave.h"
#include "RawPgStatements.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "AccountTotals.h"
#include "accounting/PNLines.h"
#include "accounting/PNPosting.h"
#include "data/NextNumeroPN.h"
#include "data/PNSet.h"
#include "registers/RegisterList.h"

#include "db/Dialect.h"
#include "win/oledate.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Not const because main hands it to bench::RunWithEntries for --entries=N. Fill reads it when the
// journal is generated, so a value set after that changes nothing.
int s_entries = 200000;
constexpr int kFirstYear = 2020;
constexpr int kYears = 5;
// The last year of the generated journal: 2020 + 5 - 1 = 2024. Both sides date their entry 30 June
// of it.
constexpr int kYear = kFirstYear + kYears - 1;

// The ids stay 0 until Fill picks them. customer is an IDAna and customerAccount the IDConto its
// lines are posted to. vatAccount may equal revenueAccount when the chart has no VAT account.
struct Database : bench::SharedDb {
    std::string path;
    benchgen::Journal journal;
    LONG customerAccount = 0, customer = 0, vatAccount = 0, revenueAccount = 0;
};

// For queries that give one number. Fill takes a result of zero or less as no account found.
LONG First(db::CSession& session, const std::string& sql)
{
    return static_cast<LONG>(bench::FirstInt(session, sql.c_str()));
}

// Generates the journal, then picks the customer and the accounts that both sides post to. The
// order matters: the customer's account is chosen and changed before the revenue and VAT accounts
// are looked up, since those lookups select by Tipo and leave that account out.
bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::JournalOptions options;
    options.entries = s_entries;
    options.firstYear = kFirstYear;
    options.years = kYears;
    if (!benchgen::GenerateJournal(d.session, BRIVOLTA_DATA_DIR, options, d.journal, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    const std::string company = std::to_string(d.journal.company);
    // The customer with the most lines; its account becomes one of the customers' kind, so that
    // its balance is rewritten as a customer's.
    std::unique_ptr<db::Statement> st;
    // The lines are counted per account and customer together: a customer with 300 lines in one
    // account and 200 in another competes as 300 and loses to one with 400 in a single account.
    // Equal counts go to the lower IDAna, which keeps the choice steady between runs.
    if (FAILED(d.session.GetConnection()->Prepare(
            "SELECT IDConto, IDAna FROM SottoPrimaNota WHERE IDAna IN (SELECT IDCliente FROM Clienti) "
            "GROUP BY IDConto, IDAna ORDER BY COUNT(*) DESC, IDAna",
            st)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK) {
        d.error = "no customer line in the journal";
        return false;
    }
    d.customerAccount = static_cast<LONG>(st->GetInt(0));
    d.customer = static_cast<LONG>(st->GetInt(1));
    // One row of the result was read; the statement is released before the UPDATE below runs on
    // the same connection.
    st.reset();
    // Tipo divided by 65536 gives the account's kind, and RawUpdateAna rewrites a customer's
    // balance when that is 1. A Tipo of 5 becomes 65541, and 65541 / 65536 = 1. The condition on
    // Tipo keeps a second run from adding 65536 again.
    if (!registers::RunBound(d.session, "UPDATE Conti SET Tipo = 65536 + Tipo WHERE IDConto = ? AND Tipo < 65536",
                             {registers::IntParam(d.customerAccount)})) {
        d.error = "the customer's account cannot be written";
        return false;
    }
    // The lowest account of kind 0 (Tipo from 0 to 65535) with Type 0. The customer's account is
    // excluded by its key as well as by the Tipo it was just given.
    d.revenueAccount = First(d.session, "SELECT MIN(IDConto) FROM Conti WHERE IDDitta = " + company +
                                            " AND Type = 0 AND Tipo >= 0 AND Tipo < 65536 AND IDConto <> " + std::to_string(d.customerAccount));
    // Kind 3: 196608 is 3 * 65536 and 262144 is 4 * 65536.
    d.vatAccount = First(d.session, "SELECT MIN(IDConto) FROM Conti WHERE IDDitta = " + company +
                                        " AND Type = 0 AND Tipo >= 196608 AND Tipo < 262144");
    // Without a VAT account the VAT line goes to the revenue account. The list of accounts then
    // names that account twice, and both sides rewrite its totals twice, so the work stays equal.
    if (d.vatAccount <= 0)
        d.vatAccount = d.revenueAccount;
    return d.revenueAccount > 0;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "first_note_posting", Fill);
}

SqlParam Int(long v)
{
    return registers::IntParam(v);
}
SqlParam Amount(const COleCurrency& v)
{
    return v;
}

// Bounds wide enough to take in the whole journal (2020 to 2024), so the totals cover all its
// dates while the statements still carry their date condition.
const COleDateTime kFrom(1800, 1, 1, 0, 0, 0);
const COleDateTime kTo(9999, 12, 31, 23, 59, 59);

// ---- the library ------------------------------------------------------------------------

// The chart's stored totals of the accounts, as the chart view writes them when told.
bool ChartTotals(Database& d, const std::vector<long>& accounts)
{
    // Runs inside the caller's transaction, so the totals take in lines written but not yet
    // committed. The first failed update stops the loop and leaves the accounts already rewritten
    // for the caller to roll back.
    for (long account : accounts) {
        COleCurrency dare(0, 0), avere(0, 0);
        GetTotalConto(account, &d.session, kFrom, kTo, 0, dare, avere);
        if (!registers::RunBound(d.session, "UPDATE Conti SET Dare = ?, Avere = ?, Saldo = ? WHERE IDConto = ?",
                                 {Amount(dare), Amount(avere), Amount(dare - avere), Int(account)}))
            return false;
    }
    return true;
}

// The library's posting and deletion of one entry; false when a step failed.
bool Post(Database& d, const std::vector<long>& accounts)
{
    // ok carries the first failure through the function: each later step stands behind ok && and
    // is skipped once it is false. A successful call leaves the journal with the rows it had
    // before, so repeated runs post into a journal of the same size.
    bool ok = d.session.StartTransaction() == S_OK;
    MOVIMENTI::CPNSet record;
    // The new key is taken from record just below. When this step fails the key is not used,
    // because the later steps are skipped.
    ok = ok && pn::InsertNewEntry(d.session, d.journal.company, COleDateTime(kYear, 6, 30, 0, 0, 0), record) == S_OK;
    const LONG id = record.m_IDPrimaNota;
    // A balanced entry: 122 in debit against 22 + 100 in credit. RunPair's baseline writes the
    // same three lines; a change here must be made there too, or the ratio compares different
    // work.
    pn::Line lines[] = {{0, d.customerAccount, true, false, d.customer, COleCurrency(122, 0)},
                        {0, d.vatAccount, false, false, 1, COleCurrency(22, 0)},
                        {0, d.revenueAccount, false, false, 0, COleCurrency(100, 0)}};
    for (pn::Line& line : lines)
        ok = ok && pn::InsertLine(d.session, id, line) == S_OK;
    pn::Totals totals;
    std::vector<int> kinds;
    // The order is fixed by what each step reads: the balance needs the lines, the summary stores
    // the balance, and the customer's and chart's totals must see the new lines before the commit.
    ok = ok && pn::ComputeBalance(d.session, id, totals) && pn::InsertSummary(d.session, id, wxString(), totals) == S_OK &&
         pn::UpdateAna(d.session, d.journal.company, id, kinds) == S_OK && ChartTotals(d, accounts) &&
         d.session.Commit() == S_OK;
    // And deleted again.
    ok = ok && d.session.StartTransaction() == S_OK &&
         pn::DeleteEntry(d.session, d.journal.company, id, kinds) == S_OK && ChartTotals(d, accounts) &&
         d.session.Commit() == S_OK;
    // A failed StartTransaction leaves nothing to abort, hence the second test. After any other
    // failure the shared session must not keep a transaction open, since later runs use it again.
    if (!ok && d.session.IsTransactionActive())
        d.session.Abort();
    return ok;
}

// ---- the same statements through the sqlite3 API ------------------------------------------

struct Raw {
    // Chooses the SQL dialect for the helpers that build the exact sum and the highest whole
    // number; the rest of the SQL text is common to the three sides.
    static constexpr db::Engine kEngine = db::Engine::SQLite;
    explicit Raw(const std::string& path) : db(path) {}
    // Opened from the file's path, apart from the program's session. The two sides therefore have
    // to commit before the other one begins, or the write lock would still be held.
    bench::RawSqlite db;

    // IMMEDIATE takes SQLite's write lock at the start, so no other writer can add an entry
    // between reading the highest number and inserting the next one.
    void Begin() { Exec("BEGIN IMMEDIATE"); }
    // Runs an INSERT; the key it gave.
    long Inserted(const std::string& sql, const std::vector<SqlParam>& params)
    {
        Exec(sql, params);
        // SQLite keeps the last rowid per connection, so it is read before another INSERT can
        // replace it.
        return static_cast<long>(sqlite3_last_insert_rowid(db.db));
    }

    void Exec(const std::string& sql, const std::vector<SqlParam>& params = {})
    {
        sqlite3_stmt* st = db.Prepare(sql, params);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    // Values come back as doubles, whatever the column's type. A NULL reads as 0, which the
    // numbering relies on: MAX over no entries gives NULL, hence 0, and the first number is 1.
    std::vector<std::vector<double>> Rows(const std::string& sql, const std::vector<SqlParam>& params)
    {
        std::vector<std::vector<double>> rows;
        sqlite3_stmt* st = db.Prepare(sql, params);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<double> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row.push_back(sqlite3_column_double(st, c));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return rows;
    }
};

// The same statements through libpq, each prepared once.
struct PgRaw {
    static constexpr db::Engine kEngine = db::Engine::PostgreSQL;
    explicit PgRaw(const bench::RawPg& pg) : statements(pg) {}
    bench::PgStatements statements;

    void Begin() { Exec("BEGIN"); }
    long Inserted(const std::string& sql, const std::vector<SqlParam>& params)
    {
        // The key comes back with the insert itself, in one round trip. The added clause names
        // IDPrimaNota, so this suits inserts into a table with that column; the baseline calls it
        // for PrimaNota.
        const bench::PgRows r = statements.Run(sql + " RETURNING IDPrimaNota", params);
        return r.Rows() ? static_cast<long>(r.Int(0, 0)) : 0;
    }
    void Exec(const std::string& sql, const std::vector<SqlParam>& params = {}) { statements.Run(sql, params); }
    std::vector<std::vector<double>> Rows(const std::string& sql, const std::vector<SqlParam>& params)
    {
        const bench::PgRows r = statements.Run(sql, params);
        std::vector<std::vector<double>> rows;
        rows.reserve(static_cast<size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i) {
            std::vector<double> row;
            // NULL becomes 0, as sqlite3_column_double gives it, so the shared templates treat the
            // engines alike.
            for (int c = 0; c < r.Columns(); ++c)
                row.push_back(r.IsNull(i, c) ? 0 : r.Double(i, c));
            rows.push_back(std::move(row));
        }
        return rows;
    }
};

// The same statements through the MariaDB client on the program's connection (RawDb), each
// given its server form once; an insert's key from the server's reply to it.
struct MariaRaw {
    static constexpr db::Engine kEngine = db::Engine::MariaDB;
    explicit MariaRaw(bench::RawDb& raw) : raw(raw) {}
    // Not owned: BM_Posting keeps the connection alive for as long as this object is used.
    bench::RawDb& raw;

    void Begin() { raw.Execute("BEGIN"); }
    long Inserted(const std::string& sql, const std::vector<SqlParam>& params)
    {
        Exec(sql, params);
        // The client holds this value for the connection's latest statement, so it must be read
        // before anything else runs there.
        return static_cast<long>(mysql_insert_id(raw.Maria()->Raw()));
    }
    void Exec(const std::string& sql, const std::vector<SqlParam>& params = {})
    {
        raw.Run(raw.Kept(sql), bench::RawParams(params));
    }
    std::vector<std::vector<double>> Rows(const std::string& sql, const std::vector<SqlParam>& params)
    {
        std::vector<std::vector<double>> rows;
        // The values are copied into vectors and the result is read to its end before Rows
        // returns, so callers can loop over it and run further statements on the same connection.
        raw.Run(raw.Kept(sql), bench::RawParams(params), [&](const bench::RawRow& r) {
            std::vector<double> row;
            for (int c = 0; c < r.Columns(); ++c)
                row.push_back(r.IsNull(c) ? 0 : r.Double(c));
            rows.push_back(std::move(row));
        });
        return rows;
    }
};

// The readers take columns by position: 1 is DarAve, 2 IDAna, 3 IDConto and 6 Importo. Changing
// the order here means changing those indexes in RawUpdateAna and RunPair.
const std::string kLines = "SELECT Arrotondamento, DarAve, IDAna, IDConto, IDPrimaNota, IDSottoPrimaNota, Importo FROM "
                           "SottoPrimaNota WHERE IDPrimaNota = ? ORDER BY IDSottoPrimaNota";

// The register balances of the entry's lines, statement by statement as the library runs them.
template <class Side>
void RawUpdateAna(Side& raw, long company, long id)
{
    // Gives at most two rows, debit (1) and credit (0); the CASE folds any nonzero DarAve into 1.
    // The sum is in ten-thousandths, so 122 comes back as 1220000. Lines with Arrotondamento set
    // are left out here and read one by one below.
    const std::string plain = "SELECT CASE WHEN DarAve <> 0 THEN 1 ELSE 0 END, " +
                              db::ExactSumSql(Side::kEngine, "Importo") +
                              " FROM SottoPrimaNota WHERE IDConto = ? AND IDAna = ? AND DarAve IS NOT NULL AND "
                              "Arrotondamento = 0 GROUP BY CASE WHEN DarAve <> 0 THEN 1 ELSE 0 END";
    for (const auto& line : raw.Rows(kLines, {Int(id)})) {
        const long ana = static_cast<long>(line[2]), conto = static_cast<long>(line[3]);
        // The revenue line, with IDAna 0, stops here.
        if (ana <= 0 || conto <= 0)
            continue;
        const auto tipo = raw.Rows("SELECT Tipo FROM Conti WHERE IDConto = ?", {Int(conto)});
        // Passes accounts of kind 1. The customer's 65541 / 65536 = 1 goes on; a VAT account's
        // 196608 / 65536 = 3 and a revenue account's 0 do not. The empty test comes first because
        // tipo[0] does not exist when the account is not found.
        if (tipo.empty() || tipo[0][0] <= 0 || static_cast<long>(tipo[0][0]) / 65536 != 1)
            continue;
        double dare = 0, avere = 0;
        // A customer's balance spans all the company's accounts with exactly the same Tipo, not
        // just the account of this line.
        for (const auto& account : raw.Rows("SELECT IDConto FROM Conti WHERE IDDitta = ? AND Tipo = ? AND Type = 0",
                                            {Int(company), Int(static_cast<long>(tipo[0][0]))})) {
            // The conditional picks the variable to add to: debit sums go to dare, the others to
            // avere. Dividing by 10000 turns the scaled sum back into units.
            for (const auto& sum : raw.Rows(plain, {Int(static_cast<long>(account[0])), Int(ana)}))
                (sum[0] != 0 ? dare : avere) += sum[1] / 10000;
            // Importo is read here as stored, not through the scaled sum, so it is added without
            // dividing.
            for (const auto& r : raw.Rows("SELECT DarAve, Importo FROM SottoPrimaNota WHERE IDConto = ? AND IDAna = ? "
                                          "AND Arrotondamento <> 0",
                                          {Int(static_cast<long>(account[0])), Int(ana)}))
                (r[0] != 0 ? dare : avere) += r[1];
        }
        // FromScaled takes ten-thousandths: 122.0 is passed as 1220000. The balance is rewritten
        // whole from the lines rather than adjusted by the entry's amount.
        raw.Exec("UPDATE Clienti SET Dare = ?, Avere = ?, Saldo = ? WHERE IDCliente = ?",
                 {Amount(COleCurrency::FromScaled(static_cast<std::int64_t>(dare * 10000))),
                  Amount(COleCurrency::FromScaled(static_cast<std::int64_t>(avere * 10000))),
                  Amount(COleCurrency::FromScaled(static_cast<std::int64_t>((dare - avere) * 10000))), Int(ana)});
    }
}

// The chart's subtree sums of each account and their rewrite.
template <class Side>
void RawChartTotals(Side& raw, const std::vector<long>& accounts)
{
    // Albero starts with the account itself and adds the accounts whose IDMastro is already in it,
    // so a parent's total includes its descendants. UNION rather than UNION ALL drops repeated
    // keys, which also ends the recursion if the links form a loop. The CAST gives the recursive
    // column its type from the first row. Grouping by account means several rows can come back for
    // one side; the loop below adds them up.
    const std::string sums =
        "WITH RECURSIVE Albero(IDConto) AS (SELECT CAST(? AS INTEGER) UNION SELECT Conti.IDConto FROM Conti "
        "INNER JOIN Albero ON Conti.IDMastro = Albero.IDConto WHERE Conti.IDConto >= 1) "
        "SELECT CASE WHEN SottoPrimaNota.Arrotondamento <> 0 THEN 1 ELSE 0 END AS Arrotonda, "
        "CASE WHEN SottoPrimaNota.DarAve <> 0 THEN 1 ELSE 0 END AS Dare, " +
        db::ExactSumSql(Side::kEngine, "SottoPrimaNota.Importo") +
        " AS Tot FROM PrimaNota INNER JOIN SottoPrimaNota ON PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota "
        "WHERE SottoPrimaNota.IDConto IN (SELECT IDConto FROM Albero) AND SottoPrimaNota.Arrotondamento IS NOT NULL "
        "AND SottoPrimaNota.DarAve IS NOT NULL AND (PrimaNota.Data BETWEEN ? AND ?) AND PrimaNota.IDPrimaNota <> ? "
        "GROUP BY SottoPrimaNota.IDConto, CASE WHEN SottoPrimaNota.Arrotondamento <> 0 THEN 1 ELSE 0 END, "
        "CASE WHEN SottoPrimaNota.DarAve <> 0 THEN 1 ELSE 0 END";
    DBTIMESTAMP from{}, to{};
    kFrom.GetAsDBTIMESTAMP(from);
    kTo.GetAsDBTIMESTAMP(to);
    for (long account : accounts) {
        double dare = 0, avere = 0;
        // The parameters follow the order of the marks: account, dates, then the entry to leave
        // out, where 0 excludes nothing but a key of 0. r[1] is the debit flag and r[2] the scaled
        // sum; r[0] is not needed, because rounding and plain lines go into the same totals.
        for (const auto& r : raw.Rows(sums, {Int(account), from, to, Int(0)}))
            (r[1] != 0 ? dare : avere) += r[2] / 10000;
        raw.Exec("UPDATE Conti SET Dare = ?, Avere = ?, Saldo = ? WHERE IDConto = ?",
                 {Amount(COleCurrency::FromScaled(static_cast<std::int64_t>(dare * 10000))),
                  Amount(COleCurrency::FromScaled(static_cast<std::int64_t>(avere * 10000))),
                  Amount(COleCurrency::FromScaled(static_cast<std::int64_t>((dare - avere) * 10000))), Int(account)});
    }
}

// The posting and deletion of the same entry through the statements run straight.
template <class Side>
void RunPair(benchmark::State& state, Database& d, Side& raw, bench::Clock clock)
{
    const long company = d.journal.company;
    // One list for both sides, so they rewrite the same chart rows in the same order.
    const std::vector<long> accounts{d.customerAccount, d.vatAccount, d.revenueAccount};
    DBTIMESTAMP yearFrom{}, yearTo{}, day{};
    COleDateTime(kYear, 1, 1, 0, 0, 0).GetAsDBTIMESTAMP(yearFrom);
    // The last second of the year, so an entry dated 31 December with a time of day still falls
    // within it.
    COleDateTime(kYear, 12, 31, 23, 59, 59).GetAsDBTIMESTAMP(yearTo);
    COleDateTime(kYear, 6, 30, 0, 0, 0).GetAsDBTIMESTAMP(day);
    // Numero is written as text, and a plain MAX on text would put "9" above "10". The dialect's
    // expression compares the numbers as whole numbers.
    const std::string maxNumero = "SELECT " + db::MaxWholeNumberSql(Side::kEngine, "Numero") +
                                  " FROM PrimaNota WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND Numerazione = ? AND "
                                  "IDPrimaNota <> ?";
    // Shared with the program's lambda below: after one failed posting the later calls do nothing,
    // and the failure is reported once the runs are over.
    bool ok = true;
    const auto baseline = [&] {
        raw.Begin();
        // An aggregate without GROUP BY gives one row even over no entries, so numero[0][0] and
        // prot[0][0] can be read directly below.
        const auto numero = raw.Rows(maxNumero, {Int(company), yearFrom, yearTo, Int(0), Int(0)});
        const auto prot = raw.Rows("SELECT MAX(NumProt) FROM PrimaNota WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND "
                                   "IDRegIva = ? AND IDPrimaNota <> ?",
                                   {Int(company), yearFrom, yearTo, Int(0), Int(0)});
        // Highest plus one for both numbers: with 57 as the highest Numero the entry gets the text
        // "58". The deletion further down frees the number, so the next run takes it again.
        const long id =
            raw.Inserted("INSERT INTO PrimaNota (Data, IDDitta, Numerazione, Numero, NumProt) VALUES (?, ?, 0, ?, ?)",
                         {day, Int(company), listquery::TextParam(wxString::Format("%ld", static_cast<long>(numero[0][0]) + 1)),
                          Int(static_cast<long>(prot[0][0]) + 1)});
        // The values are dropped: the row is read back for the cost of the statement alone.
        raw.Rows("SELECT Data, Descrizione, IDDitta, IDFattura, IDPrimaNota, IDRegIva, Notes, Numerazione, Numero, "
                 "NumProt FROM PrimaNota WHERE IDPrimaNota = ?",
                 {Int(id)});
        // The same lines as in Post, with the debit flag as 1 or 0 and the amount in whole units.
        const struct {
            long conto;
            int dare;
            long ana;
            long units;
        } lines[] = {{d.customerAccount, 1, d.customer, 122}, {d.vatAccount, 0, 1, 22}, {d.revenueAccount, 0, 0, 100}};
        for (const auto& line : lines)
            raw.Exec("INSERT INTO SottoPrimaNota (Arrotondamento, DarAve, IDAna, IDConto, IDPrimaNota, Importo) VALUES "
                     "(0, ?, ?, ?, ?, ?)",
                     {Int(line.dare), Int(line.ana), Int(line.conto), Int(id), Amount(COleCurrency(line.units, 0))});
        double dare = 0, avere = 0;
        // The balance comes from the stored lines, not from the constants above: dare is 122,
        // avere is 22 + 100 = 122, so the summary's Saldo is 0.
        for (const auto& line : raw.Rows(kLines, {Int(id)}))
            (line[1] != 0 ? dare : avere) += line[6];
        raw.Exec("INSERT INTO AppPN (IDPN, RifFatt, Dare, Avere, Saldo) VALUES (?, ?, ?, ?, ?)",
                 {Int(id), listquery::TextParam(wxString()), Amount(COleCurrency::FromScaled(std::int64_t(dare * 10000))),
                  Amount(COleCurrency::FromScaled(std::int64_t(avere * 10000))),
                  Amount(COleCurrency::FromScaled(std::int64_t((dare - avere) * 10000)))});
        RawUpdateAna(raw, company, id);
        RawChartTotals(raw, accounts);
        raw.Exec("COMMIT");
        // And deleted again.
        raw.Begin();
        raw.Rows(kLines, {Int(id)});
        // The amounts are zeroed while the lines still exist, because RawUpdateAna finds the
        // customer through them. With the lines deleted first it would find none, and the
        // customer's balance would keep the entry's 122.
        raw.Exec("UPDATE SottoPrimaNota SET Importo = ? WHERE IDPrimaNota = ?", {Amount(COleCurrency(0, 0)), Int(id)});
        RawUpdateAna(raw, company, id);
        // The lines go before the entry whose key they hold, and the summary last.
        for (const char* sql : {"DELETE FROM SottoPrimaNota WHERE IDPrimaNota = ?", "DELETE FROM PrimaNota WHERE IDPrimaNota = ?",
                                "DELETE FROM AppPN WHERE IDPN = ?"})
            raw.Exec(sql, {Int(id)});
        // Comes after the deletes, so the sums no longer meet the entry's lines, and before the
        // commit, so the rows and the totals change together.
        RawChartTotals(raw, accounts);
        raw.Exec("COMMIT");
        return dare;
    };
    // Both sides work on the same database, customer and accounts. Each posts, deletes and commits
    // within one call, so neither leaves rows behind that would make the other's next call dearer.
    bench::Interleave(
        state, clock,
        [&] {
            ok = ok && Post(d, accounts);
            return ok;
        },
        baseline);
    // Marks the case as failed, so a time measured over skipped postings is not reported as a
    // result.
    if (!ok)
        state.SkipWithError("the posting failed");
}

// The library's posting against the same statements run straight on the engine (0 SQLite, the
// sqlite3 API, CPU time; 1 PostgreSQL, libpq, 2 MariaDB, its client, elapsed time), interleaved.
void BM_Posting(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    // On the file the baseline opens its own connection by path; the two servers below take theirs
    // from the helpers, which are given the program's session.
    if (state.range(0) == 0) {
        Raw raw(d->path);
        RunPair(state, *d, raw, bench::Clock::Cpu);
        return;
    }
    if (state.range(0) == 2) {
        const auto raw = bench::OpenBaseline(state, d->path, d->session);
        if (!raw)
            return;
        // Declared after the connection it refers to, so it is destroyed first.
        MariaRaw maria(*raw);
        RunPair(state, *d, maria, bench::Clock::Wall);
        bench::BaselineFailed(state, *raw);
        return;
    }
    const auto pg = bench::OpenPgBaseline(state, d->session);
    if (!pg)
        return;
    PgRaw raw(*pg);
    RunPair(state, *d, raw, bench::Clock::Wall);
    bench::BaselineFailed(state, raw.statements);
}

void Register()
{
    // All three engines are registered whatever the settings; when ForEngine gives no database,
    // BM_Posting returns without measuring. Manual time is needed because the two sides run within
    // the same loop, and the library's own timer would count them together.
    for (int engine = 0; engine <= 2; ++engine)
        benchmark::RegisterBenchmark("Posting/new_and_delete", BM_Posting)
            ->Args({engine})
            ->ArgNames({"engine"})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // Register is passed as a function, not called here, and s_entries by name so that the option
    // can change it.
    return bench::RunWithEntries(argc, argv, s_entries, Register);
}
