// One invoice by its key: the columns of a delivery note with its own key. A large record
// (notes): allocate it on the heap. Updatable; key 0 opens an empty rowset to insert into.
#pragma once

#include "db/Command.h"
#include "data/DocumentColumns.h"

namespace MOVIMENTI {

class _CFattureSetAccessor : public DocumentColumns {
public:
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};
    LONG m_IDFatturaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Aspetto, CauTra, ContoBanca, Data, DataRitMerce1, DataRitMerce2, DataTrasp, Descrizione, "
                   L"EsenzBolli, IDA, IDAOther, IDAgente, IDBancaApp, IDCausale, IDComDest, IDDa, IDDaOther, "
                   L"IDDitta, IDFattura, IDPagamento, IDVettore1, IDVettore2, IndirDest, Mezzo, NomeDest, Notes, "
                   L"NumColli, Numero, PesoKg, Porto, RagSocDest, ScFinale, SpeseIncasso, SpeseTrasp, SpeseVarie, "
                   L"Valuta, TipoVal1, TipoVal2, TipoVal3, PercVal1, PercVal2, PercVal3, SuVal1, SuVal2, SuVal3, "
                   L"ValVal1, ValVal2, ValVal3 FROM Fatture WHERE IDFattura = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDFattura", m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
        BindDocumentColumns(map);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDFatturaParam);
    }
};

class CFattureSet : public db::CCommand<db::CAccessor<_CFattureSetAccessor>> {};

} // namespace MOVIMENTI
