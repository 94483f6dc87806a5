// The spare-parts list over 100,000 articles (bench/gen_articoli), opened with LastArt near the
// end: the list's own rows (CArticoliList: COUNT, the ordered keys, finding LastArt by its key,
// pages of rows by key) for the first page and a page near row 99,000, against the raw form:
// COUNT, the position of LastArt with one query, and the same pages read with LIMIT/OFFSET.
// Target: the list within 2 times the raw figure, on SQLite and, with BRIVOLTA_BENCH_PG naming
// an empty database, on PostgreSQL.
#include "GenArticoli.h"
#include "plants/ColumnLayouts.h"
#include "utl/ListObject.h"
#include "warehouse/ArticoliList.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kArticles = 100000;
constexpr int kFarRow = 99000;
constexpr int kPage = warehouse::CArticoliList::kPageRows;

struct Data : bench::SharedDb {
    CObArray layout;
    long nearEnd = 0;
    std::string nearEndCode;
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
    auto st = warehouse::Run(d.session, "SELECT IDArticolo, Codice FROM Articoli ORDER BY Codice ASC, IDArticolo ASC", {});
    for (int row = 0; st && st->MoveNext() == S_OK; ++row)
        if (row == 99500) {
            d.nearEnd = static_cast<long>(st->GetInt(0));
            d.nearEndCode = std::string(st->GetText(1));
        }
    return true;
}

Data* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Data>(state, "warehouse", Fill);
}

void BM_ListOpenAndPages(benchmark::State& state)
{
    Data* p = ForEngine(state);
    if (!p)
        return;
    Data& d = *p;
    warehouse::CArticoliList list;
    list.SetSession(d.session);
    list.LoadUnits();
    for (auto _ : state) {
        const warehouse::Query q = warehouse::BuildQuery(d.layout, true, {});
        const long count = list.Count(q);
        list.Open(q);
        const int row = list.FindArticolo(d.nearEnd);
        wxString text;
        for (int r = 0; r < kPage; ++r)
            text += list.GetCellText(r, warehouse::Descrizione);
        for (int r = kFarRow; r < kFarRow + kPage; ++r)
            text += list.GetCellText(r, warehouse::Descrizione);
        benchmark::DoNotOptimize(count + row + static_cast<long>(text.length()));
    }
}
// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(BM_ListOpenAndPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RawLimitOffset(benchmark::State& state)
{
    Data* p = ForEngine(state);
    if (!p)
        return;
    Data& d = *p;
    warehouse::Param zero;
    for (auto _ : state) {
        long total = 0;
        auto count = warehouse::Run(d.session, "SELECT COUNT(IDArticolo) FROM Articoli WHERE IDArticolo > ?", {zero});
        if (count && count->MoveNext() == S_OK)
            total += static_cast<long>(count->GetInt(0));
        warehouse::Param code;
        code.kind = warehouse::Param::Kind::Text;
        code.text = d.nearEndCode;
        warehouse::Param key;
        key.number = d.nearEnd;
        auto position = warehouse::Run(d.session,
                                       "SELECT COUNT(IDArticolo) FROM Articoli WHERE IDArticolo > ? AND (Codice < ? OR "
                                       "(Codice = ? AND IDArticolo < ?))",
                                       {zero, code, code, key});
        if (position && position->MoveNext() == S_OK)
            total += static_cast<long>(position->GetInt(0));
        for (int offset : {0, kFarRow}) {
            auto page = warehouse::Run(d.session,
                                       "SELECT * FROM Articoli WHERE IDArticolo > ? ORDER BY Codice ASC, IDArticolo ASC LIMIT " +
                                           std::to_string(kPage) + " OFFSET " + std::to_string(offset),
                                       {zero});
            while (page && page->MoveNext() == S_OK)
                total += static_cast<long>(page->GetText(2).size());
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawLimitOffset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
