// The accounting lines of one accounting detail row, in the order of their keys (the order in
// which they are shown and posted). The table's IDIva is not read here. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Walks through the CauConti rows that share one IDCauFatt, and lets them be changed. The caller
// sets m_IDCauFattParam, opens the command and moves from row to row; each fetch overwrites the
// same members, so a line must be copied out if it is needed after the next move.
class _CCauContiSetAccessor {
public:
    LONG m_IDCauConti{};
    DBLENGTH m_IDCauContiLength{};
    DBSTATUS m_IDCauContiStatus{};
    short m_Arrotondamento{};
    DBLENGTH m_ArrotondamentoLength{};
    DBSTATUS m_ArrotondamentoStatus{};
    short m_DarAve{};
    DBLENGTH m_DarAveLength{};
    DBSTATUS m_DarAveStatus{};
    LONG m_IDCauFatt{};
    DBLENGTH m_IDCauFattLength{};
    DBSTATUS m_IDCauFattStatus{};
    LONG m_IDCauFattColl{};
    DBLENGTH m_IDCauFattCollLength{};
    DBSTATUS m_IDCauFattCollStatus{};
    LONG m_IDConto{};
    DBLENGTH m_IDContoLength{};
    DBSTATUS m_IDContoStatus{};
    short m_TipoTot{};
    DBLENGTH m_TipoTotLength{};
    DBSTATUS m_TipoTotStatus{};
    LONG m_IDCauFattParam{};

    // Without ORDER BY the database may return the lines in any order. With it, keys 7, 9 and 12
    // come back in that sequence however they are stored.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Arrotondamento, DarAve, IDCauConti, IDCauFatt, IDCauFattColl, IDConto, TipoTot FROM "
                   L"CauConti WHERE IDCauFatt = ? ORDER BY IDCauConti";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDCauConti", m_IDCauConti, m_IDCauContiLength, m_IDCauContiStatus);
        map.Accessor(1);
        map.Column("Arrotondamento", m_Arrotondamento, m_ArrotondamentoLength, m_ArrotondamentoStatus);
        map.Column("DarAve", m_DarAve, m_DarAveLength, m_DarAveStatus);
        // Written like the other fields, so a new line must carry its detail row's key in
        // m_IDCauFatt; with another value it would not come back when this query is opened again
        // for that row.
        map.Column("IDCauFatt", m_IDCauFatt, m_IDCauFattLength, m_IDCauFattStatus);
        map.Column("IDCauFattColl", m_IDCauFattColl, m_IDCauFattCollLength, m_IDCauFattCollStatus);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        map.Column("TipoTot", m_TipoTot, m_TipoTotLength, m_TipoTotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDCauFattParam);
    }
};

class CCauContiSet : public db::CCommand<db::CAccessor<_CCauContiSetAccessor>> {};

} // namespace TABELLE
