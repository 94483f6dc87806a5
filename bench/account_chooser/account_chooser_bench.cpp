// The VAT codes' two account choosers (the position, accounts of the VAT register, and the whole
// chart) filled from a generated chart of about 2,000 accounts on four levels, against one
// recursive query per chooser returning the same entries (key, depth, text and the nature that
// gives a parent its image) in the same order, run with the sqlite3 API on the file and libpq on
// the server, interleaved. Target: the chooser within 2 times the recursive queries (the ratio
// counter), on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "db/Utf8.h"
#include "tables/AccountChooser.h"

#include "ChartBenchDb.h"
#include "Interleave.h"
#include "RawPgStatements.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr LONG kDitta = 1;

struct Database : bench::ChartDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    // The recursive queries walk down by parent and look up each account's first child: the
    // index they need.
    return bench::FillChartDb(d, connection, pg, kDitta, {10, 4, 7, 6},
                              {L"CREATE INDEX Conti_Bench_IDMastro ON Conti (IDMastro)"});
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "account_chooser", Fill);
}

// The recursive query of a chooser: the register's accounts whose parent is not one of them as
// roots, each with its sub-accounts of the register; or the whole chart from the top.
std::wstring RecursiveSql(db::Engine engine, bool position)
{
    const std::wstring pad = engine == db::Engine::PostgreSQL ? L"right('0000000000' || CAST(%s AS text), 10)"
                                                              : L"substr('0000000000' || %s, -10)";
    auto padded = [&](const wchar_t* column) {
        std::wstring text = pad;
        text.replace(text.find(L"%s"), 2, column);
        return text;
    };
    const std::wstring roots =
        position ? L"Tipo / 65536 = 3 AND NOT EXISTS (SELECT 1 FROM Conti p WHERE p.IDConto = Conti.IDMastro "
                   L"AND p.Type = 0 AND p.Tipo / 65536 = 3)"
                 : L"IDMastro = 0";
    return L"WITH RECURSIVE tree (IDConto, Codice, Nome, Depth, Path) AS ("
           L"SELECT IDConto, Codice, Nome, 0, " + padded(L"IDConto") +
           L" FROM Conti WHERE IDDitta = ? AND Type = 0 AND Tipo IS NOT NULL AND " + roots +
           L" UNION ALL SELECT c.IDConto, c.Codice, c.Nome, t.Depth + 1, t.Path || " + padded(L"c.IDConto") +
           L" FROM Conti c INNER JOIN tree t ON c.IDMastro = t.IDConto WHERE c.Type = 0 AND c.Tipo IS NOT NULL" +
           (position ? L" AND c.Tipo / 65536 = 3" : L"") +
           L") SELECT IDConto, Codice, Nome, Depth, (SELECT k.Tipo FROM Conti k WHERE k.IDMastro = tree.IDConto AND "
           L"k.Type = 0 ORDER BY k.IDConto LIMIT 1) FROM tree ORDER BY Path";
}

// A recursive query's rows as the chooser's entries: key and depth, the text as the chooser
// writes it, the image of the first child's nature.
AccountEntry Entry(std::int64_t id, const char* codice, const char* nome, std::int64_t depth, bool hasNature,
                   std::int64_t nature)
{
    AccountEntry e;
    e.id = static_cast<long>(id);
    e.text = wxString::FromUTF8(codice) + " " + wxString::FromUTF8(nome);
    e.indent = static_cast<int>(depth);
    e.image = hasNature ? static_cast<int>(nature & 0xFFFF) : -1;
    return e;
}

void StartEntries(std::vector<AccountEntry>& entries)
{
    entries.clear();
    entries.push_back({0, L"<Nessuno>", AI_NONE, 0});
}

// The entries of the recursive query through the sqlite3 API.
bool ReadRecursive(sqlite3* db, bool position, std::vector<AccountEntry>& entries)
{
    StartEntries(entries);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, db::ToUtf8(RecursiveSql(db::Engine::SQLite, position)).c_str(), -1, &st, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, kDitta);
    const auto text = [&](int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? reinterpret_cast<const char*>(t) : "";
    };
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        entries.push_back(Entry(sqlite3_column_int64(st, 0), text(1), text(2), sqlite3_column_int64(st, 3),
                                sqlite3_column_type(st, 4) != SQLITE_NULL, sqlite3_column_int64(st, 4)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The entries of the recursive query through libpq.
bool ReadRecursive(bench::PgStatements& pg, bool position, std::vector<AccountEntry>& entries)
{
    StartEntries(entries);
    const bench::PgRows r = pg.Run(db::ToUtf8(RecursiveSql(db::Engine::PostgreSQL, position)), {bench::PgInt(kDitta)});
    if (!r.Ok())
        return false;
    for (int i = 0; i < r.Rows(); ++i)
        entries.push_back(Entry(r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3), !r.IsNull(i, 4), r.Int(i, 4)));
    return true;
}

bool Same(const std::vector<AccountEntry>& chooser, const std::vector<AccountEntry>& recursive)
{
    if (chooser.size() != recursive.size())
        return false;
    for (std::size_t i = 0; i < chooser.size(); ++i)
        if (chooser[i].id != recursive[i].id || chooser[i].indent != recursive[i].indent ||
            chooser[i].text != recursive[i].text)
            return false;
    return true;
}

// Both choosers filled against both recursive queries, interleaved.
template <class Raw>
void RunPair(benchmark::State& state, Database& d, Raw& raw, bench::Clock clock)
{
    std::vector<AccountEntry> position, accounts, rawPosition, rawAccounts;
    bool ok = true;
    const auto program = [&] {
        ok = ReadAccountEntries(d.session, kDitta, AccountChooserForm::VatPosition(), position) &&
             ReadAccountEntries(d.session, kDitta, AccountChooserForm::VatAccounts(), accounts) && ok;
        return position.size() + accounts.size();
    };
    const auto baseline = [&] {
        ok = ReadRecursive(raw, true, rawPosition) && ReadRecursive(raw, false, rawAccounts) && ok;
        return rawPosition.size() + rawAccounts.size();
    };
    bench::Interleave(state, clock, program, baseline);
    if (!ok)
        state.SkipWithError("a chooser or a recursive query failed");
    else if (!Same(position, rawPosition) || !Same(accounts, rawAccounts))
        state.SkipWithError("the recursive queries give other entries");
    state.counters["entries"] = static_cast<double>(position.size() + accounts.size());
}

// Argument 0: SQLite (the sqlite3 API on the file, CPU time); 1: PostgreSQL (libpq, elapsed time).
void BM_AccountChooser(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    if (state.range(0) == 0) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(d->path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        RunPair(state, *d, db, bench::Clock::Cpu);
        sqlite3_close(db);
        return;
    }
    const bench::RawPg pg;
    if (!pg.Ok()) {
        state.SkipWithError("no PostgreSQL connection for the baseline");
        return;
    }
    bench::PgStatements statements(pg);
    RunPair(state, *d, statements, bench::Clock::Wall);
    if (!statements.Failure().empty())
        state.SkipWithError(("baseline: " + statements.Failure()).c_str());
}

BENCHMARK(BM_AccountChooser)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
