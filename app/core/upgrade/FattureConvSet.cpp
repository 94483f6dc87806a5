/*
 * Binds one Fatture row with the key apart from the data, so an insert through accessor 1 leaves
 * IDFattura to the database and accessor 0 reads it back.
 */
#include "core/upgrade/FattureConvSet.h"

HRESULT _CFattureConvSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Fatture WHERE IDFattura = ?";
    return S_OK;
}

void _CFattureConvSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CFattureConvSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDFattura", m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
    map.Accessor(1);
    map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
    map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
    map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    map.Column("IDCliente", m_IDCliente, m_IDClienteLength, m_IDClienteStatus);
}

void _CFattureConvSetAccessor::BindParameters(db::ParamMap& map)
{
    // Also fills the conversion's own "IDFattura > ?", where 0 selects every positive key.
    map.Param(m_IDFatturaParam);
}
