/*
 * Selects the old Scarichi rows of one IDVerifica and ties their columns to the record by name.
 * The row's own key sits alone in accessor 0 and the data in accessor 1, so an insert through
 * accessor 1 leaves the key out.
 */
#include "core/upgrade/ScarichiVerificaSet.h"

HRESULT _CScarichiVerificaSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Scarichi WHERE IDVerifica = ?";
    return S_OK;
}

void _CScarichiVerificaSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CScarichiVerificaSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDScarico", m_IDScarico, m_IDScaricoLength, m_IDScaricoStatus);
    map.Accessor(1);
    map.Column("IDVerifica", m_IDVerifica, m_IDVerificaLength, m_IDVerificaStatus);
    map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
    map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
    map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
}

void _CScarichiVerificaSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDVerificaParam);
}
