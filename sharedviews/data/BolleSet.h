// One delivery note (D.D.T.) by its key. A large record (notes): allocate it on the heap.
// Updatable; key 0 opens an empty rowset to insert into.
#pragma once

#include "db/Command.h"
#include "data/DocumentColumns.h"

namespace MOVIMENTI {

// Reads and writes one row of Bolle, joining the key and its parameter, declared here, to the
// columns inherited from DocumentColumns. The caller sets m_IDBollaParam, opens the command and
// works on the members of both classes as one record.
class _CBolleSetAccessor : public DocumentColumns {
public:
    LONG m_IDBolla{};
    DBLENGTH m_IDBollaLength{};
    DBSTATUS m_IDBollaStatus{};
    LONG m_IDBollaParam{};

    // The names are written out here while all but IDBolla are left to the base to bind, so a
    // column added to BindDocumentColumns must be added to this text too.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Aspetto, CauTra, ContoBanca, Data, DataRitMerce1, DataRitMerce2, DataTrasp, Descrizione, "
                   L"EsenzBolli, IDA, IDAOther, IDAgente, IDBancaApp, IDBolla, IDCausale, IDComDest, IDDa, "
                   L"IDDaOther, IDDitta, IDPagamento, IDVettore1, IDVettore2, IndirDest, Mezzo, NomeDest, Notes, "
                   L"NumColli, Numero, PesoKg, Porto, RagSocDest, ScFinale, SpeseIncasso, SpeseTrasp, SpeseVarie, "
                   L"Valuta, TipoVal1, TipoVal2, TipoVal3, PercVal1, PercVal2, PercVal3, SuVal1, SuVal2, SuVal3, "
                   L"ValVal1, ValVal2, ValVal3 FROM Bolle WHERE IDBolla = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDBolla", m_IDBolla, m_IDBollaLength, m_IDBollaStatus);
        // The key is bound before this call, in accessor 0, apart from what the base binds.
        BindDocumentColumns(map);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDBollaParam);
    }
};

class CBolleSet : public db::CCommand<db::CAccessor<_CBolleSetAccessor>> {};

} // namespace MOVIMENTI
