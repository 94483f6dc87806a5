/*
 * Gives the inherited town record its own rowset properties and a column binding that splits the
 * key from the values.
 */
#include "core/upgrade/ComuniConvSet.h"

void _CComuniConvSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    // The db:: prefix is needed: the bare name would find this member and recurse without end.
    db::GetRowsetProperties(set);
}

void _CComuniConvSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDComune", m_IDComune, m_IDComuneLength, m_IDComuneStatus);
    map.Accessor(1);
    map.Column("Comune", m_Comune, m_ComuneLength, m_ComuneStatus);
    map.Column("Provincia", m_Provincia, m_ProvinciaLength, m_ProvinciaStatus);
    map.Column("CF", m_CF, m_CFLength, m_CFStatus);
    map.Column("CAP", m_CAP, m_CAPLength, m_CAPStatus);
    map.Column("Regione", m_Regione, m_RegioneLength, m_RegioneStatus);
    map.Column("Zona", m_Zona, m_ZonaLength, m_ZonaStatus);
}
