/*
 * Describes to the database layer how to query the agenda for a period: the command text, the
 * rowset properties, and the members that receive the columns and supply the parameters.
 */
#include "core/records/AppuntamentiList.h"

// Both ends must lie in the period: with a period from the 1st to the 10th, an item from the 9th
// to the 12th is left out.
HRESULT _CAppuntamentiListAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Appuntamenti WHERE DataInit >= ? AND DataEnd <= ?";
    return S_OK;
}

void _CAppuntamentiListAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CAppuntamentiListAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDAppuntamento", m_IDAppuntamento, m_IDAppuntamentoLength, m_IDAppuntamentoStatus);
    map.Column("DataInit", db::DBTYPE_DATE, m_DataInit, m_DataInitLength, m_DataInitStatus);
    map.Column("DataEnd", db::DBTYPE_DATE, m_DataEnd, m_DataEndLength, m_DataEndStatus);
    map.Column("Oggetto", m_Oggetto, m_OggettoLength, m_OggettoStatus);
    map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    map.Column("Chiuso", m_Chiuso, m_ChiusoLength, m_ChiusoStatus);
    map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
    map.Column("IDCliente", m_IDCliente, m_IDClienteLength, m_IDClienteStatus);
}

// The parameters fill the ? marks by position, so the start must come first.
void _CAppuntamentiListAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(db::DBTYPE_DATE, m_DataInitParam);
    map.Param(db::DBTYPE_DATE, m_DataEndParam);
}
