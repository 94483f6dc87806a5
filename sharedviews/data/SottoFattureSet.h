// The rows of one invoice, in the order of their keys. Updatable; IDFattura 0 opens an empty
// rowset to insert into.
#pragma once

#include "db/Command.h"
#include "data/DocumentRowColumns.h"

namespace MOVIMENTI {

// Reads and changes the rows of an invoice. What it shares with other document rows comes from
// DocumentRowColumns; the key, the vehicle and the invoice are its own. The default statement and
// kRowByKey list the same columns and both fit these bindings, so the two lists must change
// together. m_IDFatturaParam must be set before either is opened.
class _CSottoFattureSetAccessor : public DocumentRowColumns {
public:
    LONG m_IDSottoFattura{};
    DBLENGTH m_IDSottoFatturaLength{};
    DBSTATUS m_IDSottoFatturaStatus{};
    LONG m_IDAutomezzo{};
    DBLENGTH m_IDAutomezzoLength{};
    DBSTATUS m_IDAutomezzoStatus{};
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};
    LONG m_IDFatturaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Descrizione, IDArticolo, IDAutomezzo, IDFattura, IDIva, IDSottoFattura, IDUM, "
                   L"IDVariante, NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoFatture "
                   L"WHERE IDFattura = ? ORDER BY IDSottoFattura";
        return S_OK;
    }
    // One row by its own key (the parameter is then IDSottoFattura).
    static constexpr const wchar_t* kRowByKey =
        L"SELECT Descrizione, IDArticolo, IDAutomezzo, IDFattura, IDIva, IDSottoFattura, IDUM, IDVariante, "
        L"NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoFatture WHERE IDSottoFattura = ?";
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        // Accessor 0 holds the key alone, so the key can be fetched by itself.
        map.Column("IDSottoFattura", m_IDSottoFattura, m_IDSottoFatturaLength, m_IDSottoFatturaStatus);
        // The base receives the vehicle and invoice columns by name, each followed by its value,
        // length and status in that order.
        BindRowColumns(map, "IDAutomezzo", m_IDAutomezzo, m_IDAutomezzoLength, m_IDAutomezzoStatus, "IDFattura", m_IDFattura,
                       m_IDFatturaLength, m_IDFatturaStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // The single marker of either statement takes this value: 7 selects every row of invoice 7
        // with the default statement, but only the row with key 7 with kRowByKey.
        map.Param(m_IDFatturaParam);
    }
};

class CSottoFattureSet : public db::CCommand<db::CAccessor<_CSottoFattureSetAccessor>> {};

} // namespace MOVIMENTI
