// The summary row of one vehicle (next road-tax, insurance and inspection dates, oil value,
// kilometres), which the vehicles view rewrites when it recomputes the deadlines. No generated
// key: the row is written whole, the vehicle included, and a change touches only its row.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

class _CAutoGiacSetAccessor {
public:
    LONG m_IDAutomezzo{};
    DBLENGTH m_IDAutomezzoLength{};
    DBSTATUS m_IDAutomezzoStatus{};
    DATE m_DataBollo{};
    DBLENGTH m_DataBolloLength{};
    DBSTATUS m_DataBolloStatus{};
    DATE m_DataAss{};
    DBLENGTH m_DataAssLength{};
    DBSTATUS m_DataAssStatus{};
    DATE m_DataRev{};
    DBLENGTH m_DataRevLength{};
    DBSTATUS m_DataRevStatus{};
    float m_Olio{};
    DBLENGTH m_OlioLength{};
    DBSTATUS m_OlioStatus{};
    float m_TotKm{};
    DBLENGTH m_TotKmLength{};
    DBSTATUS m_TotKmStatus{};
    LONG m_IDAutomezzoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDAutomezzo, DataBollo, DataAss, DataRev, Olio, TotKm FROM AutoGiac WHERE IDAutomezzo = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::UpdatableWithoutServerData);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDAutomezzo", m_IDAutomezzo, m_IDAutomezzoLength, m_IDAutomezzoStatus);
        map.Key(); // one summary row per vehicle
        map.Column("DataBollo", db::DBTYPE_DATE, m_DataBollo, m_DataBolloLength, m_DataBolloStatus);
        map.Column("DataAss", db::DBTYPE_DATE, m_DataAss, m_DataAssLength, m_DataAssStatus);
        map.Column("DataRev", db::DBTYPE_DATE, m_DataRev, m_DataRevLength, m_DataRevStatus);
        map.Column("Olio", m_Olio, m_OlioLength, m_OlioStatus);
        map.Column("TotKm", m_TotKm, m_TotKmLength, m_TotKmStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDAutomezzoParam);
    }
};

class CAutoGiacSet : public db::CCommand<db::CAccessor<_CAutoGiacSetAccessor>> {};

} // namespace ANAGRAFICHE
