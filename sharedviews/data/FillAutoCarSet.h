// Every article and variant loaded onto a vehicle (warehouse causals to a vehicle, TipoA 3)
// up to a date included, per unit of measure. Read-only.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Sums the quantities of the delivery-note rows that went to one vehicle, giving a line per
// article, variant and unit. The caller sets the vehicle and the last date, opens the command and
// reads the lines in article and variant order. The totals are gross: nothing unloaded from the
// vehicle is taken off here.
class _CFillAutoCarSetAccessor {
public:
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    LONG m_IDVariante{};
    DBLENGTH m_IDVarianteLength{};
    DBSTATUS m_IDVarianteStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    // Quantities in different units are not added together: rows of 10 and 5 in one unit and 2 in
    // another give two lines, 15 and 2.
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    LONG m_IDAParam{};
    DATE m_DataParam{};

    // The test on TipoA drops notes without a matching CauMag line, but a note without rows passes
    // and yields a line whose columns are null.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT SottoBolle.IDArticolo, SottoBolle.IDVariante, SottoBolle.IDUM, Sum(SottoBolle.Qt) AS Tot "
                   L"FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla) LEFT JOIN CauMag ON "
                   L"Bolle.IDCausale = CauMag.IDCausale WHERE CauMag.TipoA = 3 AND Bolle.IDA = ? AND Bolle.Data <= ? "
                   L"GROUP BY SottoBolle.IDArticolo, SottoBolle.IDVariante, SottoBolle.IDUM ORDER BY "
                   L"SottoBolle.IDArticolo, SottoBolle.IDVariante";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column("IDVariante", m_IDVariante, m_IDVarianteLength, m_IDVarianteStatus);
        map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
        map.Column("Tot", m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDAParam);
        map.Param(db::DBTYPE_DATE, m_DataParam);
    }
};

class CFillAutoCarSet : public db::CCommand<db::CAccessor<_CFillAutoCarSetAccessor>> {};

} // namespace ANAGRAFICHE
