// The links that leave one source row of an order, a delivery note or an invoice (TipoDa: 1
// order row, 2 delivery-note row, 3 invoice row) towards delivery-note rows (TipoA 1) or
// invoice rows (TipoA 2), with the quantity carried. A link has no key of its own: it is
// written whole, and a change touches only the current link. (0, 0) opens an empty rowset.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CAssMovSetAccessor {
public:
    LONG m_IDA{};
    DBLENGTH m_IDALength{};
    DBSTATUS m_IDAStatus{};
    LONG m_IDDa{};
    DBLENGTH m_IDDaLength{};
    DBSTATUS m_IDDaStatus{};
    double m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};
    short m_TipoA{};
    DBLENGTH m_TipoALength{};
    DBSTATUS m_TipoAStatus{};
    short m_TipoDa{};
    DBLENGTH m_TipoDaLength{};
    DBSTATUS m_TipoDaStatus{};
    short m_TipoDaParam{};
    LONG m_IDDaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDA, IDDa, Qt, TipoA, TipoDa FROM AssMov WHERE TipoDa = ? AND IDDa = ?";
        return S_OK;
    }
    // The links that reach one destination row (parameters: its kind, its key).
    static constexpr const wchar_t* kLinksReaching =
        L"SELECT IDA, IDDa, Qt, TipoA, TipoDa FROM AssMov WHERE TipoA = ? AND IDA = ?";
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::UpdatableWithoutServerData);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDA", m_IDA, m_IDALength, m_IDAStatus);
        map.Column("IDDa", m_IDDa, m_IDDaLength, m_IDDaStatus);
        map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
        map.Column("TipoA", m_TipoA, m_TipoALength, m_TipoAStatus);
        map.Column("TipoDa", m_TipoDa, m_TipoDaLength, m_TipoDaStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_TipoDaParam);
        map.Param(m_IDDaParam);
    }
};

class CAssMovSet : public db::CCommand<db::CAccessor<_CAssMovSetAccessor>> {};

} // namespace MOVIMENTI
