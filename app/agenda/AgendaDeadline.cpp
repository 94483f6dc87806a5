/*
 * Builds the visit query from the profile settings and turns its rows into due dates for a
 * callback. ReadDeadlines is the shared loop: it takes the plant from column 1 and the date from
 * column 3, looks up the plant's interval and applies AgendaDeadline. One ForEachDeadline scans
 * the full query; the other narrows it with VisitQueryForDays, and its callback has to filter by
 * day, as DuePlants does. Days are compared as DayNumber values.
 */
#include "agenda/AgendaDeadline.h"

#include "core/MaintenanceInterval.h"
#include "db/Command.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace agenda {

namespace {

// More years than the range of dates holds.
constexpr int kMaxAnniVer = 10000;
// Beyond this many date windows the visits are read whole.
constexpr std::size_t kMaxWindows = 24;

} // namespace

VisitSettings VisitSettings::FromProfile()
{
    CProfile& profile = GetAppProfile();
    VisitSettings settings;
    settings.pulizia = profile.GetProfileInt("Settings", "Pulizia", 1);
    settings.intervento = profile.GetProfileInt("Settings", "Intervento", 1);
    settings.typeConnection = profile.GetProfileInt("Settings", "TypeConnection", 0);
    return settings;
}

// The column order and the spelling of WHERE and ORDER BY are relied on elsewhere: ReadDeadlines
// reads by ordinal, and VisitQueryForDays searches for both keywords to insert its range.
std::wstring VisitQuery(const VisitSettings& settings)
{
    const bool server = settings.typeConnection != 0;
    const bool noCleaning = settings.pulizia != 1;
    const bool noCheck = settings.intervento != 1;
    std::wstring sql = L"SELECT DISTINCT IDImpianto, IDIntervento, DataIntervento FROM Interventi";
    if (noCleaning || noCheck) {
        sql += L" WHERE";
        if (noCleaning && noCheck)
            sql += server ? L" Pulizia = 0 AND Controllo = 0" : L" Pulizia = FALSE AND Controllo = FALSE";
        else if (noCleaning)
            sql += server ? L" Pulizia = 0" : L" Pulizia = FALSE";
        else
            sql += server ? L" Controllo = 0" : L" Controllo = FALSE";
    }
    sql += L" ORDER BY DataIntervento DESC";
    return sql;
}

// A null AnniVer fails the <> comparison in SQL, so that plant is absent and counts as 1. The
// value 1 also replaces one that can't be read or whose column is not a 2- or 4-byte integer.
AnniVerMap LoadAnniVer(const db::CSession& session)
{
    AnniVerMap map;
    db::CCommand<db::CDynamicAccessor> query;
    if (query.Open(session, L"SELECT IDImpianto, AnniVer FROM Impianti WHERE AnniVer <> 1") != S_OK)
        return map;
    db::DBTYPE type = 0;
    const bool integer = query.GetColumnType(2, &type) && (type == db::DBTYPE_I2 || type == db::DBTYPE_I4);
    while (query.MoveNext() == S_OK) {
        LONG plant = 0;
        if (query.GetValue(1, plant) != DBSTATUS_S_OK || plant <= 0)
            continue;
        LONG value = 1;
        if (!integer || query.GetValue(2, value) != DBSTATUS_S_OK)
            value = 1;
        map[plant] = value;
    }
    return map;
}

int AnniVerOf(const AnniVerMap& map, LONG plant)
{
    const auto it = map.find(plant);
    return it == map.end() ? 1 : it->second;
}

VisitDate ReadVisitDate(const db::CDynamicAccessor& row, DBORDINAL ordinal)
{
    db::DBTYPE type = 0;
    if (!row.GetColumnType(ordinal, &type))
        return {};
    switch (type) {
    case db::DBTYPE_DATE: {
        DATE date = 0.0;
        return row.GetDateValue(ordinal, date) == DBSTATUS_S_OK ? VisitDate(date) : VisitDate();
    }
    case db::DBTYPE_DBDATE: {
        DBDATE date;
        return row.GetValue(ordinal, date) == DBSTATUS_S_OK ? VisitDate(date) : VisitDate();
    }
    case db::DBTYPE_DBTIMESTAMP: {
        DBTIMESTAMP stamp;
        return row.GetValue(ordinal, stamp) == DBSTATUS_S_OK ? VisitDate(stamp) : VisitDate();
    }
    default: return {};
    }
}

bool VisitDateToOle(const VisitDate& value, DATE& out)
{
    COleDateTime date;
    if (const DATE* ole = std::get_if<DATE>(&value))
        date = COleDateTime(*ole);
    else if (const DBDATE* dbDate = std::get_if<DBDATE>(&value))
        date = DBDateToOleDate(*dbDate);
    else if (const DBTIMESTAMP* stamp = std::get_if<DBTIMESTAMP>(&value))
        date = TimeStampToOleDate(*stamp);
    else
        return false;
    if (!date.IsValid())
        return false;
    out = date.m_dt;
    return true;
}

// Saturday 1 June 2024 has weekday 7, moves by 2 and becomes Monday 3 June. An invalid date is
// returned as it came, so the caller has to test the result.
DATE MoveOffWeekend(DATE date)
{
    const COleDateTime day(date);
    if (!day.IsValid())
        return date;
    const int weekday = day.GetDayOfWeek(); // 1 Sunday .. 7 Saturday
    const int move = weekday == 7 ? 2 : weekday == 1 ? 1 : 0;
    return move ? LinearToOleDate(OleDateToLinear(date) + move) : date;
}

