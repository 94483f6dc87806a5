// The rows of one delivery note, in the order of their keys. Updatable; IDBolla 0 opens an
// empty rowset to insert into.
#pragma once

#include "db/Command.h"
#include "data/DocumentRowColumns.h"

namespace MOVIMENTI {

// Reads and changes the rows of a delivery note. The class adds its key and two columns of its own
// to those inherited from DocumentRowColumns, and passes the two to the base, which binds them
// with the shared ones. The default statement and kRowByKey select the same columns, so one set of
// bindings serves both, and a column added to one must be added to the other.
class _CSottoBolleSetAccessor : public DocumentRowColumns {
public:
    LONG m_IDSottoBolla{};
    DBLENGTH m_IDSottoBollaLength{};
    DBSTATUS m_IDSottoBollaStatus{};
    LONG m_IDAutoCant{};
    DBLENGTH m_IDAutoCantLength{};
    DBSTATUS m_IDAutoCantStatus{};
    LONG m_IDBolla{};
    DBLENGTH m_IDBollaLength{};
    DBSTATUS m_IDBollaStatus{};
    LONG m_IDBollaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Descrizione, IDArticolo, IDAutoCant, IDBolla, IDIva, IDSottoBolla, IDUM, IDVariante, "
                   L"NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoBolle WHERE IDBolla = ? "
                   L"ORDER BY IDSottoBolla";
        return S_OK;
    }
    // One row by its own key (the parameter is then IDSottoBolla).
    static constexpr const wchar_t* kRowByKey =
        L"SELECT Descrizione, IDArticolo, IDAutoCant, IDBolla, IDIva, IDSottoBolla, IDUM, IDVariante, "
        L"NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoBolle WHERE IDSottoBolla "
        L"= ?";
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDSottoBolla", m_IDSottoBolla, m_IDSottoBollaLength, m_IDSottoBollaStatus);
        // Each of the two names goes with its own value, length and status; mixing them up would
        // load a column into the wrong field.
        BindRowColumns(map, "IDAutoCant", m_IDAutoCant, m_IDAutoCantLength, m_IDAutoCantStatus, "IDBolla", m_IDBolla,
                       m_IDBollaLength, m_IDBollaStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Both statements have one marker, filled from this field, so its meaning depends on which
        // is opened: with 12 in it, the default selects the rows of note 12, kRowByKey the row
        // whose key is 12.
        map.Param(m_IDBollaParam);
    }
};

class CSottoBolleSet : public db::CCommand<db::CAccessor<_CSottoBolleSetAccessor>> {};

} // namespace MOVIMENTI
