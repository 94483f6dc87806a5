/*
 * Converts between calendar fields and OLE day numbers, and does date arithmetic on them. Fields
 * are checked and turned into a count of days from a March-based calendar, less the epoch's own
 * count; the way back rounds to whole seconds and reverses the same day algorithm. Before the
 * epoch the stored double doesn't grow with time, so ordering, spans and the breakdown into parts
 * first pass through a linear value. COleDateTime pairs the number with a status, which its
 * accessors test before they break the number down.
 */
#include "win/oledate.h"

#include <cmath>
#include <cstdio>

namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to the given date: the usual
// era-based algorithm, exact for every year of the valid range.
long DaysFromCivil(int y, int m, int d)
{
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the year, where it shifts no later month.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // For 30 December the month index is 9, so (153 * 9 + 2) / 5 = 275 days precede the month and
    // doy is 304.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// Inverse of DaysFromCivil, with the same 400-year eras of 146097 days.
void CivilFromDays(long z, int& y, int& m, int& d)
{
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // The corrections take out the leap days gathered so far, so that dividing by 365 can't run
    // into the next year on a leap day.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Works out to 693899; subtracted when building a date and added back when breaking one down.
const long kEpochDays = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

double OleDateToLinear(DATE date)
{
    if (date >= 0)
        return date;
    // For negative input ceil cuts towards zero, leaving the fraction negative, and subtracting it
    // turns it forward. A value such as -0.25 lands on day 0 at 06:00, just as 0.25 does.
    const double whole = std::ceil(date);
    return whole - (date - whole); // -1.25 -> -1 + 0.25 = -0.75
}

DATE LinearToOleDate(double linear)
{
    if (linear >= 0)
        return linear;
    // Here floor is needed, not ceil: it finds the day that contains the moment and leaves a
    // fraction that runs forward from midnight.
    const double whole = std::floor(linear);
    const double frac = linear - whole;
    return whole - frac; // -0.75: day -1 at 06:00 -> -1.25
}

DBTIMESTAMP TimestampOf(const SYSTEMTIME& time)
{
    // The weekday and milliseconds aren't carried over; fraction keeps its zero.
    DBTIMESTAMP stamp{};
    stamp.year = static_cast<std::int16_t>(time.wYear);
    stamp.month = time.wMonth;
    stamp.day = time.wDay;
    stamp.hour = time.wHour;
    stamp.minute = time.wMinute;
    stamp.second = time.wSecond;
    return stamp;
}

bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out)
{
    // The month is tested before DaysInMonth runs, since that indexes its table with month - 1. On
    // failure out is left untouched.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const long days = DaysFromCivil(year, month, day) - kEpochDays;
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // 29 December 1899 at 06:00 gives days = -1 and time = 0.25, hence -1.25; adding would give
    // -0.75, a time on 30 December.
    out = days >= 0 ? days + time : days - time;
    return true;
}

bool OleDateToParts(DATE date, OleDateParts& out)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(date >= kMinOleDate && date <= kMaxOleDate))
        return false;
    // Round to the nearest second on the continuous scale, then split.
    const double linear = OleDateToLinear(date);
    // Rounding the total before splitting lets a carry reach the day: 1.999999 is 172799.91
    // seconds, which becomes 172800, day 2 at 00:00:00, and never a second of 60.
    const long long totalSeconds = std::llround(linear * 86400.0);
    long long days = totalSeconds / 86400;
    long long secs = totalSeconds % 86400;
    // Division truncates towards zero, so -0.75 days (-64800 seconds) first gives day 0 and
    // -64800; the adjustment makes it day -1 and 21600 seconds, 06:00.
    if (secs < 0) {
        secs += 86400;
        days -= 1;
    }
    CivilFromDays(static_cast<long>(days + kEpochDays), out.year, out.month, out.day);
    out.hour = static_cast<int>(secs / 3600);
    out.minute = static_cast<int>(secs / 60 % 60);
    out.second = static_cast<int>(secs % 60);
    // 30 December 1899 was a Saturday (7).
    long long dow = (days % 7 + 7 + 6) % 7; // 0 Sunday
    // Day 1 gives (1 + 7 + 6) % 7 = 0, stored as 1, Sunday. Adding 7 keeps the remainder from
    // going negative before the epoch.
    out.dayOfWeek = static_cast<int>(dow) + 1;
    out.dayOfYear = static_cast<int>(DaysFromCivil(out.year, out.month, out.day) - DaysFromCivil(out.year, 1, 1) + 1);
    return true;
}

COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime::COleDateTime(const DBTIMESTAMP& ts)
{
    SetDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
}

COleDateTime::COleDateTime(const DBDATE& d)
{
    SetDateTime(d.year, d.month, d.day, 0, 0, 0);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return FromWxDateTime(wxDateTime::Now());
}

void COleDateTime::CheckRange()
{
    // An out-of-range number stays in m_dt; only the status marks it.
    m_status = (m_dt >= kMinOleDate && m_dt <= kMaxOleDate) ? valid : invalid;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (OleDateFromParts(year, month, day, hour, minute, second, m_dt)) {
        m_status = valid;
        return 0;
    }
    // A refused date also loses the earlier value. The result is 0 for success and 1 for failure.
    m_dt = 0;
    m_status = invalid;
    return 1;
}

OleDateParts COleDateTime::Parts() const
{
    OleDateParts p;
    if (m_status != valid || !OleDateToParts(m_dt, p))
        return OleDateParts{-1, -1, -1, -1, -1, -1, -1, -1};
    return p;
}

