// The vehicles view's count of its list: "SELECT COUNT(Automezzi.IDAutomezzo) AS Tot FROM"
// and the same join and conditions as its list text, with the same eleven markers. Empty
// default command. Read-only; used by the vehicles view only.
#pragma once

#include "db/Command.h"
#include "data/AutomezziListParams.h"

class _CTotAutomezziSetAccessor : public ANAGRAFICHE::AutomezziListParams {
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

class CTotAutomezziSet : public db::CCommand<db::CAccessor<_CTotAutomezziSetAccessor>> {};
