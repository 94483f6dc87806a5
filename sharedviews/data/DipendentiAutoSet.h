// The employees who used a vehicle in the plannings of a period (exported or not), with the
// planned hours, by surname and name. Columns by position. Read-only; used by the vehicles
// view only.
#pragma once

#include "db/Command.h"

// Sums the hours one vehicle was planned for into one row per employee. The four parameters are
// set before the open, and one open covers either the exported or the unexported plannings, so a
// caller that wants both needs two. The grouping and the sorting are left to the database; the
// class takes the six result columns by number.
class _CDipendentiAutoSetAccessor {
public:
    LONG m_IDDipendente{};
    DBLENGTH m_IDDipendenteLength{};
    DBSTATUS m_IDDipendenteStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Cognome[50 + 1]{};
    DBLENGTH m_CognomeLength{};
    DBSTATUS m_CognomeStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    // SUM skips null hours and is itself null when a group has no other, so m_TotStatus is read
    // first. Sub-plans of 4 and 3.5 hours give 7.5.
    double m_Tot{};
    DBLENGTH m_TotLength{};
    DBSTATUS m_TotStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    LONG m_IDAutomezzoParam{};
    short m_EsportatoParam{}; // yes/no: -1 true, 0 false
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};

    // The test on SottoPiani.IDAutomezzo drops the plannings without sub-plans that the RIGHT JOIN
    // keeps. The LEFT JOIN keeps sub-plans without a matching employee, which come out as one row
    // with null employee columns. BETWEEN takes in both limits.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Dipendenti.IDDipendente, Dipendenti.Codice, Dipendenti.Cognome, Dipendenti.Nome, "
                   L"SUM(SottoPiani.Ore) AS Tot, Dipendenti.Tipo FROM (SottoPiani RIGHT JOIN Pianificazioni ON "
                   L"SottoPiani.IDPianificazione = Pianificazioni.IDPianificazione) LEFT JOIN Dipendenti ON "
                   L"SottoPiani.IDDipendente = Dipendenti.IDDipendente WHERE SottoPiani.IDAutomezzo = ? AND "
                   L"Pianificazioni.Esportato = ? AND (Pianificazioni.Data BETWEEN ? AND ?) GROUP BY "
                   L"Dipendenti.IDDipendente, Dipendenti.Codice, Dipendenti.Cognome, Dipendenti.Nome, "
                   L"Dipendenti.Tipo ORDER BY Dipendenti.Cognome, Dipendenti.Nome";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ScrollingOnly);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The numbers follow the SELECT list: a column inserted there shifts those after it, and
        // Tot is the fifth.
        map.Column(1, m_IDDipendente, m_IDDipendenteLength, m_IDDipendenteStatus);
        map.Column(2, m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column(3, m_Cognome, m_CognomeLength, m_CognomeStatus);
        map.Column(4, m_Nome, m_NomeLength, m_NomeStatus);
        map.Column(5, m_Tot, m_TotLength, m_TotStatus);
        map.Column(6, m_Tipo, m_TipoLength, m_TipoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDAutomezzoParam);
        // The flag is held in a short and DATE is a double, so the types are named here; otherwise
        // the markers would be bound as plain numbers.
        map.Param(db::DBTYPE_BOOL, m_EsportatoParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
    }
};

class CDipendentiAutoSet : public db::CCommand<db::CAccessor<_CDipendentiAutoSetAccessor>> {};