// Each getter repeats the whole breakdown and gives -1 when Parts has none.
int COleDateTime::GetYear() const { return Parts().year; }
int COleDateTime::GetMonth() const { return Parts().month; }
int COleDateTime::GetDay() const { return Parts().day; }
int COleDateTime::GetHour() const { return Parts().hour; }
int COleDateTime::GetMinute() const { return Parts().minute; }
int COleDateTime::GetSecond() const { return Parts().second; }
int COleDateTime::GetDayOfWeek() const { return Parts().dayOfWeek; }
int COleDateTime::GetDayOfYear() const { return Parts().dayOfYear; }

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    OleDateParts p;
    if (m_status != valid || !OleDateToParts(m_dt, p))
        return false;
    st.wYear = static_cast<WORD>(p.year);
    st.wMonth = static_cast<WORD>(p.month);
    st.wDay = static_cast<WORD>(p.day);
    // SYSTEMTIME counts weekdays from 0, the parts from 1.
    st.wDayOfWeek = static_cast<WORD>(p.dayOfWeek - 1);
    st.wHour = static_cast<WORD>(p.hour);
    st.wMinute = static_cast<WORD>(p.minute);
    st.wSecond = static_cast<WORD>(p.second);
    st.wMilliseconds = 0;
    return true;
}

bool COleDateTime::GetAsDBTIMESTAMP(DBTIMESTAMP& ts) const
{
    OleDateParts p;
    if (m_status != valid || !OleDateToParts(m_dt, p))
        return false;
    ts.year = static_cast<std::int16_t>(p.year);
    ts.month = static_cast<std::uint16_t>(p.month);
    ts.day = static_cast<std::uint16_t>(p.day);
    ts.hour = static_cast<std::uint16_t>(p.hour);
    ts.minute = static_cast<std::uint16_t>(p.minute);
    ts.second = static_cast<std::uint16_t>(p.second);
    ts.fraction = 0;
    return true;
}

bool COleDateTime::GetAsDBDATE(DBDATE& d) const
{
    OleDateParts p;
    if (m_status != valid || !OleDateToParts(m_dt, p))
        return false;
    d.year = static_cast<std::int16_t>(p.year);
    d.month = static_cast<std::uint16_t>(p.month);
    d.day = static_cast<std::uint16_t>(p.day);
    return true;
}

COleDateTime COleDateTime::DateOnly() const
{
    OleDateParts p;
    if (m_status != valid || !OleDateToParts(m_dt, p))
        return *this;
    // Rebuilt from parts because flooring fails before the epoch: -1.25 would become -2, a day too
    // early.
    return COleDateTime(p.year, p.month, p.day, 0, 0, 0);
}

wxString COleDateTime::Format(const char* format) const
{
    OleDateParts p;
    if (m_status != valid || !OleDateToParts(m_dt, p))
        return wxString();
    wxString out;
    for (const char* f = format; *f; ++f) {
        // A lone '%' at the end is copied as it stands.
        if (*f != '%' || !f[1]) {
            out += wxUniChar(static_cast<unsigned char>(*f));
            continue;
        }
        ++f;
        switch (*f) {
        case 'd': out += wxString::Format("%02d", p.day); break;
        case 'm': out += wxString::Format("%02d", p.month); break;
        case 'Y': out += wxString::Format("%04d", p.year); break;
        case 'y': out += wxString::Format("%02d", p.year % 100); break;
        case 'H': out += wxString::Format("%02d", p.hour); break;
        case 'M': out += wxString::Format("%02d", p.minute); break;
        case 'S': out += wxString::Format("%02d", p.second); break;
        case '%': out += '%'; break;
        // Unknown codes pass through with their '%'.
        default: out += '%'; out += wxUniChar(static_cast<unsigned char>(*f)); break;
        }
    }
    return out;
}

wxDateTime COleDateTime::ToWxDateTime() const
{
    OleDateParts p;
    if (m_status != valid || !OleDateToParts(m_dt, p))
        return wxDateTime();
    // wxDateTime numbers months from 0.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(p.day), static_cast<wxDateTime::Month>(p.month - 1),
                      p.year, static_cast<wxDateTime::wxDateTime_t>(p.hour),
                      static_cast<wxDateTime::wxDateTime_t>(p.minute), static_cast<wxDateTime::wxDateTime_t>(p.second));
}

COleDateTime COleDateTime::FromWxDateTime(const wxDateTime& dt)
{
    if (!dt.IsValid()) {
        COleDateTime r;
        // A default-constructed value is valid, so the status must be set explicitly.
        r.m_status = invalid;
        return r;
    }
    return COleDateTime(dt.GetYear(), dt.GetMonth() + 1, dt.GetDay(), dt.GetHour(), dt.GetMinute(), dt.GetSecond());
}

bool COleDateTime::operator<(const COleDateTime& o) const
{
    // Compares the moments alone; the status plays no part.
    return OleDateToLinear(m_dt) < OleDateToLinear(o.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    // Half a day added to -1.25 is -0.75 + 0.5 = -0.25 on the linear scale, stored as -1.75: 29
    // December at 18:00.
    COleDateTime r(LinearToOleDate(OleDateToLinear(m_dt) + span.m_span));
    // The constructor judges only the range, so a null or invalid operand must pass its status on.
    if (m_status != valid)
        r.m_status = m_status;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + COleDateTimeSpan(-span.m_span);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span)
{
    *this = *this + span;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span)
{
    *this = *this - span;
    return *this;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // 0.25 less -1.25 is 0.25 + 0.75 = 1 day, where the raw doubles would give 1.5.
    return COleDateTimeSpan(OleDateToLinear(m_dt) - OleDateToLinear(other.m_dt));
}
