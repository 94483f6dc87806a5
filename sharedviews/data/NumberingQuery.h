// What the numbering queries of delivery notes, invoices and first-note entries share: one
// integer column (null when no document matches) and one parameter map, written once.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// The highest number (or a count) of one company, period and numbering series.
class NumberingQuery {
public:
    LONG m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    LONG m_IDDittaParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};
    short m_NumerazioneParam{};

    // Bound by position: the alias of the aggregate does not matter.
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_Tot, m_TotLength, m_TotStatus);
    }
    // The company, the start and the end of the period, the numbering series.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
        map.Param(m_NumerazioneParam);
    }
};

} // namespace MOVIMENTI
