// The categories of the export field catalogue (table Campi), each once, in order; read only.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CTabUtenteSetAccessor {
public:
    wchar_t m_TabUtente[50 + 1]{};
    DBLENGTH m_TabUtenteLength{};
    DBSTATUS m_TabUtenteStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
};

class CTabUtenteSet : public db::CCommand<db::CAccessor<_CTabUtenteSetAccessor>> {};
