// Filling the chart-of-accounts view (every account of the tree, with its complete code and
// its texts) over a generated chart of about 6,000 accounts on four levels, against the view's
// own work done by hand: the company's accounts in one statement, each parent's together by
// code, straight on the engine (sqlite3 on the file, libpq on PostgreSQL, the MariaDB client on
// MariaDB), put depth first under their parents in memory with their complete codes and texts,
// interleaved; the database holds the schema's indexes only. Target: the view within 2 times
// the baseline (the ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG and
// BRIVOLTA_BENCH_MARIADB naming empty databases, on the servers. Needs a display (Xvfb will
// do): the view makes its images.
#include "accounting/ContiView.h"
#include "db/Saturate.h"
#include "utl/Format.h"
#include "win/currency.h"

#include "BenchGui.h"
#include "ChartBenchDb.h"
#include "Interleave.h"
#include "RawDb.h"
#include "RawPgStatements.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr LONG kDitta = 1;
const std::vector<int> kFanOut{10, 8, 8, 8};

struct Database : bench::ChartDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    return bench::FillChartDb(d, connection, pg, kDitta, kFanOut);
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "accounts_tree", Fill);
}

// One shown account: its key and the six texts of its row.
struct Row {
    long id = 0;
    std::array<wxString, 6> texts;
};

wxString Amount(std::int64_t tenThousandths)
{
    return FormatCurrency(COleCurrency::FromScaled(tenThousandths), wxString());
}

wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// The company's accounts in one statement, each parent's together in the order of their codes,
// through the schema's own index of the company, as the view reads them.
constexpr const char* kChartSql = "SELECT IDConto, IDMastro, Nome, Codice, Descrizione, Dare, Avere, Saldo FROM Conti "
                                  "WHERE IDDitta = ? AND Type = 0 ORDER BY IDMastro, Codice";

// An account as read: its parent, its texts and amounts.
struct Read {
    long id = 0, parent = 0;
    std::string name, code, description;
    std::array<std::int64_t, 3> amounts{};
};

// The accounts under `parent` depth first, each with its complete code (its parent's, a dot,
// its own), into `rows`.
void Place(const std::vector<Read>& read, const std::unordered_map<long, std::vector<size_t>>& children, long parent,
           const wxString& parentCode, std::vector<Row>& rows)
{
    const auto it = children.find(parent);
    if (it == children.end())
        return;
    for (const size_t i : it->second) {
        const Read& a = read[i];
        Row row;
        row.id = a.id;
        const wxString code = parentCode.empty() ? Text(a.code.c_str()) : parentCode + "." + Text(a.code.c_str());
        row.texts = {Text(a.name.c_str()), code, Text(a.description.c_str()), Amount(a.amounts[0]),
                     Amount(a.amounts[1]), Amount(a.amounts[2])};
        rows.push_back(std::move(row));
        Place(read, children, a.id, code, rows);
    }
}

// The statement straight on the engine, then the tree put together in memory.
bool ReadChart(bench::RawDb& raw, bench::RawDb::Statement& chart, std::vector<Row>& rows)
{
    std::vector<Read> read;
    const bool server = raw.OnServer();
    raw.Run(chart, {bench::RawInt(kDitta)}, [&](const bench::RawRow& r) {
        Read a;
        a.id = static_cast<long>(r.Int(0));
        a.parent = static_cast<long>(r.Int(1));
        a.name = r.Text(2);
        a.code = r.Text(3);
        a.description = r.Text(4);
        for (int column = 5; column <= 7; ++column)
            a.amounts[static_cast<size_t>(column - 5)] =
                r.IsNull(column) ? 0
                : server         ? bench::PgTenThousandths(r.Text(column))
                                 : db::CurrencyFromUnits(r.Double(column));
        read.push_back(std::move(a));
    });
    std::unordered_map<long, std::vector<size_t>> children;
    for (size_t i = 0; i < read.size(); ++i)
        children[read[i].parent].push_back(i);
    rows.clear();
    rows.reserve(read.size());
    Place(read, children, 0, wxString(), rows);
    return raw.Failure().empty();
}

// The view's accounts depth first, as shown when every item is expanded.
void Walk(const std::vector<std::unique_ptr<CContiView::Item>>& items, std::vector<Row>& rows)
{
    for (const auto& item : items) {
        if (item->GetData() == 0)
            continue; // the placeholder under the header
        Row row;
        row.id = item->GetData();
        for (int column = 0; column < 6; ++column)
            row.texts[static_cast<size_t>(column)] = item->GetText(column);
        rows.push_back(std::move(row));
        Walk(item->GetChildren(), rows);
    }
}

bool Same(const std::vector<Row>& view, const std::vector<Row>& recursive)
{
    if (view.size() != recursive.size())
        return false;
    for (std::size_t i = 0; i < view.size(); ++i)
        if (view[i].id != recursive[i].id || view[i].texts != recursive[i].texts)
            return false;
    return true;
}

std::unique_ptr<CContiView> MakeView(Database& d)
{
    auto view = std::make_unique<CContiView>();
    view->m_nMode = 1;
    view->m_session = &d.session;
    view->m_lIDDitta = kDitta;
    view->OnInitialUpdate();
    return view;
}

// The view's fill against the statement and the tree made of it, interleaved.
void RunPair(benchmark::State& state, Database& d)
{
    const auto raw = bench::RawDb::For(state.range(0), d.path, d.session);
    if (!raw->Ok()) {
        state.SkipWithError("no connection for the baseline");
        return;
    }
    bench::RawDb::Statement chart = raw->Prepare(kChartSql);
    std::unique_ptr<CContiView> view = MakeView(d);
    std::vector<Row> check;
    bool ok = true;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { view->OnUpdateAllData(); },
        [&] {
            ok = ReadChart(*raw, chart, check) && ok;
            return check.size();
        });
    std::vector<Row> shown;
    Walk(view->GetTree().GetRoots(), shown);
    if (!ok)
        state.SkipWithError(("baseline: " + raw->Failure()).c_str());
    else if (!Same(shown, check) || static_cast<int>(shown.size()) != benchgen::ChartSize(kFanOut))
        state.SkipWithError("the baseline gives other accounts");
    state.counters["accounts"] = static_cast<double>(shown.size());
}

// Argument 0: SQLite (the sqlite3 API on the file, CPU time); 1: PostgreSQL (libpq), 2: MariaDB
// (its client library), elapsed time.
void BM_ContiViewFill(benchmark::State& state)
{
    if (!bench::StartGui()) {
        state.SkipWithError("no display");
        return;
    }
    Database* d = ForEngine(state);
    if (!d)
        return;
    RunPair(state, *d);
}

BENCHMARK(BM_ContiViewFill)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
