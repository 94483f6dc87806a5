// One employee of a company. A large record (photo and notes): allocate it on the heap.
// Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Loads and stores the full record of one employee through buffers that the database layer reads
// and writes directly. The company and employee parameters are set first, then the command is
// opened and moved to its row. The columns are split over three accessors so that a write can send
// the card's fields without the key or the balances. To change a field, set its value and its
// status together, because the status decides whether the value or a null is stored.
class _CDipendentiSetAccessor {
public:
    LONG m_IDDipendente{};
    DBLENGTH m_IDDipendenteLength{};
    DBSTATUS m_IDDipendenteStatus{};
    wchar_t m_Cellulare[15 + 1]{};
    DBLENGTH m_CellulareLength{};
    DBSTATUS m_CellulareStatus{};
    wchar_t m_CodFisc[16 + 1]{};
    DBLENGTH m_CodFiscLength{};
    DBSTATUS m_CodFiscStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Cognome[50 + 1]{};
    DBLENGTH m_CognomeLength{};
    DBSTATUS m_CognomeStatus{};
    wchar_t m_Contratto[50 + 1]{};
    DBLENGTH m_ContrattoLength{};
    DBSTATUS m_ContrattoStatus{};
    // A date is in use only while its status says so: clearing it means setting the status to
    // DBSTATUS_S_ISNULL, since a value of 0 would be stored as 30 December 1899.
    DATE m_DataAss{};
    DBLENGTH m_DataAssLength{};
    DBSTATUS m_DataAssStatus{};
    DATE m_DataLic{};
    DBLENGTH m_DataLicLength{};
    DBSTATUS m_DataLicStatus{};
    DATE m_DataNasc{};
    DBLENGTH m_DataNascLength{};
    DBSTATUS m_DataNascStatus{};
    wchar_t m_EMail[40 + 1]{};
    DBLENGTH m_EMailLength{};
    DBSTATUS m_EMailStatus{};
    // Raw bytes without a terminator, so m_FotoLength must be set along with them when a photo is
    // stored; the zeros after the photo are not part of it.
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    LONG m_IDComNasc{};
    DBLENGTH m_IDComNascLength{};
    DBSTATUS m_IDComNascStatus{};
    LONG m_IDComune{};
    DBLENGTH m_IDComuneLength{};
    DBSTATUS m_IDComuneStatus{};
    LONG m_IDConto{};
    DBLENGTH m_IDContoLength{};
    DBSTATUS m_IDContoStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    wchar_t m_INAIL[15 + 1]{};
    DBLENGTH m_INAILLength{};
    DBSTATUS m_INAILStatus{};
    wchar_t m_Indirizzo[150 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    wchar_t m_INPS[15 + 1]{};
    DBLENGTH m_INPSLength{};
    DBSTATUS m_INPSStatus{};
    wchar_t m_Livello[5 + 1]{};
    DBLENGTH m_LivelloLength{};
    DBSTATUS m_LivelloStatus{};
    wchar_t m_Matricola[10 + 1]{};
    DBLENGTH m_MatricolaLength{};
    DBSTATUS m_MatricolaStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    // The largest buffer of the record: 150001 characters, which is 300002 bytes where wchar_t
    // takes two. With the photo that makes about 450 KB for each instance, too much for a local
    // variable.
    wchar_t m_Notes[150000 + 1]{};
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    double m_OreLav{};
    DBLENGTH m_OreLavLength{};
    DBSTATUS m_OreLavStatus{};
    float m_Provvigione{};
    DBLENGTH m_ProvvigioneLength{};
    DBSTATUS m_ProvvigioneStatus{};
    wchar_t m_Qualifica[50 + 1]{};
    DBLENGTH m_QualificaLength{};
    DBSTATUS m_QualificaStatus{};
    short m_Sesso{};
    DBLENGTH m_SessoLength{};
    DBSTATUS m_SessoStatus{};
    // CURRENCY is a 64-bit integer counting ten-thousandths, so 1250.50 is held as 12505000.
    // Convert it through a currency type rather than using the integer as an amount.
    CURRENCY m_Stipendio{};
    DBLENGTH m_StipendioLength{};
    DBSTATUS m_StipendioStatus{};
    wchar_t m_Telefono[15 + 1]{};
    DBLENGTH m_TelefonoLength{};
    DBSTATUS m_TelefonoStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    // The three balances are current as of the fetch only; a posting made later shows after the
    // row is read again.
    CURRENCY m_Dare{};
    DBLENGTH m_DareLength{};
    DBSTATUS m_DareStatus{};
    CURRENCY m_Avere{};
    DBLENGTH m_AvereLength{};
    DBSTATUS m_AvereStatus{};
    CURRENCY m_Saldo{};
    DBLENGTH m_SaldoLength{};
    DBSTATUS m_SaldoStatus{};
    LONG m_IDDittaParam{};
    LONG m_IDDipendenteParam{};

    // Both conditions must hold, so an employee number belonging to another company finds no row.
    // A column added to the record needs its members, its name in this list and its line in
    // BindColumns.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Cellulare, CodFisc, Codice, Cognome, Contratto, DataAss, DataLic, DataNasc, EMail, Foto, IDComNasc, IDComune, IDConto, IDDipendente, IDDitta, INAIL, Indirizzo, INPS, Livello, Matricola, Nome, Notes, OreLav, Provvigione, Qualifica, Sesso, Stipendio, Telefono, Tipo, Dare, Avere, Saldo FROM Dipendenti WHERE IDDitta = ? AND IDDipendente = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable, true);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // Accessor 0 holds the key alone. It is read with the row but stays out of a write through
        // accessor 1, so saving a card cannot renumber the employee.
        map.Accessor(0);
        map.Column("IDDipendente", m_IDDipendente, m_IDDipendenteLength, m_IDDipendenteStatus);
        // Accessor 1 is what a card saves. The fields go out together, so one that was not edited
        // is written back with the value it had when fetched.
        map.Accessor(1);
        map.Column("Cellulare", m_Cellulare, m_CellulareLength, m_CellulareStatus);
        map.Column("CodFisc", m_CodFisc, m_CodFiscLength, m_CodFiscStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Cognome", m_Cognome, m_CognomeLength, m_CognomeStatus);
        map.Column("Contratto", m_Contratto, m_ContrattoLength, m_ContrattoStatus);
        // DATE is a double, the same C++ type as m_OreLav below, so the three dates name their
        // database type and the hours do not.
        map.Column("DataAss", db::DBTYPE_DATE, m_DataAss, m_DataAssLength, m_DataAssStatus);
        map.Column("DataLic", db::DBTYPE_DATE, m_DataLic, m_DataLicLength, m_DataLicStatus);
        map.Column("DataNasc", db::DBTYPE_DATE, m_DataNasc, m_DataNascLength, m_DataNascStatus);
        map.Column("EMail", m_EMail, m_EMailLength, m_EMailStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("IDComNasc", m_IDComNasc, m_IDComNascLength, m_IDComNascStatus);
        map.Column("IDComune", m_IDComune, m_IDComuneLength, m_IDComuneStatus);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("INAIL", m_INAIL, m_INAILLength, m_INAILStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("INPS", m_INPS, m_INPSLength, m_INPSStatus);
        map.Column("Livello", m_Livello, m_LivelloLength, m_LivelloStatus);
        map.Column("Matricola", m_Matricola, m_MatricolaLength, m_MatricolaStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("OreLav", m_OreLav, m_OreLavLength, m_OreLavStatus);
        map.Column("Provvigione", m_Provvigione, m_ProvvigioneLength, m_ProvvigioneStatus);
        map.Column("Qualifica", m_Qualifica, m_QualificaLength, m_QualificaStatus);
        map.Column("Sesso", m_Sesso, m_SessoLength, m_SessoStatus);
        map.Column("Stipendio", m_Stipendio, m_StipendioLength, m_StipendioStatus);
        map.Column("Telefono", m_Telefono, m_TelefonoLength, m_TelefonoStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        // The balances are the postings' to write (they sum the journal lines): accessor 2, read
        // with the rest but written by no card, so that a card saved over an entry posted
        // meanwhile leaves its balance as stored.
        map.Accessor(2);
        map.Column("Dare", m_Dare, m_DareLength, m_DareStatus);
        map.Column("Avere", m_Avere, m_AvereLength, m_AvereStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Company first, then employee, as the markers stand in the WHERE clause. Both are LONG,
        // so a swap would compile and simply find the wrong row or none.
        map.Param(m_IDDittaParam);
        map.Param(m_IDDipendenteParam);
    }
};

class CDipendentiSet : public db::CCommand<db::CAccessor<_CDipendentiSetAccessor>> {};

} // namespace ANAGRAFICHE
