// The warehouse detail row of one causal. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Reads and writes the CauMag rows of one causal, found by IDCausale and not by their own key. The
// caller sets m_IDCausaleParam before opening, the fetch fills the members through the column map,
// and an update sends them back. Each value has a status that tells a stored NULL from a real 0,
// which matters here because most columns are short numbers.
class _CCauMagSetAccessor {
public:
    LONG m_IDCauMag{};
    DBLENGTH m_IDCauMagLength{};
    DBSTATUS m_IDCauMagStatus{};
    short m_ContoLav{};
    DBLENGTH m_ContoLavLength{};
    DBSTATUS m_ContoLavStatus{};
    short m_DatiBolla{};
    DBLENGTH m_DatiBollaLength{};
    DBSTATUS m_DatiBollaStatus{};
    short m_DescGen{};
    DBLENGTH m_DescGenLength{};
    DBSTATUS m_DescGenStatus{};
    short m_Fatturare{};
    DBLENGTH m_FatturareLength{};
    DBSTATUS m_FatturareStatus{};
    LONG m_IDCausale{};
    DBLENGTH m_IDCausaleLength{};
    DBSTATUS m_IDCausaleStatus{};
    short m_ImmArt{};
    DBLENGTH m_ImmArtLength{};
    DBSTATUS m_ImmArtStatus{};
    short m_TipoA{};
    DBLENGTH m_TipoALength{};
    DBSTATUS m_TipoAStatus{};
    short m_TipoDa{};
    DBLENGTH m_TipoDaLength{};
    DBSTATUS m_TipoDaStatus{};
    short m_TipoDest{};
    DBLENGTH m_TipoDestLength{};
    DBSTATUS m_TipoDestStatus{};
    short m_Lettore{};
    DBLENGTH m_LettoreLength{};
    DBSTATUS m_LettoreStatus{};
    // Must be set before the command is opened. It stays apart from m_IDCausale, so fetching a row
    // does not change the filter for the next opening.
    LONG m_IDCausaleParam{};

    // Columns are matched by name in BindColumns, so the order of this list is free: IDCauMag
    // comes fifth here and is bound first. A column dropped here must be dropped from the map as
    // well.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT ContoLav, DatiBolla, DescGen, Fatturare, IDCauMag, IDCausale, ImmArt, TipoA, TipoDa, "
                   L"TipoDest, Lettore FROM CauMag WHERE IDCausale = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // Accessor 0 holds the key and accessor 1 the editable columns. Keeping them apart lets a
        // row be written without sending its IDCauMag.
        map.Accessor(0);
        map.Column("IDCauMag", m_IDCauMag, m_IDCauMagLength, m_IDCauMagStatus);
        map.Accessor(1);
        map.Column("ContoLav", m_ContoLav, m_ContoLavLength, m_ContoLavStatus);
        map.Column("DatiBolla", m_DatiBolla, m_DatiBollaLength, m_DatiBollaStatus);
        map.Column("DescGen", m_DescGen, m_DescGenLength, m_DescGenStatus);
        map.Column("Fatturare", m_Fatturare, m_FatturareLength, m_FatturareStatus);
        // The link to the causal is among the written columns, so a new row must carry it or the
        // query above will not find it again.
        map.Column("IDCausale", m_IDCausale, m_IDCausaleLength, m_IDCausaleStatus);
        map.Column("ImmArt", m_ImmArt, m_ImmArtLength, m_ImmArtStatus);
        map.Column("TipoA", m_TipoA, m_TipoALength, m_TipoAStatus);
        map.Column("TipoDa", m_TipoDa, m_TipoDaLength, m_TipoDaStatus);
        map.Column("TipoDest", m_TipoDest, m_TipoDestLength, m_TipoDestStatus);
        map.Column("Lettore", m_Lettore, m_LettoreLength, m_LettoreStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDCausaleParam);
    }
};

class CCauMagSet : public db::CCommand<db::CAccessor<_CCauMagSetAccessor>> {};

} // namespace TABELLE
