// A vehicle's three recurring deadlines (road tax, insurance, inspection), moved back to a
// working day of its company, and their recomputation into the vehicle's summary row and
// open reminders. Plain functions on the caller's session: the vehicles view calls them
// inside the transaction it runs, and tests call them with a fixed "now".
#pragma once

#include "win/oledate.h"
#include "win/types.h"

#include <optional>

namespace db {
class CSession;
}

// The kinds GetScadData computes.
enum SCADDATA_KIND { SCADDATA_BOLLO = 5, SCADDATA_ASSICURAZIONE = 6, SCADDATA_REVISIONE = 8 };
// The reminder kinds the recomputation writes in Scadenze.Tipo.
enum SCADENZA_TIPO_AUTO { SCADENZA_TIPO_BOLLO = 5, SCADENZA_TIPO_ASSICURAZIONE = 6, SCADENZA_TIPO_REVISIONE = 7 };

// ---- The series, without a database ----------------------------------------------------------

// Days of a month of the calendar (1..12).
int DaysInMonth(int year, int month);

// The first date of the series start, start + months, ... that is not earlier than now,
// stepping at least once. Months are added by day counts: the lengths of that many months
// beginning with the month of the date reached. Invalid for a term of no months or fewer,
// which never reaches the present.
COleDateTime NextMonthlyDeadline(const COleDateTime& start, int months, const COleDateTime& now);

// The first inspection not earlier than now: registration + firstYears, then every
// laterYears (every firstYears when it has none), at midnight. A 29 February in a year without
// one falls on the 28th. Invalid when a term needed is of no years or fewer.
COleDateTime NextInspection(const COleDateTime& registration, int firstYears, std::optional<int> laterYears,
                            const COleDateTime& now);

// ---- On the database ------------------------------------------------------------------------

// The next due date of the vehicle for a kind, at the company's start of the working day and
// on one of its working days; invalid when the vehicle has no such deadline (or cannot be read).
COleDateTime GetScadData(db::CSession& session, long idDitta, long idAutomezzo, int kind, const COleDateTime& now);

// Recomputes the summary row (AutoGiac) and the open reminders (Scadenze) of one vehicle
// (idAutomezzo > 0) or of every vehicle in service of the company. Reading failures count as
// no value and a reminder that cannot be written is passed over, taken back whole; a summary row
// that cannot be read or written, or a reminder held by another workstation past the wait or
// met with the server out of reach, ends the run with its code (the vehicles done before keep
// their rows), for the save around it to offer "Riprova".
HRESULT RecalcScadenzeAutomezzi(db::CSession& session, long idDitta, long idAutomezzo, const COleDateTime& now);

// The same, with a failure shown to the user (the engine's message).
void CalcScad(db::CSession& session, long idDitta, long idAutomezzo, const COleDateTime& now);
