// One municipality by key, with the cadastral code that fiscal codes carry. Updatable;
// its rowset is not asked to outlive the session's transaction.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Reads and edits a single Comuni row. The caller sets m_IDComuneParam, opens the command and
// fetches; the members then hold the row until the next fetch, and accessor 1 writes them back.
// After a commit or an abort, open the command again before using the rowset further.
class _CComuniSetAccessor {
public:
    LONG m_IDComune{};
    DBLENGTH m_IDComuneLength{};
    DBSTATUS m_IDComuneStatus{};
    wchar_t m_Comune[60 + 1]{};
    DBLENGTH m_ComuneLength{};
    DBSTATUS m_ComuneStatus{};
    wchar_t m_CF[4 + 1]{};
    DBLENGTH m_CFLength{};
    DBSTATUS m_CFStatus{};
    // Kept as text so that leading zeros survive: 00100 as a number would become 100.
    wchar_t m_CAP[5 + 1]{};
    DBLENGTH m_CAPLength{};
    DBSTATUS m_CAPStatus{};
    wchar_t m_Provincia[2 + 1]{};
    DBLENGTH m_ProvinciaLength{};
    DBSTATUS m_ProvinciaStatus{};
    wchar_t m_Regione[50 + 1]{};
    DBLENGTH m_RegioneLength{};
    DBSTATUS m_RegioneStatus{};
    LONG m_IDComuneParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni WHERE IDComune = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        // The other updatable records ask for plain Updatable. Code that holds this rowset across
        // a transaction cannot be modelled on theirs.
        db::AddRowsetProperties(set, db::RowsetPropertyKind::UpdatableNotPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // IDComune is read through its own accessor and stays out of what accessor 1 writes.
        map.Accessor(0);
        map.Column("IDComune", m_IDComune, m_IDComuneLength, m_IDComuneStatus);
        map.Accessor(1);
        map.Column("Comune", m_Comune, m_ComuneLength, m_ComuneStatus);
        map.Column("CF", m_CF, m_CFLength, m_CFStatus);
        map.Column("CAP", m_CAP, m_CAPLength, m_CAPStatus);
        map.Column("Provincia", m_Provincia, m_ProvinciaLength, m_ProvinciaStatus);
        map.Column("Regione", m_Regione, m_RegioneLength, m_RegioneStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDComuneParam);
    }
};

class CComuniSet : public db::CCommand<db::CAccessor<_CComuniSetAccessor>> {};

} // namespace ANAGRAFICHE
