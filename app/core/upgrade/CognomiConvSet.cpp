/*
 * Looks up the Cognomi rows with one given IDCognome, binding the key in accessor 0 apart from the
 * surname in accessor 1.
 */
#include "core/upgrade/CognomiConvSet.h"

HRESULT _CCognomiConvSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Cognomi WHERE IDCognome = ?";
    return S_OK;
}

void _CCognomiConvSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CCognomiConvSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    // Bound by name, because SELECT * fixes no column order here.
    map.Column("IDCognome", m_IDCognome, m_IDCognomeLength, m_IDCognomeStatus);
    map.Accessor(1);
    map.Column("Cognome", m_Cognome, m_CognomeLength, m_CognomeStatus);
}

void _CCognomiConvSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDCognomeParam);
}
