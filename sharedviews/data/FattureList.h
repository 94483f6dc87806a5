// One line of the invoices list: the columns of the delivery-notes list without Fatturare.
// The default command is empty: the view passes its own text that returns every column by
// name, with the company and the period as its three markers. Read-only.
#pragma once

#include "db/Command.h"
#include "data/DocumentListColumns.h"

namespace MOVIMENTI {

class _CFattureListAccessor : public DocumentListColumns {
public:
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDFattura", m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
        BindListColumns(map);
    }
};

class CFattureList : public db::CCommand<db::CAccessor<_CFattureListAccessor>> {};

} // namespace MOVIMENTI
