// One line of the orders list. The default command is empty: the orders view passes its own
// text over "FROM Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine" that returns
// every column by name, with the company and the period as its three markers; an order
// without its summary row is not listed. Read-only.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _COrdiniListAccessor {
public:
    LONG m_IDOrdine{};
    wchar_t m_Numero[10 + 1]{};
    DATE m_Data{};
    wchar_t m_Descrizione[255 + 1]{};
    wchar_t m_CliFor[10 + 1]{}; // "Cliente" or "Fornitore"
    wchar_t m_RagSoc[150 + 1]{};
    wchar_t m_Evasione[20 + 1]{};
    wchar_t m_TipoSped[20 + 1]{};
    LONG m_IDDittaParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};

    DBSTATUS m_IDOrdineStatus{};
    DBSTATUS m_NumeroStatus{};
    DBSTATUS m_DataStatus{};
    DBSTATUS m_DescrizioneStatus{};
    DBSTATUS m_CliForStatus{};
    DBSTATUS m_RagSocStatus{};
    DBSTATUS m_EvasioneStatus{};
    DBSTATUS m_TipoSpedStatus{};
    DBLENGTH m_IDOrdineLength{};
    DBLENGTH m_NumeroLength{};
    DBLENGTH m_DataLength{};
    DBLENGTH m_DescrizioneLength{};
    DBLENGTH m_CliForLength{};
    DBLENGTH m_RagSocLength{};
    DBLENGTH m_EvasioneLength{};
    DBLENGTH m_TipoSpedLength{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDOrdine", m_IDOrdine, m_IDOrdineLength, m_IDOrdineStatus);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("CliFor", m_CliFor, m_CliForLength, m_CliForStatus);
        map.Column("RagSoc", m_RagSoc, m_RagSocLength, m_RagSocStatus);
        map.Column("Evasione", m_Evasione, m_EvasioneLength, m_EvasioneStatus);
        map.Column("TipoSped", m_TipoSped, m_TipoSpedLength, m_TipoSpedStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
    }
};

class COrdiniList : public db::CCommand<db::CAccessor<_COrdiniListAccessor>> {};

} // namespace MOVIMENTI
