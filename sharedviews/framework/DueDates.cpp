// The due dates of a payment term and the working days of a company.
#include "AccountTotals.h"

#include "data/DitteSet.h"
#include "data/PagamentiSet.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A null or failed column comes back as nullopt, so the callers can tell it from a stored 0.
std::optional<short> Value(short value, DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        return std::nullopt;
    return value;
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table directly.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The date moved by whole months across year ends, its day lowered to the target month's
// last day when beyond it, at 23:59:59.
DATE AddMonths(DATE date, int months)
{
    const COleDateTime d(date);
    // Months are counted from year 0, so one division carries over year ends. 31 January 2024 plus
    // 1 gives 2024 * 12 + 0 + 1 = 24289, hence year 2024, month 2 and day min(31, 29) = 29.
    const int index = d.GetYear() * 12 + (d.GetMonth() - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    const int day = std::min(d.GetDay(), DaysInMonth(year, month));
    return COleDateTime(year, month, day, 23, 59, 59);
}

// Keeps the time of day of the date, while AddMonths sets it to 23:59:59.
DATE AddDays(DATE date, int days)
{
    return COleDateTime(date) + COleDateTimeSpan(static_cast<double>(days));
}

int MonthOf(DATE date)
{
    return COleDateTime(date).GetMonth();
}

} // namespace

// The vector is both input and output: on entry it must hold exactly the start date, on return it
// holds the due dates. With a bad id, a null session or another number of dates it is left as it
// was.
void GetPagScad(long idPagamento, long idDitta, db::CSession* session, std::vector<DATE>& dates)
{
    if (idPagamento < 1 || dates.size() != 1 || !session)
        return;
    DATE start = dates.front();
    // Cleared before the term is read, so the early return below hands back an empty list. A term
    // that is not found instead falls through to the last lines, which put the start date back.
    dates.clear();

    TABELLE::CPagamentiSet term;
    term.m_IDDittaParam = static_cast<LONG>(idDitta);
    term.m_IDPagamentoParam = static_cast<LONG>(idPagamento);
    if (term.OpenRowset(*session) == S_OK && term.MoveFirst() == S_OK) {
        const auto aggScad = Value(term.m_AggScad, term.m_AggScadStatus);
        if (!aggScad || *aggScad == 0)
            return; // the term gives no due dates

        // A start before the payment day moves forward to it: day 10 with payment day 15 adds 5
        // days. A start on or after that day stays where it is.
        const auto giornoPag = Value(term.m_GiornoPag, term.m_GiornoPagStatus);
        const int startDay = COleDateTime(start).GetDay();
        if (giornoPag && *giornoPag > 0 && startDay < *giornoPag)
            start = AddDays(start, *giornoPag - startDay);

        const auto rate = Value(term.m_Rate, term.m_RateStatus);
        const auto tipoRate = Value(term.m_TipoRate, term.m_TipoRateStatus);
        // Type 0 steps 15 days from the previous date; types 1 to 5 pick a month interval. Months
        // are counted from the start and not from the previous date, so 31 January gives the end
        // of February and then 31 March, not 28 March. Another type adds no date.
        if (rate && tipoRate) {
            static constexpr int kMonths[] = {1, 2, 3, 6, 12}; // monthly ... yearly
            if (*tipoRate == 0) {
                DATE d = start;
                for (int i = 1; i <= *rate; ++i)
                    dates.push_back(d = AddDays(d, 15));
            } else if (*tipoRate >= 1 && *tipoRate <= 5) {
                for (int i = 1; i <= *rate; ++i)
                    dates.push_back(AddMonths(start, i * kMonths[*tipoRate - 1]));
            }
        }

        const auto firstPag = Value(term.m_FirstPag, term.m_FirstPagStatus);
        const auto tipoFirstPag = Value(term.m_TipoFirstPag, term.m_TipoFirstPagStatus);
        // Delays each instalment by the same amount, in days (0), months (1) or years (2).
        if (firstPag && tipoFirstPag) {
            for (DATE& d : dates) {
                if (*tipoFirstPag == 0)
                    d = AddDays(d, *firstPag);
                else if (*tipoFirstPag == 1)
                    d = AddMonths(d, *firstPag);
                else if (*tipoFirstPag == 2)
                    d = AddMonths(d, *firstPag * 12);
            }
        }

        std::vector<int> excluded;
        for (const auto& m : {Value(term.m_EscMese1, term.m_EscMese1Status), Value(term.m_EscMese2, term.m_EscMese2Status),
                              Value(term.m_EscMese3, term.m_EscMese3Status)})
            if (m && *m >= 1 && *m <= 12)
                excluded.push_back(*m);
        // At most three of twelve months are excluded, so every date finds a month.
        for (std::size_t i = 0; !excluded.empty() && i < dates.size();) {
            if (std::find(excluded.begin(), excluded.end(), MonthOf(dates[i])) == excluded.end()) {
                ++i;
                continue;
            }
            // A date in an excluded month pushes itself and the later ones on by a month, which
            // keeps their spacing; i stays put so that the moved date is tested again. With August
            // excluded, 31 July, 31 August, 30 September become 31 July, 30 September, 30 October.
            for (std::size_t j = i; j < dates.size(); ++j)
                dates[j] = AddMonths(dates[j], 1);
        }
    }
    // Without instalments the start, perhaps already moved to the payment day, is the only due
    // date.
    if (dates.empty())
        dates.push_back(start);
}

namespace {

// Easter Sunday of a year by the Gregorian computus.
void EasterSunday(int year, int& month, int& day)
{
    // For 2024: g = 10, c = 20, h = 214 % 30 = 4, i = 4, j = 2521 % 7 = 1, l = 3, so month 3 and
    // day 31.
    const int g = year % 19;
    const int c = year / 100;
    const int h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
    const int i = h - (h / 28) * (1 - (29 / (h + 1)) * ((21 - g) / 11));
    const int j = (year + year / 4 + i + 2 - c + c / 4) % 7;
    const int l = i - j;
    month = 3 + (l + 40) / 44;
    day = l + 28 - 31 * (month / 4);
}

} // namespace

// When the company cannot be read m_read stays false, and IsWorkDay then refuses each date.
CWorkCalendar::CWorkCalendar(db::CSession* session, long idDitta)
{
    if (!session)
        return;
    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>(); // logo, calendar, notes: a large record
    ditta->m_IDDittaParam = static_cast<LONG>(idDitta);
    if (ditta->OpenRowset(*session) != S_OK || ditta->MoveFirst() != S_OK || ditta->m_GiorniLavStatus != DBSTATUS_S_OK)
        return;
    m_read = true;
    // Seven weekday characters from Monday, then one for Easter Monday; the bound of 8 holds even
    // without a terminator.
    m_giorni.assign(ditta->m_GiorniLav, wcsnlen(ditta->m_GiorniLav, 8));
    if (ditta->m_FixDaysStatus == DBSTATUS_S_OK) {
        m_fixRead = true;
        // The stored length is capped at the buffer's size, so the copy cannot run past it.
        m_fixDays.assign(ditta->m_FixDays,
                         ditta->m_FixDays + std::min<std::size_t>(ditta->m_FixDaysLength, sizeof ditta->m_FixDays));
    }
}

bool CWorkCalendar::IsWorkDay(const COleDateTime& date) const
{
    if (!m_read || !date.IsValid())
        return false;
    // A day is off only when its character is "0".
    const int weekday = (date.GetDayOfWeek() + 5) % 7; // Monday 0 ... Sunday 6
    if (static_cast<std::size_t>(weekday) < m_giorni.length() && m_giorni[weekday] == L'0')
        return false;

    int month = 0, day = 0;
    EasterSunday(date.GetYear(), month, day);
    // Adding a day to the date handles the month end: Easter on 31 March gives Monday 1 April.
    const COleDateTime monday = COleDateTime(date.GetYear(), month, day, 0, 0, 0) + COleDateTimeSpan(1.0);
    if (date.GetMonth() == monday.GetMonth() && date.GetDay() == monday.GetDay() && m_giorni.length() > 7 &&
        m_giorni[7] == L'0')
        return false;

    // Without the fixed-day table no date counts as a working day.
    if (!m_fixRead)
        return false;
    static constexpr int kBefore[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}; // 366-day year
    const std::size_t position = static_cast<std::size_t>(kBefore[date.GetMonth() - 1] + date.GetDay() - 1);
    // 29 February has its own place, 59, so 1 March is at 60 in each year. A nonzero byte marks a
    // day off, and a place beyond the stored bytes is not a working day.
    return position < m_fixDays.size() && m_fixDays[position] == 0;
}

// Reads the company's record at each call; to test many dates, keep one CWorkCalendar.
bool IsDittaWorkDay(db::CSession* session, long idDitta, const COleDateTime& date)
{
    return date.IsValid() && CWorkCalendar(session, idDitta).IsWorkDay(date);
}

COleDateTime StepBackToWorkDay(const COleDateTime& due, const std::function<bool(const COleDateTime&)>& isWorkDay)
{
    constexpr int kWorkDaySearch = 366; // a year of days: past it the company has no working day
    COleDateTime date = due;
    // Tests the due date itself first, then up to 366 days before it; if none is a working day the
    // due date is returned unchanged.
    for (int i = 0; i <= kWorkDaySearch; ++i) {
        if (isWorkDay(date))
            return date;
        date -= COleDateTimeSpan(1.0);
    }
    return due;
}
