// The rows of one order, in the order they were added. Updatable; order 0 opens an empty
// rowset to insert into.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// Reads and changes the article rows of an order. Each column has a value, a status and a length,
// declared in three separate groups and brought together by BindColumns, so a new column needs a
// field in each group, a binding and a place in the SELECT. m_IDOrdineParam chooses the order and
// must be set before the rowset is opened.
class _CSottoOrdiniSetAccessor {
public:
    LONG m_IDSottoOrdine{};
    LONG m_IDArticolo{};
    LONG m_IDOrdine{};
    LONG m_IDUM{};
    LONG m_IDVariante{};
    double m_Qt{};
    LONG m_IDOrdineParam{};

    // A value counts only when its status is DBSTATUS_S_OK; for a NULL column the status says so,
    // and the value field must not be read.
    DBSTATUS m_IDSottoOrdineStatus{};
    DBSTATUS m_IDArticoloStatus{};
    DBSTATUS m_IDOrdineStatus{};
    DBSTATUS m_IDUMStatus{};
    DBSTATUS m_IDVarianteStatus{};
    DBSTATUS m_QtStatus{};
    DBLENGTH m_IDSottoOrdineLength{};
    DBLENGTH m_IDArticoloLength{};
    DBLENGTH m_IDOrdineLength{};
    DBLENGTH m_IDUMLength{};
    DBLENGTH m_IDVarianteLength{};
    DBLENGTH m_QtLength{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDArticolo, IDOrdine, IDSottoOrdine, IDUM, IDVariante, Qt FROM SottoOrdini WHERE "
                   L"IDOrdine = ? ORDER BY IDSottoOrdine";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDSottoOrdine", m_IDSottoOrdine, m_IDSottoOrdineLength, m_IDSottoOrdineStatus);
        // The columns from here on are written together; IDSottoOrdine stays in accessor 0,
        // outside the write.
        map.Accessor(1);
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column("IDOrdine", m_IDOrdine, m_IDOrdineLength, m_IDOrdineStatus);
        map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
        map.Column("IDVariante", m_IDVariante, m_IDVarianteLength, m_IDVarianteStatus);
        map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Separate from m_IDOrdine, which is a column of the row: setting the parameter does not
        // fill the column, so a new row needs both.
        map.Param(m_IDOrdineParam);
    }
};

class CSottoOrdiniSet : public db::CCommand<db::CAccessor<_CSottoOrdiniSetAccessor>> {};

} // namespace MOVIMENTI
