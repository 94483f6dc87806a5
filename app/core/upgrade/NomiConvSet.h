// First names for completion while typing: the conversion carries the database's own into
// the new file.
#pragma once

#include "db/Command.h"

class _CNomiConvSetAccessor {
public:
    LONG m_IDNome{};
    DBLENGTH m_IDNomeLength{};
    DBSTATUS m_IDNomeStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};

    LONG m_IDNomeParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CNomiConvSet : public db::CCommand<db::CAccessor<_CNomiConvSetAccessor>> {};
