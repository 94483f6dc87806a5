// The quantity of one article and variant unloaded from a vehicle (warehouse causals from a
// vehicle, TipoDa 4) up to a date included, per unit of measure. Read-only.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Sums what left one vehicle for a single article and variant, giving a line per unit of measure.
// The four parameters must be set before opening, and they fit the article and variant of a
// CFillAutoCarSet line. Loads and unloads can then be compared, unit by unit.
class _CFillAutoScaSetAccessor {
public:
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    LONG m_IDDaParam{};
    DATE m_DataParam{};
    LONG m_IDArticoloParam{};
    LONG m_IDVarianteParam{};

    // With no matching row the grouping returns no line at all, not a line with zero. A row whose
    // variant is null is not counted, since an equality test does not match null.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT SottoBolle.IDUM, Sum(SottoBolle.Qt) AS Tot FROM (Bolle LEFT JOIN SottoBolle ON "
                   L"Bolle.IDBolla = SottoBolle.IDBolla) LEFT JOIN CauMag ON Bolle.IDCausale = CauMag.IDCausale "
                   L"WHERE CauMag.TipoDa = 4 AND Bolle.IDDa = ? AND Bolle.Data <= ?  AND SottoBolle.IDArticolo = ? "
                   L"AND SottoBolle.IDVariante = ? GROUP BY SottoBolle.IDUM";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
        map.Column("Tot", m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Follows the order of the markers in the text: vehicle, date, article, variant.
        map.Param(m_IDDaParam);
        map.Param(db::DBTYPE_DATE, m_DataParam);
        map.Param(m_IDArticoloParam);
        map.Param(m_IDVarianteParam);
    }
};

class CFillAutoScaSet : public db::CCommand<db::CAccessor<_CFillAutoScaSetAccessor>> {};

} // namespace ANAGRAFICHE
