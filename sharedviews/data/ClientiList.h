// One line of the customers list, with the town and the bank. Read-only. A bank name longer
// than the line's 80 characters comes as its first 80.
#pragma once

#include "data/AnagraficaListColumns.h"
#include "db/Command.h"

namespace ANAGRAFICHE {

class _CClientiListAccessor : public _CAnagraficaListColumns {
public:
    LONG m_IDCliente{};
    DBLENGTH m_IDClienteLength{};
    DBSTATUS m_IDClienteStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Clienti.IDCliente, Clienti.Codice, Clienti.RagSoc, Clienti.Nome, Clienti.Indirizzo, "
                   L"Comuni.Comune, Banche.Banca, Clienti.PartIva, Clienti.CodFisc, Clienti.TelUff, Clienti.TelCel, "
                   L"Comuni.Provincia, Comuni.Regione, Clienti.Dare, Clienti.Avere, Clienti.Saldo FROM (Clienti LEFT "
                   L"JOIN Comuni ON Clienti.IDComune = Comuni.IDComune) LEFT JOIN Banche ON Clienti.IDBanca = "
                   L"Banche.IDBanca";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDCliente", m_IDCliente, m_IDClienteLength, m_IDClienteStatus);
        BindListColumns(map);
    }
};

class CClientiList : public db::CCommand<db::CAccessor<_CClientiListAccessor>> {};

} // namespace ANAGRAFICHE
