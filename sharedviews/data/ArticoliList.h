// The stock summary of the articles (Giacenze), one row per article, kept in step with the
// articles and their movements by their writers. Updatable, written whole: the row's key is
// the article's, which the writer supplies. Users pass their own selections with the article
// bound, "SELECT * FROM Giacenze WHERE IDArticolo = ?"; a text without the marker binds nothing.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Carries rows of Giacenze between the table and its members, both for reading and for writing.
// The default command reads the whole table; a caller who wants one article passes a text with a
// marker and sets m_IDArticoloParam before opening. Every column, the key included, is bound in a
// single accessor, because the writer provides the complete row.
class _CArticoliListAccessor {
public:
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    wchar_t m_Stato[15 + 1]{};
    DBLENGTH m_StatoLength{};
    DBSTATUS m_StatoStatus{};
    wchar_t m_Tipo[30 + 1]{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    wchar_t m_UM1[5 + 1]{};
    DBLENGTH m_UM1Length{};
    DBSTATUS m_UM1Status{};
    wchar_t m_UM2[5 + 1]{};
    DBLENGTH m_UM2Length{};
    DBSTATUS m_UM2Status{};
    // Texts such as this are stored in the row itself and no join fetches them, so they are only
    // as current as the last write.
    wchar_t m_FamArt[255 + 1]{};
    DBLENGTH m_FamArtLength{};
    DBSTATUS m_FamArtStatus{};
    double m_Carico1{};
    DBLENGTH m_Carico1Length{};
    DBSTATUS m_Carico1Status{};
    double m_Carico2{};
    DBLENGTH m_Carico2Length{};
    DBSTATUS m_Carico2Status{};
    double m_Scarico1{};
    DBLENGTH m_Scarico1Length{};
    DBSTATUS m_Scarico1Status{};
    double m_Scarico2{};
    DBLENGTH m_Scarico2Length{};
    DBSTATUS m_Scarico2Status{};
    // Nothing here computes the Giacenza figures from Carico and Scarico: all six are stored
    // columns, and a writer must set each.
    double m_Giacenza1{};
    DBLENGTH m_Giacenza1Length{};
    DBSTATUS m_Giacenza1Status{};
    double m_Giacenza2{};
    DBLENGTH m_Giacenza2Length{};
    DBSTATUS m_Giacenza2Status{};
    short m_HasVar{};
    DBLENGTH m_HasVarLength{};
    DBSTATUS m_HasVarStatus{};
    // The three values are CURRENCY, integers in ten-thousandths (3.25 is 32500), so adding and
    // subtracting them as integers brings no rounding.
    CURRENCY m_ValCarico{};
    DBLENGTH m_ValCaricoLength{};
    DBSTATUS m_ValCaricoStatus{};
    CURRENCY m_ValScarico{};
    DBLENGTH m_ValScaricoLength{};
    DBSTATUS m_ValScaricoStatus{};
    CURRENCY m_ValGiacenza{};
    DBLENGTH m_ValGiacenzaLength{};
    DBSTATUS m_ValGiacenzaStatus{};
    // Starts at 0, so a text with the marker opened before this is set looks for article 0.
    LONG m_IDArticoloParam{};

    // The star leaves the column order to the table; BindColumns ties each member to its column by
    // name instead of position.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT * FROM Giacenze";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        // The key comes from the writer and not from the database, so there is no generated key to
        // read back after an insert.
        db::AddRowsetProperties(set, db::RowsetPropertyKind::UpdatableWithoutServerData);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        // Takes no name: it marks the column bound just before it, so it must directly follow
        // IDArticolo.
        map.Key();
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Stato", m_Stato, m_StatoLength, m_StatoStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        map.Column("UM1", m_UM1, m_UM1Length, m_UM1Status);
        map.Column("UM2", m_UM2, m_UM2Length, m_UM2Status);
        map.Column("FamArt", m_FamArt, m_FamArtLength, m_FamArtStatus);
        map.Column("Carico1", m_Carico1, m_Carico1Length, m_Carico1Status);
        map.Column("Carico2", m_Carico2, m_Carico2Length, m_Carico2Status);
        map.Column("Scarico1", m_Scarico1, m_Scarico1Length, m_Scarico1Status);
        map.Column("Scarico2", m_Scarico2, m_Scarico2Length, m_Scarico2Status);
        map.Column("Giacenza1", m_Giacenza1, m_Giacenza1Length, m_Giacenza1Status);
        map.Column("Giacenza2", m_Giacenza2, m_Giacenza2Length, m_Giacenza2Status);
        map.Column("HasVar", m_HasVar, m_HasVarLength, m_HasVarStatus);
        map.Column("ValCarico", m_ValCarico, m_ValCaricoLength, m_ValCaricoStatus);
        map.Column("ValScarico", m_ValScarico, m_ValScaricoLength, m_ValScaricoStatus);
        map.Column("ValGiacenza", m_ValGiacenza, m_ValGiacenzaLength, m_ValGiacenzaStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDArticoloParam);
    }
};

class CArticoliList : public db::CCommand<db::CAccessor<_CArticoliListAccessor>> {};

} // namespace ANAGRAFICHE
