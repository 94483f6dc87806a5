// One total of an employee's other plan entries in a period: the caller's sum of hours or
// count of planning days for the kinds it names, in the first column. No default command.
// Read-only; used by the employees view only.
#pragma once

#include "db/Command.h"

class _CFillDipAltroSetAccessor {
public:
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    LONG m_IDDipendenteParam{};
    DATE m_DataDaParam{};
    DATE m_DataAParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDipendenteParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
    }
};

class CFillDipAltroSet : public db::CCommand<db::CAccessor<_CFillDipAltroSetAccessor>> {};
