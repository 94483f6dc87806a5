// The lines of one first-note entry, in insertion order: DarAve non-zero for the debit side,
// Arrotondamento non-zero for a line that counts only with its rounding amount. Updatable.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// Reads and changes the accounting lines of an entry. BindColumns keeps the line's key apart in
// accessor 0 and gathers the two flags, the account, the entry and the amount in accessor 1, so a
// line can be written without its key. m_IDPrimaNotaParam picks the entry and must be set before
// opening; it is not copied into m_IDPrimaNota, which a new line has to set for itself.
class _CSottoPNSetAccessor {
public:
    LONG m_IDSottoPrimaNota{};
    DBLENGTH m_IDSottoPrimaNotaLength{};
    DBSTATUS m_IDSottoPrimaNotaStatus{};
    short m_Arrotondamento{};
    DBLENGTH m_ArrotondamentoLength{};
    DBSTATUS m_ArrotondamentoStatus{};
    // A yes/no value held in a short, where true is normally -1, so test it against zero and not
    // against 1.
    short m_DarAve{};
    DBLENGTH m_DarAveLength{};
    DBSTATUS m_DarAveStatus{};
    LONG m_IDAna{};
    DBLENGTH m_IDAnaLength{};
    DBSTATUS m_IDAnaStatus{};
    LONG m_IDConto{};
    DBLENGTH m_IDContoLength{};
    DBSTATUS m_IDContoStatus{};
    LONG m_IDPrimaNota{};
    DBLENGTH m_IDPrimaNotaLength{};
    DBSTATUS m_IDPrimaNotaStatus{};
    // CURRENCY is a 64-bit integer scaled by 10,000, which keeps amounts exact to four decimals:
    // 12.50 is held as 125000.
    CURRENCY m_Importo{};
    DBLENGTH m_ImportoLength{};
    DBSTATUS m_ImportoStatus{};
    LONG m_IDPrimaNotaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Arrotondamento, DarAve, IDAna, IDConto, IDPrimaNota, IDSottoPrimaNota, Importo FROM "
                   L"SottoPrimaNota WHERE IDPrimaNota = ? ORDER BY IDSottoPrimaNota";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable, true);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDSottoPrimaNota", m_IDSottoPrimaNota, m_IDSottoPrimaNotaLength, m_IDSottoPrimaNotaStatus);
        // Every column bound after this call belongs to accessor 1, so the order of the calls
        // decides which accessor a column joins.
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
