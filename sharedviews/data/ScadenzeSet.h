// One deadline or reminder of a company. A large record (notes): allocate it on the heap.
// Updatable; key 0 opens an empty rowset to insert into.
#pragma once

#include "db/Command.h"
#include "data/ScadenzaColumns.h"

namespace MOVIMENTI {

// Reads and changes one row of Scadenze, found by company and key together, so a key that belongs
// to another company selects nothing. The columns inherited from ScadenzaColumns are bound by the
// base, and this class adds the key before them and three columns after them. Both parameters must
// be set before the rowset is opened.
class _CScadenzeSetAccessor : public ScadenzaColumns {
public:
    LONG m_IDScadenza{};
    DBLENGTH m_IDScadenzaLength{};
    DBSTATUS m_IDScadenzaStatus{};
    short m_Ricorsivo{};
    DBLENGTH m_RicorsivoLength{};
    DBSTATUS m_RicorsivoStatus{};
    double m_TimeRic{};
    DBLENGTH m_TimeRicLength{};
    DBSTATUS m_TimeRicStatus{};
    LONG m_IDDittaParam{};
    LONG m_IDScadenzaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Chiuso, DataEnd, DataInit, Descrizione, IDDitta, IDHelper, IDScadenza, Notes, Oggetto, "
                   L"Ricorsivo, TimeRic, Tipo FROM Scadenze WHERE IDDitta = ? AND IDScadenza = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDScadenza", m_IDScadenza, m_IDScadenzaLength, m_IDScadenzaStatus);
        // This call opens accessor 1 and leaves it current, so the three columns bound below join
        // the same accessor. Binding them before it would put them in accessor 0, with the key.
        BindScadenzaColumns(map);
        map.Column("Ricorsivo", m_Ricorsivo, m_RicorsivoLength, m_RicorsivoStatus);
        map.Column("TimeRic", m_TimeRic, m_TimeRicLength, m_TimeRicStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Parameters follow the order of the markers: the company first, then the key.
        map.Param(m_IDDittaParam);
        map.Param(m_IDScadenzaParam);
    }
};

class CScadenzeSet : public db::CCommand<db::CAccessor<_CScadenzeSetAccessor>> {};

} // namespace MOVIMENTI
