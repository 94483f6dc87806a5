/*
 * Describes the updatable rows of Scarichi that belong to one intervention, selected by
 * m_IDInterventoParam rather than by the row's own key.
 */
#include "core/records/ScarichiSet.h"

HRESULT _CScarichiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Scarichi WHERE IDIntervento = ?";
    return S_OK;
}

void _CScarichiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CScarichiSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDScarico", m_IDScarico, m_IDScaricoLength, m_IDScaricoStatus);
    map.Accessor(1);
    map.Column("IDIntervento", m_IDIntervento, m_IDInterventoLength, m_IDInterventoStatus);
    map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
    map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
    map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
}

void _CScarichiSetAccessor::BindParameters(db::ParamMap& map)
{
    // Setting this parameter does not fill m_IDIntervento, which is a column of accessor 1 and
    // needs its own value before an insert.
    map.Param(m_IDInterventoParam);
}
