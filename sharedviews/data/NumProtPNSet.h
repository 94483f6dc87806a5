// The highest VAT protocol number of a company, period and VAT register. Null when no entry
// matches. Read-only.
#pragma once

#include "db/Command.h"
#include "data/NumberingQuery.h"

namespace MOVIMENTI {

class _CNumProtPNSetAccessor : public PeriodQuery {
public:
    LONG m_IDRegIvaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT MAX(NumProt) FROM PrimaNota WHERE IDDitta = ? AND (Data BETWEEN ? AND ?) AND IDRegIva = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindParameters(db::ParamMap& map)
    {
        PeriodQuery::BindParameters(map);
        map.Param(m_IDRegIvaParam);
    }
};

class CNumProtPNSet : public db::CCommand<db::CAccessor<_CNumProtPNSetAccessor>> {};

} // namespace MOVIMENTI
