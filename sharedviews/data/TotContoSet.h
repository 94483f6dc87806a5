// The total of one account's journal lines of one side (DarAve: true debit) and one rounding
// kind in a period, leaving one entry out (0 leaves none, keys start at 1). Tot is null when
// no line matches. Read-only.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CTotContoSetAccessor {
public:
    CURRENCY m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};

    LONG m_IDContoParam{};
    short m_ArrotondamentoParam{}; // boolean: -1 true, 0 false
    short m_DarAveParam{};
    DATE m_DataDaParam{};
    DATE m_DataAParam{};
    LONG m_IDPrimaNotaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT SUM(SottoPrimaNota.Importo) AS Tot FROM PrimaNota LEFT JOIN SottoPrimaNota ON "
                   L"PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota WHERE SottoPrimaNota.IDConto = ? AND "
                   L"SottoPrimaNota.Arrotondamento = ? AND SottoPrimaNota.DarAve = ? AND (PrimaNota.Data BETWEEN ? "
                   L"AND ?) AND PrimaNota.IDPrimaNota <> ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDContoParam);
        map.Param(db::DBTYPE_BOOL, m_ArrotondamentoParam);
        map.Param(db::DBTYPE_BOOL, m_DarAveParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
        map.Param(m_IDPrimaNotaParam);
    }
};

class CTotContoSet : public db::CCommand<db::CAccessor<_CTotContoSetAccessor>> {};

} // namespace MOVIMENTI
