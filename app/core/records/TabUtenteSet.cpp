/*
 * Lists the distinct TabUtente values of Campi, sorted by the query itself, through a single bound
 * column and with no parameters to set.
 */
#include "core/records/TabUtenteSet.h"

HRESULT _CTabUtenteSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT DISTINCT TabUtente FROM Campi ORDER BY TabUtente";
    return S_OK;
}

void _CTabUtenteSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CTabUtenteSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Column("TabUtente", m_TabUtente, m_TabUtenteLength, m_TabUtenteStatus);
}
