// The causals of one kind (1 warehouse, 2 accounting and invoicing, 3 vehicle refuelling) of
// a company, by code and description. Users also pass their own texts over the same columns
// and the same two markers. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Lists and edits the Causali rows that match both a company and a kind. The caller fills the two
// parameter members, opens the command and walks the rows, each fetch overwriting the same column
// members. A caller's own text works with the same maps as long as it returns these column names
// and keeps the two markers in the same order.
class _CCausaliSetAccessor {
public:
    LONG m_IDCausale{};
    DBLENGTH m_IDCausaleLength{};
    DBSTATUS m_IDCausaleStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[150 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    short m_Numerazione{};
    DBLENGTH m_NumerazioneLength{};
    DBSTATUS m_NumerazioneStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    LONG m_IDDittaParam{};
    // Chooses the kind to list, for example 2 for accounting and invoicing. A row added to that
    // list takes its kind from m_Tipo, not from here.
    short m_TipoParam{};

    // Codice is sorted as text, so a code 10 comes before a code 2; Descrizione decides only
    // between equal codes.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Codice, Descrizione, IDCausale, IDDitta, Numerazione, Tipo FROM Causali WHERE IDDitta = ? "
                   L"AND Tipo = ? ORDER BY Codice, Descrizione";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDCausale", m_IDCausale, m_IDCausaleLength, m_IDCausaleStatus);
        map.Accessor(1);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("Numerazione", m_Numerazione, m_NumerazioneLength, m_NumerazioneStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Markers are filled by position: company first, then kind. Swapping these lines would
        // filter IDDitta by the kind.
        map.Param(m_IDDittaParam);
        map.Param(m_TipoParam);
    }
};

class CCausaliSet : public db::CCommand<db::CAccessor<_CCausaliSetAccessor>> {};

} // namespace TABELLE
