// An employee offered to a work-plan selection. A large record (photo): allocate it on the
// heap. Read-only; exported for host programs, which give their own text for the markers.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Reads the few employee columns a selection needs, the photo among them, into one reused record.
// The caller sets the number and the two dates, opens with a text holding three markers and moves
// through the rows. As each move refills the same buffers, a photo to be kept must be copied out
// first.
class _CDipendentiSelPianiAccessor {
public:
    LONG m_IDDipendente{};
    DBLENGTH m_IDDipendenteLength{};
    DBSTATUS m_IDDipendenteStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Cognome[50 + 1]{};
    DBLENGTH m_CognomeLength{};
    DBSTATUS m_CognomeStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    // The buffer has a fixed size whatever the photo's: m_FotoLength tells how many of its bytes
    // belong to the row, and m_FotoStatus whether there is a photo at all.
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    LONG m_IDParam{};
    DATE m_Data1Param{};
    DATE m_Data2Param{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT * FROM Dipendenti";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDDipendente", m_IDDipendente, m_IDDipendenteLength, m_IDDipendenteStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Cognome", m_Cognome, m_CognomeLength, m_CognomeStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Sent by position: the caller's text must put the number's marker first, then those of
        // the two dates.
        map.Param(m_IDParam);
        map.Param(db::DBTYPE_DATE, m_Data1Param);
        map.Param(db::DBTYPE_DATE, m_Data2Param);
    }
};

class CDipendentiSelPiani : public db::CCommand<db::CAccessor<_CDipendentiSelPianiAccessor>> {};

} // namespace ANAGRAFICHE
