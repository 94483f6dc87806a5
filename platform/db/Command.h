// The command over an accessor: what every record class is.
//
//   class _CCampiSetAccessor { ...members, BindColumns, BindParameters, GetDefaultCommand,
//                              GetRowsetProperties... };
//   class CCampiSet : public db::CCommand<db::CAccessor<_CCampiSetAccessor>> {};
//
//   CCampiSet set;
//   set.m_IDCampoParam = 0;
//   if (set.OpenRowset(session) == S_OK) { ...fill accessor 1...; set.Insert(1); set.m_IDCampo ... }
//
// Moves return S_OK on a row and DB_S_ENDOFROWSET (a success code, not S_OK) when there is
// none; the rowset is scrollable (MovePrev, MoveLast, MoveToRow) and stays readable after the
// session's transaction commits or aborts. Both accessors are filled on every move, but for
// one declared not automatic (ColumnMap.h), which GetData fills.
// See CommandCore.h for how rows are written.
#pragma once

#include "db/Accessor.h"
#include "db/DynamicAccessor.h"

namespace db {

template <class TAccessor = CNoAccessor>
class CCommand : public TAccessor {
public:
    CCommand() { TAccessor::AttachCore(m_core); }
    ~CCommand() = default;
    CCommand(const CCommand&) = delete;
    // Copies the record (every value, length, status and parameter), not the rowset.
    CCommand& operator=(const CCommand& other)
    {
        TAccessor::operator=(other);
        return *this;
    }

    // Opens with the class's rowset properties and `command`, or the default command when
    // null. Returns the first failing result (E_FAIL for a mapped column the rowset lacks).
    HRESULT OpenRowset(const CSession& session, const wchar_t* command = nullptr)
    {
        CDBPropSet properties(DBPROPSET_ROWSET);
        TAccessor::AddRowsetProperties(&properties);
        return Open(session, command, &properties);
    }

    HRESULT Open(const CSession& session, const wchar_t* command = nullptr, const CDBPropSet* properties = nullptr)
    {
        const wchar_t* text = command ? command : TAccessor::DefaultCommandText();
        return m_core.Open(session, text, properties, TAccessor::kBindsColumns);
    }

    // Releases the rowset and clears the record.
    void Close() { m_core.Close(); }
    bool IsOpen() const { return m_core.IsOpen(); }

    HRESULT MoveFirst() { return m_core.MoveFirst(); }
    HRESULT MoveNext() { return m_core.MoveNext(); }
    HRESULT MovePrev() { return m_core.MovePrev(); }
    HRESULT MoveLast() { return m_core.MoveLast(); }
    // 0-based position in the rowset.
    HRESULT MoveToRow(std::int64_t row) { return m_core.MoveToRow(row); }
    HRESULT GetRowCount(std::int64_t& count) { return m_core.GetRowCount(count); }
    std::int64_t GetRowPosition() const { return m_core.GetRowPosition(); }

    HRESULT GetData(int accessor = 0) { return m_core.GetData(accessor); }
    HRESULT SetData(int accessor = 0) { return m_core.SetData(accessor); }
    HRESULT Insert(int accessor = 0) { return m_core.Insert(accessor); }
    HRESULT Delete() { return m_core.Delete(); }
    // Rows the last Insert, SetData or Delete changed: 1, or 0 after a failure.
    std::int64_t GetRowsAffected() const { return m_core.RowsAffected(); }
    // See CommandCore::SetEmptyTextIsNull.
    void SetEmptyTextIsNull(bool bNull) { m_core.SetEmptyTextIsNull(bNull); }
    void NullTexts(int accessor = -1) { m_core.NullTexts(accessor); }
    // The clear operation of the column map: values of one accessor (all for -1) zeroed.
    void ClearRecord(int accessor = -1) { m_core.ClearRecord(accessor); }
    int GetNumAccessors() const { return m_core.Map().accessorCount; }

private:
    CommandCore m_core;
};

} // namespace db
