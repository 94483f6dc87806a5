// Account statements and balances over a generated journal (bench/gen_shared: 340 accounts on
// four levels, a million entries over five years by default): the statement of one top-level
// account with its sub-accounts over one year (GetTotalConto); the opening and period amounts
// of every row of a kind-4 balance of the whole chart; the same for a cost-centre tree whose
// items take shares of the chart's accounts. Against the same sums run with the sqlite3 API on
// the file, libpq on PostgreSQL and the MariaDB client on MariaDB (one statement, the sub-trees
// added up by hand), interleaved.
// Target: within 2 times the raw figure (the ratio counter).
//
// --entries=N sets the journal's size (CI runs a small one); --entries=100000,1000000 times how
// each case grows from one size to the next instead, both sizes' turns interleaved
// (bench::InterleaveGrowth): the counters program_growth and baseline_growth. --turns=N sets the
// timed turns of each case, 3 by default. With BRIVOLTA_BENCH_PG naming an empty database, the
// cases run on PostgreSQL as well (engine 1), each size in a database of its own beside it; so
// too on MariaDB (engine 2) with BRIVOLTA_BENCH_MARIADB.
#include "EnginePair.h"
#include "EntriesMain.h"
#include "GenJournal.h"
#include "Interleave.h"
#include "RawPgStatements.h"
#include "SharedBenchDb.h"

#include "AccountTotals.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"
#include "accounting/Bilancio.h"
#include "utl/Format.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

std::vector<int> s_sizes{1000000};
int s_turns = 3;
constexpr int kFirstYear = 2020;
constexpr int kYears = 5;
constexpr int kYear = 2022; // the statement's year and the balance's period

struct Database : bench::SharedDb {
    std::string path;
    benchgen::Journal journal;
    long statementAccount = 0; // a top-level account of the generated chart
};

// Four cost centres of four items each; every item takes shares of three chart accounts of
// different levels.
bool AddCentres(Database& d)
{
    const std::string company = std::to_string(d.journal.company);
    std::vector<std::int64_t> chart;
    {
        std::unique_ptr<db::Statement> st;
        const std::string sql = "SELECT IDConto FROM Conti WHERE IDDitta = " + company + " AND Type = 0 ORDER BY IDConto";
        if (FAILED(d.session.GetConnection()->Prepare(sql.c_str(), st)) || FAILED(st->Execute()))
            return false;
        while (st->MoveNext() == S_OK)
            chart.push_back(st->GetInt(0));
    }
    if (chart.size() < 10)
        return false;
    const auto exec = [&](const std::string& sql) { return SUCCEEDED(d.session.Execute(db::FromUtf8(sql).c_str())); };
    const auto lastId = [&] { return bench::FirstInt(d.session, "SELECT MAX(IDConto) FROM Conti"); };
    std::size_t pick = 0;
    for (int c = 1; c <= 4; ++c) {
        if (!exec("INSERT INTO Conti (IDDitta, IDMastro, Type, Codice, Nome, Tipo) VALUES (" + company + ", 0, 1, '" +
                  std::to_string(c) + "', 'Centro " + std::to_string(c) + "', 0)"))
            return false;
        const std::int64_t centre = lastId();
        for (int i = 1; i <= 4; ++i) {
            if (!exec("INSERT INTO Conti (IDDitta, IDMastro, Type, Codice, Nome, Tipo) VALUES (" + company + ", " +
                      std::to_string(centre) + ", 1, '" + std::to_string(i) + "', 'Voce', 0)"))
                return false;
            const std::int64_t item = lastId();
            for (int s = 0; s < 3; ++s) {
                pick = (pick * 7 + 13) % chart.size();
                const char* share = s == 0 ? "0.5" : s == 1 ? "0.3333333333" : "1";
                if (!exec("INSERT INTO Associazioni (IDCentro, IDConto, Valore) VALUES (" + std::to_string(item) + ", " +
                          std::to_string(chart[pick]) + ", " + share + ")"))
                    return false;
            }
        }
    }
    return true;
}

