// The vehicles an employee used in a period, with the planned hours on each, by name. Bound
// by position: a caller's text returns id, code, name, plate and hours in this order.
// Read-only; used by the employees view only.
#pragma once

#include "db/Command.h"

// Adds up an employee's planned hours per vehicle, over planning days that are either all exported
// or all not exported. The parameters are set first, then the command runs and each line read
// fills the column fields. Both the columns and the markers go by position, so any change to the
// text must keep the two binding methods in step.
class _CFillDipAutoSetAccessor {
public:
    LONG m_IDAutomezzo{};
    DBLENGTH m_IDAutomezzoLength{};
    DBSTATUS m_IDAutomezzoStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Nome[100 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    wchar_t m_Targa[20 + 1]{};
    DBLENGTH m_TargaLength{};
    DBSTATUS m_TargaStatus{};
    // Sum over the plan rows of one vehicle: 4 hours on one day and 3.5 on another give 7.5. If
    // none of those rows has hours the sum is null, which shows in the status.
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    LONG m_IDDipendenteParam{};
    short m_EsportatoParam{}; // yes/no: -1 true, 0 false
    DATE m_DataDaParam{};
    DATE m_DataAParam{};

    // The left joins start from all vehicles, but the test on IDDipendente removes those without a
    // plan row of this employee, so an unused vehicle does not appear with zero hours. BETWEEN
    // includes both end dates.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Automezzi.IDAutomezzo, Automezzi.Codice, Automezzi.Nome, Automezzi.Targa, "
                   L"SUM(SottoPiani.Ore) AS Tot FROM (Automezzi LEFT JOIN SottoPiani ON Automezzi.IDAutomezzo = "
                   L"SottoPiani.IDAutomezzo) LEFT JOIN Pianificazioni ON SottoPiani.IDPianificazione = "
                   L"Pianificazioni.IDPianificazione WHERE SottoPiani.IDDipendente = ? AND Pianificazioni.Esportato = "
                   L"? AND (Pianificazioni.Data BETWEEN ? AND ?) GROUP BY Automezzi.IDAutomezzo, Automezzi.Codice, "
                   L"Automezzi.Nome, Automezzi.Targa ORDER BY Automezzi.Nome";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_IDAutomezzo, m_IDAutomezzoLength, m_IDAutomezzoStatus);
        map.Column(2, m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column(3, m_Nome, m_NomeLength, m_NomeStatus);
        map.Column(4, m_Targa, m_TargaLength, m_TargaStatus);
        map.Column(5, m_Tot, m_TotLength, m_TotStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDipendenteParam);
        // Passed as DBTYPE_BOOL, whose true value is -1 and not 1.
        map.Param(db::DBTYPE_BOOL, m_EsportatoParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
    }
};

class CFillDipAutoSet : public db::CCommand<db::CAccessor<_CFillDipAutoSetAccessor>> {};
