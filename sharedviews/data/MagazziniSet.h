// One warehouse of a company. Users also pass their own texts over the same columns and
// markers (all of a company's warehouses: "... WHERE IDDitta = ? AND IDMagazzino > ?" with 0).
// A large record (photo and notes): allocate it on the heap. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Record for a row of Magazzini. The photo and the notes are arrays inside the object, so every
// instance carries their full size even when both columns are empty.
class _CMagazziniSetAccessor {
public:
    LONG m_IDMagazzino{};
    DBLENGTH m_IDMagazzinoLength{};
    DBSTATUS m_IDMagazzinoStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    // Binary data has no terminator, so m_FotoLength is what tells how many of these bytes belong
    // to the photo.
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    float m_Grandezza{};
    DBLENGTH m_GrandezzaLength{};
    DBSTATUS m_GrandezzaStatus{};
    LONG m_IDComune{};
    DBLENGTH m_IDComuneLength{};
    DBSTATUS m_IDComuneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    wchar_t m_Indirizzo[150 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    // With a two-byte wchar_t this takes 300,002 bytes, and with a four-byte one 600,004, on top
    // of the 150,001 of the photo.
    wchar_t m_Notes[150000 + 1]{};
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    // A caller's own text uses these same two fields, so it needs two markers, company first and
    // warehouse key second.
    LONG m_IDDittaParam{};
    LONG m_IDMagazzinoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Codice, Descrizione, Foto, Grandezza, IDComune, IDDitta, IDMagazzino, Indirizzo, Notes "
                   L"FROM Magazzini WHERE IDDitta = ? AND IDMagazzino = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key is bound by itself in accessor 0. Accessor 1 includes both large columns, so any
        // transfer through it involves the photo and the notes as well.
        map.Accessor(0);
        map.Column("IDMagazzino", m_IDMagazzino, m_IDMagazzinoLength, m_IDMagazzinoStatus);
        map.Accessor(1);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("Grandezza", m_Grandezza, m_GrandezzaLength, m_GrandezzaStatus);
        map.Column("IDComune", m_IDComune, m_IDComuneLength, m_IDComuneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Bound by position: the first value goes to the first marker, whatever comparison the
        // text makes with it.
        map.Param(m_IDDittaParam);
        map.Param(m_IDMagazzinoParam);
    }
};

class CMagazziniSet : public db::CCommand<db::CAccessor<_CMagazziniSetAccessor>> {};

} // namespace TABELLE
