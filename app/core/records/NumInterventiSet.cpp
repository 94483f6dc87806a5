/*
 * Reads the document numbers of the interventions between two dates. Without an ORDER BY the rows
 * come in no promised order, so finding the highest number means reading them all.
 */
#include "core/records/NumInterventiSet.h"

HRESULT _CNumInterventiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT NumeroDocumento FROM Interventi WHERE DataIntervento BETWEEN ? AND ?";
    return S_OK;
}

void _CNumInterventiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CNumInterventiSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("NumeroDocumento", m_NumeroDocumento, m_NumeroDocumentoLength, m_NumeroDocumentoStatus);
}

void _CNumInterventiSetAccessor::BindParameters(db::ParamMap& map)
{
    // BETWEEN includes both ends; the first value bound is the lower one.
    map.Param(m_DataDalParam);
    map.Param(m_DataAlParam);
}
