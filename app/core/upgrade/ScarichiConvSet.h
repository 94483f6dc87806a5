// Spare parts used, in the current layout (by IDIntervento): where the conversion writes the
// old rows.
#pragma once

#include "db/Command.h"

class _CScarichiConvSetAccessor {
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

    // Starts at zero, and CopyRows opens its destination without setting it.
    LONG m_IDInterventoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CScarichiConvSet : public db::CCommand<db::CAccessor<_CScarichiConvSetAccessor>> {};
