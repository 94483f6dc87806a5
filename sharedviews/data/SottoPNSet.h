// The lines of one first-note entry, in the order they were added. The yes/no columns are read
// and written as 16-bit integers (non-zero yes). Updatable; entry 0 opens an empty rowset to
// insert into.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CSottoPNSetAccessor {
public:
    LONG m_IDSottoPrimaNota{};
    short m_Arrotondamento{}; // the amount is rounded
    short m_DarAve{};         // non-zero debit ("Dare"), 0 credit ("Avere")
    LONG m_IDAna{};           // the register record within the account, or the VAT code
    LONG m_IDConto{};
    LONG m_IDPrimaNota{};
    CURRENCY m_Importo{};
    LONG m_IDPrimaNotaParam{};

    DBSTATUS m_IDSottoPrimaNotaStatus{};
    DBSTATUS m_ArrotondamentoStatus{};
    DBSTATUS m_DarAveStatus{};
    DBSTATUS m_IDAnaStatus{};
    DBSTATUS m_IDContoStatus{};
    DBSTATUS m_IDPrimaNotaStatus{};
    DBSTATUS m_ImportoStatus{};
    DBLENGTH m_IDSottoPrimaNotaLength{};
    DBLENGTH m_ArrotondamentoLength{};
    DBLENGTH m_DarAveLength{};
    DBLENGTH m_IDAnaLength{};
    DBLENGTH m_IDContoLength{};
    DBLENGTH m_IDPrimaNotaLength{};
    DBLENGTH m_ImportoLength{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Arrotondamento, DarAve, IDAna, IDConto, IDPrimaNota, IDSottoPrimaNota, Importo FROM "
                   L"SottoPrimaNota WHERE IDPrimaNota = ? ORDER BY IDSottoPrimaNota";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDSottoPrimaNota", m_IDSottoPrimaNota, m_IDSottoPrimaNotaLength, m_IDSottoPrimaNotaStatus);
        map.Accessor(1);
        map.Column("Arrotondamento", m_Arrotondamento, m_ArrotondamentoLength, m_ArrotondamentoStatus);
        map.Column("DarAve", m_DarAve, m_DarAveLength, m_DarAveStatus);
        map.Column("IDAna", m_IDAna, m_IDAnaLength, m_IDAnaStatus);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        map.Column("IDPrimaNota", m_IDPrimaNota, m_IDPrimaNotaLength, m_IDPrimaNotaStatus);
        map.Column("Importo", m_Importo, m_ImportoLength, m_ImportoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDPrimaNotaParam);
    }
};

class CSottoPNSet : public db::CCommand<db::CAccessor<_CSottoPNSetAccessor>> {};

} // namespace MOVIMENTI
