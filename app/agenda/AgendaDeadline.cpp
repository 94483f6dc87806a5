#include "agenda/AgendaDeadline.h"

#include "core/MaintenanceInterval.h"
#include "db/Command.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <cmath>

namespace agenda {

namespace {

// More years than the range of dates holds.
constexpr int kMaxAnniVer = 10000;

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
    const DATE moved = MoveOffWeekend(plain.m_dt);
    if (!COleDateTime(moved).IsValid())
        return false;
    due = moved;
    return true;
}

bool ForEachDeadline(const db::CSession& session, const VisitSettings& settings,
                     const std::function<void(LONG plant, DATE due)>& visit)
{
    const AnniVerMap anniVer = LoadAnniVer(session);
    db::CCommand<db::CDynamicAccessor> query;
    const std::wstring sql = VisitQuery(settings);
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

std::vector<LONG> DuePlants(const db::CSession& session, const VisitSettings& settings, DATE day)
{
    std::vector<LONG> plants;
    const long shown = DayNumber(day);
    ForEachDeadline(session, settings, [&](LONG plant, DATE due) {
        if (DayNumber(due) == shown)
            plants.push_back(plant);
    });
    return plants;
}

long DayNumber(DATE date)
{
    return static_cast<long>(std::floor(OleDateToLinear(date)));
}

} // namespace agenda
