// One order header by its key. A large record (notes): allocate it on the heap.
// Updatable; key 0 opens an empty rowset to insert into.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// Carries one order between the table and memory, for reading, changing and inserting. The caller
// sets m_IDOrdineParam before opening, and the row found fills the column members through bindings
// by name. The key and the data sit in two accessors, so that the data can be written without the
// key.
class _COrdiniSetAccessor {
public:
    LONG m_IDOrdine{};
    short m_CliFor{}; // 0 supplier, any other value customer
    DATE m_Data{};
    wchar_t m_Descrizione[255 + 1]{};
    LONG m_IDCliFor{};
    LONG m_IDDitta{};
    // 150001 wide characters of two bytes each on Windows, about 300 KB in every instance, where a
    // thread's stack is 1 MB by default.
    wchar_t m_Notes[150000 + 1]{};
    wchar_t m_Numero[10 + 1]{};
    short m_TipoSped{}; // 0 not sent, 1 fax, 2 e-mail
    // Kept apart from m_IDOrdine, so that fetching a row does not change the key searched for.
    LONG m_IDOrdineParam{};

    DBSTATUS m_IDOrdineStatus{};
    DBSTATUS m_CliForStatus{};
    DBSTATUS m_DataStatus{};
    DBSTATUS m_DescrizioneStatus{};
    DBSTATUS m_IDCliForStatus{};
    DBSTATUS m_IDDittaStatus{};
    DBSTATUS m_NotesStatus{};
    DBSTATUS m_NumeroStatus{};
    DBSTATUS m_TipoSpedStatus{};
    DBLENGTH m_IDOrdineLength{};
    DBLENGTH m_CliForLength{};
    DBLENGTH m_DataLength{};
    DBLENGTH m_DescrizioneLength{};
    DBLENGTH m_IDCliForLength{};
    DBLENGTH m_IDDittaLength{};
    DBLENGTH m_NotesLength{};
    DBLENGTH m_NumeroLength{};
    DBLENGTH m_TipoSpedLength{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT CliFor, Data, Descrizione, IDCliFor, IDDitta, IDOrdine, Notes, Numero, TipoSped FROM "
                   L"Ordini WHERE IDOrdine = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // Accessor 0 holds the key alone and accessor 1 everything else: a column moved under
        // accessor 0 would drop out of writes made through accessor 1.
        map.Accessor(0);
        map.Column("IDOrdine", m_IDOrdine, m_IDOrdineLength, m_IDOrdineStatus);
        map.Accessor(1);
        map.Column("CliFor", m_CliFor, m_CliForLength, m_CliForStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDCliFor", m_IDCliFor, m_IDCliForLength, m_IDCliForStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("TipoSped", m_TipoSped, m_TipoSpedLength, m_TipoSpedStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDOrdineParam);
    }
};

class COrdiniSet : public db::CCommand<db::CAccessor<_COrdiniSetAccessor>> {};

} // namespace MOVIMENTI
