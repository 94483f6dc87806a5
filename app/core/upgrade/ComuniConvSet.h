// Municipalities: the conversion carries the database's own list (towns the user added,
// postcodes corrected) into the new file.
#pragma once

#include "db/Command.h"

class _CComuniConvSetAccessor {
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

class CComuniConvSet : public db::CCommand<db::CAccessor<_CComuniConvSetAccessor>> {};
