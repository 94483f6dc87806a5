// One article category by company and key; categories form a tree (IDParent). Updatable.
#pragma once

#include "data/DittaKeyParams.h"
#include "db/Command.h"

namespace TABELLE {

// Reads and writes a single row of FamArt, chosen by the two parameter fields, which must be set
// before opening. The base class takes this class as its template argument, and KeyParam gives it
// the key under a common name. The columns are split over two accessors, so key and data can be
// transferred separately.
class _CFamArtSetAccessor : public _CDittaKeyParams<_CFamArtSetAccessor> {
public:
    LONG m_IDFamArt{};
    DBLENGTH m_IDFamArtLength{};
    DBSTATUS m_IDFamArtStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    LONG m_IDParent{};
    DBLENGTH m_IDParentLength{};
    DBSTATUS m_IDParentStatus{};
    LONG m_IDDittaParam{};
    LONG m_IDFamArtParam{};

    LONG& KeyParam() { return m_IDFamArtParam; }

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDDitta = ? AND IDFamArt = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // Alone in accessor 0, the key is not sent when a change or an insert goes through
        // accessor 1 only.
        map.Accessor(0);
        map.Column("IDFamArt", m_IDFamArt, m_IDFamArtLength, m_IDFamArtStatus);
        map.Accessor(1);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        // Travels with the data, so m_IDDitta must hold the company before an insert.
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDParent", m_IDParent, m_IDParentLength, m_IDParentStatus);
    }
};

class CFamArtSet : public db::CCommand<db::CAccessor<_CFamArtSetAccessor>> {};

} // namespace TABELLE