bool Fill(Database& d, const std::wstring& connection, bool pg, int entries)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::JournalOptions options;
    options.entries = entries;
    options.firstYear = kFirstYear;
    options.years = kYears;
    if (!benchgen::GenerateJournal(d.session, BRIVOLTA_DATA_DIR, options, d.journal, d.error))
        return false;
    if (!AddCentres(d)) {
        d.error = "cannot add the cost centres";
        return false;
    }
    d.statementAccount = static_cast<long>(bench::FirstInt(
        d.session, ("SELECT MIN(IDConto) FROM Conti WHERE IDMastro = 0 AND Type = 0 AND Nome = 'Conto 1' AND IDDitta = " +
                    std::to_string(d.journal.company))
                       .c_str()));
    if (pg)
        bench::SettlePg(d.session);
    return true;
}

// The database of the state's engine with a journal of `entries`.
Database* ForEngine(benchmark::State& state, std::int64_t entries)
{
    return bench::SizedDbFor<Database>(state, "account_statement", static_cast<int>(entries), Fill);
}

enum Case { kStatement, kChart, kCentres, kCases };
const char* const kNames[] = {"statement", "chart", "centres"};

const COleDateTime kFrom(kYear, 1, 1, 0, 0, 0), kTo(kYear, 12, 31, 23, 59, 59);

// ---- the balance's rows: every account of the tree, checked, kind 4 -----------------------

struct Tree {
    std::unordered_map<long, std::vector<long>> children; // in the order of their codes
};

std::vector<bilancio::Node> Nodes(const Tree& tree, long parent)
{
    std::vector<bilancio::Node> out;
    const auto found = tree.children.find(parent);
    if (found == tree.children.end())
        return out;
    for (long id : found->second) {
        bilancio::Node node;
        node.id = id;
        node.text = "Conto";
        node.checked = true;
        node.children = Nodes(tree, id);
        out.push_back(std::move(node));
    }
    return out;
}

bilancio::Rows BalanceRows(Database& d, int type)
{
    Tree tree;
    std::unique_ptr<db::Statement> st;
    const std::string sql = "SELECT IDConto, IDMastro FROM Conti WHERE IDDitta = " + std::to_string(d.journal.company) +
                            " AND Type = " + std::to_string(type) + " ORDER BY IDMastro, Codice";
    if (SUCCEEDED(d.session.GetConnection()->Prepare(sql.c_str(), st)) && SUCCEEDED(st->Execute()))
        while (st->MoveNext() == S_OK)
            tree.children[static_cast<long>(st->GetInt(1))].push_back(static_cast<long>(st->GetInt(0)));
    bilancio::Rows rows;
    bilancio::CollectRows(Nodes(tree, 0), 4, [](long id) { return wxString::Format("%ld", id); }, rows);
    return rows;
}

// ---- the same sums through the sqlite3 API ----------------------------------------------------

std::int64_t RoundToCent(std::int64_t v)
{
    return RoundCurrency(COleCurrency::FromScaled(v)).m_cur.int64;
}

struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const std::string& path) { db::OpenSqliteSession(path, true, &db); }
    ~Raw() { sqlite3_close(db); }
    sqlite3_stmt* Prepare(const char* sql) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
};

const char kFromText[] = "2022-01-01 00:00:00";
const char kToText[] = "2022-12-31 23:59:59";

std::pair<std::int64_t, std::int64_t> RawStatement(const Raw& raw, long account)
{
    // The lines from the index on account and entry between the year's least and greatest
    // entry, each tested against the year's entries read once from the index on the date (the +
    // keeps those from driving the statement); a sum for each kind of line (plain or rounding,
    // credit or debit) per account, in the order the index gives them.
    sqlite3_stmt* st = raw.Prepare(
        "WITH RECURSIVE Albero(IDConto) AS (SELECT ?1 UNION SELECT Conti.IDConto FROM Conti INNER JOIN Albero "
        "ON Conti.IDMastro = Albero.IDConto), "
        "Periodo(Primo, Ultimo) AS (SELECT MIN(IDPrimaNota), MAX(IDPrimaNota) FROM PrimaNota WHERE Data BETWEEN ?2 AND ?3) "
        "SELECT SUM(CASE WHEN s.Arrotondamento = 0 AND s.DarAve = 0 THEN CAST(ROUND(s.Importo * 10000) AS INTEGER) END), "
        "SUM(CASE WHEN s.Arrotondamento = 0 AND s.DarAve <> 0 THEN CAST(ROUND(s.Importo * 10000) AS INTEGER) END), "
        "SUM(CASE WHEN s.Arrotondamento <> 0 AND s.DarAve = 0 THEN CAST(ROUND(s.Importo * 10000) AS INTEGER) END), "
        "SUM(CASE WHEN s.Arrotondamento <> 0 AND s.DarAve <> 0 THEN CAST(ROUND(s.Importo * 10000) AS INTEGER) END) "
        "FROM SottoPrimaNota s WHERE s.IDConto IN (SELECT IDConto FROM Albero) "
        "AND s.IDPrimaNota BETWEEN (SELECT Primo FROM Periodo) AND (SELECT Ultimo FROM Periodo) "
        "AND +s.IDPrimaNota IN (SELECT IDPrimaNota FROM PrimaNota WHERE Data BETWEEN ?2 AND ?3) "
        "GROUP BY s.IDConto");
    sqlite3_bind_int64(st, 1, account);
    sqlite3_bind_text(st, 2, kFromText, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, kToText, -1, SQLITE_STATIC);
    std::int64_t dare = 0, avere = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int kind = 0; kind < 4; ++kind) {
            const std::int64_t v = sqlite3_column_int64(st, kind);
            (kind % 2 ? dare : avere) += kind >= 2 ? RoundToCent(v) : v;
        }
    sqlite3_finalize(st);
    return {dare, avere};
}

