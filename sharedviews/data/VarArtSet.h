// The variants of one article, by description and code. A large record: allocate it on the
// heap. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Walks the VarArt rows of the article in m_IDArticoloParam, one row at a time in the same
// buffers, with changes allowed. The parameter is set before opening; each move to another row
// then replaces the column fields, so a value needed later has to be copied out first.
class _CVarArtSetAccessor {
public:
    LONG m_IDVarArt{};
    DBLENGTH m_IDVarArtLength{};
    DBSTATUS m_IDVarArtStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_CodArt[5 + 1]{};
    DBLENGTH m_CodArtLength{};
    DBSTATUS m_CodArtStatus{};
    wchar_t m_Descrizione[200 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    // With a two-byte wchar_t this buffer alone takes 300,002 bytes, and m_Foto adds 150,001.
    wchar_t m_Notes[150000 + 1]{};
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    CURRENCY m_Prezzo{};
    DBLENGTH m_PrezzoLength{};
    DBSTATUS m_PrezzoStatus{};
    // Kept apart from m_IDArticolo: setting it picks the rows but fills no column, so a row to be
    // added needs m_IDArticolo set too, or this query will not find it.
    LONG m_IDArticoloParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, Prezzo FROM VarArt WHERE IDArticolo = ? ORDER BY Descrizione, Codice";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDVarArt", m_IDVarArt, m_IDVarArtLength, m_IDVarArtStatus);
        // Accessor 1 leaves out the key, which accessor 0 holds. Columns are bound by name, so
        // their order here need not follow the SELECT.
        map.Accessor(1);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("CodArt", m_CodArt, m_CodArtLength, m_CodArtStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("Prezzo", m_Prezzo, m_PrezzoLength, m_PrezzoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDArticoloParam);
    }
};

class CVarArtSet : public db::CCommand<db::CAccessor<_CVarArtSetAccessor>> {};

} // namespace ANAGRAFICHE
