// One line of the first-note journal. The default command is empty: the journal view passes
// its own text over "FROM PrimaNota INNER JOIN AppPN ON PrimaNota.IDPrimaNota = AppPN.IDPN"
// that returns every column by name, with the company and the period as its three markers; an
// entry without its summary row is not listed. Read-only.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CPNListAccessor {
public:
    LONG m_IDPrimaNota{};
    wchar_t m_Numero[10 + 1]{};
    LONG m_NumProt{};
    DATE m_Data{};
    wchar_t m_Descrizione[200 + 1]{};
    wchar_t m_RifFatt[250 + 1]{};
    short m_Numerazione{};
    CURRENCY m_Dare{};
    CURRENCY m_Avere{};
    CURRENCY m_Saldo{};
    LONG m_IDDittaParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};

    DBSTATUS m_IDPrimaNotaStatus{};
    DBSTATUS m_NumeroStatus{};
    DBSTATUS m_NumProtStatus{};
    DBSTATUS m_DataStatus{};
    DBSTATUS m_DescrizioneStatus{};
    DBSTATUS m_RifFattStatus{};
    DBSTATUS m_NumerazioneStatus{};
    DBSTATUS m_DareStatus{};
    DBSTATUS m_AvereStatus{};
    DBSTATUS m_SaldoStatus{};
    DBLENGTH m_IDPrimaNotaLength{};
    DBLENGTH m_NumeroLength{};
    DBLENGTH m_NumProtLength{};
    DBLENGTH m_DataLength{};
    DBLENGTH m_DescrizioneLength{};
    DBLENGTH m_RifFattLength{};
    DBLENGTH m_NumerazioneLength{};
    DBLENGTH m_DareLength{};
    DBLENGTH m_AvereLength{};
    DBLENGTH m_SaldoLength{};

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
        map.Column("IDPrimaNota", m_IDPrimaNota, m_IDPrimaNotaLength, m_IDPrimaNotaStatus);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("NumProt", m_NumProt, m_NumProtLength, m_NumProtStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("RifFatt", m_RifFatt, m_RifFattLength, m_RifFattStatus);
        map.Column("Numerazione", m_Numerazione, m_NumerazioneLength, m_NumerazioneStatus);
        map.Column("Dare", m_Dare, m_DareLength, m_DareStatus);
        map.Column("Avere", m_Avere, m_AvereLength, m_AvereStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
    }
};

class CPNList : public db::CCommand<db::CAccessor<_CPNListAccessor>> {};

} // namespace MOVIMENTI
