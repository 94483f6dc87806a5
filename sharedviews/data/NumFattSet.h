// The highest number of the invoices of one company, period and numbering series (the series
// of their causal), from which the next number is proposed. Null when there is none.
// Read-only.
#pragma once

#include "db/Command.h"
#include "data/NumberingQuery.h"

namespace MOVIMENTI {

class _CNumFattSetAccessor : public NumberingQuery {
public:
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT MAX(INT(Fatture.Numero)) FROM Fatture LEFT JOIN Causali ON Fatture.IDCausale = "
                   L"Causali.IDCausale WHERE Fatture.IDDitta = ? AND (Fatture.Data BETWEEN ? AND ?) AND "
                   L"Causali.Numerazione = ?";
        return S_OK;
    }
    // The texts the document sheet passes: the file form, and the server form (DBMSType 3).
    static constexpr const wchar_t* kJetCommand =
        L"SELECT MAX(INT(Fatture.Numero)) FROM Fatture LEFT JOIN Causali ON Fatture.IDCausale = "
        L"Causali.IDCausale WHERE Fatture.IDDitta = ? AND (Fatture.Data BETWEEN ? AND ?) AND "
        L"Causali.Numerazione = ?";
    static constexpr const wchar_t* kServerCommand =
        L"SELECT MAX(CAST(Fatture.Numero AS INT)) FROM Fatture LEFT JOIN Causali ON Fatture.IDCausale = "
        L"Causali.IDCausale WHERE Fatture.IDDitta = ? AND (Fatture.Data BETWEEN ? AND ?) AND "
        L"Causali.Numerazione = ?";
    // The text for the host's DBMSType: 3 the server form, anything else the file form.
    static const wchar_t* CommandFor(int dbmsType) { return dbmsType == 3 ? kServerCommand : kJetCommand; }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
};

class CNumFattSet : public db::CCommand<db::CAccessor<_CNumFattSetAccessor>> {};

} // namespace MOVIMENTI
