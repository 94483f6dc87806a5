/*
 * Connects one UnMis record, selected by m_IDUMParam, to its key and its abbreviation, both
 * matched by column name.
 */
#include "core/records/UnMisMagSet.h"

HRESULT _CUnMisMagSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM UnMis WHERE IDUM = ?";
    return S_OK;
}

void _CUnMisMagSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CUnMisMagSetAccessor::BindColumns(db::ColumnMap& map)
{
    // The key stays apart from Sigla so that writing through accessor 1 leaves it out.
    map.Accessor(0);
    map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
    map.Accessor(1);
    map.Column("Sigla", m_Sigla, m_SiglaLength, m_SiglaStatus);
}

void _CUnMisMagSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDUMParam);
}
