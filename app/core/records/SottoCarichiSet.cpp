/*
 * Connects the SottoCarichi record to its query, with the one question mark filled from
 * m_IDCaricoParam, so that member must be set before the command is opened.
 */
#include "core/records/SottoCarichiSet.h"

HRESULT _CSottoCarichiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM SottoCarichi WHERE IDCarico = ?";
    return S_OK;
}

void _CSottoCarichiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CSottoCarichiSetAccessor::BindColumns(db::ColumnMap& map)
{
    // Each Accessor call governs the columns after it, so a new data column belongs after
    // Accessor(1).
    map.Accessor(0);
    map.Column("IDSottoCarichi", m_IDSottoCarichi, m_IDSottoCarichiLength, m_IDSottoCarichiStatus);
    map.Accessor(1);
    map.Column("IDCarico", m_IDCarico, m_IDCaricoLength, m_IDCaricoStatus);
    map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
    map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
    map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
}

void _CSottoCarichiSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDCaricoParam);
}
