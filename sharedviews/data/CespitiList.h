// Rows of the fixed-assets list: the card's main columns with the summary kept in AppCespiti,
// for the assets of a company put into use between two dates. The list view gives its own
// text with the same three markers. Read-only; survives the commit and abort of the edits.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Fills the fixed-assets list, one line for each pair of a Cespiti row and its AppCespiti row. The
// caller sets the company and the two dates, opens the command and reads the members after each
// fetch. No accessor is set apart for the key, since these rows are only read; IDCespite is there
// to identify the asset behind a line.
class _CCespitiListAccessor {
public:
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[200 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    DATE m_DataUtil{};
    DBLENGTH m_DataUtilLength{};
    DBSTATUS m_DataUtilStatus{};
    wchar_t m_Categoria[200 + 1]{};
    DBLENGTH m_CategoriaLength{};
    DBSTATUS m_CategoriaStatus{};
    // CURRENCY holds a whole number of ten-thousandths: 12.50 is kept as 125000. Sums on that
    // integer stay exact.
    CURRENCY m_Valore{};
    DBLENGTH m_ValoreLength{};
    DBSTATUS m_ValoreStatus{};
    CURRENCY m_Accantonato{};
    DBLENGTH m_AccantonatoLength{};
    DBSTATUS m_AccantonatoStatus{};
    CURRENCY m_Residuo{};
    DBLENGTH m_ResiduoLength{};
    DBSTATUS m_ResiduoStatus{};
    LONG m_IDCespite{};
    DBLENGTH m_IDCespiteLength{};
    DBSTATUS m_IDCespiteStatus{};
    CURRENCY m_MinPlus{};
    DBLENGTH m_MinPlusLength{};
    DBSTATUS m_MinPlusStatus{};
    LONG m_IDDittaParam{};
    DATE m_DataDaParam{};
    // BETWEEN includes both ends, but a DATE carries the time in its fraction. With an end of
    // 45001.0, an asset dated 45001.5 (noon of that day) is left out.
    DATE m_DataAParam{};

    // The inner join drops an asset that has no AppCespiti row, and a NULL DataUtil fails the
    // range test. The text sets no order, so a list that needs one must sort.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Cespiti.Codice, Cespiti.Descrizione, Cespiti.DataUtil, Cespiti.Categoria, Cespiti.Valore, "
                   L"AppCespiti.Accantonato, AppCespiti.Residuo, Cespiti.IDCespite, AppCespiti.MinPlus FROM Cespiti "
                   L"INNER JOIN AppCespiti ON Cespiti.IDCespite = AppCespiti.IDCespite WHERE Cespiti.IDDitta = ? AND "
                   L"Cespiti.DataUtil BETWEEN ? AND ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        // DATE is a typedef of double, so the C++ type alone cannot tell a date from a number; the
        // type is therefore named here and for the date parameters.
        map.Column("DataUtil", db::DBTYPE_DATE, m_DataUtil, m_DataUtilLength, m_DataUtilStatus);
        map.Column("Categoria", m_Categoria, m_CategoriaLength, m_CategoriaStatus);
        map.Column("Valore", m_Valore, m_ValoreLength, m_ValoreStatus);
        map.Column("Accantonato", m_Accantonato, m_AccantonatoLength, m_AccantonatoStatus);
        map.Column("Residuo", m_Residuo, m_ResiduoLength, m_ResiduoStatus);
        map.Column("IDCespite", m_IDCespite, m_IDCespiteLength, m_IDCespiteStatus);
        map.Column("MinPlus", m_MinPlus, m_MinPlusLength, m_MinPlusStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Same order as the markers: company, first date, last date.
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
    }
};

class CCespitiList : public db::CCommand<db::CAccessor<_CCespitiListAccessor>> {};

} // namespace ANAGRAFICHE
