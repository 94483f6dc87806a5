// One bank by key. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Reads and writes one row of Banche, chosen by the key put in m_IDBancaParam before the command
// is opened. The fetched values land in the column members, each with a length and a status that
// must agree with it when the row is written back. The key and the other columns are bound under
// separate accessors.
class _CBancheSetAccessor {
public:
    LONG m_IDBanca{};
    DBLENGTH m_IDBancaLength{};
    DBSTATUS m_IDBancaStatus{};
    wchar_t m_Banca[150 + 1]{};
    DBLENGTH m_BancaLength{};
    DBSTATUS m_BancaStatus{};
    wchar_t m_Agenzia[100 + 1]{};
    DBLENGTH m_AgenziaLength{};
    DBSTATUS m_AgenziaStatus{};
    // Kept as text, so a code with a leading zero such as 01234 stays whole; the extra place is
    // for the terminator.
    wchar_t m_ABI[5 + 1]{};
    DBLENGTH m_ABILength{};
    DBSTATUS m_ABIStatus{};
    wchar_t m_CAB[5 + 1]{};
    DBLENGTH m_CABLength{};
    DBSTATUS m_CABStatus{};
    wchar_t m_Indirizzo[100 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    wchar_t m_Comune[100 + 1]{};
    DBLENGTH m_ComuneLength{};
    DBSTATUS m_ComuneStatus{};
    wchar_t m_Cin[10 + 1]{};
    DBLENGTH m_CinLength{};
    DBSTATUS m_CinStatus{};
    LONG m_IDBancaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDBanca, Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin FROM Banche WHERE IDBanca = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDBanca", m_IDBanca, m_IDBancaLength, m_IDBancaStatus);
        // From here on the columns belong to accessor 1, so saving through it sends the bank's
        // details without IDBanca. A new editable column belongs below this call.
        map.Accessor(1);
        map.Column("Banca", m_Banca, m_BancaLength, m_BancaStatus);
        map.Column("Agenzia", m_Agenzia, m_AgenziaLength, m_AgenziaStatus);
        map.Column("ABI", m_ABI, m_ABILength, m_ABIStatus);
        map.Column("CAB", m_CAB, m_CABLength, m_CABStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("Comune", m_Comune, m_ComuneLength, m_ComuneStatus);
        map.Column("Cin", m_Cin, m_CinLength, m_CinStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDBancaParam);
    }
};

class CBancheSet : public db::CCommand<db::CAccessor<_CBancheSetAccessor>> {};

} // namespace ANAGRAFICHE
