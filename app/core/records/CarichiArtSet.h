// The load documents that hold an article, newest first, read only (a document with several
// rows of the article comes once per row).
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CCarichiArtSetAccessor {
public:
    LONG m_IDCarico{};
    DBLENGTH m_IDCaricoLength{};
    DBSTATUS m_IDCaricoStatus{};
    wchar_t m_Numero[20 + 1]{};
    DBLENGTH m_NumeroLength{};
    DBSTATUS m_NumeroStatus{};
    DATE m_Data{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};

    LONG m_IDArticoloParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CCarichiArtSet : public db::CCommand<db::CAccessor<_CCarichiArtSetAccessor>> {};
