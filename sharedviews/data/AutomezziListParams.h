// The eleven markers of the vehicles view's list text, which its count query takes too.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

class AutomezziListParams {
public:
    LONG m_IDDittaParam{};
    DATE m_DataAcqDaParam{};
    DATE m_DataAcqAParam{};
    DATE m_DataImmDaParam{};
    DATE m_DataImmAParam{};
    DATE m_DataBolloDaParam{};
    DATE m_DataBolloAParam{};
    DATE m_DataAssDaParam{};
    DATE m_DataAssAParam{};
    DATE m_DataRevDaParam{};
    DATE m_DataRevAParam{};

    // The company, then two limits for each of DataAcq, DataImm, DataBollo, DataAss, DataRev.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataAcqDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAcqAParam);
        map.Param(db::DBTYPE_DATE, m_DataImmDaParam);
        map.Param(db::DBTYPE_DATE, m_DataImmAParam);
        map.Param(db::DBTYPE_DATE, m_DataBolloDaParam);
        map.Param(db::DBTYPE_DATE, m_DataBolloAParam);
        map.Param(db::DBTYPE_DATE, m_DataAssDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAssAParam);
        map.Param(db::DBTYPE_DATE, m_DataRevDaParam);
        map.Param(db::DBTYPE_DATE, m_DataRevAParam);
    }
};

} // namespace ANAGRAFICHE
