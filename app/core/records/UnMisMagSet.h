// Units of measure of the warehouse (table UnMis), one by key.
// Updatable: accessor 0 holds the key alone, accessor 1 every other column; a row is
// inserted by opening with a key that selects nothing (0) and inserting through accessor 1,
// the database numbering the key.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CUnMisMagSetAccessor {
public:
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    wchar_t m_Sigla[5 + 1]{};
    DBLENGTH m_SiglaLength{};
    DBSTATUS m_SiglaStatus{};

    LONG m_IDUMParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CUnMisMagSet : public db::CCommand<db::CAccessor<_CUnMisMagSetAccessor>> {};
