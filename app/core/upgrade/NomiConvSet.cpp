/*
 * Binds one first name, its key apart in accessor 0 so that an insert through accessor 1 does not
 * send it.
 */
#include "core/upgrade/NomiConvSet.h"

HRESULT _CNomiConvSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Nomi WHERE IDNome = ?";
    return S_OK;
}

void _CNomiConvSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CNomiConvSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDNome", m_IDNome, m_IDNomeLength, m_IDNomeStatus);
    map.Accessor(1);
    // MergeRows matches on this alone: a name already present only has its key mapped.
    map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
}

void _CNomiConvSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDNomeParam);
}
