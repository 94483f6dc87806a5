// The VAT codes' two account choosers (the position, accounts of the VAT register, and the whole
// chart) filled from a generated chart of about 2,000 accounts on four levels, against the same
// work written by hand: the chooser's own statement (the company's accounts in key order) run
// straight on the engine (sqlite3 on the file, libpq on the server), and the tree built from its
// rows with the chooser's rules (depth first, sub-accounts in key order, the register's accounts
// whose parent is not one of them at the top, a parent's image from its first sub-account's
// nature), the repetitions interleaved. Target: the chooser within 2 times the hand-written side
// (the ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on
// PostgreSQL.
#include "tables/AccountChooser.h"

#include "ChartBenchDb.h"
#include "EnginePair.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr LONG kDitta = 1;

struct Database : bench::ChartDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    return bench::FillChartDb(d, connection, pg, kDitta, {10, 4, 7, 6});
}

// The chooser's statement.
const wchar_t kAccounts[] =
    L"SELECT IDConto, IDMastro, Tipo, Codice, Nome FROM Conti WHERE IDDitta = ? AND Type = 0 ORDER BY IDConto";

// One row of the statement.
struct Account {
    long id = 0, parent = 0;
    bool hasTipo = false, hasCodice = false, hasNome = false;
    long tipo = 0;
    wxString codice, nome;
};

// The chart as the statement gives it, with each account's sub-accounts (their places in key
// order) and the accounts without a parent.
struct Chart {
    std::vector<Account> accounts;
    std::unordered_map<long, std::vector<int>> children;

    void Read(bench::RawDb& raw, bench::RawDb::Statement& st)
    {
        accounts.clear();
        children.clear();
        raw.Run(st, {bench::RawInt(kDitta)}, [&](const bench::RawRow& q) {
            Account a;
            a.id = q.IsNull(0) ? 0 : static_cast<long>(q.Int(0));
            a.parent = q.IsNull(1) ? 0 : static_cast<long>(q.Int(1));
            a.hasTipo = !q.IsNull(2);
            a.tipo = a.hasTipo ? static_cast<long>(q.Int(2)) : 0;
            a.hasCodice = !q.IsNull(3);
            a.codice = wxString::FromUTF8(q.Text(3));
            a.hasNome = !q.IsNull(4);
            a.nome = wxString::FromUTF8(q.Text(4));
            children[a.parent].push_back(static_cast<int>(accounts.size()));
            accounts.push_back(std::move(a));
        });
    }
};

int ParentImage(long tipo)
{
    const long nature = tipo & 0xFFFF;
    return nature == 1 || nature == 3 ? AI_PARENT_13 : nature == 2 || nature == 4 ? AI_PARENT_24 : AI_PARENT;
}

// The entries of a strict form (the VAT codes' choosers) built from the chart.
class Tree {
public:
    Tree(const Chart& chart, const AccountChooserForm& form, std::vector<AccountEntry>& entries)
        : m_chart(chart), m_form(form), m_entries(entries), m_placed(chart.accounts.size(), false)
    {
        m_entries.clear();
        m_entries.push_back({0, L"<Nessuno>", AI_NONE, 0});
        if (form.associa >= 0) {
            for (int i = 0; i < static_cast<int>(chart.accounts.size()); ++i)
                Place(i, 0);
        } else if (const auto top = chart.children.find(0); top != chart.children.end()) {
            for (const int i : top->second)
                Place(i, 0);
        }
    }

private:
    void Place(int i, int depth)
    {
        const Account& a = m_chart.accounts[static_cast<std::size_t>(i)];
        if (!a.hasTipo || m_placed[static_cast<std::size_t>(i)] ||
            (m_form.associa >= 0 && (a.tipo >> 16) != m_form.associa))
            return;
        m_placed[static_cast<std::size_t>(i)] = true;
        int entry = -1;
        if (a.hasCodice) {
            entry = static_cast<int>(m_entries.size());
            m_entries.push_back({a.id, AccountEntryText(m_form, a.codice, a.hasNome ? &a.nome : nullptr),
                                 AccountLeafImage(a.tipo), depth});
        }
        const auto children = m_chart.children.find(a.id);
        if (children == m_chart.children.end())
            return;
        if (entry >= 0) {
            const Account& first = m_chart.accounts[static_cast<std::size_t>(children->second.front())];
            m_entries[static_cast<std::size_t>(entry)].image = first.hasTipo ? ParentImage(first.tipo) : AI_PARENT;
        }
        for (const int child : children->second)
            Place(child, depth + 1);
    }

    const Chart& m_chart;
    const AccountChooserForm& m_form;
    std::vector<AccountEntry>& m_entries;
    std::vector<bool> m_placed;
};

bool Same(const std::vector<AccountEntry>& chooser, const std::vector<AccountEntry>& raw)
{
    if (chooser.size() != raw.size())
        return false;
    for (std::size_t i = 0; i < chooser.size(); ++i)
        if (chooser[i].id != raw[i].id || chooser[i].indent != raw[i].indent ||
            chooser[i].text != raw[i].text || chooser[i].image != raw[i].image)
            return false;
    return true;
}

// Both choosers filled against the hand-written side, interleaved. Argument 0: SQLite (the
// sqlite3 API on the file, CPU time); 1: PostgreSQL (libpq, elapsed time); 2: MariaDB (its client
// library, elapsed time).
void BM_AccountChooser(benchmark::State& state)
{
    auto [d, raw] = bench::OpenWithBaseline<Database>(state, "account_chooser", Fill);
    if (!raw)
        return;
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(kAccounts));
    std::vector<AccountEntry> position, accounts, rawPosition, rawAccounts;
    Chart chart;
    bool ok = true;
    const auto program = [&] {
        ok = ReadAccountEntries(d->session, kDitta, AccountChooserForm::VatPosition(), position) &&
             ReadAccountEntries(d->session, kDitta, AccountChooserForm::VatAccounts(), accounts) && ok;
        return position.size() + accounts.size();
    };
    // Each chooser reads the chart on its own, as the program's two do.
    const auto baseline = [&] {
        chart.Read(*raw, st);
        Tree(chart, AccountChooserForm::VatPosition(), rawPosition);
        chart.Read(*raw, st);
        Tree(chart, AccountChooserForm::VatAccounts(), rawAccounts);
        return rawPosition.size() + rawAccounts.size();
    };
    if (!bench::InterleaveOn(state, *raw, program, baseline))
        return;
    if (!ok)
        state.SkipWithError("a chooser failed");
    else if (!Same(position, rawPosition) || !Same(accounts, rawAccounts))
        state.SkipWithError("the hand-written side gives other entries");
    state.counters["entries"] = static_cast<double>(position.size() + accounts.size());
}

BENCHMARK(BM_AccountChooser)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
