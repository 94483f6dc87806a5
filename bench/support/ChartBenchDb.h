// The database of a benchmark of the account trees: a generated chart of one company on the
// engine of the state's argument (see SharedBenchDb.h), with the statements a benchmark adds.
#pragma once

#include "GenChart.h"
#include "SharedBenchDb.h"

#include <string>
#include <vector>

namespace bench {

struct ChartDb : SharedDb {
    db::Engine engine = db::Engine::SQLite;
};

// Opens the database, writes the chart of `company` with the fan-out, then runs `extra` (an
// index the baseline needs, say); false with d.error set.
inline bool FillChartDb(ChartDb& d, const std::wstring& connection, bool pg, long company,
                        const std::vector<int>& fanOut, const std::vector<const wchar_t*>& extra = {})
{
    if (!OpenSharedDb(d, connection))
        return false;
    d.engine = d.session.GetEngine();
    benchgen::ChartOptions chart;
    chart.company = company;
    chart.fanOut = fanOut;
    if (!benchgen::GenerateChart(d.session, chart, d.error))
        return false;
    for (const wchar_t* sql : extra)
        if (FAILED(d.session.Execute(sql))) {
            d.error = "cannot prepare the chart";
            return false;
        }
    if (pg)
        SettlePg(d.session);
    return true;
}

} // namespace bench
