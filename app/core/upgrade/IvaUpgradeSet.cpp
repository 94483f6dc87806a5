/*
 * Binds one VAT rate, key in accessor 0 and data in accessor 1, so a row can be added without
 * giving a key.
 */
#include "core/upgrade/IvaUpgradeSet.h"

HRESULT _CIvaUpgradeSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Iva WHERE IDIva = ?";
    return S_OK;
}

void _CIvaUpgradeSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CIvaUpgradeSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDIva", m_IDIva, m_IDIvaLength, m_IDIvaStatus);
    map.Accessor(1);
    map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    // MergeRows compares this float as text with nine significant digits, enough to tell two
    // different floats apart.
    map.Column("Valore", m_Valore, m_ValoreLength, m_ValoreStatus);
}

void _CIvaUpgradeSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDIvaParam);
}
