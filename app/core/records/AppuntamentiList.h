// The agenda items of a period (table Appuntamenti), read only: those that start at or after
// m_DataInitParam and end at or before m_DataEndParam.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CAppuntamentiListAccessor {
public:
    LONG m_IDAppuntamento{};
    DBLENGTH m_IDAppuntamentoLength{};
    DBSTATUS m_IDAppuntamentoStatus{};
    DATE m_DataInit{};
    DBLENGTH m_DataInitLength{};
    DBSTATUS m_DataInitStatus{};
    DATE m_DataEnd{};
    DBLENGTH m_DataEndLength{};
    DBSTATUS m_DataEndStatus{};
    wchar_t m_Oggetto[100 + 1]{};
    DBLENGTH m_OggettoLength{};
    DBSTATUS m_OggettoStatus{};
    wchar_t m_Descrizione[255 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    short m_Chiuso{};
    DBLENGTH m_ChiusoLength{};
    DBSTATUS m_ChiusoStatus{};
    LONG m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    LONG m_IDCliente{};
    DBLENGTH m_IDClienteLength{};
    DBSTATUS m_IDClienteStatus{};

    DATE m_DataInitParam{};
    DATE m_DataEndParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CAppuntamentiList : public db::CCommand<db::CAccessor<_CAppuntamentiListAccessor>> {};
