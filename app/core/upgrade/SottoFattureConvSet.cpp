/*
 * Selects one SottoFatture row by its key and binds the table's columns by name, so their order in
 * the table does not matter. The key is in accessor 0 and the rest in accessor 1, the one CopyRows
 * inserts with.
 */
#include "core/upgrade/SottoFattureConvSet.h"

HRESULT _CSottoFattureConvSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM SottoFatture WHERE IDSottoFattura = ?";
    return S_OK;
}

void _CSottoFattureConvSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CSottoFattureConvSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDSottoFattura", m_IDSottoFattura, m_IDSottoFatturaLength, m_IDSottoFatturaStatus);
    map.Accessor(1);
    map.Column("IDFattura", m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
    map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
    map.Column("Prezzo", m_Prezzo, m_PrezzoLength, m_PrezzoStatus);
    map.Column("IDIva", m_IDIva, m_IDIvaLength, m_IDIvaStatus);
}

void _CSottoFattureConvSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDSottoFatturaParam);
}
