// One vehicle or machine of a company. A large record (photo and notes): allocate it on the
// heap. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Binds one Automezzi row for reading and editing, found by company and vehicle key together. The
// caller sets the two Param members and opens the command; the row then lands in the column
// members, and changes go back from those same members. The columns are split over three
// accessors, so that the key, the editable fields and the balances can be sent apart from one
// another. A column added to the table needs its three members, its name in the SELECT and a line
// in BindColumns under the right accessor.
class _CAutomezziSetAccessor {
public:
    LONG m_IDAutomezzo{};
    DBLENGTH m_IDAutomezzoLength{};
    DBSTATUS m_IDAutomezzoStatus{};
    short m_AnniDopoRev{};
    DBLENGTH m_AnniDopoRevLength{};
    DBSTATUS m_AnniDopoRevStatus{};
    short m_AnniPrimaRev{};
    DBLENGTH m_AnniPrimaRevLength{};
    DBSTATUS m_AnniPrimaRevStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    DATE m_DataAss{};
    DBLENGTH m_DataAssLength{};
    DBSTATUS m_DataAssStatus{};
    DATE m_DataBollo{};
    DBLENGTH m_DataBolloLength{};
    DBSTATUS m_DataBolloStatus{};
    DATE m_DataCambioOlio{};
    DBLENGTH m_DataCambioOlioLength{};
    DBSTATUS m_DataCambioOlioStatus{};
    DATE m_DataAcq{};
    DBLENGTH m_DataAcqLength{};
    DBSTATUS m_DataAcqStatus{};
    DATE m_DataImm{};
    DBLENGTH m_DataImmLength{};
    DBSTATUS m_DataImmStatus{};
    // Raw bytes have no terminator, so m_FotoLength is what tells how much of the buffer is in
    // use. For a photo larger than the buffer OLE DB reports the full length with a truncated
    // status, so check the status before using the length to copy.
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    // When writing, the status decides whether a null is stored: a 0 here with an OK status is
    // sent as the number 0, not as null.
    LONG m_IDAssicuratore{};
    DBLENGTH m_IDAssicuratoreLength{};
    DBSTATUS m_IDAssicuratoreStatus{};
    LONG m_IDConto{};
    DBLENGTH m_IDContoLength{};
    DBSTATUS m_IDContoStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    float m_KmCambioOlio{};
    DBLENGTH m_KmCambioOlioLength{};
    DBSTATUS m_KmCambioOlioStatus{};
    short m_MesiAss{};
    DBLENGTH m_MesiAssLength{};
    DBSTATUS m_MesiAssStatus{};
    short m_MesiBollo{};
    DBLENGTH m_MesiBolloLength{};
    DBSTATUS m_MesiBolloStatus{};
    wchar_t m_Nome[100 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    // With two-byte characters this buffer takes 300,002 bytes and the photo another 150,001,
    // which together come to nearly half of the usual 1 MB thread stack.
    wchar_t m_Notes[150000 + 1]{};
    // Lengths of wide text are in bytes and leave out the terminator: notes of 7 characters have
    // length 14. Set it again after changing the text.
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    wchar_t m_Targa[20 + 1]{};
    DBLENGTH m_TargaLength{};
    DBSTATUS m_TargaStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    CURRENCY m_Dare{};
    DBLENGTH m_DareLength{};
    DBSTATUS m_DareStatus{};
    CURRENCY m_Avere{};
    DBLENGTH m_AvereLength{};
    DBSTATUS m_AvereStatus{};
    CURRENCY m_Saldo{};
    DBLENGTH m_SaldoLength{};
    DBSTATUS m_SaldoStatus{};
    // The planning query filters this same column with -1 for true and 0 for false, so compare it
    // with 0 rather than with 1.
    short m_Dismesso{};
    DBLENGTH m_DismessoLength{};
    DBSTATUS m_DismessoStatus{};
    // The search values have members of their own, apart from m_IDDitta and m_IDAutomezzo, so a
    // fetched row does not overwrite them.
    LONG m_IDDittaParam{};
    LONG m_IDAutomezzoParam{};

    // The columns are bound by name, so their order in this text is free, but a name bound below
    // and absent here would have no column to bind to. The order of the two markers does matter.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT AnniDopoRev, AnniPrimaRev, Codice, DataAss, DataBollo, DataCambioOlio, DataAcq, DataImm, Foto, IDAssicuratore, IDAutomezzo, IDConto, IDDitta, KmCambioOlio, MesiAss, MesiBollo, Nome, Notes, Targa, Tipo, Dare, Avere, Saldo, Dismesso FROM Automezzi WHERE IDDitta = ? AND IDAutomezzo = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable, true);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key sits alone in accessor 0, so a write through accessor 1 does not send it.
        map.Accessor(0);
        map.Column("IDAutomezzo", m_IDAutomezzo, m_IDAutomezzoLength, m_IDAutomezzoStatus);
        map.Accessor(1);
        map.Column("AnniDopoRev", m_AnniDopoRev, m_AnniDopoRevLength, m_AnniDopoRevStatus);
        map.Column("AnniPrimaRev", m_AnniPrimaRev, m_AnniPrimaRevLength, m_AnniPrimaRevStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("DataAss", db::DBTYPE_DATE, m_DataAss, m_DataAssLength, m_DataAssStatus);
        map.Column("DataBollo", db::DBTYPE_DATE, m_DataBollo, m_DataBolloLength, m_DataBolloStatus);
        map.Column("DataCambioOlio", db::DBTYPE_DATE, m_DataCambioOlio, m_DataCambioOlioLength, m_DataCambioOlioStatus);
        map.Column("DataAcq", db::DBTYPE_DATE, m_DataAcq, m_DataAcqLength, m_DataAcqStatus);
        map.Column("DataImm", db::DBTYPE_DATE, m_DataImm, m_DataImmLength, m_DataImmStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("IDAssicuratore", m_IDAssicuratore, m_IDAssicuratoreLength, m_IDAssicuratoreStatus);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("KmCambioOlio", m_KmCambioOlio, m_KmCambioOlioLength, m_KmCambioOlioStatus);
        map.Column("MesiAss", m_MesiAss, m_MesiAssLength, m_MesiAssStatus);
        map.Column("MesiBollo", m_MesiBollo, m_MesiBolloLength, m_MesiBolloStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("Targa", m_Targa, m_TargaLength, m_TargaStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        // The balances are the postings' to write (they sum the journal lines): accessor 2, read
        // with the rest but written by no card, so that a card saved over an entry posted
        // meanwhile leaves its balance as stored.
        map.Accessor(2);
        // Take a card loaded with Saldo 100 while a posting brings the stored value to 150: saving
        // through accessor 1 leaves 150 in the table, although m_Saldo still holds 100.
        map.Column("Dare", m_Dare, m_DareLength, m_DareStatus);
        map.Column("Avere", m_Avere, m_AvereLength, m_AvereStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
        // Back to accessor 1 before the last column: without this call Dismesso would join the
        // balances in accessor 2, and a card's save would leave it out.
        map.Accessor(1);
        map.Column("Dismesso", m_Dismesso, m_DismessoLength, m_DismessoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Company first, then vehicle, as in the WHERE clause. Both are LONG, so swapping them
        // would raise no type error and would simply look for another row. A vehicle key that
        // belongs to a different company finds nothing.
        map.Param(m_IDDittaParam);
        map.Param(m_IDAutomezzoParam);
    }
};

class CAutomezziSet : public db::CCommand<db::CAccessor<_CAutomezziSetAccessor>> {};

} // namespace ANAGRAFICHE
