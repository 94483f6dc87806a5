// The VAT codes' two account choosers (the position, accounts of the VAT register, and the whole
// chart) filled from a generated chart of about 2,000 accounts on four levels, against one
// recursive query per chooser returning the same entries (key, depth, text and the nature that
// gives a parent its image) in the same order. Target: the chooser within 2 times the recursive
// queries, on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "framework/BoundQuery.h"
#include "tables/AccountChooser.h"

#include "ChartBenchDb.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr LONG kDitta = 1;

using Database = bench::ChartDb;

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    return bench::FillChartDb(d, connection, pg, kDitta, {10, 4, 7, 6});
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "account_chooser", Fill);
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

// The entries of the recursive query: key and depth, the text as the chooser writes it.
bool ReadRecursive(Database& d, bool position, std::vector<AccountEntry>& entries)
{
    entries.clear();
    entries.push_back({0, L"<Nessuno>", AI_NONE, 0});
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, d.session, RecursiveSql(d.engine, position).c_str(), {kDitta}) != S_OK)
        return false;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        AccountEntry e;
        LONG number = 0;
        std::wstring codice, nome;
        query.GetValue(1, number);
        e.id = number;
        query.GetValue(2, codice);
        query.GetValue(3, nome);
        e.text = codice + L" " + nome;
        query.GetValue(4, number);
        e.indent = number;
        e.image = query.GetValue(5, number) == DBSTATUS_S_OK ? static_cast<int>(number & 0xFFFF) : -1;
        entries.push_back(e);
    }
    query.Close();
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

void BM_AccountChooser(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    std::vector<AccountEntry> position, accounts, check;
    for (auto _ : state) {
        if (!ReadAccountEntries(d->session, kDitta, AccountChooserForm::VatPosition(), position) ||
            !ReadAccountEntries(d->session, kDitta, AccountChooserForm::VatAccounts(), accounts)) {
            state.SkipWithError("chart");
            return;
        }
        benchmark::DoNotOptimize(position.data());
        benchmark::DoNotOptimize(accounts.data());
    }
    if (!ReadRecursive(*d, true, check) || !Same(position, check) || !ReadRecursive(*d, false, check) ||
        !Same(accounts, check))
        state.SkipWithError("the recursive queries give other entries");
    state.counters["entries"] = static_cast<double>(position.size() + accounts.size());
}

void BM_RecursiveQueries(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    std::vector<AccountEntry> position, accounts;
    for (auto _ : state) {
        if (!ReadRecursive(*d, true, position) || !ReadRecursive(*d, false, accounts)) {
            state.SkipWithError("recursive query");
            return;
        }
        benchmark::DoNotOptimize(position.data());
        benchmark::DoNotOptimize(accounts.data());
    }
    state.counters["entries"] = static_cast<double>(position.size() + accounts.size());
}

// Argument 0: SQLite; 1: PostgreSQL. Timed by the clock: on the server the work is not the
// program's own processor time.
BENCHMARK(BM_AccountChooser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecursiveQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
