/*
 * Finds interventions by document number pattern and period, returning only the two keys. Columns
 * are bound by ordinal and parameters by sequence, so the SELECT list and the question marks must
 * keep the order used below.
 */
#include "core/records/TrovaManSet.h"

HRESULT _CTrovaManSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT IDIntervento, IDImpianto FROM Interventi WHERE NumeroDocumento LIKE ? AND "
        L"DataIntervento BETWEEN ? AND ?";
    return S_OK;
}

void _CTrovaManSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CTrovaManSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column(1, m_IDIntervento, m_IDInterventoLength, m_IDInterventoStatus);
    map.Column(2, m_IDImpianto, m_IDImpiantoLength, m_IDImpiantoStatus);
}

void _CTrovaManSetAccessor::BindParameters(db::ParamMap& map)
{
    // Pattern first, then the start and end dates; BETWEEN includes both ends.
    map.Param(m_NumeroDocumentoParam);
    map.Param(db::DBTYPE_DATE, m_DataDalParam);
    map.Param(db::DBTYPE_DATE, m_DataAlParam);
}
