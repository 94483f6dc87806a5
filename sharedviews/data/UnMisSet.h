// One unit of measure by key. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Reads the one UnMis row whose IDUM equals m_IDUMParam into its fields, each with a length and a
// status beside it, and lets the row be changed. The parameter must be set before the command is
// opened, as its marker takes the value from there.
class _CUnMisSetAccessor {
public:
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    wchar_t m_Descrizione[50 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    // Five characters and the terminating zero.
    wchar_t m_Sigla[5 + 1]{};
    DBLENGTH m_SiglaLength{};
    DBSTATUS m_SiglaStatus{};
    LONG m_IDUMParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDUM = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
        // The key stays alone in accessor 0, so what is written through accessor 1 carries the
        // other columns without it.
        map.Accessor(1);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("Sigla", m_Sigla, m_SiglaLength, m_SiglaStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDUMParam);
    }
};

class CUnMisSet : public db::CCommand<db::CAccessor<_CUnMisSetAccessor>> {};

} // namespace TABELLE
