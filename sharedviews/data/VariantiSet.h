// One variant of the variants table by company and key; variants form a tree (IDParent). Updatable.
#pragma once

#include "data/DittaKeyParams.h"
#include "db/Command.h"

namespace TABELLE {

// Reads a single Varianti row, found by company and key together, and allows it to be changed. The
// caller fills both parameters before opening; a key that belongs to another company gives no row.
class _CVariantiSetAccessor : public _CDittaKeyParams<_CVariantiSetAccessor> {
public:
    LONG m_IDVariante{};
    DBLENGTH m_IDVarianteLength{};
    DBSTATUS m_IDVarianteStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    // Holds the direct parent only: going further up the tree takes another query with this value
    // as the key.
    LONG m_IDParent{};
    DBLENGTH m_IDParentLength{};
    DBSTATUS m_IDParentStatus{};
    LONG m_IDDittaParam{};
    LONG m_IDVarianteParam{};

    // Gives the base template the key under one name, by reference, so that it works on this
    // member and not on a copy.
    LONG& KeyParam() { return m_IDVarianteParam; }

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDDitta = ? AND IDVariante = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDVariante", m_IDVariante, m_IDVarianteLength, m_IDVarianteStatus);
        // As the key is in accessor 0, writing through this one leaves it out.
        map.Accessor(1);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDParent", m_IDParent, m_IDParentLength, m_IDParentStatus);
    }
};

class CVariantiSet : public db::CCommand<db::CAccessor<_CVariantiSetAccessor>> {};

} // namespace TABELLE