// What the balance's raw figures are made from: each account's sums before and during the year,
// the chart's children and the centres' shares.
struct BalanceData {
    struct Sums {
        std::int64_t v[2][2][2] = {}; // [before][rounding][debit]
    };
    std::unordered_map<long, Sums> sums;
    std::unordered_map<long, std::vector<long>> children;
    std::unordered_map<long, std::vector<std::pair<long, float>>> shares;

    void Clear()
    {
        sums.clear();
        children.clear();
        shares.clear();
    }
};

void LoadBalance(const Raw& raw, bool centres, BalanceData& data)
{
    data.Clear();
    sqlite3_stmt* st = raw.Prepare("SELECT IDConto, IDMastro FROM Conti");
    while (sqlite3_step(st) == SQLITE_ROW)
        data.children[static_cast<long>(sqlite3_column_int64(st, 1))].push_back(static_cast<long>(sqlite3_column_int64(st, 0)));
    sqlite3_finalize(st);
    if (centres) {
        st = raw.Prepare("SELECT IDCentro, IDConto, Valore FROM Associazioni");
        while (sqlite3_step(st) == SQLITE_ROW)
            data.shares[static_cast<long>(sqlite3_column_int64(st, 0))].emplace_back(
                static_cast<long>(sqlite3_column_int64(st, 1)), static_cast<float>(sqlite3_column_double(st, 2)));
        sqlite3_finalize(st);
    }
    // Entry by entry (the date's index, then each entry's lines), one row a line added up here:
    // the engine's GROUP BY would sort every line.
    st = raw.Prepare("SELECT s.IDConto, p.Data < ?, s.Arrotondamento <> 0, s.DarAve <> 0, "
                     "CAST(ROUND(s.Importo * 10000) AS INTEGER) FROM PrimaNota p CROSS JOIN SottoPrimaNota s "
                     "ON p.IDPrimaNota = s.IDPrimaNota WHERE s.Arrotondamento IS NOT NULL AND s.DarAve IS NOT NULL "
                     "AND p.Data BETWEEN '1800-01-01 00:00:00' AND ?");
    sqlite3_bind_text(st, 1, kFromText, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, kToText, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        data.sums[static_cast<long>(sqlite3_column_int64(st, 0))]
            .v[sqlite3_column_int(st, 1)][sqlite3_column_int(st, 2)][sqlite3_column_int(st, 3)] +=
            sqlite3_column_int64(st, 4);
    sqlite3_finalize(st);
}

// Then each row's sub-tree (or centre) added up: the opening amounts of account rows, the
// year's on account rows and all time up to the end on total rows.
void ComputeBalance(const BalanceData& data, const bilancio::Rows& rows, bool centres, std::vector<std::int64_t>& out)
{
    const auto& sums = data.sums;
    const auto& children = data.children;
    const auto& shares = data.shares;
    // range: 0 before, 1 the year, 2 both.
    const auto subtree = [&](long root, int range, std::int64_t& dare, std::int64_t& avere) {
        std::unordered_set<long> seen{root};
        std::vector<long> stack{root};
        while (!stack.empty()) {
            const long id = stack.back();
            stack.pop_back();
            if (const auto s = sums.find(id); s != sums.end())
                for (int debit = 0; debit < 2; ++debit) {
                    const auto& v = s->second.v;
                    const std::int64_t plain = (range != 1 ? v[1][0][debit] : 0) + (range != 0 ? v[0][0][debit] : 0);
                    const std::int64_t round = (range != 1 ? v[1][1][debit] : 0) + (range != 0 ? v[0][1][debit] : 0);
                    (debit ? dare : avere) += plain + RoundToCent(round);
                }
            if (const auto c = children.find(id); c != children.end())
                for (long child : c->second)
                    if (seen.insert(child).second)
                        stack.push_back(child);
        }
    };
    const auto centre = [&](long root, int range, std::int64_t& dare, std::int64_t& avere) {
        std::vector<long> stack{root};
        while (!stack.empty()) {
            const long id = stack.back();
            stack.pop_back();
            if (const auto s = shares.find(id); s != shares.end())
                for (const auto& [conto, share] : s->second) {
                    std::int64_t d = 0, a = 0;
                    subtree(conto, range, d, a);
                    dare += MulCurrency(COleCurrency::FromScaled(d), share).m_cur.int64;
                    avere += MulCurrency(COleCurrency::FromScaled(a), share).m_cur.int64;
                }
            if (const auto c = children.find(id); c != children.end())
                stack.insert(stack.end(), c->second.begin(), c->second.end());
        }
    };
    out.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::int64_t figures[4] = {};
        const bool total = rows.IsTotal(i);
        const long id = rows.m_aPrintIds[i];
        const auto add = [&](int range, std::int64_t& dare, std::int64_t& avere) {
            if (centres)
                centre(id, range, dare, avere);
            else
                subtree(id, range, dare, avere);
        };
        if (!total)
            add(0, figures[0], figures[1]);
        add(total ? 2 : 1, figures[2], figures[3]);
        out.insert(out.end(), figures, figures + 4);
    }
}

