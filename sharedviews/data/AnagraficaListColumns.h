// The columns of the customers' and suppliers' list lines after their key: the record's own,
// its town's (Comuni) and its bank's (Banche), which are null when it has none. The bank's
// name comes as its first 80 characters.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Supplies the part of a list row that several queries can share: a buffer, a length and a status
// for each column, and their bindings by name. It has no command or key of its own; a derived
// accessor brings both and calls BindListColumns from its own column binding. A null from a
// missing town or bank shows in the column's status, so that is read before the value.
class _CAnagraficaListColumns {
public:
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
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
    // The 80 characters match the cut the query makes in the bank's name, so the two sizes change
    // together.
    wchar_t m_Banca[80 + 1]{};
    DBLENGTH m_BancaLength{};
    DBSTATUS m_BancaStatus{};
    wchar_t m_PartIva[11 + 1]{};
    DBLENGTH m_PartIvaLength{};
    DBSTATUS m_PartIvaStatus{};
    wchar_t m_CodFisc[16 + 1]{};
    DBLENGTH m_CodFiscLength{};
    DBSTATUS m_CodFiscStatus{};
    wchar_t m_TelUff[15 + 1]{};
    DBLENGTH m_TelUffLength{};
    DBSTATUS m_TelUffStatus{};
    wchar_t m_TelCel[15 + 1]{};
    DBLENGTH m_TelCelLength{};
    DBSTATUS m_TelCelStatus{};
    wchar_t m_Provincia[2 + 1]{};
    DBLENGTH m_ProvinciaLength{};
    DBSTATUS m_ProvinciaStatus{};
    wchar_t m_Regione[50 + 1]{};
    DBLENGTH m_RegioneLength{};
    DBSTATUS m_RegioneStatus{};
    // CURRENCY is a 64-bit integer counting ten-thousandths: 12.50 is held as 125000.
    CURRENCY m_Dare{};
    DBLENGTH m_DareLength{};
    DBSTATUS m_DareStatus{};
    CURRENCY m_Avere{};
    DBLENGTH m_AvereLength{};
    DBSTATUS m_AvereStatus{};
    CURRENCY m_Saldo{};
    DBLENGTH m_SaldoLength{};
    DBSTATUS m_SaldoStatus{};

protected:
    // A new list column needs its three members, a call here and a column of the same name in the
    // query of each derived accessor.
    void BindListColumns(db::ColumnMap& map)
    {
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("RagSoc", m_RagSoc, m_RagSocLength, m_RagSocStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("Comune", m_Comune, m_ComuneLength, m_ComuneStatus);
        map.Column("Banca", m_Banca, m_BancaLength, m_BancaStatus);
        map.Column("PartIva", m_PartIva, m_PartIvaLength, m_PartIvaStatus);
        map.Column("CodFisc", m_CodFisc, m_CodFiscLength, m_CodFiscStatus);
        map.Column("TelUff", m_TelUff, m_TelUffLength, m_TelUffStatus);
        map.Column("TelCel", m_TelCel, m_TelCelLength, m_TelCelStatus);
        map.Column("Provincia", m_Provincia, m_ProvinciaLength, m_ProvinciaStatus);
        map.Column("Regione", m_Regione, m_RegioneLength, m_RegioneStatus);
        map.Column("Dare", m_Dare, m_DareLength, m_DareStatus);
        map.Column("Avere", m_Avere, m_AvereLength, m_AvereStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
    }
};

} // namespace ANAGRAFICHE
