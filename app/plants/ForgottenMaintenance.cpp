#include "plants/ForgottenMaintenance.h"

#include "core/MaintenanceInterval.h"
#include "core/records/ImpiantiScadSet.h"
#include "db/DataSource.h"

namespace forgotten {

namespace {

// The register is the kind of plant the reminder always looks at, whatever view is shown.
constexpr LONG kRegisterKind = 0;

bool IsYes(const std::optional<short>& value)
{
    return value && *value != 0;
}

// The flue-test anniversary in the year of the week's end; invalid when that day does not exist
// in that year (29 February), which then lies in no week.
COleDateTime Anniversary(const DBDATE& dataFumi, int year)
{
    COleDateTime day;
    day.SetDate(year, dataFumi.month, dataFumi.day);
    return day;
}

bool InWeek(const COleDateTime& day, const Week& week)
{
    return day.IsValid() && week.start <= day && day <= week.end;
}

} // namespace

Week WeekBefore(const COleDateTime& now)
{
    return {now - COleDateTimeSpan(8.0), now - COleDateTimeSpan(1.0)};
}

int CountForgotten(const std::vector<Row>& rows, const Week& week, const Options& options)
{
    int n = 0;
    std::optional<LONG> lastPlant;
    for (const Row& row : rows) {
        const bool bQualifies = (options.bCleaningsCount && IsYes(row.pulizia)) ||
            (options.bChecksCount && IsYes(row.controllo));
        const bool bExcluded = (!options.bCleaningsCount && IsYes(row.pulizia)) ||
            (!options.bChecksCount && IsYes(row.controllo));
        COleDateTime due;
        due.SetStatus(COleDateTime::invalid);
        if (row.anniVer && row.dataIntervento)
            due = maint::DueDate(COleDateTime(*row.dataIntervento), row.anniVer);

        // The flue-test anniversary in the week: every visit that does not cover it counts.
        if (row.dataFumi) {
            const COleDateTime anniversary = Anniversary(*row.dataFumi, week.end.GetYear());
            if (InWeek(anniversary, week)) {
                if (!row.anniVer || !row.dataIntervento || !InWeek(due, week) || !bQualifies ||
                    anniversary <= due) {
                    ++n;
                    continue;
                }
            }
        }
        // The newest visit of each plant that counts as maintenance.
        if (bExcluded || !row.idImpianto || row.idImpianto == lastPlant)
            continue;
        lastPlant = row.idImpianto;
        if (!row.anniVer || !row.dataIntervento)
            continue;
        if (InWeek(due, week))
            ++n;
    }
    return n;
}

bool ReadRegister(const db::CSession& session, std::vector<Row>& rows)
{
    rows.clear();
    CImpiantiScadSet set;
    set.m_TipoImpParam = kRegisterKind;
    if (set.OpenRowset(session) != S_OK)
        return false;
    HRESULT hr = set.MoveFirst();
    if (hr != S_OK) {
        set.Close();
        return false;
    }
    while (hr == S_OK) {
        rows.push_back(RuleColumns(set));
        hr = set.MoveNext();
    }
    set.Close();
    return hr == DB_S_ENDOFROWSET;
}

Result CheckDatabase(const std::wstring& initializationString, const COleDateTime& now, const Options& options)
{
    Result result;
    result.week = WeekBefore(now);
    db::CDataSource source;
    if (source.OpenFromInitializationString(initializationString.c_str(), true) != S_OK)
        return result;
    db::CSession session;
    std::vector<Row> rows;
    if (session.Open(source) == S_OK && ReadRegister(session, rows)) {
        result.bRead = true;
        result.nCount = CountForgotten(rows, result.week, options);
    }
    session.Close();
    source.Close();
    return result;
}

} // namespace forgotten
