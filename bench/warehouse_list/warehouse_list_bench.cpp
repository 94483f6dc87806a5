// The spare-parts list over 100,000 articles (bench/gen_articoli), opened with LastArt near the
// end: the list's own rows (CArticoliList: COUNT, the ordered keys, finding LastArt by its key,
// pages of rows by key) for the first page and a page near row 99,000, against the raw form:
// COUNT, the position of LastArt with one query, and the same pages read with LIMIT/OFFSET.
// Target: the list within 2 times the raw figure.
#include "GenArticoli.h"
#include "plants/ColumnLayouts.h"
#include "utl/ListObject.h"
#include "warehouse/ArticoliList.h"

#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kArticles = 100000;
constexpr int kFarRow = 99000;
constexpr int kPage = warehouse::CArticoliList::kPageRows;

struct Data {
    static Data& Get()
    {
        static Data d;
        return d;
    }
    bench::ScratchDatabase scratch{"warehouse", "Brivolta.mdb"};
    db::CDataSource source;
    db::CSession session;
    CObArray layout;
    long nearEnd = 0;
    std::string nearEndCode;

private:
    Data()
    {
        source.OpenFromInitializationString(scratch.connection.c_str());
        session.Open(source);
        benchgen::ArticoliOptions options;
        options.articles = kArticles;
        options.loadRows = 0;
        options.unloads = 0;
        std::string error;
        if (!benchgen::GenerateArticoli(session, options, error))
            std::fprintf(stderr, "gen_articoli: %s\n", error.c_str());
        layouts::FillDefaults(layouts::Magazzino, layout);
        layouts::Complete(layouts::Magazzino, layout);
        // LastArt: the article at row 99,500 of the default order.
        auto st = warehouse::Run(session, "SELECT IDArticolo, Codice FROM Articoli ORDER BY Codice ASC, IDArticolo ASC", {});
        for (int row = 0; st && st->MoveNext() == S_OK; ++row)
            if (row == 99500) {
                nearEnd = static_cast<long>(st->GetInt(0));
                nearEndCode = std::string(st->GetText(1));
            }
    }
};

void BM_ListOpenAndPages(benchmark::State& state)
{
    Data& d = Data::Get();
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
BENCHMARK(BM_ListOpenAndPages)->Unit(benchmark::kMillisecond);

void BM_RawLimitOffset(benchmark::State& state)
{
    Data& d = Data::Get();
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
BENCHMARK(BM_RawLimitOffset)->Unit(benchmark::kMillisecond);

} // namespace
