// The intervention rows whose document number matches a LIKE pattern within a period, read only;
// bound by position.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CTrovaManSetAccessor {
public:
    LONG m_IDIntervento{};
    DBLENGTH m_IDInterventoLength{};
    DBSTATUS m_IDInterventoStatus{};
    LONG m_IDImpianto{};
    DBLENGTH m_IDImpiantoLength{};
    DBSTATUS m_IDImpiantoStatus{};

    wchar_t m_NumeroDocumentoParam[50 + 1]{};
    DATE m_DataDalParam{};
    DATE m_DataAlParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CTrovaManSet : public db::CCommand<db::CAccessor<_CTrovaManSetAccessor>> {};
