// The building sites a vehicle worked on in the plannings of a period (exported or not), with
// the planned hours, latest start first. Columns by position. Read-only; used by the vehicles
// view only.
#pragma once

#include "db/Command.h"

// Sums the planned hours of one vehicle for each building site. The caller sets six parameters
// (vehicle, planning period, exported flag and a range for the site's start date), opens the
// command and scrolls through the groups. One opening returns either the exported or the not
// exported plannings, so a view of both needs two runs. Values are tied to the SELECT list by
// number, which makes that list and BindColumns depend on each other.
class _CCommesseAutoSetAccessor {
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
    // Total for the group: two SottoPiani rows of 4 and 3.5 hours on one site give a single row
    // with 7.5.
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    LONG m_IDAutomezzoParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};
    short m_EsportatoParam{}; // yes/no: -1 true, 0 false
    // This second range tests the site's own start date, not the planning date. A site begun
    // before it is left out even if the vehicle worked there within the period.
    DATE m_DataInitDaParam{};
    DATE m_DataInitAParam{};

    // The outer joins add no rows in the end: the test on SottoPiani.IDAutomezzo drops plannings
    // without a detail row, and the HAVING range drops details without a site, whose DataInit is
    // NULL.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Cantieri.IDCantiere, Cantieri.Codice, Cantieri.Descrizione, Cantieri.DataInit, "
                   L"Cantieri.DataScad, SUM(SottoPiani.Ore) AS Tot FROM (SottoPiani LEFT JOIN Cantieri ON "
                   L"SottoPiani.IDCantiere = Cantieri.IDCantiere) RIGHT JOIN Pianificazioni ON "
                   L"SottoPiani.IDPianificazione = Pianificazioni.IDPianificazione WHERE SottoPiani.IDAutomezzo = ? "
                   L"AND SottoPiani.TipoCant = 1 AND (Pianificazioni.Data BETWEEN ? AND ?) AND "
                   L"Pianificazioni.Esportato = ? GROUP BY Cantieri.IDCantiere, Cantieri.Codice, "
                   L"Cantieri.Descrizione, Cantieri.DataInit, Cantieri.DataScad HAVING Cantieri.DataInit BETWEEN ? "
                   L"AND ? ORDER BY Cantieri.DataInit DESC";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // Ordinals start at 1 and follow the SELECT list. A column inserted in the middle of the
        // text shifts all those after it, and the numbers must be changed to match.
        map.Column(1, m_IDCantiere, m_IDCantiereLength, m_IDCantiereStatus);
        map.Column(2, m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column(3, m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column(4, db::DBTYPE_DATE, m_DataInit, m_DataInitLength, m_DataInitStatus);
        map.Column(5, db::DBTYPE_DATE, m_DataScad, m_DataScadLength, m_DataScadStatus);
        map.Column(6, m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDAutomezzoParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
        // The member is a short, so the type is named to have it sent as yes/no and not as a
        // number.
        map.Param(db::DBTYPE_BOOL, m_EsportatoParam);
        // These two fill the last markers, in the HAVING clause, so they must stay after the flag.
        map.Param(db::DBTYPE_DATE, m_DataInitDaParam);
        map.Param(db::DBTYPE_DATE, m_DataInitAParam);
    }
};

class CCommesseAutoSet : public db::CCommand<db::CAccessor<_CCommesseAutoSetAccessor>> {};
