// The highest order number of a company in a period, from which the next one is proposed
// (NextNumeroOrdine). Null when no order matches. Read-only.
#pragma once

#include "db/Command.h"
#include "data/NumberingQuery.h"

namespace MOVIMENTI {

class _CNumOrdiniSetAccessor : public PeriodQuery {
public:
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT MAX(INT(Numero)) AS Tot FROM Ordini WHERE IDDitta = ? AND Data BETWEEN ? AND ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
};

class CNumOrdiniSet : public db::CCommand<db::CAccessor<_CNumOrdiniSetAccessor>> {};

} // namespace MOVIMENTI
