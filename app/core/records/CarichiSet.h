// Load documents of the warehouse (table Carichi), one by key.
// Updatable: accessor 0 holds the key alone, accessor 1 every other column; a row is
// inserted by opening with a key that selects nothing (0) and inserting through accessor 1,
// the database numbering the key.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CCarichiSetAccessor {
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
    wchar_t m_Fornitore[150 + 1]{};
    DBLENGTH m_FornitoreLength{};
    DBSTATUS m_FornitoreStatus{};
    wchar_t m_Ordine[150 + 1]{};
    DBLENGTH m_OrdineLength{};
    DBSTATUS m_OrdineStatus{};

    LONG m_IDCaricoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CCarichiSet : public db::CCommand<db::CAccessor<_CCarichiSetAccessor>> {};
