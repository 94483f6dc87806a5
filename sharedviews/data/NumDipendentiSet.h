// The employees view's count of its list: "SELECT COUNT(Dipendenti.IDDipendente) AS Tot FROM"
// and the same join and conditions as its list text, with the same five markers. Empty
// default command. Read-only; used by the employees view only.
#pragma once

#include "db/Command.h"
#include "data/DipendentiListParams.h"

class _CNumDipendentiSetAccessor : public ANAGRAFICHE::DipendentiListParams {
public:
    LONG m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("Tot", m_Tot, m_TotLength, m_TotStatus);
    }
};

class CNumDipendentiSet : public db::CCommand<db::CAccessor<_CNumDipendentiSetAccessor>> {};
