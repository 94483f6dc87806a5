// The refuellings of a vehicle (or building site) in a period, per article and unit: the
// quantity and the lowest and highest kilometre readings (Sconto1 of the rows). Columns by
// position. Read-only.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Summarises the refuelling rows tied to one vehicle or building site, giving a line per article
// and unit. The caller sets the id and the period, opens the command and reads the lines, whose
// order is not fixed by the text. The kilometre columns are plain extremes over the group, so the
// distance between them is left to the caller.
class _CFillRifAutoSetAccessor {
public:
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    // Readings of 1000, 1200 and 1450 give 1000 here and 1450 in m_MaxKm, a span of 450. A single
    // refuelling gives the same value in both. A row with 0 pulls the lowest reading to 0, while a
    // null is ignored.
    float m_MinKm{};
    DBLENGTH m_MinKmLength{};
    DBSTATUS m_MinKmStatus{};
    float m_MaxKm{};
    DBLENGTH m_MaxKmLength{};
    DBSTATUS m_MaxKmStatus{};
    LONG m_IDAutoCantParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};

    // CauAuto gives no column and only restricts the causals. It is expected to hold one line per
    // causal: two would double Tot and leave the extremes unchanged.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT SottoBolle.IDArticolo, SottoBolle.IDUM, SUM(SottoBolle.Qt) AS Tot, "
                   L"MIN(SottoBolle.Sconto1) AS MinKm, MAX(SottoBolle.Sconto1) AS MaxKm FROM ((Bolle LEFT JOIN "
                   L"SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla) INNER JOIN Causali ON Bolle.IDCausale = "
                   L"Causali.IDCausale) INNER JOIN CauAuto ON Causali.IDCausale = CauAuto.IDCausale WHERE "
                   L"Causali.Tipo = 3 AND SottoBolle.IDAutoCant = ? AND (Bolle.Data BETWEEN ? AND ?) GROUP BY "
                   L"SottoBolle.IDArticolo, SottoBolle.IDUM";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column(2, m_IDUM, m_IDUMLength, m_IDUMStatus);
        map.Column(3, m_Tot, m_TotLength, m_TotStatus);
        map.Column(4, m_MinKm, m_MinKmLength, m_MinKmStatus);
        map.Column(5, m_MaxKm, m_MaxKmLength, m_MaxKmStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDAutoCantParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
    }
};

class CFillRifAutoSet : public db::CCommand<db::CAccessor<_CFillRifAutoSetAccessor>> {};

} // namespace ANAGRAFICHE
