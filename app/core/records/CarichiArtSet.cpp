/*
 * Supplies a read-only query for the load documents of one article, whose key goes into
 * m_IDArticoloParam before opening.
 */
#include "core/records/CarichiArtSet.h"

// The WHERE test makes the LEFT JOIN act as an inner one: a document without rows has a NULL
// IDArticolo, which equals no parameter, so it drops out.
HRESULT _CCarichiArtSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT Carichi.IDCarico, Carichi.Numero, Carichi.Data FROM Carichi LEFT JOIN SottoCarichi "
        L"ON Carichi.IDCarico = SottoCarichi.IDCarico WHERE SottoCarichi.IDArticolo = ? ORDER BY "
        L"Carichi.Data DESC";
    return S_OK;
}

void _CCarichiArtSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CCarichiArtSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDCarico", m_IDCarico, m_IDCaricoLength, m_IDCaricoStatus);
    map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
    map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
}

void _CCarichiArtSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDArticoloParam);
}
