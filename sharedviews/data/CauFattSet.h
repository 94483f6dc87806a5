// The accounting detail row of one causal: its kind (TipoFatt) and its movement model or
// customer/supplier choice (IDCauMag). Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Reads and writes the CauFatt rows of one causal. The caller puts the causal's key in
// m_IDCausaleParam and opens the command; each fetch then fills the column members, with a length
// and a status beside each value. Edits travel back through the same members, so a member left
// over from an earlier row is written as it stands.
class _CCauFattSetAccessor {
public:
    LONG m_IDCauFatt{};
    DBLENGTH m_IDCauFattLength{};
    DBSTATUS m_IDCauFattStatus{};
    short m_CauMag{};
    DBLENGTH m_CauMagLength{};
    DBSTATUS m_CauMagStatus{};
    LONG m_IDCauMag{};
    DBLENGTH m_IDCauMagLength{};
    DBSTATUS m_IDCauMagStatus{};
    LONG m_IDCausale{};
    DBLENGTH m_IDCausaleLength{};
    DBSTATUS m_IDCausaleStatus{};
    short m_TipoFatt{};
    DBLENGTH m_TipoFattLength{};
    DBSTATUS m_TipoFattStatus{};
    // Filter of the query only. A new row needs m_IDCausale set too, because this class does not
    // copy one into the other.
    LONG m_IDCausaleParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT CauMag, IDCauFatt, IDCauMag, IDCausale, TipoFatt FROM CauFatt WHERE IDCausale = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key stands alone in accessor 0, so writing accessor 1 does not send IDCauFatt to the
        // table.
        map.Accessor(0);
        map.Column("IDCauFatt", m_IDCauFatt, m_IDCauFattLength, m_IDCauFattStatus);
        map.Accessor(1);
        map.Column("CauMag", m_CauMag, m_CauMagLength, m_CauMagStatus);
        map.Column("IDCauMag", m_IDCauMag, m_IDCauMagLength, m_IDCauMagStatus);
        map.Column("IDCausale", m_IDCausale, m_IDCausaleLength, m_IDCausaleStatus);
        map.Column("TipoFatt", m_TipoFatt, m_TipoFattLength, m_TipoFattStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDCausaleParam);
    }
};

class CCauFattSet : public db::CCommand<db::CAccessor<_CCauFattSetAccessor>> {};

} // namespace TABELLE
