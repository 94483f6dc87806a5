// OLE automation dates: days since 30 December 1899 as a double, the fraction being the
// time of day. Before the epoch the integer part counts days backwards while the fraction
// still moves forward in the day: -1.25 is 29 December 1899 at 06:00.
// Also the database date structures that records bind (DBDATE, DBTIMESTAMP, DBTIME) and
// SYSTEMTIME, with conversions between all of them.
#pragma once

#include "win/types.h"

#include <wx/datetime.h>
#include <wx/string.h>

using DATE = double;

struct DBDATE {
    std::int16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
};

struct DBTIME {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
};

struct DBTIMESTAMP {
    std::int16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint32_t fraction = 0; // billionths of a second
};

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0; // 0 Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// A date picker's time as the data layer takes it, to the second.
DBTIMESTAMP TimestampOf(const SYSTEMTIME& time);

// Calendar parts of a date, the result of breaking an OLE date down.
struct OleDateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 0; // 1 Sunday .. 7 Saturday, as the class library numbers them
    int dayOfYear = 0; // 1 .. 366
};

// Valid range: 1 January 100 to 31 December 9999.
constexpr DATE kMinOleDate = -657434.0;
constexpr DATE kMaxOleDate = 2958465.99999999;

// Builds an OLE date; false when a part is out of range (month 13, 30 February, hour 24 ...).
bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out);
// Breaks an OLE date down, rounded to the second; false outside the valid range.
bool OleDateToParts(DATE date, OleDateParts& out);

class COleDateTimeSpan;

// The class library's date-and-time value, as the records and dialogs use it.
class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE date) : m_dt(date) { CheckRange(); }
    COleDateTime(int year, int month, int day, int hour, int minute, int second)
    {
        SetDateTime(year, month, day, hour, minute, second);
    }
    COleDateTime(const SYSTEMTIME& st);
    COleDateTime(const DBTIMESTAMP& ts);
    COleDateTime(const DBDATE& d);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus s) { m_status = s; }
    bool IsValid() const { return m_status == valid; }

    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday .. 7 Saturday
    int GetDayOfYear() const;

    bool GetAsSystemTime(SYSTEMTIME& st) const;
    bool GetAsDBTIMESTAMP(DBTIMESTAMP& ts) const;
    bool GetAsDBDATE(DBDATE& d) const;

    // Calendar date only: the time of day dropped.
    COleDateTime DateOnly() const;

    // "%d/%m/%Y %H:%M:%S" style formatting of the valid parts; empty when not valid.
    wxString Format(const char* format) const;

    wxDateTime ToWxDateTime() const;
    static COleDateTime FromWxDateTime(const wxDateTime& dt);

    operator DATE() const { return m_dt; }
    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator<(const COleDateTime& o) const;
    bool operator>(const COleDateTime& o) const { return o < *this; }
    bool operator<=(const COleDateTime& o) const { return !(o < *this); }
    bool operator>=(const COleDateTime& o) const { return !(*this < o); }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

private:
    void CheckRange();
    OleDateParts Parts() const;
};

// A span of days (fraction: time), as the class library keeps it.
class COleDateTimeSpan {
public:
    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds)
        : m_span(days + (hours + (minutes + seconds / 60.0) / 60.0) / 24.0) {}
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 24.0 * 60.0; }
    double GetTotalSeconds() const { return m_span * 24.0 * 3600.0; }
    long GetDays() const { return static_cast<long>(m_span); }
    double m_span = 0.0;
};

// Linear day count: OLE dates before the epoch are not monotonic as doubles (-1.25 is later
// than -1.0), so arithmetic and comparisons go through this continuous value.
double OleDateToLinear(DATE date);
DATE LinearToOleDate(double linear);
