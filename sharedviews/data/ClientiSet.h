// One customer by company and key. A large record (photo and notes): allocate it on the
// heap. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Loads and saves one customer's full card, including the running balances. The caller sets
// company and key, opens the command and works on the members that the fetch fills. The columns
// are split over three accessors: the key, the fields the card edits, and the balances, which the
// card shows but leaves alone. A save must therefore name accessor 1, or it would send back the
// key or balances that may be stale. Foto and Notes take about 450 KB together, so one object is
// best shared by pointer or reference, not copied.
class _CClientiSetAccessor {
public:
    LONG m_IDCliente{};
    DBLENGTH m_IDClienteLength{};
    DBSTATUS m_IDClienteStatus{};
    // Each text buffer has room for the stated characters plus the terminator, here 15 + 1. Input
    // limits on the form should use the first number.
    wchar_t m_CamCom[15 + 1]{};
    DBLENGTH m_CamComLength{};
    DBSTATUS m_CamComStatus{};
    wchar_t m_CodFisc[16 + 1]{};
    DBLENGTH m_CodFiscLength{};
    DBSTATUS m_CodFiscStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_ContoBanca[27 + 1]{};
    DBLENGTH m_ContoBancaLength{};
    DBSTATUS m_ContoBancaStatus{};
    // Days since 30 December 1899, with the time as fraction. The value 0 is thus a real date, and
    // a missing birth date has to be told by m_DataNascStatus.
    DATE m_DataNasc{};
    DBLENGTH m_DataNascLength{};
    DBSTATUS m_DataNascStatus{};
    wchar_t m_EMail[40 + 1]{};
    DBLENGTH m_EMailLength{};
    DBSTATUS m_EMailStatus{};
    wchar_t m_Fax[15 + 1]{};
    DBLENGTH m_FaxLength{};
    DBSTATUS m_FaxStatus{};
    // Fixed point with four decimals: a limit of 5000.00 is held as 50000000.
    CURRENCY m_Fido{};
    DBLENGTH m_FidoLength{};
    DBSTATUS m_FidoStatus{};
    BYTE m_Foto[150001]{};
    // Count of bytes in use in m_Foto. The buffer keeps what an earlier, larger picture left
    // behind, so do not read past this length.
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    // From here come the keys of linked rows. An absent link is a NULL marked in the status, which
    // differs from a key of 0.
    LONG m_IDAgente{};
    DBLENGTH m_IDAgenteLength{};
    DBSTATUS m_IDAgenteStatus{};
    LONG m_IDBanca{};
    DBLENGTH m_IDBancaLength{};
    DBSTATUS m_IDBancaStatus{};
    LONG m_IDComDest{};
    DBLENGTH m_IDComDestLength{};
    DBSTATUS m_IDComDestStatus{};
    LONG m_IDComFatt{};
    DBLENGTH m_IDComFattLength{};
    DBSTATUS m_IDComFattStatus{};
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
    LONG m_IDIva{};
    DBLENGTH m_IDIvaLength{};
    DBSTATUS m_IDIvaStatus{};
    LONG m_IDISTAT{};
    DBLENGTH m_IDISTATLength{};
    DBSTATUS m_IDISTATStatus{};
    LONG m_IDPagamento{};
    DBLENGTH m_IDPagamentoLength{};
    DBSTATUS m_IDPagamentoStatus{};
    LONG m_IDValuta{};
    DBLENGTH m_IDValutaLength{};
    DBSTATUS m_IDValutaStatus{};
    // The customer has three addresses, each with its own municipality key: IndirDest goes with
    // IDComDest, IndirFatt with IDComFatt and Indirizzo with IDComune. Change the two halves of a
    // pair together.
    wchar_t m_IndirDest[150 + 1]{};
    DBLENGTH m_IndirDestLength{};
    DBSTATUS m_IndirDestStatus{};
    wchar_t m_IndirFatt[150 + 1]{};
    DBLENGTH m_IndirFattLength{};
    DBSTATUS m_IndirFattStatus{};
    wchar_t m_Indirizzo[150 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    wchar_t m_Nazione[2 + 1]{};
    DBLENGTH m_NazioneLength{};
    DBSTATUS m_NazioneStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    // The largest member, 300002 bytes with two-byte characters. Its length member counts bytes,
    // so 1000 characters give 2000.
    wchar_t m_Notes[150000 + 1]{};
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    wchar_t m_PartIva[11 + 1]{};
    DBLENGTH m_PartIvaLength{};
    DBSTATUS m_PartIvaStatus{};
    short m_PerSoc{};
    DBLENGTH m_PerSocLength{};
    DBSTATUS m_PerSocStatus{};
    wchar_t m_RagSoc[100 + 1]{};
    DBLENGTH m_RagSocLength{};
    DBSTATUS m_RagSocStatus{};
    wchar_t m_REA[15 + 1]{};
    DBLENGTH m_REALength{};
    DBSTATUS m_REAStatus{};
    // The three discounts are separate floats, and nothing here combines them. Being binary, a
    // value such as 33.33 is only approximate, so compare with a tolerance.
    float m_Sconto1{};
    DBLENGTH m_Sconto1Length{};
    DBSTATUS m_Sconto1Status{};
    float m_Sconto2{};
    DBLENGTH m_Sconto2Length{};
    DBSTATUS m_Sconto2Status{};
    float m_Sconto3{};
    DBLENGTH m_Sconto3Length{};
    DBSTATUS m_Sconto3Status{};
    short m_Sesso{};
    DBLENGTH m_SessoLength{};
    DBSTATUS m_SessoStatus{};
    wchar_t m_TelCel[15 + 1]{};
    DBLENGTH m_TelCelLength{};
    DBSTATUS m_TelCelStatus{};
    wchar_t m_TelUff[15 + 1]{};
    DBLENGTH m_TelUffLength{};
    DBSTATUS m_TelUffStatus{};
    wchar_t m_Trib[15 + 1]{};
    DBLENGTH m_TribLength{};
    DBSTATUS m_TribStatus{};
    wchar_t m_Web[100 + 1]{};
    DBLENGTH m_WebLength{};
    DBSTATUS m_WebStatus{};
    // The three balances can be read like the other members, but a change made here does not reach
    // the table when the card is saved through accessor 1.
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
    // Set it together with m_IDDittaParam before opening. When the same object is used for another
    // customer, the command has to be opened again for the new key to count.
    LONG m_IDClienteParam{};

    // The column names must match those in BindColumns, which looks them up by name; their order
    // does not matter. The tab after SELECT is only white space to SQL. A new column needs its
    // three members, a name here and a line in the map.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT\tCamCom, CodFisc, Codice, ContoBanca, DataNasc, EMail, Fax, Fido, Foto, IDAgente, IDBanca, IDCliente, IDComDest, IDComFatt, IDComNasc, IDComune, IDConto, IDDitta, IDIva, IDISTAT, IDPagamento, IDValuta, IndirDest, IndirFatt, Indirizzo, Nazione, Nome, Notes, PartIva, PerSoc, RagSoc, REA, Sconto1, Sconto2, Sconto3, Sesso, TelCel, TelUff, Trib, Web, Dare, Avere, Saldo FROM Clienti WHERE IDDitta = ? AND IDCliente = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        // Asks for a rowset that accepts changes, with the same extra argument as the asset card,
        // the other record with Foto and Notes.
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable, true);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key is fetched with the row but has its own accessor, so that an update of the card
        // does not try to write it.
        map.Accessor(0);
        map.Column("IDCliente", m_IDCliente, m_IDClienteLength, m_IDClienteStatus);
        // All that the card may write goes here. A column added below is overwritten at each save,
        // so one kept by other code belongs in an accessor of its own.
        map.Accessor(1);
        map.Column("CamCom", m_CamCom, m_CamComLength, m_CamComStatus);
        map.Column("CodFisc", m_CodFisc, m_CodFiscLength, m_CodFiscStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("ContoBanca", m_ContoBanca, m_ContoBancaLength, m_ContoBancaStatus);
        // The type is spelled out because DATE and double are the same C++ type, and the map would
        // otherwise see a plain number.
        map.Column("DataNasc", db::DBTYPE_DATE, m_DataNasc, m_DataNascLength, m_DataNascStatus);
        map.Column("EMail", m_EMail, m_EMailLength, m_EMailStatus);
        map.Column("Fax", m_Fax, m_FaxLength, m_FaxStatus);
        map.Column("Fido", m_Fido, m_FidoLength, m_FidoStatus);
        // The length bound beside the bytes matters on both ways: it reports the size read and
        // gives the size to write.
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("IDAgente", m_IDAgente, m_IDAgenteLength, m_IDAgenteStatus);
        map.Column("IDBanca", m_IDBanca, m_IDBancaLength, m_IDBancaStatus);
        map.Column("IDComDest", m_IDComDest, m_IDComDestLength, m_IDComDestStatus);
        map.Column("IDComFatt", m_IDComFatt, m_IDComFattLength, m_IDComFattStatus);
        map.Column("IDComNasc", m_IDComNasc, m_IDComNascLength, m_IDComNascStatus);
        map.Column("IDComune", m_IDComune, m_IDComuneLength, m_IDComuneStatus);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        // Written with the card, so a new customer needs m_IDDitta filled in; without the right
        // company the query would not find the row again.
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDIva", m_IDIva, m_IDIvaLength, m_IDIvaStatus);
        map.Column("IDISTAT", m_IDISTAT, m_IDISTATLength, m_IDISTATStatus);
        map.Column("IDPagamento", m_IDPagamento, m_IDPagamentoLength, m_IDPagamentoStatus);
        map.Column("IDValuta", m_IDValuta, m_IDValutaLength, m_IDValutaStatus);
        map.Column("IndirDest", m_IndirDest, m_IndirDestLength, m_IndirDestStatus);
        map.Column("IndirFatt", m_IndirFatt, m_IndirFattLength, m_IndirFattStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("Nazione", m_Nazione, m_NazioneLength, m_NazioneStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("PartIva", m_PartIva, m_PartIvaLength, m_PartIvaStatus);
        map.Column("PerSoc", m_PerSoc, m_PerSocLength, m_PerSocStatus);
        map.Column("RagSoc", m_RagSoc, m_RagSocLength, m_RagSocStatus);
        map.Column("REA", m_REA, m_REALength, m_REAStatus);
        map.Column("Sconto1", m_Sconto1, m_Sconto1Length, m_Sconto1Status);
        map.Column("Sconto2", m_Sconto2, m_Sconto2Length, m_Sconto2Status);
        map.Column("Sconto3", m_Sconto3, m_Sconto3Length, m_Sconto3Status);
        map.Column("Sesso", m_Sesso, m_SessoLength, m_SessoStatus);
        map.Column("TelCel", m_TelCel, m_TelCelLength, m_TelCelStatus);
        map.Column("TelUff", m_TelUff, m_TelUffLength, m_TelUffStatus);
        map.Column("Trib", m_Trib, m_TribLength, m_TribStatus);
        map.Column("Web", m_Web, m_WebLength, m_WebStatus);
        // The balances are the postings' to write (they sum the journal lines): accessor 2, read
        // with the rest but written by no card, so that a card saved over an entry posted
        // meanwhile leaves its balance as stored.
        map.Accessor(2);
        // Moving these lines above the accessor change would make each card save overwrite the
        // balances with the values read when it was opened.
        map.Column("Dare", m_Dare, m_DareLength, m_DareStatus);
        map.Column("Avere", m_Avere, m_AvereLength, m_AvereStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Follows the WHERE clause: IDDitta, then IDCliente. Both are LONG, so the compiler does
        // not notice a swap.
        map.Param(m_IDDittaParam);
        map.Param(m_IDClienteParam);
    }
};

class CClientiSet : public db::CCommand<db::CAccessor<_CClientiSetAccessor>> {};

} // namespace ANAGRAFICHE