// ---- the same sums through libpq ------------------------------------------------------------

// The lines of the entries of each group of a range on the server, by key: the lines whose
// entry key lies within the group's least and greatest (Periodi), less those of the keys in
// between that are not the group's (another date, no entry), each looked up by its key. The
// statement's and the balance's sums are read through it, as the program reads them.
std::string PgGroupLines(const std::vector<int>& groups, const std::string& inGroup, const std::string& lineFilter)
{
    const std::string flags = "s.Arrotondamento IS NOT NULL AND s.DarAve IS NOT NULL" + lineFilter;
    std::string sql = "SELECT s.IDConto, g.Prima, s.Arrotondamento, s.DarAve, ROUND(CAST(s.Importo AS numeric) * 10000) AS Tot "
                      "FROM Periodi g INNER JOIN SottoPrimaNota s ON s.IDPrimaNota BETWEEN g.Primo AND g.Ultimo WHERE " +
                      flags;
    for (int group : groups) {
        const std::string g = std::to_string(group);
        std::string in = inGroup;
        for (std::size_t at; (at = in.find("%G")) != std::string::npos;)
            in.replace(at, 2, g);
        sql += " UNION ALL SELECT f.IDConto, " + g + ", f.Arrotondamento, f.DarAve, -f.Tot FROM (SELECT p.IDPrimaNota AS k, "
               "LAG(p.IDPrimaNota) OVER (ORDER BY p.IDPrimaNota) AS prev, CASE WHEN " + in + " THEN 1 ELSE 0 END AS inside "
               "FROM PrimaNota p WHERE p.IDPrimaNota BETWEEN (SELECT Primo FROM Periodi WHERE Prima = " + g +
               ") AND (SELECT Ultimo FROM Periodi WHERE Prima = " + g + ")) v CROSS JOIN LATERAL (SELECT s.IDConto, "
               "s.Arrotondamento, s.DarAve, SUM(ROUND(CAST(s.Importo AS numeric) * 10000)) AS Tot FROM SottoPrimaNota s "
               "WHERE s.IDPrimaNota BETWEEN COALESCE(v.prev + 1, v.k) AND v.k - v.inside AND " + flags +
               " GROUP BY 1, 2, 3) f WHERE COALESCE(v.prev + 1, v.k) <= v.k - v.inside";
    }
    return sql;
}

