// Another delivery note of the same company, period and numbering series that already carries
// a number; the note being checked is left out by its key. Read-only.
#pragma once

#include "db/Command.h"
#include "data/VerifyNumParams.h"

namespace MOVIMENTI {

class _CVerifyNumBollaAccessor : public VerifyNumParams {
public:
    LONG m_IDBolla{};
    DBLENGTH m_IDBollaLength{};
    DBSTATUS m_IDBollaStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Bolle.IDBolla FROM Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale WHERE "
                   L"Bolle.IDDitta = ? AND Bolle.IDBolla <> ? AND (Bolle.Data BETWEEN ? AND ?) AND "
                   L"Causali.Numerazione = ? AND Bolle.Numero = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDBolla", m_IDBolla, m_IDBollaLength, m_IDBollaStatus);
    }
};

class CVerifyNumBolla : public db::CCommand<db::CAccessor<_CVerifyNumBollaAccessor>> {};

} // namespace MOVIMENTI
