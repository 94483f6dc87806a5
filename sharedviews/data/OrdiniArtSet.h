// The orders that hold an article in a period, newest first: at most 500, one line per order
// however many of its rows hold the article. Read-only; the articles view's own query.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _COrdiniArtSetAccessor {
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
    wchar_t m_Evasione[20 + 1]{};
    DBLENGTH m_EvasioneLength{};
    DBSTATUS m_EvasioneStatus{};
    LONG m_IDArticoloParam{};
    LONG m_IDDittaParam{};
    DATE m_DataDaParam{}; // from the start day at 00:00:00
    DATE m_DataAParam{}; // to the end day at 23:59:59

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT TOP 500 Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione "
                   L"FROM (Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine) LEFT JOIN SottoOrdini ON "
                   L"Ordini.IDOrdine = SottoOrdini.IDOrdine WHERE SottoOrdini.IDArticolo = ? AND Ordini.IDDitta = ? "
                   L"GROUP BY Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione HAVING "
                   L"Ordini.Data BETWEEN ? AND ? ORDER BY Ordini.Data DESC";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDOrdine", m_IDOrdine, m_IDOrdineLength, m_IDOrdineStatus);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Evasione", m_Evasione, m_EvasioneLength, m_EvasioneStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDArticoloParam);
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
    }
};

class COrdiniArtSet : public db::CCommand<db::CAccessor<_COrdiniArtSetAccessor>> {};

} // namespace MOVIMENTI
