// One day of the agenda as the view holds it: the shown date, Easter of its year, the working
// hours, the items (stored appointments that overlap the day and the maintenance that falls due
// on it) and the selected item's id. Loading reads the database only; the view paints.
#pragma once

#include "agenda/AgendaDeadline.h"
#include "agenda/Appuntamento.h"

#include "db/Session.h"
#include "win/oledate.h"

#include <vector>

namespace agenda {

// Easter Sunday of a year at 00:00 (Gregorian computus in integer arithmetic).
DATE ComputeEaster(int year);

// The times of day of the working band; an invalid start or end means no band.
struct WorkingHours {
    COleDateTime start, end, pauseStart, pauseEnd;

    WorkingHours() { Clear(); }
    void Clear();
};

// The description of a computed deadline: client, boiler and serial number of the plant; empty
// when the plant has no client text. Cut to 247 characters and "..." beyond 250.
wxString PlantDescription(const wxString& client, const wxString& boiler, const wxString& serial);

// Plants per two-hour block for n due plants: enough for the five blocks to hold them all.
int BlockQuota(int n);

class CAgendaDay {
public:
    explicit CAgendaDay(DATE now);

    // Makes `date` the shown date and rebuilds the day from the database. True when Easter was
    // computed anew (a repaint is due whatever the caller asked).
    bool Load(const db::CSession& session, DATE date, const VisitSettings& settings);

    void SetWorkingHours(DATE start, DATE end, DATE pauseStart, DATE pauseEnd);

    COleDateTime m_date;          // the shown date; only its calendar day counts
    COleDateTime m_easter;        // Easter of m_nEasterYear
    int m_nEasterYear = 0;
    WorkingHours m_hours;
    std::vector<CAppuntamento> m_items; // in load order
    LONG m_nSelectedID = -1;

private:
    void LoadAppointments(const db::CSession& session, bool& keepSelection);
    void LoadDeadlines(const db::CSession& session, const VisitSettings& settings);
    bool UpdateEaster();
};

} // namespace agenda