bool AgendaDeadline(DATE visit, int anniVer, DATE& due)
{
    // A negative interval, or one that reaches past the last valid date, gives no deadline
    // (and never an overflowed day count).
    if (anniVer < 0 || anniVer > kMaxAnniVer)
        return false;
    const COleDateTime plain = maint::DueDate(COleDateTime(visit), anniVer);
    if (!plain.IsValid())
        return false;
    // Validity is tested again because the move changes the date; due is written on success only.
    const DATE moved = MoveOffWeekend(plain.m_dt);
    if (!COleDateTime(moved).IsValid())
        return false;
    due = moved;
    return true;
}

namespace {

// Rows with a null plant, an unreadable date or a refused interval are skipped, so true means that
// the query opened, not that visit was called.
bool ReadDeadlines(const db::CSession& session, const std::wstring& sql, const AnniVerMap& anniVer,
                   const std::function<void(LONG plant, DATE due)>& visit)
{
    db::CCommand<db::CDynamicAccessor> query;
    if (query.Open(session, sql.c_str()) != S_OK)
        return false;
    while (query.MoveNext() == S_OK) {
        LONG plant = 0;
        if (query.GetValue(1, plant) != DBSTATUS_S_OK)
            continue;
        DATE date = 0.0;
        DATE due = 0.0;
        if (VisitDateToOle(ReadVisitDate(query, 3), date) && AgendaDeadline(date, AnniVerOf(anniVer, plant), due))
            visit(plant, due);
    }
    return true;
}

} // namespace

std::wstring VisitQueryForDays(const VisitSettings& settings, long first, long last, const std::vector<int>& intervals)
{
    std::wstring sql = VisitQuery(settings);
    // The full query still covers the days asked for; it just returns more rows for the callback
    // to filter.
    if (intervals.empty() || intervals.size() > kMaxWindows || first > last)
        return sql;
    // The visit days each interval brings into the days asked for, with a day to spare on
    // each side for the weekend move and the time of day; overlapping windows merged.
    std::vector<std::pair<long, long>> windows;
    // A deadline lies the interval after its visit, plus up to 2 days for a weekend. For first =
    // last = 1000 and 365 days that is visits 633 to 635, widened to 632 to 636. This holds while
    // maint::DueDate shifts a visit by the count that maint::IntervalDays returns.
    for (int days : intervals)
        windows.emplace_back(first - days - 3, last - days + 1);
    // Merging needs the windows sorted by start. The + 1 below also joins neighbours: 632 to 636
    // and 637 to 641 become 632 to 641.
    std::sort(windows.begin(), windows.end());
    std::vector<std::pair<long, long>> merged;
    for (const auto& w : windows)
        if (!merged.empty() && w.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, w.second);
        else
            merged.push_back(w);
    // Dates written by the program itself, as text both engines compare with a date column.
    auto day = [](long number, const wchar_t* time) {
        const COleDateTime date(LinearToOleDate(static_cast<double>(number)));
        return L"'" + date.Format("%Y-%m-%d").ToStdWstring() + time + L"'";
    };
    // The parentheses keep the OR list together when AND and a flag condition follow it.
    std::wstring range = L"(";
    // The upper bound carries 23:59:59 so that visits later on the last day are inside; a bare
    // date would stop at its midnight.
    for (std::size_t i = 0; i < merged.size(); ++i)
        range += std::wstring(i ? L" OR " : L"") + L"DataIntervento BETWEEN " + day(merged[i].first, L"") + L" AND " +
                 day(merged[i].second, L" 23:59:59");
    range += L")";
    const std::size_t order = sql.rfind(L" ORDER BY ");
    const std::size_t where = sql.find(L" WHERE ");
    if (where != std::wstring::npos)
        sql.insert(where + 7, range + L" AND ");
    else
        sql.insert(order, L" WHERE " + range);
    return sql;
}

bool ForEachDeadline(const db::CSession& session, const VisitSettings& settings,
                     const std::function<void(LONG plant, DATE due)>& visit)
{
    return ReadDeadlines(session, VisitQuery(settings), LoadAnniVer(session), visit);
}

bool ForEachDeadline(const db::CSession& session, const VisitSettings& settings, DATE first, DATE last,
                     const std::function<void(LONG plant, DATE due)>& visit)
{
    const AnniVerMap anniVer = LoadAnniVer(session);
    // The intervals of the register: each plant's, and a year for the plants without one.
    std::set<int> values{1};
    for (const auto& [plant, value] : anniVer)
        values.insert(value);
    std::vector<int> intervals;
    // Values that AgendaDeadline refuses get no window. The set has already removed repeated
    // values, which keeps the number of windows down.
    for (int value : values)
        if (value >= 0 && value <= kMaxAnniVer)
            intervals.push_back(maint::IntervalDays(value));
    const std::wstring sql = VisitQueryForDays(settings, DayNumber(first), DayNumber(last), intervals);
    return ReadDeadlines(session, sql, anniVer, visit);
}

std::vector<LONG> DuePlants(const db::CSession& session, const VisitSettings& settings, DATE day)
{
    std::vector<LONG> plants;
    const long shown = DayNumber(day);
    // The margin in the query lets neighbouring days through, hence the exact test on the day. A
    // failed query gives an empty list, the same as a day with nothing due.
    ForEachDeadline(session, settings, day, day, [&](LONG plant, DATE due) {
        if (DayNumber(due) == shown)
            plants.push_back(plant);
    });
    return plants;
}

// OLE dates before 30 December 1899 count their time of day away from zero: 29 December 1899 06:00
// is -1.25, whose floor would be -2. On the linear scale it is -0.75, which floors to -1, the
// right day.
long DayNumber(DATE date)
{
    return static_cast<long>(std::floor(OleDateToLinear(date)));
}

} // namespace agenda
