// Record class of the surnames table (Cognomi), the list behind the completion of a surname
// while it is typed. Read-only; the completion opens it with its own query.
#pragma once

#include "db/Command.h"

namespace TABELLE {

class _CCognomiSetAccessor {
public:
    LONG m_IDCognome;
    DBLENGTH m_IDCognomeLength;
    DBSTATUS m_IDCognomeStatus;
    wchar_t m_Cognome[51];
    DBLENGTH m_CognomeLength;
    DBSTATUS m_CognomeStatus;

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDCognome, Cognome FROM Cognomi";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }

    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDCognome", m_IDCognome, m_IDCognomeLength, m_IDCognomeStatus);
        map.Column("Cognome", m_Cognome, m_CognomeLength, m_CognomeStatus);
    }
};

class CCognomiSet : public db::CCommand<db::CAccessor<_CCognomiSetAccessor>> {};

} // namespace TABELLE