// The statement's sums on the server: the same statement in the server's words (the yes/no
// tests as numbers, a sum per account and kind), prepared once.
std::pair<std::int64_t, std::int64_t> RawStatement(bench::PgStatements& pg, long account)
{
    static const std::string sql =
        "WITH RECURSIVE Albero(IDConto) AS (SELECT CAST(? AS integer) UNION SELECT Conti.IDConto FROM Conti INNER JOIN "
        "Albero ON Conti.IDMastro = Albero.IDConto), "
        "Limiti(Da, A) AS (SELECT CAST(? AS timestamp), CAST(? AS timestamp)), "
        "Periodi(Prima, Primo, Ultimo) AS (SELECT 0, MIN(p.IDPrimaNota), MAX(p.IDPrimaNota) FROM Limiti l INNER JOIN "
        "PrimaNota p ON p.Data BETWEEN l.Da AND l.A) "
        "SELECT CASE WHEN r.Arrotondamento <> 0 THEN 1 ELSE 0 END, CASE WHEN r.DarAve <> 0 THEN 1 ELSE 0 END, "
        "CAST(SUM(r.Tot) AS bigint) FROM (" +
        PgGroupLines({0}, "p.Data BETWEEN (SELECT Da FROM Limiti) AND (SELECT A FROM Limiti)",
                     " AND s.IDConto IN (SELECT IDConto FROM Albero)") +
        ") r GROUP BY r.IDConto, 1, 2";
    const bench::PgRows r = pg.Run(sql, {bench::PgInt(account), std::string(kFromText), std::string(kToText)});
    std::int64_t dare = 0, avere = 0;
    for (int i = 0; i < r.Rows(); ++i) {
        const std::int64_t v = r.Int(i, 2);
        (r.Int(i, 1) ? dare : avere) += r.Int(i, 0) ? RoundToCent(v) : v;
    }
    return {dare, avere};
}

void LoadBalance(bench::PgStatements& pg, bool centres, BalanceData& data)
{
    data.Clear();
    {
        const bench::PgRows r = pg.Run("SELECT IDConto, IDMastro FROM Conti");
        for (int i = 0; i < r.Rows(); ++i)
            data.children[static_cast<long>(r.Int(i, 1))].push_back(static_cast<long>(r.Int(i, 0)));
    }
    if (centres) {
        const bench::PgRows r = pg.Run("SELECT IDCentro, IDConto, Valore FROM Associazioni");
        for (int i = 0; i < r.Rows(); ++i)
            data.shares[static_cast<long>(r.Int(i, 0))].emplace_back(static_cast<long>(r.Int(i, 1)),
                                                                     static_cast<float>(r.Double(i, 2)));
    }
    // Every line before and during the year, by the keys of the two groups' entries.
    static const std::string sql =
        "WITH Limiti(Divisione, Da, A) AS (SELECT CAST(? AS timestamp), CAST('1800-01-01 00:00:00' AS timestamp), "
        "CAST(? AS timestamp)), "
        "Periodi(Prima, Primo, Ultimo) AS (SELECT CASE WHEN p.Data < l.Divisione THEN 1 ELSE 0 END, MIN(p.IDPrimaNota), "
        "MAX(p.IDPrimaNota) FROM Limiti l INNER JOIN PrimaNota p ON p.Data BETWEEN l.Da AND l.A GROUP BY 1) "
        "SELECT r.IDConto, r.Prima, CASE WHEN r.Arrotondamento <> 0 THEN 1 ELSE 0 END, CASE WHEN r.DarAve <> 0 THEN 1 "
        "ELSE 0 END, CAST(SUM(r.Tot) AS bigint) FROM (" +
        PgGroupLines({1, 0},
                     "p.Data BETWEEN (SELECT Da FROM Limiti) AND (SELECT A FROM Limiti) AND CASE WHEN p.Data < (SELECT "
                     "Divisione FROM Limiti) THEN 1 ELSE 0 END = %G",
                     "") +
        ") r GROUP BY 1, 2, 3, 4";
    const bench::PgRows r = pg.Run(sql, {std::string(kFromText), std::string(kToText)});
    for (int i = 0; i < r.Rows(); ++i)
        data.sums[static_cast<long>(r.Int(i, 0))].v[r.Int(i, 1)][r.Int(i, 2)][r.Int(i, 3)] += r.Int(i, 4);
}

