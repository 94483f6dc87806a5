/*
 * Describes to the database layer how to fetch one spare part by its key and write it back: the
 * command text, the rowset properties, the column bindings and the key parameter.
 */
#include "core/records/ArticoliMagSet.h"

HRESULT _CArticoliMagSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Articoli WHERE IDArticolo = ?";
    return S_OK;
}

void _CArticoliMagSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CArticoliMagSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
    // The key must stay out of this accessor, or an insert would send the 0 of a new record in
    // place of the number the database gives.
    map.Accessor(1);
    map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
    map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
    map.Column("ScortaMin", m_ScortaMin, m_ScortaMinLength, m_ScortaMinStatus);
    map.Column("Prezzo", m_Prezzo, m_PrezzoLength, m_PrezzoStatus);
    map.Column("Marca", m_Marca, m_MarcaLength, m_MarcaStatus);
    map.Column("Fornitore", m_Fornitore, m_FornitoreLength, m_FornitoreStatus);
    map.Column("Carichi", m_Carichi, m_CarichiLength, m_CarichiStatus);
    map.Column("Scarichi", m_Scarichi, m_ScarichiLength, m_ScarichiStatus);
    map.Column("Giacenza", m_Giacenza, m_GiacenzaLength, m_GiacenzaStatus);
    map.Column("Riordino", m_Riordino, m_RiordinoLength, m_RiordinoStatus);
    map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
}

void _CArticoliMagSetAccessor::BindParameters(db::ParamMap& map)
{
    // The key searched for has a member of its own, so reading a row into m_IDArticolo does not
    // change it.
    map.Param(m_IDArticoloParam);
}
