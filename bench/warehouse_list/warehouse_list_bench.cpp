// The spare-parts list over 100,000 articles (bench/gen_articoli), opened with LastArt near the
// end: the list's own rows as the window opens them (CArticoliList: COUNT, LastArt's row, the
// pages by their place) for the first page and a page near row 99,000, against the raw form:
// COUNT, the position of LastArt with one query, and the same pages read with LIMIT/OFFSET,
// straight through sqlite3 on the file and libpq on the server, the repetitions interleaved; on
// the server the code compared lowered once (CodeKey). Target: the list within 2 times the raw
// figure (the ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on
// PostgreSQL. The program's own database, where the articles are, is never kept on MariaDB.
#include "GenArticoli.h"
#include "framework/BoundQuery.h"
#include "plants/ColumnLayouts.h"
#include "utl/ListObject.h"
#include "warehouse/ArticoliList.h"

#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kArticles = 100000;
constexpr int kFarRow = 99000;
constexpr int kPage = warehouse::CArticoliList::kPageRows;

// The code as the order compares it, case ignored: the column on the file, the text lowered once
// on the server (a citext column lowers both sides of every comparison), as a careful client of
// the server writes it.
std::string CodeKey(std::int64_t engine)
{
    return engine == 1 ? "lower(CAST(Codice AS text))" : "Codice";
}

struct Data : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    CObArray layout;
    long nearEnd = 0;
    std::string nearEndKey; // its code as the order compares it (CodeKey)
};

bool Fill(Data& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::ArticoliOptions options;
    options.articles = kArticles;
    options.loadRows = 0;
    options.unloads = 0;
    if (!benchgen::GenerateArticoli(d.session, options, d.error) || (pg && !bench::SettlePg(d.session)))
        return false;
    layouts::FillDefaults(layouts::Magazzino, d.layout);
    layouts::Complete(layouts::Magazzino, d.layout);
    // LastArt: the article at row 99,500 of the default order.
    const std::string key = CodeKey(d.session.GetEngine() == db::Engine::PostgreSQL ? 1 : 0);
    std::unique_ptr<db::Statement> st;
    shvw::RunBound(d.session, "SELECT IDArticolo, " + key + " FROM Articoli ORDER BY " + key + " ASC, IDArticolo ASC", {}, st);
    for (int row = 0; st && st->MoveNext() == S_OK; ++row)
        if (row == 99500) {
            d.nearEnd = static_cast<long>(st->GetInt(0));
            d.nearEndKey = std::string(st->GetText(1));
        }
    return true;
}

Data* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Data>(state, "warehouse", Fill);
}

// The raw form's statements, prepared once.
struct RawForm {
    bench::RawDb::Statement count, position, page;
    RawForm(bench::RawDb& raw, std::int64_t engine)
        : count(raw.Prepare("SELECT COUNT(IDArticolo) FROM Articoli WHERE IDArticolo > ?")),
          position(raw.Prepare("SELECT COUNT(IDArticolo) FROM Articoli WHERE IDArticolo > ? AND (" + CodeKey(engine) +
                               " < ? OR (" + CodeKey(engine) + " = ? AND IDArticolo < ?))")),
          page(raw.Prepare("SELECT * FROM Articoli WHERE IDArticolo > ? ORDER BY " + CodeKey(engine) +
                           " ASC, IDArticolo ASC LIMIT ? OFFSET ?"))
    {
    }
};

long RawWork(bench::RawDb& raw, RawForm& form, const Data& d)
{
    long total = 0;
    const auto first = [&](const bench::RawRow& row) { total += static_cast<long>(row.Int(0)); };
    raw.Run(form.count, {bench::RawInt(0)}, first);
    raw.Run(form.position,
            {bench::RawInt(0), bench::RawText(d.nearEndKey), bench::RawText(d.nearEndKey), bench::RawInt(d.nearEnd)},
            first);
    for (int offset : {0, kFarRow})
        raw.Run(form.page, {bench::RawInt(0), bench::RawInt(kPage), bench::RawInt(offset)},
                [&](const bench::RawRow& row) { total += static_cast<long>(row.Length(2)); });
    return total;
}

// The list against the raw form, interleaved. Argument 0: SQLite; 1: PostgreSQL.
void BM_ListOpenAndPages(benchmark::State& state)
{
    Data* p = ForEngine(state);
    if (!p)
        return;
    Data& d = *p;
    warehouse::CArticoliList list;
    list.SetSession(d.session);
    list.LoadUnits();
    const auto program = [&] {
        const warehouse::Query q = warehouse::BuildQuery(d.layout, state.range(0) == 0, {});
        const long count = list.Count(q);
        list.OpenCounted(q, count);
        const int row = list.FindArticolo(d.nearEnd);
        wxString text;
        for (int r = 0; r < kPage; ++r)
            text += list.GetCellText(r, warehouse::Descrizione);
        for (int r = kFarRow; r < kFarRow + kPage; ++r)
            text += list.GetCellText(r, warehouse::Descrizione);
        return count + row + static_cast<long>(text.length());
    };
    const auto raw = bench::RawDb::For(state.range(0), d.path, d.session);
    if (!raw->Ok()) {
        state.SkipWithError("no connection for the baseline");
        return;
    }
    RawForm form(*raw, state.range(0));
    bench::Interleave(state, bench::ClockFor(state.range(0)), program, [&] { return RawWork(*raw, form, d); });
    if (!raw->Failure().empty())
        state.SkipWithError(("baseline: " + raw->Failure()).c_str());
}
// At least five turns: on the server a turn takes most of a second, and the time alone gave one.
BENCHMARK(BM_ListOpenAndPages)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace
