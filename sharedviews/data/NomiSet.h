// Record class of the first names table (Nomi), the list behind the completion of a first
// name while it is typed. Read-only; the completion opens it with its own query.
#pragma once

#include "db/Command.h"

namespace TABELLE {

class _CNomiSetAccessor {
public:
    LONG m_IDNome;
    DBLENGTH m_IDNomeLength;
    DBSTATUS m_IDNomeStatus;
    wchar_t m_Nome[51];
    DBLENGTH m_NomeLength;
    DBSTATUS m_NomeStatus;

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDNome, Nome FROM Nomi";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }

    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDNome", m_IDNome, m_IDNomeLength, m_IDNomeStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
    }
};

class CNomiSet : public db::CCommand<db::CAccessor<_CNomiSetAccessor>> {};

} // namespace TABELLE
