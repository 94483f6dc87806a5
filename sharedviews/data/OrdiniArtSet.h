// The orders that hold an article in a period, newest first: at most 500, one line per order
// however many of its rows hold the article. Read-only; the articles view's own query.
#pragma once

#include "data/ArticoloDocParams.h"
#include "db/Command.h"

namespace MOVIMENTI {

// Reads one record per order out of a join of orders, their summary rows and their article rows.
// The parameters come from the base class and must follow the markers: article, company, period
// start, period end. Columns are bound by name, so a text that replaces the default one must keep
// these names.
class _COrdiniArtSetAccessor : public _CArticoloDocParams {
public:
    LONG m_IDOrdine{};
    DBLENGTH m_IDOrdineLength{};
    DBSTATUS m_IDOrdineStatus{};
    wchar_t m_Numero[10 + 1]{};
    DBLENGTH m_NumeroLength{};
    DBSTATUS m_NumeroStatus{};
    wchar_t m_Descrizione[255 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    DATE m_Data{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};
    // Comes from AppOrd, whose inner join leaves out an order without a row there.
    wchar_t m_Evasione[20 + 1]{};
    DBLENGTH m_EvasioneLength{};
    DBSTATUS m_EvasioneStatus{};

    // The test on SottoOrdini.IDArticolo drops the null rows of the LEFT JOIN. An article on three
    // rows of one order gives three joined rows, which GROUP BY folds into one.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT TOP 500 Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione "
                   L"FROM (Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine) LEFT JOIN SottoOrdini ON "
                   L"Ordini.IDOrdine = SottoOrdini.IDOrdine WHERE SottoOrdini.IDArticolo = ? AND Ordini.IDDitta = ? "
                   L"GROUP BY Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione HAVING "
                   L"Ordini.Data BETWEEN ? AND ? ORDER BY Ordini.Data DESC";
        return S_OK;
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDOrdine", m_IDOrdine, m_IDOrdineLength, m_IDOrdineStatus);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Evasione", m_Evasione, m_EvasioneLength, m_EvasioneStatus);
    }
};

class COrdiniArtSet : public db::CCommand<db::CAccessor<_COrdiniArtSetAccessor>> {};

} // namespace MOVIMENTI
