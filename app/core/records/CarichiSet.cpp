/*
 * Tells the db layer how CCarichiSet opens one Carichi row by key and which members its columns
 * move to and from.
 */
#include "core/records/CarichiSet.h"

HRESULT _CCarichiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Carichi WHERE IDCarico = ?";
    return S_OK;
}

void _CCarichiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CCarichiSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDCarico", m_IDCarico, m_IDCaricoLength, m_IDCaricoStatus);
    map.Accessor(1);
    map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
    // DATE is a typedef of double, so the member's type alone cannot mark this column as a date;
    // the explicit DBTYPE_DATE does.
    map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
    map.Column("Fornitore", m_Fornitore, m_FornitoreLength, m_FornitoreStatus);
    map.Column("Ordine", m_Ordine, m_OrdineLength, m_OrdineStatus);
}

void _CCarichiSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDCaricoParam);
}
