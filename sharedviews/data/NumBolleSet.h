// The highest number of the delivery notes of one company, period and numbering series (the
// series of their causal), from which the next number is proposed. Null when there is none.
// Read-only.
#pragma once

#include "db/Command.h"
#include "data/NumberingQuery.h"

namespace MOVIMENTI {

class _CNumBolleSetAccessor : public NumberingQuery {
public:
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT MAX(INT(Bolle.Numero)) As Tot FROM Bolle LEFT JOIN Causali ON Bolle.IDCausale = "
                   L"Causali.IDCausale WHERE Bolle.IDDitta = ? AND (Bolle.Data BETWEEN ? AND ?) AND "
                   L"Causali.Numerazione = ?";
        return S_OK;
    }
    // The texts the document sheet passes: the file form, and the server form (DBMSType 3).
    static constexpr const wchar_t* kJetCommand =
        L"SELECT MAX(INT(Bolle.Numero)) FROM Bolle LEFT JOIN Causali ON Bolle.IDCausale = "
        L"Causali.IDCausale WHERE Bolle.IDDitta = ? AND (Bolle.Data BETWEEN ? AND ?) AND "
        L"Causali.Numerazione = ?";
    static constexpr const wchar_t* kServerCommand =
        L"SELECT MAX(CAST(Bolle.Numero AS INT)) FROM Bolle LEFT JOIN Causali ON Bolle.IDCausale = "
        L"Causali.IDCausale WHERE Bolle.IDDitta = ? AND (Bolle.Data BETWEEN ? AND ?) AND "
        L"Causali.Numerazione = ?";
    // The text for the host's DBMSType: 3 the server form, anything else the file form.
    static const wchar_t* CommandFor(int dbmsType) { return dbmsType == 3 ? kServerCommand : kJetCommand; }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
};

class CNumBolleSet : public db::CCommand<db::CAccessor<_CNumBolleSetAccessor>> {};

} // namespace MOVIMENTI
