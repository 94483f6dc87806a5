/*
 * Gives the db layer the command text, the properties, the column members and the search key with
 * which CCampiSet opens one Campi row for reading or writing.
 */
#include "core/records/CampiSet.h"

HRESULT _CCampiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Campi WHERE IDCampo = ?";
    return S_OK;
}

void _CCampiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CCampiSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDCampo", m_IDCampo, m_IDCampoLength, m_IDCampoStatus);
    map.Accessor(1);
    map.Column("TabOriginale", m_TabOriginale, m_TabOriginaleLength, m_TabOriginaleStatus);
    map.Column("Originale", m_Originale, m_OriginaleLength, m_OriginaleStatus);
    map.Column("TabUtente", m_TabUtente, m_TabUtenteLength, m_TabUtenteStatus);
    map.Column("Utente", m_Utente, m_UtenteLength, m_UtenteStatus);
}

void _CCampiSetAccessor::BindParameters(db::ParamMap& map)
{
    // Set m_IDCampoParam before opening: the question mark is filled from it, not from m_IDCampo,
    // which receives the key of the row found.
    map.Param(m_IDCampoParam);
}
