// The departments of a warehouse, at every depth of their tree (IDParent 0: directly under the
// warehouse). Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Reads and changes the departments of one warehouse. The caller puts the warehouse's key in
// m_IDMagazzinoParam before opening, and BindParameters feeds it to the statement's single marker.
// BindColumns ties each selected column by name to a value, a length and a status, so a new column
// needs its three fields, a place in the SELECT and a binding.
class _CRepartiSetAccessor {
public:
    LONG m_IDReparto{};
    DBLENGTH m_IDRepartoLength{};
    DBSTATUS m_IDRepartoStatus{};
    wchar_t m_Descrizione[50 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDMagazzino{};
    DBLENGTH m_IDMagazzinoLength{};
    DBSTATUS m_IDMagazzinoStatus{};
    LONG m_IDParent{};
    DBLENGTH m_IDParentLength{};
    DBSTATUS m_IDParentStatus{};
    LONG m_IDMagazzinoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti WHERE IDMagazzino = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDReparto", m_IDReparto, m_IDRepartoLength, m_IDRepartoStatus);
        // The key is bound alone in accessor 0, so a write through accessor 1 carries the other
        // columns and leaves IDReparto out.
        map.Accessor(1);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDMagazzino", m_IDMagazzino, m_IDMagazzinoLength, m_IDMagazzinoStatus);
        map.Column("IDParent", m_IDParent, m_IDParentLength, m_IDParentStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDMagazzinoParam);
    }
};

class CRepartiSet : public db::CCommand<db::CAccessor<_CRepartiSetAccessor>> {};

} // namespace TABELLE
