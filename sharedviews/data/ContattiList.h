// The rows of the contacts list. The view always supplies the SQL text; its three markers
// take the company and the two ends of the last-contact range.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Receives the lines of the contacts list from a query the view composes. The view sets the
// company and the two dates, then opens the command with its own text; each fetch fills the
// members by column name. That text must return all seventeen names bound below, whatever their
// order or source table, and hold three markers in the order of BindParameters. The rows are only
// read, so the key has no accessor of its own.
class _CContattiListAccessor {
public:
    LONG m_IDContatto{};
    DBLENGTH m_IDContattoLength{};
    DBSTATUS m_IDContattoStatus{};
    wchar_t m_RagSoc[100 + 1]{};
    DBLENGTH m_RagSocLength{};
    DBSTATUS m_RagSocStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    wchar_t m_Indirizzo[150 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    wchar_t m_Comune[60 + 1]{};
    DBLENGTH m_ComuneLength{};
    DBSTATUS m_ComuneStatus{};
    wchar_t m_PartIva[11 + 1]{};
    DBLENGTH m_PartIvaLength{};
    DBSTATUS m_PartIvaStatus{};
    wchar_t m_CodFisc[16 + 1]{};
    DBLENGTH m_CodFiscLength{};
    DBSTATUS m_CodFiscStatus{};
    // The phone buffers take 100 characters here, against 15 in the customer record. A number
    // copied from a contact to a customer may need to be checked for length.
    wchar_t m_TelUff[100 + 1]{};
    DBLENGTH m_TelUffLength{};
    DBSTATUS m_TelUffStatus{};
    wchar_t m_TelCel[100 + 1]{};
    DBLENGTH m_TelCelLength{};
    DBSTATUS m_TelCelStatus{};
    wchar_t m_Provincia[2 + 1]{};
    DBLENGTH m_ProvinciaLength{};
    DBSTATUS m_ProvinciaStatus{};
    wchar_t m_Regione[50 + 1]{};
    DBLENGTH m_RegioneLength{};
    DBSTATUS m_RegioneStatus{};
    wchar_t m_EMail[40 + 1]{};
    DBLENGTH m_EMailLength{};
    DBSTATUS m_EMailStatus{};
    wchar_t m_Web[100 + 1]{};
    DBLENGTH m_WebLength{};
    DBSTATUS m_WebStatus{};
    // A contact with no date is marked by the status; the value 0 alone would mean 30 December
    // 1899.
    DATE m_DataLastCont{};
    DBLENGTH m_DataLastContLength{};
    DBSTATUS m_DataLastContStatus{};
    wchar_t m_DescLastCont[255 + 1]{};
    DBLENGTH m_DescLastContLength{};
    DBSTATUS m_DescLastContStatus{};
    // Room for 5 characters only, fewer than the 10 of the customer code, although the column name
    // is the same.
    wchar_t m_Codice[5 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDDittaParam{};
    DATE m_DataDaParam{};
    // Last day of the range. If the view's text uses BETWEEN, a contact at noon on that day (.5)
    // lies beyond a limit given as midnight (.0).
    DATE m_DataAParam{};

    // There is no query to fall back on: the empty text only completes the interface that the
    // command class expects, and opening without a text of one's own gives no list.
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
        // Names are matched with the result's columns, so a computed or renamed column in the
        // view's text needs an alias equal to the name used here.
        map.Column("IDContatto", m_IDContatto, m_IDContattoLength, m_IDContattoStatus);
        map.Column("RagSoc", m_RagSoc, m_RagSocLength, m_RagSocStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("Comune", m_Comune, m_ComuneLength, m_ComuneStatus);
        map.Column("PartIva", m_PartIva, m_PartIvaLength, m_PartIvaStatus);
        map.Column("CodFisc", m_CodFisc, m_CodFiscLength, m_CodFiscStatus);
        map.Column("TelUff", m_TelUff, m_TelUffLength, m_TelUffStatus);
        map.Column("TelCel", m_TelCel, m_TelCelLength, m_TelCelStatus);
        map.Column("Provincia", m_Provincia, m_ProvinciaLength, m_ProvinciaStatus);
        map.Column("Regione", m_Regione, m_RegioneLength, m_RegioneStatus);
        map.Column("EMail", m_EMail, m_EMailLength, m_EMailStatus);
        map.Column("Web", m_Web, m_WebLength, m_WebStatus);
        map.Column("DataLastCont", db::DBTYPE_DATE, m_DataLastCont, m_DataLastContLength, m_DataLastContStatus);
        map.Column("DescLastCont", m_DescLastCont, m_DescLastContLength, m_DescLastContStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // The company fills the first marker and the dates the next two. A filter added to the
        // view's text with a further marker would also need a line here.
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataDaParam);
        map.Param(db::DBTYPE_DATE, m_DataAParam);
    }
};

class CContattiList : public db::CCommand<db::CAccessor<_CContattiListAccessor>> {};

} // namespace ANAGRAFICHE
