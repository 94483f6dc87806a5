// The highest order number of a company in a period, from which the next one is proposed
// (NextNumeroOrdine). Null when no order matches. Read-only.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CNumOrdiniSetAccessor {
public:
    LONG m_Tot{};
    LONG m_IDDittaParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};
    DBSTATUS m_TotStatus{};
    DBLENGTH m_TotLength{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT MAX(INT(Numero)) AS Tot FROM Ordini WHERE IDDitta = ? AND Data BETWEEN ? AND ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    // Bound by position: the alias of the aggregate does not matter.
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
    }
};

class CNumOrdiniSet : public db::CCommand<db::CAccessor<_CNumOrdiniSetAccessor>> {};

} // namespace MOVIMENTI
