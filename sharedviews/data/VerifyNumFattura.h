// Another invoice of the same company, period and numbering series that already carries a
// number; the invoice being checked is left out by its key. Read-only.
#pragma once

#include "db/Command.h"
#include "data/VerifyNumParams.h"

namespace MOVIMENTI {

class _CVerifyNumFatturaAccessor : public VerifyNumParams {
public:
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Fatture.IDFattura FROM Fatture INNER JOIN Causali ON Fatture.IDCausale = "
                   L"Causali.IDCausale WHERE Fatture.IDDitta = ? AND Fatture.IDFattura <> ? AND (Fatture.Data "
                   L"BETWEEN ? AND ?) AND Causali.Numerazione = ? AND Fatture.Numero = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDFattura", m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
    }
};

class CVerifyNumFattura : public db::CCommand<db::CAccessor<_CVerifyNumFatturaAccessor>> {};

} // namespace MOVIMENTI
