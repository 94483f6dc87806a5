/*
 * Describes an updatable row of Manutentori to the db layer: command text, rowset properties,
 * columns and parameter. Set m_IDManutentoreParam before opening, since the default command
 * selects by it.
 */
#include "core/records/ManutentoriSet.h"

HRESULT _CManutentoriSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Manutentori WHERE IDManutentore = ?";
    return S_OK;
}

void _CManutentoriSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    // The db:: qualifier matters: the bare name would find this member function, which would then
    // call itself.
    db::GetRowsetProperties(set);
}

void _CManutentoriSetAccessor::BindColumns(db::ColumnMap& map)
{
    // Columns are bound by name because SELECT * leaves their order to the table. The key sits
    // alone in accessor 0, so a write through accessor 1 does not send it.
    map.Accessor(0);
    map.Column("IDManutentore", m_IDManutentore, m_IDManutentoreLength, m_IDManutentoreStatus);
    map.Accessor(1);
    map.Column("RagSoc", m_RagSoc, m_RagSocLength, m_RagSocStatus);
    map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
    map.Column("Cognome", m_Cognome, m_CognomeLength, m_CognomeStatus);
    map.Column("TipoInd", m_TipoInd, m_TipoIndLength, m_TipoIndStatus);
    map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
    map.Column("NumCiv", m_NumCiv, m_NumCivLength, m_NumCivStatus);
    map.Column("Cap", m_Cap, m_CapLength, m_CapStatus);
    map.Column("Comune", m_Comune, m_ComuneLength, m_ComuneStatus);
    map.Column("Provincia", m_Provincia, m_ProvinciaLength, m_ProvinciaStatus);
    map.Column("Telefono", m_Telefono, m_TelefonoLength, m_TelefonoStatus);
    map.Column("Cellulare", m_Cellulare, m_CellulareLength, m_CellulareStatus);
    map.Column("Documento", m_Documento, m_DocumentoLength, m_DocumentoStatus);
}

void _CManutentoriSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDManutentoreParam);
}
