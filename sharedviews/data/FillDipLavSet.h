// The works an employee did in a period, with the planned hours on each, by description.
// Bound by position: id, code, description, hours. Its markers put the exported flag first,
// then the employee. Read-only; used by the employees view only.
#pragma once

#include "db/Command.h"

class _CFillDipLavSetAccessor {
public:
    LONG m_IDOperazione{};
    DBLENGTH m_IDOperazioneLength{};
    DBSTATUS m_IDOperazioneStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    short m_EsportatoParam{}; // yes/no: -1 true, 0 false
    LONG m_IDDipendenteParam{};
    DATE m_DataDaParam{};
    DATE m_DataAParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Operazioni.IDOperazione, Operazioni.Codice, Operazioni.Descrizione, SUM(SottoPiani.Ore) AS "
                   L"Tot FROM (Pianificazioni LEFT JOIN SottoPiani ON Pianificazioni.IDPianificazione = "
                   L"SottoPiani.IDPianificazione) LEFT JOIN Operazioni ON SottoPiani.IDLavoro = "
                   L"Operazioni.IDOperazione WHERE Operazioni.IDOperazione IS NOT NULL AND Pianificazioni.Esportato = "
                   L"? AND SottoPiani.IDDipendente = ? AND (Pianificazioni.Data BETWEEN ? AND ?) GROUP BY "
                   L"Operazioni.IDOperazione, Operazioni.Codice, Operazioni.Descrizione ORDER BY Operazioni.Descrizione";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_IDOperazione, m_IDOperazioneLength, m_IDOperazioneStatus);
        map.Column(2, m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column(3, m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column(4, m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(db::DBTYPE_BOOL, m_EsportatoParam);
        map.Param(m_IDDipendenteParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
    }
};

class CFillDipLavSet : public db::CCommand<db::CAccessor<_CFillDipLavSetAccessor>> {};
