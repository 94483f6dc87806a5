// What the numbering queries of orders, delivery notes, invoices and first-note entries share:
// one integer column bound by position (null when no document matches) over a company and a
// period, and for the series-numbered ones a fourth parameter, written once.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// The highest number (or a count) of one company in a period.
class PeriodQuery {
public:
    LONG m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    LONG m_IDDittaParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};

    // Bound by position: the alias of the aggregate does not matter.
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_Tot, m_TotLength, m_TotStatus);
    }
    // The company, the start and the end of the period.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
    }
};

// The same for one numbering series.
class NumberingQuery : public PeriodQuery {
public:
    short m_NumerazioneParam{};

    void BindParameters(db::ParamMap& map)
    {
        PeriodQuery::BindParameters(map);
        map.Param(m_NumerazioneParam);
    }
};

} // namespace MOVIMENTI
