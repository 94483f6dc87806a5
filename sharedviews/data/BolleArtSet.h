// The delivery notes that hold an article in a period, newest first: at most 500, one line
// per note. The causal's description is bound by its alias CauDesc. Read-only; the articles
// view's own query.
#pragma once

#include "data/ArticoloDocParams.h"
#include "db/Command.h"

namespace MOVIMENTI {

// Lists the delivery notes for one article, company and period. The four markers and the rowset
// properties come from _CArticoloDocParams; this class adds the query and the columns it returns.
// Set the inherited parameters before opening.
class _CBolleArtSetAccessor : public _CArticoloDocParams {
public:
    LONG m_IDBolla{};
    DBLENGTH m_IDBollaLength{};
    DBSTATUS m_IDBollaStatus{};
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

    // The test on SottoBolle.IDArticolo drops notes without a matching row, in spite of the LEFT
    // JOIN. GROUP BY folds repeats: a note with the article on three rows gives one line. The
    // markers must stay in the order article, company, first day, last day, because the base binds
    // them so.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT TOP 500 Bolle.IDBolla, Bolle.Numero, Bolle.Descrizione, Bolle.Data, Causali.Descrizione "
                   L"AS CauDesc FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla) INNER JOIN "
                   L"Causali ON Bolle.IDCausale = Causali.IDCausale WHERE SottoBolle.IDArticolo = ? AND Bolle.IDDitta "
                   L"= ? GROUP BY Bolle.IDBolla, Bolle.Numero, Bolle.Descrizione, Bolle.Data, Causali.Descrizione "
                   L"HAVING Bolle.Data BETWEEN ? AND ? ORDER BY Bolle.Data DESC";
        return S_OK;
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDBolla", m_IDBolla, m_IDBollaLength, m_IDBollaStatus);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        // Both tables have a Descrizione, so the alias keeps the causal's text apart from the
        // note's own.
        map.Column("CauDesc", m_CauDesc, m_CauDescLength, m_CauDescStatus);
    }
};

class CBolleArtSet : public db::CCommand<db::CAccessor<_CBolleArtSetAccessor>> {};

} // namespace MOVIMENTI
