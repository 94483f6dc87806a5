// Field-name map of the export templates (table Campi), one by key.
// Updatable: accessor 0 holds the key alone, accessor 1 every other column; a row is
// inserted by opening with a key that selects nothing (0) and inserting through accessor 1,
// the database numbering the key.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CCampiSetAccessor {
public:
    LONG m_IDCampo{};
    DBLENGTH m_IDCampoLength{};
    DBSTATUS m_IDCampoStatus{};
    wchar_t m_TabOriginale[50 + 1]{};
    DBLENGTH m_TabOriginaleLength{};
    DBSTATUS m_TabOriginaleStatus{};
    wchar_t m_Originale[100 + 1]{};
    DBLENGTH m_OriginaleLength{};
    DBSTATUS m_OriginaleStatus{};
    wchar_t m_TabUtente[50 + 1]{};
    DBLENGTH m_TabUtenteLength{};
    DBSTATUS m_TabUtenteStatus{};
    wchar_t m_Utente[100 + 1]{};
    DBLENGTH m_UtenteLength{};
    DBSTATUS m_UtenteStatus{};

    LONG m_IDCampoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CCampiSet : public db::CCommand<db::CAccessor<_CCampiSetAccessor>> {};
