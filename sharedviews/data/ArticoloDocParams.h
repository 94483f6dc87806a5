// What the three queries of the documents that hold an article share: their parameters (the
// article, the company, and the period from its first day at 00:00:00 to its last at
// 23:59:59) and their rowset properties.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CArticoloDocParams {
public:
    LONG m_IDArticoloParam{};
    LONG m_IDDittaParam{};
    DATE m_DataDaParam{};
    DATE m_DataAParam{};

    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDArticoloParam);
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
    }
};

} // namespace MOVIMENTI
