// Spare parts used, in the old layout that names the visit by IDVerifica.
#pragma once

#include "db/Command.h"

// Has the same shape as _CScarichiConvSetAccessor, except that m_IDVerifica stands where the new
// record has m_IDIntervento. The field types agree, which CopyValue needs, as it takes both sides
// as one type.
class _CScarichiVerificaSetAccessor {
public:
    LONG m_IDScarico{};
    DBLENGTH m_IDScaricoLength{};
    DBSTATUS m_IDScaricoStatus{};
    LONG m_IDVerifica{};
    DBLENGTH m_IDVerificaLength{};
    DBSTATUS m_IDVerificaStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    float m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};

    // Separate from m_IDVerifica, which is the buffer of the fetched column.
    LONG m_IDVerificaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CScarichiVerificaSet : public db::CCommand<db::CAccessor<_CScarichiVerificaSetAccessor>> {};