// ---- the same sums through the MariaDB client ------------------------------------------------

// The program's connection to MariaDB (RawDb), each statement given its server form once. The
// server's join of the year's entries and their lines, grouped there by account and kind of
// line: its amounts are exact decimals, summed exactly.
struct MariaSums {
    bench::RawDb& raw;
};

constexpr char kMariaLines[] =
    "FROM PrimaNota p INNER JOIN SottoPrimaNota s ON s.IDPrimaNota = p.IDPrimaNota WHERE s.Arrotondamento IS NOT NULL "
    "AND s.DarAve IS NOT NULL AND ";

std::pair<std::int64_t, std::int64_t> RawStatement(MariaSums& m, long account)
{
    static const std::string sql =
        std::string("WITH RECURSIVE Albero(IDConto) AS (SELECT ? UNION SELECT Conti.IDConto FROM Conti INNER JOIN "
                    "Albero ON Conti.IDMastro = Albero.IDConto) SELECT CASE WHEN s.Arrotondamento <> 0 THEN 1 ELSE 0 "
                    "END, CASE WHEN s.DarAve <> 0 THEN 1 ELSE 0 END, SUM(ROUND(s.Importo * 10000)) ") +
        kMariaLines + "s.IDConto IN (SELECT IDConto FROM Albero) AND p.Data BETWEEN ? AND ? GROUP BY s.IDConto, 1, 2";
    std::int64_t dare = 0, avere = 0;
    m.raw.Run(m.raw.Kept(sql), {bench::RawInt(account), bench::RawText(kFromText), bench::RawText(kToText)},
              [&](const bench::RawRow& r) {
                  const std::int64_t v = r.Int(2);
                  (r.Int(1) ? dare : avere) += r.Int(0) ? RoundToCent(v) : v;
              });
    return {dare, avere};
}

void LoadBalance(MariaSums& m, bool centres, BalanceData& data)
{
    data.Clear();
    m.raw.Run(m.raw.Kept("SELECT IDConto, IDMastro FROM Conti"), {}, [&](const bench::RawRow& r) {
        data.children[static_cast<long>(r.Int(1))].push_back(static_cast<long>(r.Int(0)));
    });
    if (centres)
        m.raw.Run(m.raw.Kept("SELECT IDCentro, IDConto, Valore FROM Associazioni"), {}, [&](const bench::RawRow& r) {
            data.shares[static_cast<long>(r.Int(0))].emplace_back(static_cast<long>(r.Int(1)),
                                                                 static_cast<float>(r.Double(2)));
        });
    // Every line before and during the year.
    static const std::string sql =
        std::string("SELECT s.IDConto, CASE WHEN p.Data < ? THEN 1 ELSE 0 END, CASE WHEN s.Arrotondamento <> 0 THEN 1 "
                    "ELSE 0 END, CASE WHEN s.DarAve <> 0 THEN 1 ELSE 0 END, SUM(ROUND(s.Importo * 10000)) ") +
        kMariaLines + "p.Data BETWEEN '1800-01-01 00:00:00' AND ? GROUP BY 1, 2, 3, 4";
    m.raw.Run(m.raw.Kept(sql), {bench::RawText(kFromText), bench::RawText(kToText)}, [&](const bench::RawRow& r) {
        data.sums[static_cast<long>(r.Int(0))].v[r.Int(1)][r.Int(2)][r.Int(3)] += r.Int(4);
    });
}

// ---- the library against the same sums, interleaved ------------------------------------------

