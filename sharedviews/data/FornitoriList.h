// One line of the suppliers list, with the town and the bank: the customers list's columns
// with IDFornitore. Read-only.
#pragma once

#include "data/AnagraficaListColumns.h"
#include "db/Command.h"

namespace ANAGRAFICHE {

// Reads the suppliers with the names of their town and bank resolved by joins, binding the key
// here and the remaining columns through the base class.
class _CFornitoriListAccessor : public _CAnagraficaListColumns {
public:
    LONG m_IDFornitore{};
    DBLENGTH m_IDFornitoreLength{};
    DBSTATUS m_IDFornitoreStatus{};

    // The left joins keep suppliers without a town or a bank, whose joined columns are then null.
    // The text has no condition or order, and its final space lets a clause be appended directly.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Fornitori.IDFornitore, Fornitori.Codice, Fornitori.RagSoc, Fornitori.Nome, "
                   L"Fornitori.Indirizzo, Comuni.Comune, Banche.Banca, Fornitori.PartIva, Fornitori.CodFisc, "
                   L"Fornitori.TelUff, Fornitori.TelCel, Comuni.Provincia, Comuni.Regione, Fornitori.Dare, "
                   L"Fornitori.Avere, Fornitori.Saldo FROM (Fornitori LEFT JOIN Comuni ON Fornitori.IDComune = "
                   L"Comuni.IDComune) LEFT JOIN Banche ON Fornitori.IDBanca = Banche.IDBanca ";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDFornitore", m_IDFornitore, m_IDFornitoreLength, m_IDFornitoreStatus);
        // Binds by the base class's column names, so the text must go on returning them.
        BindListColumns(map);
    }
};

class CFornitoriList : public db::CCommand<db::CAccessor<_CFornitoriListAccessor>> {};

} // namespace ANAGRAFICHE
