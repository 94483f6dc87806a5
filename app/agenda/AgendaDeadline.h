// The agenda's deadline rule: which visits count as a maintenance, the date on which a plant's
// next maintenance falls due after each of them (the shared maintenance interval, moved off the
// weekend), and the scan of every counted visit row that the day and the calendar pane share.
#pragma once

#include "db/DynamicAccessor.h"
#include "db/Session.h"
#include "win/oledate.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace agenda {

// The profile values that choose the visit query: Settings\Pulizia and Settings\Intervento
// (1: cleanings, respectively checks, count as a maintenance) and Settings\TypeConnection
// (0 the file database, else the server's dialect).
struct VisitSettings {
    int pulizia = 1;
    int intervento = 1;
    int typeConnection = 0;

    static VisitSettings FromProfile();
};

// One of the fixed texts of the visit query; the values only choose among them.
std::wstring VisitQuery(const VisitSettings& settings);

// AnniVer of the plants whose value is not 1, by plant key; empty when the query fails.
using AnniVerMap = std::unordered_map<LONG, int>;
AnniVerMap LoadAnniVer(const db::CSession& session);
// A plant missing from the map has the value 1.
int AnniVerOf(const AnniVerMap& map, LONG plant);

// A visit date as the engine delivers it; anything else (a null, a text) is monostate.
using VisitDate = std::variant<std::monostate, DATE, DBDATE, DBTIMESTAMP>;
VisitDate ReadVisitDate(const db::CDynamicAccessor& row, DBORDINAL ordinal);
// False when the value gives no date.
bool VisitDateToOle(const VisitDate& value, DATE& out);

// A Saturday moves two days later, a Sunday one: both land on the following Monday.
DATE MoveOffWeekend(DATE date);

// The day on which a plant with this AnniVer falls due after a visit on `visit`, as the agenda
// and its calendar show it (weekend moved). False when the value makes no valid date.
bool AgendaDeadline(DATE visit, int anniVer, DATE& due);

// Every counted visit row, in the query's order, with its plant and its agenda deadline; rows
// without a date give nothing. False when the visit query fails.
bool ForEachDeadline(const db::CSession& session, const VisitSettings& settings,
                     const std::function<void(LONG plant, DATE due)>& visit);
// The same for the deadlines that can fall from the day of `first` to the day of `last`: the
// database returns only the visits that one of the register's intervals can bring into those
// days, in the same order; the callback still gets a few deadlines just outside them.
bool ForEachDeadline(const db::CSession& session, const VisitSettings& settings, DATE first, DATE last,
                     const std::function<void(LONG plant, DATE due)>& visit);

// The visit query with its rows limited to the visit days that can give a deadline from day
// `first` to day `last` with one of the intervals (in days); the full query when the
// intervals are too many to list.
std::wstring VisitQueryForDays(const VisitSettings& settings, long first, long last, const std::vector<int>& intervals);

// The plants due on the calendar day of `day`, one entry per counted visit row, in row order.
std::vector<LONG> DuePlants(const db::CSession& session, const VisitSettings& settings, DATE day);

// The calendar day of an OLE date, as a number that orders the days.
long DayNumber(DATE date);

} // namespace agenda
