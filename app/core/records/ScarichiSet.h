// Spare parts unloaded in an intervention (table Scarichi), by intervention; single rows are
// read with "SELECT * FROM Scarichi WHERE IDScarico = ?".
// Updatable: accessor 0 holds the key alone, accessor 1 every other column; a row is
// inserted by opening with a key that selects nothing (0) and inserting through accessor 1,
// the database numbering the key.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CScarichiSetAccessor {
public:
    LONG m_IDScarico{};
    DBLENGTH m_IDScaricoLength{};
    DBSTATUS m_IDScaricoStatus{};
    LONG m_IDIntervento{};
    DBLENGTH m_IDInterventoLength{};
    DBSTATUS m_IDInterventoStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    float m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};

    LONG m_IDInterventoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CScarichiSet : public db::CCommand<db::CAccessor<_CScarichiSetAccessor>> {};
