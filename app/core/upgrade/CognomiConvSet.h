// Surnames for completion while typing: the conversion carries the database's own into the
// new file.
#pragma once

#include "db/Command.h"

class _CCognomiConvSetAccessor {
public:
    LONG m_IDCognome{};
    DBLENGTH m_IDCognomeLength{};
    DBSTATUS m_IDCognomeStatus{};
    wchar_t m_Cognome[50 + 1]{};
    DBLENGTH m_CognomeLength{};
    DBSTATUS m_CognomeStatus{};

    LONG m_IDCognomeParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CCognomiConvSet : public db::CCommand<db::CAccessor<_CCognomiConvSetAccessor>> {};
