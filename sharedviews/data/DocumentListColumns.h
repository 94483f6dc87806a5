// What the lines of the delivery-notes list and of the invoices list share: number, date,
// description, the summary (AppBolle, AppFatture) and the numbering series, and the three
// parameters of the lists' texts.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// One line of a document list after its key; the parameters of the list texts.
class DocumentListColumns {
public:
    wchar_t m_Numero[10 + 1]{};
    DBLENGTH m_NumeroLength{};
    DBSTATUS m_NumeroStatus{};
    DATE m_Data{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};
    wchar_t m_Descrizione[200 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    wchar_t m_Da[200 + 1]{};
    DBLENGTH m_DaLength{};
    DBSTATUS m_DaStatus{};
    wchar_t m_A[200 + 1]{};
    DBLENGTH m_ALength{};
    DBSTATUS m_AStatus{};
    wchar_t m_Causale[150 + 1]{};
    DBLENGTH m_CausaleLength{};
    DBSTATUS m_CausaleStatus{};
    CURRENCY m_Imponibile{};
    DBLENGTH m_ImponibileLength{};
    DBSTATUS m_ImponibileStatus{};
    CURRENCY m_Imposta{};
    DBLENGTH m_ImpostaLength{};
    DBSTATUS m_ImpostaStatus{};
    CURRENCY m_Totale{};
    DBLENGTH m_TotaleLength{};
    DBSTATUS m_TotaleStatus{};
    short m_Numerazione{};
    DBLENGTH m_NumerazioneLength{};
    DBSTATUS m_NumerazioneStatus{};
    LONG m_IDDittaParam{};
    DATE m_DataInizioParam{};
    DATE m_DataFineParam{};

    void BindListColumns(db::ColumnMap& map)
    {
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Da", m_Da, m_DaLength, m_DaStatus);
        map.Column("A", m_A, m_ALength, m_AStatus);
        map.Column("Causale", m_Causale, m_CausaleLength, m_CausaleStatus);
        map.Column("Imponibile", m_Imponibile, m_ImponibileLength, m_ImponibileStatus);
        map.Column("Imposta", m_Imposta, m_ImpostaLength, m_ImpostaStatus);
        map.Column("Totale", m_Totale, m_TotaleLength, m_TotaleStatus);
        map.Column("Numerazione", m_Numerazione, m_NumerazioneLength, m_NumerazioneStatus);
    }
    // The company, then the start and the end of the period.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInizioParam);
        map.Param(db::DBTYPE_DATE, m_DataFineParam);
    }
};

} // namespace MOVIMENTI
