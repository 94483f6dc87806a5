// The parameters of the duplicate-number queries of delivery notes and invoices, written once.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class VerifyNumParams {
public:
    LONG m_IDDittaParam{};
    LONG m_IDDocumentoParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};
    short m_NumerazioneParam{};
    wchar_t m_NumeroParam[10 + 1]{}; // at most 10 characters

    // The company, the document's own key (left out), the period, the series, the number.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(m_IDDocumentoParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
        map.Param(m_NumerazioneParam);
        map.Param(m_NumeroParam);
    }
};

} // namespace MOVIMENTI
