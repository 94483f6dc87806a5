/*
 * Answers questions about a select list and reads values from the current row. Questions about
 * columns need only a statement, while reads of values need a row too: each passes through Check,
 * which asks Row for the statement and then tests for null. Callers count columns from 1 and the
 * statement from 0, so one is taken off at each call into it. A null or unavailable column leaves
 * the caller's variable as it was, so the status must be looked at before the value.
 */
#include "db/DynamicAccessor.h"

#include "db/DateText.h"
#include "db/Utf8.h"
#include "win/nocase.h"

namespace db {

DBORDINAL CDynamicAccessor::GetColumnCount() const
{
    // Before AttachCore, or without a statement, the count is 0. Every ordinal then fails the
    // range tests below, which is why the methods behind those tests use m_core without testing it
    // again.
    const Statement* st = m_core ? m_core->GetStatement() : nullptr;
    return st ? static_cast<DBORDINAL>(st->ColumnCount()) : 0;
}

std::wstring CDynamicAccessor::GetColumnName(DBORDINAL ordinal) const
{
    if (ordinal < 1 || ordinal > GetColumnCount())
        return {};
    return FromUtf8(m_core->GetStatement()->Column(static_cast<int>(ordinal) - 1).name);
}

bool CDynamicAccessor::GetColumnType(DBORDINAL ordinal, DBTYPE* type) const
{
    // On false, *type is left unwritten.
    if (ordinal < 1 || ordinal > GetColumnCount())
        return false;
    *type = m_core->GetStatement()->Column(static_cast<int>(ordinal) - 1).type;
    return true;
}

DBLENGTH CDynamicAccessor::GetColumnSize(DBORDINAL ordinal) const
{
    if (ordinal < 1 || ordinal > GetColumnCount())
        return 0;
    return m_core->GetStatement()->Column(static_cast<int>(ordinal) - 1).size;
}

bool CDynamicAccessor::GetOrdinal(const wchar_t* name, DBORDINAL* ordinal) const
{
    const DBORDINAL count = GetColumnCount();
    // A null name is looked up as an empty one, since a std::wstring cannot be built from a null
    // pointer.
    const std::wstring wanted = name ? name : L"";
    for (DBORDINAL i = 1; i <= count; ++i) {
        // The first match wins: of two columns with the same name, the second is reached by
        // ordinal only. Names are converted again at each lookup, so a loop over many rows does
        // better to find the ordinal once.
        if (EqualsNoCase(GetColumnName(i), wanted)) {
            *ordinal = i;
            return true;
        }
    }
    return false;
}

Statement* CDynamicAccessor::Row(DBORDINAL ordinal) const
{
    // m_core is tested first because the calls after it go through it. A non-null result also
    // vouches for the ordinal, so callers may subtract one from it.
    if (!m_core || !m_core->IsOnRow() || ordinal < 1 || ordinal > GetColumnCount())
        return nullptr;
    return m_core->GetStatement();
}

DBSTATUS CDynamicAccessor::Check(DBORDINAL ordinal, Statement*& st) const
{
    st = Row(ordinal);
    // A null column still hands back a statement, so callers go by the status and not by st.
    if (!st)
        return DBSTATUS_E_UNAVAILABLE;
    return st->IsNull(static_cast<int>(ordinal) - 1) ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
}

DBSTATUS CDynamicAccessor::GetStatus(DBORDINAL ordinal) const
{
    Statement* st = nullptr;
    return Check(ordinal, st);
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, LONG& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    if (s == DBSTATUS_S_OK)
        value = static_cast<LONG>(st->GetInt(static_cast<int>(ordinal) - 1));
    return s;
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, short& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    if (s == DBSTATUS_S_OK)
        value = static_cast<short>(st->GetInt(static_cast<int>(ordinal) - 1));
    return s;
}

// Takes GetInt's result without a narrowing cast, for numbers that may not fit a LONG or a short.
DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, std::int64_t& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    if (s == DBSTATUS_S_OK)
        value = st->GetInt(static_cast<int>(ordinal) - 1);
    return s;
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, double& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    if (s == DBSTATUS_S_OK)
        value = st->GetDouble(static_cast<int>(ordinal) - 1);
    return s;
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, float& value) const
{
    // The type of d picks the double overload; declared as float, it would make this method call
    // itself.
    double d = 0;
    const DBSTATUS s = GetValue(ordinal, d);
    if (s == DBSTATUS_S_OK)
        value = static_cast<float>(d);
    return s;
}

// A CURRENCY counts ten-thousandths in int64, so 12.34 is held as 123400; GetCurrency's number is
// stored with no scaling here.
DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, CURRENCY& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    if (s == DBSTATUS_S_OK)
        value.int64 = st->GetCurrency(static_cast<int>(ordinal) - 1);
    return s;
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, std::wstring& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    if (s == DBSTATUS_S_OK)
        value = FromUtf8(st->GetText(static_cast<int>(ordinal) - 1));
    return s;
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, std::vector<BYTE>& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    if (s == DBSTATUS_S_OK) {
        const auto bytes = st->GetBytes(static_cast<int>(ordinal) - 1);
        // Replaces whatever the vector held; an empty value gives an empty vector with
        // DBSTATUS_S_OK, unlike a null.
        value.assign(bytes.begin(), bytes.end());
    }
    return s;
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, DBTIMESTAMP& value) const
{
    Statement* st = nullptr;
    const DBSTATUS s = Check(ordinal, st);
    // GetDate is tried only on a column that has a value, so a null keeps its own status and is
    // not reported as a failed conversion.
    if (s == DBSTATUS_S_OK && !st->GetDate(static_cast<int>(ordinal) - 1, value))
        return DBSTATUS_E_CANTCONVERTVALUE;
    return s;
}

DBSTATUS CDynamicAccessor::GetValue(DBORDINAL ordinal, DBDATE& value) const
{
    // Filled only when the status is OK, and read only then. The time of day is dropped:
    // 2024-03-05 17:30 gives 2024, 3, 5.
    DBTIMESTAMP ts;
    const DBSTATUS s = GetValue(ordinal, ts);
    if (s == DBSTATUS_S_OK) {
        value.year = ts.year;
        value.month = ts.month;
        value.day = ts.day;
    }
    return s;
}

DBSTATUS CDynamicAccessor::GetDateValue(DBORDINAL ordinal, DATE& value) const
{
    DBTIMESTAMP ts;
    const DBSTATUS s = GetValue(ordinal, ts);
    // The same status thus has two sources: a value that GetDate refuses, and a timestamp that
    // TimestampToOleDate cannot turn into a DATE.
    if (s == DBSTATUS_S_OK && !TimestampToOleDate(ts, value))
        return DBSTATUS_E_CANTCONVERTVALUE;
    return s;
}

} // namespace db
