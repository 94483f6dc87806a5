// The building sites an employee worked on (exported planning days or not, as asked) in a
// period, for sites started within a second period; latest start first. Read-only; used by
// the employees view only.
#pragma once

#include "db/Command.h"

// Lists once each building site that an employee's plan rows point to, filtered by two independent
// periods. The first period applies to the planning days and the second to the start of the site
// itself. The caller fills six parameters before opening, and the columns are then found by name,
// so their order in the text is free.
class _CFillDipComSetAccessor {
public:
    LONG m_IDCantiere{};
    DBLENGTH m_IDCantiereLength{};
    DBSTATUS m_IDCantiereStatus{};
    wchar_t m_Codice[20 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[255 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    DATE m_DataInit{};
    DBLENGTH m_DataInitLength{};
    DBSTATUS m_DataInitStatus{};
    DATE m_DataScad{};
    DBLENGTH m_DataScadLength{};
    DBSTATUS m_DataScadStatus{};
    LONG m_IDDipendenteParam{};
    short m_EsportatoParam{}; // yes/no: -1 true, 0 false
    DATE m_DataDaParam{};
    DATE m_DataAParam{};
    // Bounds for the start of the site, not for the days worked: to find a site begun in January
    // and worked on in March, this range must include January while the planning range covers
    // March.
    DATE m_InizioDaParam{};
    DATE m_InizioAParam{};

    // The grouping has no sums and serves to remove repeats: three planning days on one site give
    // one line. The tests on SottoPiani cancel the effect of the right join, so planning days
    // without rows are dropped. The HAVING range also drops rows without a matching site and sites
    // with no start date, because null lies in no range.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Cantieri.IDCantiere, Cantieri.Codice, Cantieri.Descrizione, Cantieri.DataInit, "
                   L"Cantieri.DataScad FROM (SottoPiani LEFT JOIN Cantieri ON SottoPiani.IDCantiere = "
                   L"Cantieri.IDCantiere) RIGHT JOIN Pianificazioni ON SottoPiani.IDPianificazione = "
                   L"Pianificazioni.IDPianificazione WHERE SottoPiani.IDDipendente = ? AND Pianificazioni.Esportato = "
                   L"? AND SottoPiani.TipoCant = 1 AND (Pianificazioni.Data BETWEEN ? AND ?) GROUP BY "
                   L"Cantieri.IDCantiere, Cantieri.Codice, Cantieri.Descrizione, Cantieri.DataInit, Cantieri.DataScad "
                   L"HAVING Cantieri.DataInit BETWEEN ? AND ? ORDER BY Cantieri.DataInit DESC";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDCantiere", m_IDCantiere, m_IDCantiereLength, m_IDCantiereStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("DataInit", db::DBTYPE_DATE, m_DataInit, m_DataInitLength, m_DataInitStatus);
        map.Column("DataScad", db::DBTYPE_DATE, m_DataScad, m_DataScadLength, m_DataScadStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Four of the six values are dates, so a swapped pair would still run and just select
        // other lines; keep the order of the markers.
        map.Param(m_IDDipendenteParam);
        map.Param(db::DBTYPE_BOOL, m_EsportatoParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
        map.Param(db::DBTYPE_DATE, m_InizioDaParam);
        map.Param(db::DBTYPE_DATE, m_InizioAParam);
    }
};

class CFillDipComSet : public db::CCommand<db::CAccessor<_CFillDipComSetAccessor>> {};
