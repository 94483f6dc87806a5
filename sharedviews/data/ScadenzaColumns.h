// The columns of a deadline or reminder (Scadenze) that its two record classes share. Tipo
// is a SCADENZA_TIPO; IDHelper the invoice (kind 2) or the vehicle (kinds 5 to 7).
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class ScadenzaColumns {
public:
    short m_Chiuso{};
    DBLENGTH m_ChiusoLength{};
    DBSTATUS m_ChiusoStatus{};
    DATE m_DataEnd{};
    DBLENGTH m_DataEndLength{};
    DBSTATUS m_DataEndStatus{};
    DATE m_DataInit{};
    DBLENGTH m_DataInitLength{};
    DBSTATUS m_DataInitStatus{};
    wchar_t m_Descrizione[255 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    LONG m_IDHelper{};
    DBLENGTH m_IDHelperLength{};
    DBSTATUS m_IDHelperStatus{};
    wchar_t m_Notes[150000 + 1]{};
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    wchar_t m_Oggetto[100 + 1]{};
    DBLENGTH m_OggettoLength{};
    DBSTATUS m_OggettoStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};

    // Accessor 1 up to Oggetto; the class binds what follows, Tipo last.
    void BindScadenzaColumns(db::ColumnMap& map)
    {
        map.Accessor(1);
        map.Column("Chiuso", m_Chiuso, m_ChiusoLength, m_ChiusoStatus);
        map.Column("DataEnd", db::DBTYPE_DATE, m_DataEnd, m_DataEndLength, m_DataEndStatus);
        map.Column("DataInit", db::DBTYPE_DATE, m_DataInit, m_DataInitLength, m_DataInitStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDHelper", m_IDHelper, m_IDHelperLength, m_IDHelperStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("Oggetto", m_Oggetto, m_OggettoLength, m_OggettoStatus);
    }
};

} // namespace MOVIMENTI
