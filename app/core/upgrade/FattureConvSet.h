// Invoices (table Fatture), which only the conversion reads and writes: it carries them into
// the new file.
#pragma once

#include "db/Command.h"

// Each column is a value, a length and a status; the value counts only when the status is
// DBSTATUS_S_OK.
class _CFattureConvSetAccessor {
public:
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};
    wchar_t m_Numero[20 + 1]{};
    DBLENGTH m_NumeroLength{};
    DBSTATUS m_NumeroStatus{};
    DATE m_Data{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};
    wchar_t m_Descrizione[200 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    // The conversion copies this number as it stands, whereas IDFattura is remapped for the
    // SottoFatture rows.
    LONG m_IDCliente{};
    DBLENGTH m_IDClienteLength{};
    DBSTATUS m_IDClienteStatus{};

    // Starts at 0, so the default command matches no positive key.
    LONG m_IDFatturaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CFattureConvSet : public db::CCommand<db::CAccessor<_CFattureConvSetAccessor>> {};
