// The rows of the vehicles list. Every column is bound by position, so the view's text returns
// Automezzi.IDAutomezzo, Codice, Nome, Targa, DataAcq, DataImm, AutoGiac.DataBollo, DataAss,
// Olio, DataRev, TotKM, Automezzi.Tipo, Dare, Avere, Saldo in this order. Read-only.
#pragma once

#include "db/Command.h"
#include "data/AutomezziListParams.h"

namespace ANAGRAFICHE {

// Holds one row of the vehicles list while the view reads it. The caller fills the marker members
// inherited from AutomezziListParams, opens the command with the view's text, and each fetch then
// overwrites the column members below, so values needed later must be copied out first.
// GetRowsetProperties and BindColumns describe the rowset and the landing place of its columns.
// Beside each value stand its length and its status, and the status must be looked at before the
// value, because a null column reports itself there.
class _CAutomezziListAccessor : public AutomezziListParams {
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
    DATE m_DataAcq{};
    DBLENGTH m_DataAcqLength{};
    DBSTATUS m_DataAcqStatus{};
    DATE m_DataImm{};
    DBLENGTH m_DataImmLength{};
    DBSTATUS m_DataImmStatus{};
    DATE m_DataBollo{};
    DBLENGTH m_DataBolloLength{};
    DBSTATUS m_DataBolloStatus{};
    DATE m_DataAss{};
    DBLENGTH m_DataAssLength{};
    DBSTATUS m_DataAssStatus{};
    float m_Olio{};
    DBLENGTH m_OlioLength{};
    DBSTATUS m_OlioStatus{};
    DATE m_DataRev{};
    DBLENGTH m_DataRevLength{};
    DBSTATUS m_DataRevStatus{};
    float m_TotKM{};
    DBLENGTH m_TotKMLength{};
    DBSTATUS m_TotKMStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    // CURRENCY is a 64-bit integer scaled by 10,000: 12.34 is held as 123400. Sums stay exact if
    // they are made on that integer rather than on a double.
    CURRENCY m_Dare{};
    DBLENGTH m_DareLength{};
    DBSTATUS m_DareStatus{};
    CURRENCY m_Avere{};
    DBLENGTH m_AvereLength{};
    DBSTATUS m_AvereStatus{};
    CURRENCY m_Saldo{};
    DBLENGTH m_SaldoLength{};
    DBSTATUS m_SaldoStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT * FROM Automezzi";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // Ordinals count from 1, since OLE DB keeps 0 for the bookmark. A column inserted in the
        // text after Targa would push DataAcq from 5 to 6, and the ordinals after it would have to
        // move too.
        map.Column(1, m_IDAutomezzo, m_IDAutomezzoLength, m_IDAutomezzoStatus);
        map.Column(2, m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column(3, m_Nome, m_NomeLength, m_NomeStatus);
        map.Column(4, m_Targa, m_TargaLength, m_TargaStatus);
        // DATE is a typedef of double, so the type must be named here: deduced from the member, it
        // could not be told from a plain number.
        map.Column(5, db::DBTYPE_DATE, m_DataAcq, m_DataAcqLength, m_DataAcqStatus);
        map.Column(6, db::DBTYPE_DATE, m_DataImm, m_DataImmLength, m_DataImmStatus);
        map.Column(7, db::DBTYPE_DATE, m_DataBollo, m_DataBolloLength, m_DataBolloStatus);
        map.Column(8, db::DBTYPE_DATE, m_DataAss, m_DataAssLength, m_DataAssStatus);
        map.Column(9, m_Olio, m_OlioLength, m_OlioStatus);
        map.Column(10, db::DBTYPE_DATE, m_DataRev, m_DataRevLength, m_DataRevStatus);
        map.Column(11, m_TotKM, m_TotKMLength, m_TotKMStatus);
        map.Column(12, m_Tipo, m_TipoLength, m_TipoStatus);
        map.Column(13, m_Dare, m_DareLength, m_DareStatus);
        map.Column(14, m_Avere, m_AvereLength, m_AvereStatus);
        map.Column(15, m_Saldo, m_SaldoLength, m_SaldoStatus);
    }
};

class CAutomezziList : public db::CCommand<db::CAccessor<_CAutomezziListAccessor>> {};

} // namespace ANAGRAFICHE
