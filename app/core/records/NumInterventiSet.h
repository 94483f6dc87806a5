// The document numbers of the interventions of a period, read only: the sheet proposes the
// next number of the year from them.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CNumInterventiSetAccessor {
public:
    wchar_t m_NumeroDocumento[50 + 1]{};
    DBLENGTH m_NumeroDocumentoLength{};
    DBSTATUS m_NumeroDocumentoStatus{};

    DBTIMESTAMP m_DataDalParam{};
    DBTIMESTAMP m_DataAlParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CNumInterventiSet : public db::CCommand<db::CAccessor<_CNumInterventiSetAccessor>> {};
