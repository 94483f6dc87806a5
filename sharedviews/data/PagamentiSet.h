// One set of payment terms by company and key. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Holds one row of payment terms together with the two values that select it. The caller fills
// both parameters, opens the query, and reads or changes the column members, each of which has its
// own length and status. A row is found when company and key both match, so the key of another
// company's terms gives an empty rowset. Writing goes through the second accessor, which leaves
// out the key.
class _CPagamentiSetAccessor {
public:
    LONG m_IDPagamento{};
    DBLENGTH m_IDPagamentoLength{};
    DBSTATUS m_IDPagamentoStatus{};
    short m_AggScad{};
    DBLENGTH m_AggScadLength{};
    DBSTATUS m_AggScadStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    short m_Durata{};
    DBLENGTH m_DurataLength{};
    DBSTATUS m_DurataStatus{};
    short m_EscMese1{};
    DBLENGTH m_EscMese1Length{};
    DBSTATUS m_EscMese1Status{};
    short m_EscMese2{};
    DBLENGTH m_EscMese2Length{};
    DBSTATUS m_EscMese2Status{};
    short m_EscMese3{};
    DBLENGTH m_EscMese3Length{};
    DBSTATUS m_EscMese3Status{};
    short m_FirstPag{};
    DBLENGTH m_FirstPagLength{};
    DBSTATUS m_FirstPagStatus{};
    short m_GiornoPag{};
    DBLENGTH m_GiornoPagLength{};
    DBSTATUS m_GiornoPagStatus{};
    // The company stored in the row, separate from m_IDDittaParam, which just selects. An insert
    // has to fill this one too: with the parameter at 2 and this member left at 0, the new row
    // would not carry company 2 and the default query for that company would not find it.
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    short m_Rate{};
    DBLENGTH m_RateLength{};
    DBSTATUS m_RateStatus{};
    short m_Riba{};
    DBLENGTH m_RibaLength{};
    DBSTATUS m_RibaStatus{};
    short m_TipoDurata{};
    DBLENGTH m_TipoDurataLength{};
    DBSTATUS m_TipoDurataStatus{};
    short m_TipoFirstPag{};
    DBLENGTH m_TipoFirstPagLength{};
    DBSTATUS m_TipoFirstPagStatus{};
    short m_TipoRate{};
    DBLENGTH m_TipoRateLength{};
    DBSTATUS m_TipoRateStatus{};
    LONG m_IDDittaParam{};
    LONG m_IDPagamentoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT AggScad, Codice, Descrizione, Durata, EscMese1, EscMese2, EscMese3, FirstPag, GiornoPag, IDDitta, IDPagamento, Rate, Riba, TipoDurata, TipoFirstPag, TipoRate FROM Pagamenti WHERE IDDitta = ? AND IDPagamento = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key has an accessor of its own, so a write through accessor 1 sends the fifteen
        // other columns and never IDPagamento.
        map.Accessor(0);
        map.Column("IDPagamento", m_IDPagamento, m_IDPagamentoLength, m_IDPagamentoStatus);
        map.Accessor(1);
        map.Column("AggScad", m_AggScad, m_AggScadLength, m_AggScadStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Durata", m_Durata, m_DurataLength, m_DurataStatus);
        map.Column("EscMese1", m_EscMese1, m_EscMese1Length, m_EscMese1Status);
        map.Column("EscMese2", m_EscMese2, m_EscMese2Length, m_EscMese2Status);
        map.Column("EscMese3", m_EscMese3, m_EscMese3Length, m_EscMese3Status);
        map.Column("FirstPag", m_FirstPag, m_FirstPagLength, m_FirstPagStatus);
        map.Column("GiornoPag", m_GiornoPag, m_GiornoPagLength, m_GiornoPagStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("Rate", m_Rate, m_RateLength, m_RateStatus);
        map.Column("Riba", m_Riba, m_RibaLength, m_RibaStatus);
        map.Column("TipoDurata", m_TipoDurata, m_TipoDurataLength, m_TipoDurataStatus);
        map.Column("TipoFirstPag", m_TipoFirstPag, m_TipoFirstPagLength, m_TipoFirstPagStatus);
        map.Column("TipoRate", m_TipoRate, m_TipoRateLength, m_TipoRateStatus);
    }
    // Parameters go by position, in the order of the markers: company first, then key. Both are
    // LONG, so swapping them would still compile, and company 2 with key 7 would search for key 2
    // of company 7.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(m_IDPagamentoParam);
    }
};

class CPagamentiSet : public db::CCommand<db::CAccessor<_CPagamentiSetAccessor>> {};

} // namespace TABELLE
