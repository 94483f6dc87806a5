// Filling the chart-of-accounts view (every account of the tree, with its complete code and
// its texts) over a generated chart of about 6,000 accounts on four levels, against one
// recursive statement returning the same accounts in the same order, each with its complete
// code, and the same texts made from them, run with the sqlite3 API on the file and libpq on the
// server, interleaved. Target: the view within 2 times the statement (the ratio counter), on
// SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL. Needs a display
// (Xvfb will do): the view makes its images.
#include "accounting/ContiView.h"
#include "db/Saturate.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"
#include "utl/Format.h"
#include "win/currency.h"

#include "BenchGui.h"
#include "ChartBenchDb.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawPgStatements.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr LONG kDitta = 1;
const std::vector<int> kFanOut{10, 8, 8, 8};

struct Database : bench::ChartDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    // The recursive statement's join walks down by parent: the index it needs.
    return bench::FillChartDb(d, connection, pg, kDitta, kFanOut,
                              {L"CREATE INDEX Conti_Bench_IDMastro ON Conti (IDMastro)"});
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

// The tree's accounts depth first, each parent's children ordered by code: the path of codes,
// each padded to the column's four characters, orders them as a statement per parent would.
std::wstring RecursiveSql(db::Engine engine)
{
    const bool pg = engine == db::Engine::PostgreSQL;
    // On the server the codes are case-insensitive texts: the paths are plain texts.
    const std::wstring pad = pg ? L"rpad(CAST(%s AS text), 4)" : L"substr(%s || '    ', 1, 4)";
    const std::wstring code = pg ? L"CAST(Codice AS text)" : L"Codice";
    auto padded = [&](const wchar_t* column) {
        std::wstring text = pad;
        text.replace(text.find(L"%s"), 2, column);
        return text;
    };
    return L"WITH RECURSIVE tree (IDConto, Nome, Codix, Descrizione, Dare, Avere, Saldo, Path) AS ("
           L"SELECT IDConto, Nome, " + code + L", Descrizione, Dare, Avere, Saldo, " + padded(L"Codice") +
           L" FROM Conti WHERE IDDitta = ? AND Type = 0 AND IDMastro = 0"
           L" UNION ALL SELECT c.IDConto, c.Nome, t.Codix || '.' || c.Codice, c.Descrizione, c.Dare, c.Avere, c.Saldo, "
           L"t.Path || " + padded(L"c.Codice") +
           L" FROM Conti c INNER JOIN tree t ON c.IDMastro = t.IDConto WHERE c.IDDitta = ? AND c.Type = 0"
           L") SELECT IDConto, Nome, Codix, Descrizione, Dare, Avere, Saldo FROM tree ORDER BY Path" +
           (pg ? L" COLLATE \"C\"" : L"");
}

wxString Amount(std::int64_t tenThousandths)
{
    return FormatCurrency(COleCurrency::FromScaled(tenThousandths), wxString());
}

wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// The accounts of the recursive statement through the sqlite3 API: columns 1, 2, 3 the name, the
// complete code and the description, 4, 5, 6 the amounts.
bool ReadRecursive(sqlite3* db, std::vector<Row>& rows)
{
    rows.clear();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, db::ToUtf8(RecursiveSql(db::Engine::SQLite)).c_str(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, kDitta);
    sqlite3_bind_int64(st, 2, kDitta);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row row;
        row.id = static_cast<long>(sqlite3_column_int64(st, 0));
        for (int column = 1; column <= 3; ++column) {
            const unsigned char* t = sqlite3_column_text(st, column);
            row.texts[static_cast<size_t>(column - 1)] = Text(t ? reinterpret_cast<const char*>(t) : "");
        }
        for (int column = 4; column <= 6; ++column)
            row.texts[static_cast<size_t>(column - 1)] = Amount(
                sqlite3_column_type(st, column) == SQLITE_INTEGER
                    ? db::CurrencyFromUnits(static_cast<long double>(sqlite3_column_int64(st, column)))
                    : db::CurrencyFromUnits(sqlite3_column_double(st, column)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The same through libpq.
bool ReadRecursive(bench::PgStatements& pg, std::vector<Row>& rows)
{
    rows.clear();
    const bench::PgRows r =
        pg.Run(db::ToUtf8(RecursiveSql(db::Engine::PostgreSQL)), {bench::PgInt(kDitta), bench::PgInt(kDitta)});
    if (!r.Ok())
        return false;
    rows.reserve(static_cast<size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) {
        Row row;
        row.id = static_cast<long>(r.Int(i, 0));
        for (int column = 1; column <= 3; ++column)
            row.texts[static_cast<size_t>(column - 1)] = Text(r.Text(i, column));
        for (int column = 4; column <= 6; ++column)
            row.texts[static_cast<size_t>(column - 1)] = Amount(r.IsNull(i, column) ? 0 : bench::PgTenThousandths(r.Text(i, column)));
        rows.push_back(std::move(row));
    }
    return true;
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

// The view's fill against the recursive statement, interleaved.
template <class Raw>
void RunPair(benchmark::State& state, Database& d, Raw& raw, bench::Clock clock)
{
    std::unique_ptr<CContiView> view = MakeView(d);
    std::vector<Row> check;
    bool ok = true;
    bench::Interleave(
        state, clock, [&] { view->OnUpdateAllData(); },
        [&] {
            ok = ReadRecursive(raw, check) && ok;
            return check.size();
        });
    std::vector<Row> shown;
    Walk(view->GetTree().GetRoots(), shown);
    if (!ok)
        state.SkipWithError("the recursive statement failed");
    else if (!Same(shown, check) || static_cast<int>(shown.size()) != benchgen::ChartSize(kFanOut))
        state.SkipWithError("the recursive statement gives other accounts");
    state.counters["accounts"] = static_cast<double>(shown.size());
}

// Argument 0: SQLite (the sqlite3 API on the file, CPU time); 1: PostgreSQL (libpq, elapsed time).
void BM_ContiViewFill(benchmark::State& state)
{
    if (!bench::StartGui()) {
        state.SkipWithError("no display");
        return;
    }
    Database* d = ForEngine(state);
    if (!d)
        return;
    if (state.range(0) == 0) {
        sqlite3* db = nullptr;
        db::OpenSqliteSession(d->path, true, &db);
        RunPair(state, *d, db, bench::Clock::Cpu);
        sqlite3_close(db);
        return;
    }
    const auto pg = bench::OpenPgBaseline(state, d->session);
    if (!pg)
        return;
    bench::PgStatements statements(*pg);
    RunPair(state, *d, statements, bench::Clock::Wall);
    bench::BaselineFailed(state, statements);
}

BENCHMARK(BM_ContiViewFill)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
