// Account totals, payment due dates and a company's working days, on a session the caller
// hands in. None of them shows a message.
#pragma once

#include "win/currency.h"
#include "win/oledate.h"
#include "win/types.h"

#include <functional>
#include <string>
#include <vector>

namespace db {
class CSession;
}

// Adds to dare and avere the debit and credit totals of the account and of every account
// below it (IDMastro) over [dataDa, dataA], leaving out the entry escludi (0: none). Rounding
// lines are rounded to the cent first. An account met twice (a damaged chart) counts once.
void GetTotalConto(long idConto, db::CSession* session, const COleDateTime& dataDa, const COleDateTime& dataA,
                   long escludi, COleCurrency& dare, COleCurrency& avere);

// The statement GetTotalConto runs for the account and range, with its markers: the account,
// the range's first and last instants, the entry left out. Its plan depends on how many lines
// the subtree and entries the range have (on the file engine).
std::wstring SubtreeSumsSql(db::CSession& session, long idConto, const COleDateTime& dataDa, const COleDateTime& dataA);

// On PostgreSQL, the journal's lines of the entries of one or more groups of a date range, as
// the rows (IDConto, Prima, Arrotondamento, DarAve, Tot) of a derived table: Tot is the line's
// amount in ten-thousandths, rounded, and negative on the rows that take off a line counted by
// key but not of the group, so that the sums of Tot by account and kind are the group's exact
// sums. The statement around it defines Periodi(Prima, Primo, Ultimo): each group's number with
// the least and the greatest key of its entries. inGroup gives, for a group's number, the
// condition on PrimaNota for an entry of the group; lineFilter, a condition on SottoPrimaNota
// (empty: every line). Lines whose kind or side is null are in no group.
std::string PgRangeLinesSql(const std::vector<int>& groups, const std::function<std::string(int)>& inGroup,
                            const std::string& lineFilter);

// The same for a cost centre: each associated account's totals times its share, then the
// centre's sub-entries.
void GetTotalContoEx(long idCentro, db::CSession* session, const COleDateTime& dataDa, const COleDateTime& dataA,
                     long escludi, COleCurrency& dare, COleCurrency& avere);

// The due dates of a payment term. In: the start date alone; out: the due dates, or the
// start date (moved to the payment day) when the term gives none or cannot be read; empty when
// the term does not notify due dates. A list not of one date is left as it is.
void GetPagScad(long idPagamento, long idDitta, db::CSession* session, std::vector<DATE>& dates);

// True for a working day of the company: its weekday, Easter Monday and the fixed holidays
// of its calendar. A company without calendar has no working day.
bool IsDittaWorkDay(db::CSession* session, long idDitta, const COleDateTime& date);

// The same calendar read once, for the many days a search goes through.
class CWorkCalendar {
public:
    CWorkCalendar(db::CSession* session, long idDitta);
    bool IsWorkDay(const COleDateTime& date) const;

private:
    bool m_read = false;    // the company and its weekdays were read
    bool m_fixRead = false; // its fixed holidays too
    std::wstring m_giorni;
    std::vector<unsigned char> m_fixDays;
};

// The due date moved back to the nearest working day at or before it, searched over at most a
// year; when none is found the date stays as it is.
COleDateTime StepBackToWorkDay(const COleDateTime& due, const std::function<bool(const COleDateTime&)>& isWorkDay);
