// Italian municipalities (table Comuni), read only. The type-ahead town and postcode edits open
// it with their own prefix query on Comune or CAP; the prefix reaches the query as a text
// parameter, which an accessor derived from this one binds in its own BindParameters.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CComuniEditSetAccessor {
public:
    LONG m_IDComune{};
    DBLENGTH m_IDComuneLength{};
    DBSTATUS m_IDComuneStatus{};
    wchar_t m_Comune[40 + 1]{};
    DBLENGTH m_ComuneLength{};
    DBSTATUS m_ComuneStatus{};
    wchar_t m_Provincia[2 + 1]{};
    DBLENGTH m_ProvinciaLength{};
    DBSTATUS m_ProvinciaStatus{};
    wchar_t m_CF[4 + 1]{};
    DBLENGTH m_CFLength{};
    DBSTATUS m_CFStatus{};
    wchar_t m_CAP[5 + 1]{};
    DBLENGTH m_CAPLength{};
    DBSTATUS m_CAPStatus{};
    wchar_t m_Regione[50 + 1]{};
    DBLENGTH m_RegioneLength{};
    DBSTATUS m_RegioneStatus{};
    wchar_t m_Zona[2 + 1]{};
    DBLENGTH m_ZonaLength{};
    DBSTATUS m_ZonaStatus{};

    LONG m_IDComuneParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CComuniEditSet : public db::CCommand<db::CAccessor<_CComuniEditSetAccessor>> {};
