// The five markers of the employees view's list text, which its count query takes too: the
// company, then the pair of DataLic limits and the pair of DataAss limits.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

class DipendentiListParams {
public:
    LONG m_IDDittaParam{};
    DATE m_DataLic1Param{};
    DATE m_DataLic2Param{};
    DATE m_DataAss1Param{};
    DATE m_DataAss2Param{};

    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataLic1Param);
        map.Param(db::DBTYPE_DATE, m_DataLic2Param);
        map.Param(db::DBTYPE_DATE, m_DataAss1Param);
        map.Param(db::DBTYPE_DATE, m_DataAss2Param);
    }
};

} // namespace ANAGRAFICHE
