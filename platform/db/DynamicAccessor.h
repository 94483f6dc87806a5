// An accessor for any select list: the columns' names and types come from the rowset, and
// values are read from the current row by 1-based ordinal or by name (without regard to
// case), converted to the type asked for. Each getter gives the column's status: 0 with a
// value, DBSTATUS_S_ISNULL for null, DBSTATUS_E_CANTCONVERTVALUE when the value is not of
// a convertible kind (a text that is not a date), DBSTATUS_E_UNAVAILABLE off a row or for an
// unknown column.
#pragma once

#include "db/CommandCore.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <string>
#include <vector>

namespace db {

class CDynamicAccessor {
public:
    void AttachCore(CommandCore& core) { m_core = &core; }
    static const wchar_t* DefaultCommandText() { return nullptr; }
    static void AddRowsetProperties(CDBPropSet*) {}
    static constexpr bool kBindsColumns = false;

    DBORDINAL GetColumnCount() const;
    // Name of a column, 1-based; empty out of range.
    std::wstring GetColumnName(DBORDINAL ordinal) const;
    bool GetColumnType(DBORDINAL ordinal, DBTYPE* type) const;
    // Most characters of a text column, most bytes of a bytes column; 0 when unbounded.
    DBLENGTH GetColumnSize(DBORDINAL ordinal) const;
    // 1-based ordinal of a column by name; false when absent.
    bool GetOrdinal(const wchar_t* name, DBORDINAL* ordinal) const;

    DBSTATUS GetStatus(DBORDINAL ordinal) const;
    DBSTATUS GetValue(DBORDINAL ordinal, LONG& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, short& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, std::int64_t& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, double& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, float& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, CURRENCY& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, std::wstring& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, std::vector<BYTE>& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, DBTIMESTAMP& value) const;
    DBSTATUS GetValue(DBORDINAL ordinal, DBDATE& value) const;
    // An OLE date (a DATE is a double, hence the name).
    DBSTATUS GetDateValue(DBORDINAL ordinal, DATE& value) const;

    template <class V>
    DBSTATUS GetValue(const wchar_t* name, V& value) const
    {
        DBORDINAL ordinal = 0;
        return GetOrdinal(name, &ordinal) ? GetValue(ordinal, value) : DBSTATUS_E_UNAVAILABLE;
    }
    DBSTATUS GetDateValue(const wchar_t* name, DATE& value) const
    {
        DBORDINAL ordinal = 0;
        return GetOrdinal(name, &ordinal) ? GetDateValue(ordinal, value) : DBSTATUS_E_UNAVAILABLE;
    }

private:
    // The statement positioned on a row with column ordinal, or null.
    Statement* Row(DBORDINAL ordinal) const;
    DBSTATUS Check(DBORDINAL ordinal, Statement*& st) const;

    CommandCore* m_core = nullptr;
};

} // namespace db
