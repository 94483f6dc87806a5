// The invoices that hold an article in a period, newest first: at most 500, one line per
// invoice. The text returns two columns named Descrizione (the invoice's and its causal's), so
// the columns are bound by position. Read-only; the articles view's own query.
#pragma once

#include "data/ArticoloDocParams.h"
#include "db/Command.h"

namespace MOVIMENTI {

class _CFattureArtSetAccessor : public _CArticoloDocParams {
public:
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};
    wchar_t m_Numero[10 + 1]{};
    DBLENGTH m_NumeroLength{};
    DBSTATUS m_NumeroStatus{};
    wchar_t m_Descrizione[200 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    DATE m_Data{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};
    wchar_t m_CauDesc[150 + 1]{};
    DBLENGTH m_CauDescLength{};
    DBSTATUS m_CauDescStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT TOP 500 Fatture.IDFattura, Fatture.Numero, Fatture.Descrizione, Fatture.Data, "
                   L"Causali.Descrizione FROM (Fatture LEFT JOIN SottoFatture ON Fatture.IDFattura = "
                   L"SottoFatture.IDFattura) INNER JOIN Causali ON Fatture.IDCausale = Causali.IDCausale WHERE "
                   L"SottoFatture.IDArticolo = ? AND Fatture.IDDitta = ? GROUP BY Fatture.IDFattura, Fatture.Numero, "
                   L"Fatture.Descrizione, Fatture.Data, Causali.Descrizione HAVING Fatture.Data BETWEEN ? AND ? ORDER "
                   L"BY Fatture.Data DESC";
        return S_OK;
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
        map.Column(2, m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column(3, m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column(4, db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column(5, m_CauDesc, m_CauDescLength, m_CauDescStatus);
    }
};

class CFattureArtSet : public db::CCommand<db::CAccessor<_CFattureArtSetAccessor>> {};

} // namespace MOVIMENTI
