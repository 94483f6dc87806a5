// The refuelling detail row of one causal: where the fuel comes from (MagFor 0 a supplier,
// 1 a warehouse and its department). Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Reads and writes the CauAuto row that belongs to a causal. The search goes by m_IDCausaleParam
// and not by the row's own key, so the caller needs to know just the causal; the fetched
// m_IDCauAuto then identifies the row.
class _CCauAutoSetAccessor {
public:
    LONG m_IDCauAuto{};
    DBLENGTH m_IDCauAutoLength{};
    DBSTATUS m_IDCauAutoStatus{};
    short m_Fatturare{};
    DBLENGTH m_FatturareLength{};
    DBSTATUS m_FatturareStatus{};
    LONG m_IDCausale{};
    DBLENGTH m_IDCausaleLength{};
    DBSTATUS m_IDCausaleStatus{};
    // What this key points to depends on m_MagFor, so change the two together: a supplier's key
    // left here after MagFor goes from 0 to 1 would be taken for a warehouse's.
    LONG m_IDMagFor{};
    DBLENGTH m_IDMagForLength{};
    DBSTATUS m_IDMagForStatus{};
    LONG m_IDReparto{};
    DBLENGTH m_IDRepartoLength{};
    DBSTATUS m_IDRepartoStatus{};
    short m_MagFor{};
    DBLENGTH m_MagForLength{};
    DBSTATUS m_MagForStatus{};
    LONG m_IDCausaleParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Fatturare, IDCauAuto, IDCausale, IDMagFor, IDReparto, MagFor FROM CauAuto WHERE IDCausale "
                   L"= ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDCauAuto", m_IDCauAuto, m_IDCauAutoLength, m_IDCauAutoStatus);
        map.Accessor(1);
        map.Column("Fatturare", m_Fatturare, m_FatturareLength, m_FatturareStatus);
        // The causal is an ordinary written column here. A new row needs m_IDCausale filled in,
        // since the parameter serves the search alone and does not set it.
        map.Column("IDCausale", m_IDCausale, m_IDCausaleLength, m_IDCausaleStatus);
        map.Column("IDMagFor", m_IDMagFor, m_IDMagForLength, m_IDMagForStatus);
        map.Column("IDReparto", m_IDReparto, m_IDRepartoLength, m_IDRepartoStatus);
        map.Column("MagFor", m_MagFor, m_MagForLength, m_MagForStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDCausaleParam);
    }
};

class CCauAutoSet : public db::CCommand<db::CAccessor<_CCauAutoSetAccessor>> {};

} // namespace TABELLE
