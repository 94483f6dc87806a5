// The highest VAT protocol number of a company, period and VAT register. Null when no entry
// matches. Read-only.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CNumProtPNSetAccessor {
public:
    LONG m_Tot{};
    LONG m_IDDittaParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};
    LONG m_IDRegIvaParam{};
    DBSTATUS m_TotStatus{};
    DBLENGTH m_TotLength{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT MAX(NumProt) FROM PrimaNota WHERE IDDitta = ? AND (Data BETWEEN ? AND ?) AND IDRegIva = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    // Bound by position: the aggregate has no name.
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
        map.Param(m_IDRegIvaParam);
    }
};

class CNumProtPNSet : public db::CCommand<db::CAccessor<_CNumProtPNSetAccessor>> {};

} // namespace MOVIMENTI
