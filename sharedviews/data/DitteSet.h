// One company, with its logo, its calendar (GiorniLav, FixDays) and its notes. A large record:
// allocate it on the heap. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Holds the full record of one company, read and written through the same buffers. For an existing
// company the caller sets m_IDDittaParam, opens and moves to the row; for a new one it calls
// SetRowsetNull first and then fills in what is known, setting the status with each value. The key
// is bound apart from the other columns, so a save through accessor 1 leaves it alone. The column
// list, BindColumns and SetRowsetNull name the same non-key columns and must be kept in step.
class _CDitteSetAccessor {
public:
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    wchar_t m_CamCom[15 + 1]{};
    DBLENGTH m_CamComLength{};
    DBSTATUS m_CamComStatus{};
    // Counted in ten-thousandths, as CURRENCY is: a capital of 10000.00 is held as 100000000.
    CURRENCY m_CapSoc{};
    DBLENGTH m_CapSocLength{};
    DBSTATUS m_CapSocStatus{};
    wchar_t m_CodFisc[16 + 1]{};
    DBLENGTH m_CodFiscLength{};
    DBSTATUS m_CodFiscStatus{};
    wchar_t m_ContoBanca[27 + 1]{};
    DBLENGTH m_ContoBancaLength{};
    DBSTATUS m_ContoBancaStatus{};
    DATE m_DataNasc{};
    DBLENGTH m_DataNascLength{};
    DBSTATUS m_DataNascStatus{};
    wchar_t m_EMail[40 + 1]{};
    DBLENGTH m_EMailLength{};
    DBSTATUS m_EMailStatus{};
    wchar_t m_Fax[15 + 1]{};
    DBLENGTH m_FaxLength{};
    DBSTATUS m_FaxStatus{};
    // Bytes, not text: m_FixDaysLength says how many are in use, and a null status means that the
    // company has none stored. The same holds for m_Logo.
    BYTE m_FixDays[150001]{};
    DBLENGTH m_FixDaysLength{};
    DBSTATUS m_FixDaysStatus{};
    // Room for eight characters and the terminator; a longer string does not fit the buffer.
    wchar_t m_GiorniLav[8 + 1]{};
    DBLENGTH m_GiorniLavLength{};
    DBSTATUS m_GiorniLavStatus{};
    LONG m_IDBanca{};
    DBLENGTH m_IDBancaLength{};
    DBSTATUS m_IDBancaStatus{};
    LONG m_IDComFatt{};
    DBLENGTH m_IDComFattLength{};
    DBSTATUS m_IDComFattStatus{};
    LONG m_IDComNasc{};
    DBLENGTH m_IDComNascLength{};
    DBSTATUS m_IDComNascStatus{};
    LONG m_IDComune{};
    DBLENGTH m_IDComuneLength{};
    DBSTATUS m_IDComuneStatus{};
    LONG m_IDISTAT{};
    DBLENGTH m_IDISTATLength{};
    DBSTATUS m_IDISTATStatus{};
    wchar_t m_IndirFatt[150 + 1]{};
    DBLENGTH m_IndirFattLength{};
    DBSTATUS m_IndirFattStatus{};
    wchar_t m_Indirizzo[150 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    BYTE m_Logo[150001]{};
    DBLENGTH m_LogoLength{};
    DBSTATUS m_LogoStatus{};
    short m_MesiIva{};
    DBLENGTH m_MesiIvaLength{};
    DBSTATUS m_MesiIvaStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    // At 150001 characters this is the largest member. With m_FixDays and m_Logo it brings the
    // record to about 600 KB where wchar_t takes two bytes, and more where it takes four.
    wchar_t m_Notes[150000 + 1]{};
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    // A DATE keeps the time of day in its fraction: 0.5 is noon and 0.75 is 18:00. The four times
    // are declared with the end of work ahead of the end of the break, so do not take the order of
    // the members for the order of the day.
    DATE m_OraInizioLavoro{};
    DBLENGTH m_OraInizioLavoroLength{};
    DBSTATUS m_OraInizioLavoroStatus{};
    DATE m_OraInizioPausa{};
    DBLENGTH m_OraInizioPausaLength{};
    DBSTATUS m_OraInizioPausaStatus{};
    DATE m_OraFineLavoro{};
    DBLENGTH m_OraFineLavoroLength{};
    DBSTATUS m_OraFineLavoroStatus{};
    DATE m_OraFinePausa{};
    DBLENGTH m_OraFinePausaLength{};
    DBSTATUS m_OraFinePausaStatus{};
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
    LONG m_IDDittaParam{};

    // The key is unique to a company, so one marker is enough here, where the employee and account
    // records also ask for their company.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT CamCom, CapSoc, CodFisc, ContoBanca, DataNasc, EMail, Fax, FixDays, GiorniLav, IDBanca, IDComFatt, IDComNasc, IDComune, IDISTAT, IDDitta, IndirFatt, Indirizzo, Logo, MesiIva, Nome, Notes, OraInizioLavoro, OraInizioPausa, OraFineLavoro, OraFinePausa, PartIva, PerSoc, RagSoc, REA, Sesso, TelCel, TelUff, Trib, Web FROM Ditte WHERE IDDitta = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key is alone in accessor 0, so that storing the other columns does not send it.
        map.Accessor(0);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Accessor(1);
        // Accessor 1 takes all the other columns, the two byte buffers and the notes included, so
        // a save through it carries them too, changed or not. Binding is by name, and the order of
        // these lines need not follow the SELECT list.
        map.Column("CamCom", m_CamCom, m_CamComLength, m_CamComStatus);
        map.Column("CapSoc", m_CapSoc, m_CapSocLength, m_CapSocStatus);
        map.Column("CodFisc", m_CodFisc, m_CodFiscLength, m_CodFiscStatus);
        map.Column("ContoBanca", m_ContoBanca, m_ContoBancaLength, m_ContoBancaStatus);
        // Named as a date because DATE is a double in C++ and would otherwise be bound as a
        // number; the four times below need it for the same reason.
        map.Column("DataNasc", db::DBTYPE_DATE, m_DataNasc, m_DataNascLength, m_DataNascStatus);
        map.Column("EMail", m_EMail, m_EMailLength, m_EMailStatus);
        map.Column("Fax", m_Fax, m_FaxLength, m_FaxStatus);
        map.Column("FixDays", m_FixDays, m_FixDaysLength, m_FixDaysStatus);
        map.Column("GiorniLav", m_GiorniLav, m_GiorniLavLength, m_GiorniLavStatus);
        map.Column("IDBanca", m_IDBanca, m_IDBancaLength, m_IDBancaStatus);
        map.Column("IDComFatt", m_IDComFatt, m_IDComFattLength, m_IDComFattStatus);
        map.Column("IDComNasc", m_IDComNasc, m_IDComNascLength, m_IDComNascStatus);
        map.Column("IDComune", m_IDComune, m_IDComuneLength, m_IDComuneStatus);
        map.Column("IDISTAT", m_IDISTAT, m_IDISTATLength, m_IDISTATStatus);
        map.Column("IndirFatt", m_IndirFatt, m_IndirFattLength, m_IndirFattStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("Logo", m_Logo, m_LogoLength, m_LogoStatus);
        map.Column("MesiIva", m_MesiIva, m_MesiIvaLength, m_MesiIvaStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("OraInizioLavoro", db::DBTYPE_DATE, m_OraInizioLavoro, m_OraInizioLavoroLength, m_OraInizioLavoroStatus);
        map.Column("OraInizioPausa", db::DBTYPE_DATE, m_OraInizioPausa, m_OraInizioPausaLength, m_OraInizioPausaStatus);
        map.Column("OraFineLavoro", db::DBTYPE_DATE, m_OraFineLavoro, m_OraFineLavoroLength, m_OraFineLavoroStatus);
        map.Column("OraFinePausa", db::DBTYPE_DATE, m_OraFinePausa, m_OraFinePausaLength, m_OraFinePausaStatus);
        map.Column("PartIva", m_PartIva, m_PartIvaLength, m_PartIvaStatus);
        map.Column("PerSoc", m_PerSoc, m_PerSocLength, m_PerSocStatus);
        map.Column("RagSoc", m_RagSoc, m_RagSocLength, m_RagSocStatus);
        map.Column("REA", m_REA, m_REALength, m_REAStatus);
        map.Column("Sesso", m_Sesso, m_SessoLength, m_SessoStatus);
        map.Column("TelCel", m_TelCel, m_TelCelLength, m_TelCelStatus);
        map.Column("TelUff", m_TelUff, m_TelUffLength, m_TelUffStatus);
        map.Column("Trib", m_Trib, m_TribLength, m_TribStatus);
        map.Column("Web", m_Web, m_WebLength, m_WebStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Set before the open. Left at its initial 0, it looks for a company numbered 0.
        map.Param(m_IDDittaParam);
    }
    // Marks every non-key column null: a new company starts from nothing.
    void SetRowsetNull()
    {
        // Only the statuses change; values and lengths stay as they were. A fresh record needs
        // this because its statuses start at zero, which is DBSTATUS_S_OK: unfilled fields would
        // be stored as empty texts and zeros, and m_DataNasc as 30 December 1899. After this call,
        // a field given a value is still stored as null until its status is set back to
        // DBSTATUS_S_OK. The status of IDDitta is not touched, so the key remains the caller's to
        // handle.
        m_CamComStatus = DBSTATUS_S_ISNULL;
        m_CapSocStatus = DBSTATUS_S_ISNULL;
        m_CodFiscStatus = DBSTATUS_S_ISNULL;
        m_ContoBancaStatus = DBSTATUS_S_ISNULL;
        m_DataNascStatus = DBSTATUS_S_ISNULL;
        m_EMailStatus = DBSTATUS_S_ISNULL;
        m_FaxStatus = DBSTATUS_S_ISNULL;
        // For the byte columns the null status is what matters: the old bytes and length remain in
        // the buffer, so a reused record must not be judged by m_FixDaysLength or m_LogoLength.
        m_FixDaysStatus = DBSTATUS_S_ISNULL;
        m_GiorniLavStatus = DBSTATUS_S_ISNULL;
        m_IDBancaStatus = DBSTATUS_S_ISNULL;
        m_IDComFattStatus = DBSTATUS_S_ISNULL;
        m_IDComNascStatus = DBSTATUS_S_ISNULL;
        m_IDComuneStatus = DBSTATUS_S_ISNULL;
        m_IDISTATStatus = DBSTATUS_S_ISNULL;
        m_IndirFattStatus = DBSTATUS_S_ISNULL;
        m_IndirizzoStatus = DBSTATUS_S_ISNULL;
        m_LogoStatus = DBSTATUS_S_ISNULL;
        m_MesiIvaStatus = DBSTATUS_S_ISNULL;
        m_NomeStatus = DBSTATUS_S_ISNULL;
        m_NotesStatus = DBSTATUS_S_ISNULL;
        m_OraInizioLavoroStatus = DBSTATUS_S_ISNULL;
        m_OraInizioPausaStatus = DBSTATUS_S_ISNULL;
        m_OraFineLavoroStatus = DBSTATUS_S_ISNULL;
        m_OraFinePausaStatus = DBSTATUS_S_ISNULL;
        m_PartIvaStatus = DBSTATUS_S_ISNULL;
        m_PerSocStatus = DBSTATUS_S_ISNULL;
        m_RagSocStatus = DBSTATUS_S_ISNULL;
        m_REAStatus = DBSTATUS_S_ISNULL;
        m_SessoStatus = DBSTATUS_S_ISNULL;
        m_TelCelStatus = DBSTATUS_S_ISNULL;
        m_TelUffStatus = DBSTATUS_S_ISNULL;
        m_TribStatus = DBSTATUS_S_ISNULL;
        // A column added to accessor 1 needs its line here as well, or a new company would store
        // that column's leftover or zero value instead of null.
        m_WebStatus = DBSTATUS_S_ISNULL;
    }
};

class CDitteSet : public db::CCommand<db::CAccessor<_CDitteSetAccessor>> {};

} // namespace ANAGRAFICHE
