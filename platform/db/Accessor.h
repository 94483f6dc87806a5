// Accessors: what a command fills from each row.
//
//   CAccessor<T>      a record class's own buffer: T declares its members, BindColumns,
//                     optionally BindParameters, GetDefaultCommand and GetRowsetProperties
//                     (ColumnMap.h shows the form). T stays a plain class, so copying a T
//                     copies the whole record: values, lengths, statuses and parameters.
//   CNoAccessor       for statements without rows.
//   CDynamicAccessor  any select list, read by ordinal or name (DynamicAccessor.h).
#pragma once

#include "db/CommandCore.h"

namespace db {

template <class T>
class CAccessor : public T {
public:
    // Called once by the command: T's maps into the command's record map.
    void AttachCore(CommandCore& core)
    {
        ColumnMap columns(core.Map());
        this->BindColumns(columns);
        if constexpr (requires(T& t, ParamMap& p) { t.BindParameters(p); }) {
            ParamMap params(core.Map());
            this->BindParameters(params);
        }
    }

    static const wchar_t* DefaultCommandText()
    {
        const wchar_t* text = nullptr;
        if constexpr (requires(const wchar_t** p) { T::GetDefaultCommand(p); })
            T::GetDefaultCommand(&text);
        return text;
    }

    static void AddRowsetProperties(CDBPropSet* set)
    {
        if constexpr (requires(CDBPropSet* s) { T::GetRowsetProperties(s); })
            T::GetRowsetProperties(set);
    }

    static constexpr bool kBindsColumns = true;
};

class CNoAccessor {
public:
    void AttachCore(CommandCore&) {}
    static const wchar_t* DefaultCommandText() { return nullptr; }
    static void AddRowsetProperties(CDBPropSet*) {}
    static constexpr bool kBindsColumns = false;
};

} // namespace db
