// The forgotten-maintenance rule: which plants of the register fell due during the week before
// today and were not maintained. A plain function of the rows (plants with their visits, newest
// first), "now" and the two options, so that the check's worker and the tests share it.
#pragma once

#include "core/records/ImpiantiScadSet.h"
#include "db/Session.h"
#include "win/oledate.h"
#include "win/types.h"

#include <optional>
#include <vector>

namespace forgotten {

// The columns of one CImpiantiScadSet row that the rule reads.
using Row = ScadRuleColumns;

// The week looked at: from now − 8 days to now − 1 day, both at now's time of day, so that it
// holds the due dates (at midnight) from 7 days before today to yesterday.
struct Week {
    COleDateTime start;
    COleDateTime end;
};
Week WeekBefore(const COleDateTime& now);

// Which visits count as maintenance: Settings\Pulizia and Settings\Intervento (default 1).
struct Options {
    bool bCleaningsCount = true;
    bool bChecksCount = true;
};

// The number of forgotten maintenances among the rows: a plant whose flue-test anniversary falls
// in the week counts once for each visit that does not cover it; otherwise its newest counted
// visit whose due date falls in the week counts once.
int CountForgotten(const std::vector<Row>& rows, const Week& week, const Options& options);

// The plants register (kind 0) with its visits, read on the session; false when the rows cannot
// be read or there is no plant.
bool ReadRegister(const db::CSession& session, std::vector<Row>& rows);

// What the check's worker hands to the user-interface thread.
struct Result {
    bool bRead = false; // the plants were read
    int nCount = 0;
    Week week;
};

// The whole check on a database of its own: opens the data source named by the initialization
// string read-only, reads the register and counts. Runs on any thread.
Result CheckDatabase(const std::wstring& initializationString, const COleDateTime& now, const Options& options);

} // namespace forgotten
