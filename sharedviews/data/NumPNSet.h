// The number of a company's first-note entries of one numbering series in a period that carry
// a number (0 when none). Kept for the callers that read it: the next entry number comes from
// the journal's numbering, not from this count. Read-only.
#pragma once

#include "db/Command.h"
#include "data/NumberingQuery.h"

namespace MOVIMENTI {

class _CNumPNSetAccessor : public NumberingQuery {
public:
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT COUNT(Numero) FROM PrimaNota WHERE IDDitta = ? AND (Data BETWEEN ? AND ?) AND "
                   L"Numerazione = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
};

class CNumPNSet : public db::CCommand<db::CAccessor<_CNumPNSetAccessor>> {};

} // namespace MOVIMENTI
