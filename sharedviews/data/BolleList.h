// One line of the delivery-notes list. The default command is empty: the view passes its own
// text over "FROM Bolle INNER JOIN AppBolle ON Bolle.IDBolla = AppBolle.IDBolla " that returns
// every column by name, with the company and the period as its three markers. Read-only.
#pragma once

#include "db/Command.h"
#include "data/DocumentListColumns.h"

namespace MOVIMENTI {

class _CBolleListAccessor : public DocumentListColumns {
public:
    LONG m_IDBolla{};
    DBLENGTH m_IDBollaLength{};
    DBSTATUS m_IDBollaStatus{};
    short m_Fatturare{};
    DBLENGTH m_FatturareLength{};
    DBSTATUS m_FatturareStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDBolla", m_IDBolla, m_IDBollaLength, m_IDBollaStatus);
        BindListColumns(map);
        map.Column("Fatturare", m_Fatturare, m_FatturareLength, m_FatturareStatus);
    }
};

class CBolleList : public db::CCommand<db::CAccessor<_CBolleListAccessor>> {};

} // namespace MOVIMENTI