// A case's two sides on one database: go(program, baseline), each a callable taking nothing,
// then the check that both gave the same figures.
template <class Side, class Go>
void SidesOf(benchmark::State& state, Database& d, Side& side, Go&& go)
{
    const Case c = static_cast<Case>(state.range(1));
    if (c == kStatement) {
        COleCurrency dare, avere;
        std::pair<std::int64_t, std::int64_t> raw;
        go(
            [&] {
                // The totals are added to what the caller holds: each turn starts from zero.
                dare = avere = COleCurrency();
                GetTotalConto(d.statementAccount, &d.session, kFrom, kTo, 0, dare, avere);
                return dare;
            },
            [&] { return raw = RawStatement(side, d.statementAccount); });
        // 1 when the raw sums are the statement's.
        state.counters["same"] = CURRENCY(dare).int64 == raw.first && CURRENCY(avere).int64 == raw.second ? 1 : 0;
        return;
    }
    const int mode = c == kChart ? 1 : 2;
    const bilancio::Rows rows = BalanceRows(d, mode - 1);
    bilancio::Options options;
    options.mode = mode;
    options.saldoIniziale = true;
    options.from = kFrom;
    options.to = kTo;
    bilancio::Amounts amounts;
    BalanceData data;
    std::vector<std::int64_t> figures;
    go(
        [&] {
            amounts.clear();
            bilancio::ComputeAmounts(d.session, options, rows, amounts);
            return amounts.m_acurDare.size();
        },
        [&] {
            LoadBalance(side, c == kCentres, data);
            ComputeBalance(data, rows, c == kCentres, figures);
            return figures.size();
        });
    // The first account row against the totals functions and the raw figures.
    COleCurrency dare, avere;
    if (mode == 1)
        GetTotalConto(rows.m_aPrintIds[0], &d.session, kFrom, kTo, 0, dare, avere);
    else
        GetTotalContoEx(rows.m_aPrintIds[0], &d.session, kFrom, kTo, 0, dare, avere);
    if (rows.size() == 0 || !(dare == amounts.m_acurDare[0]) || !(avere == amounts.m_acurAvere[0]))
        state.SkipWithError("the balance and the totals functions disagree");
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["figures"] = static_cast<double>(figures.size() / 4);
}

// The case of the state on one database, against the same sums run straight on the engine (0
// SQLite, the sqlite3 API; 1 PostgreSQL, libpq; 2 MariaDB, its client): SidesOf(..., go).
template <class Go>
void WithSides(benchmark::State& state, Database& d, Go&& go)
{
    if (state.range(0) == 0) {
        Raw raw(d.path);
        SidesOf(state, d, raw, go);
        return;
    }
    if (state.range(0) == 2) {
        const auto raw = bench::OpenBaseline(state, d.path, d.session);
        if (!raw)
            return;
        MariaSums maria{*raw};
        SidesOf(state, d, maria, go);
        bench::BaselineFailed(state, *raw);
        return;
    }
    const auto pg = bench::OpenPgBaseline(state, d.session);
    if (!pg)
        return;
    bench::PgStatements statements(*pg);
    SidesOf(state, d, statements, go);
    bench::BaselineFailed(state, statements);
}

constexpr auto kSides = [](benchmark::State& state, Database& d, auto&& go) { WithSides(state, d, go); };

// A case of the library against its sums, interleaved (CPU time on the file, elapsed time on
// the server), on the journal of the state's third argument.
void BM_Case(benchmark::State& state)
{
    bench::InterleaveSides(state, ForEngine(state, state.range(2)), kSides);
}

// How a case grows from the journal of the state's third argument to that of its fourth.
void BM_Growth(benchmark::State& state)
{
    Database* small = ForEngine(state, state.range(2));
    bench::InterleaveGrowthOf(state, small, small ? ForEngine(state, state.range(3)) : nullptr, kSides);
}

// Every case at the size given, or its growth from each size given to the next.
void Register()
{
    for (int c = kStatement; c < kCases; ++c)
        for (int engine = 0; engine <= 2; ++engine) {
            if (s_sizes.size() == 1) {
                benchmark::RegisterBenchmark((std::string("Library/") + kNames[c]).c_str(), BM_Case)
                    ->Args({engine, c, s_sizes.front()})
                    ->ArgNames({"engine", "case", "entries"})
                    ->Iterations(s_turns)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
                continue;
            }
            for (std::size_t i = 1; i < s_sizes.size(); ++i)
                benchmark::RegisterBenchmark((std::string("Growth/") + kNames[c]).c_str(), BM_Growth)
                    ->Args({engine, c, s_sizes[i - 1], s_sizes[i]})
                    ->ArgNames({"engine", "case", "from", "to"})
                    ->Iterations(s_turns)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        }
}

} // namespace

int main(int argc, char** argv)
{
    // --entries=N[,M...]: the journal's sizes; --turns=N: the timed turns of each case. Both
    // are read before the benchmark library sees the arguments.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            s_sizes = bench::SizesOf(argv[i] + 10);
        else if (std::strncmp(argv[i], "--turns=", 8) == 0)
            s_turns = std::max(1, std::atoi(argv[i] + 8));
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    Register();
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
