// Rows of a load document (table SottoCarichi), by document; callers also pass
// "SELECT * FROM SottoCarichi WHERE IDSottoCarichi = ?", the parameter then holding the row's key.
// Updatable: accessor 0 holds the key alone, accessor 1 every other column; a row is
// inserted by opening with a key that selects nothing (0) and inserting through accessor 1,
// the database numbering the key.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CSottoCarichiSetAccessor {
public:
    LONG m_IDSottoCarichi{};
    DBLENGTH m_IDSottoCarichiLength{};
    DBSTATUS m_IDSottoCarichiStatus{};
    LONG m_IDCarico{};
    DBLENGTH m_IDCaricoLength{};
    DBSTATUS m_IDCaricoStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    float m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};

    LONG m_IDCaricoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CSottoCarichiSet : public db::CCommand<db::CAccessor<_CSottoCarichiSetAccessor>> {};
