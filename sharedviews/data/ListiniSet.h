// A price-list row by company and key: an article's (or variant's) price in an Italian zone
// named freely or in a foreign nation of the exchange-rate table. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Record and command text for a row of Listini. The search values go into the two parameter fields
// before opening, and the fetched row arrives in the column fields.
class _CListiniSetAccessor {
public:
    LONG m_IDListino{};
    DBLENGTH m_IDListinoLength{};
    DBSTATUS m_IDListinoStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    LONG m_IDStato{};
    DBLENGTH m_IDStatoLength{};
    DBSTATUS m_IDStatoStatus{};
    // Read m_IDVarianteStatus first: a null is reported in the status and not by a special value
    // here.
    LONG m_IDVariante{};
    DBLENGTH m_IDVarianteLength{};
    DBSTATUS m_IDVarianteStatus{};
    short m_Italia{};
    DBLENGTH m_ItaliaLength{};
    DBSTATUS m_ItaliaStatus{};
    // CURRENCY is a 64-bit integer counting ten-thousandths, so a price of 12.50 is held as
    // 125000.
    CURRENCY m_Prezzo{};
    DBLENGTH m_PrezzoLength{};
    DBSTATUS m_PrezzoStatus{};
    // Fifty characters and the terminator; a wider column in the table needs a wider array here.
    wchar_t m_RegZona[50 + 1]{};
    DBLENGTH m_RegZonaLength{};
    DBSTATUS m_RegZonaStatus{};
    LONG m_IDDittaParam{};
    LONG m_IDListinoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDArticolo, IDDitta, IDListino, IDStato, IDVariante, Italia, Prezzo, RegZona FROM Listini "
                   L"WHERE IDDitta = ? AND IDListino = ? ORDER BY RegZona";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // IDListino is alone in accessor 0 and the other columns share accessor 1, so writing
        // through accessor 1 doesn't touch the key. A column added to the SELECT needs its own
        // line here to reach the record.
        map.Accessor(0);
        map.Column("IDListino", m_IDListino, m_IDListinoLength, m_IDListinoStatus);
        map.Accessor(1);
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDStato", m_IDStato, m_IDStatoLength, m_IDStatoStatus);
        map.Column("IDVariante", m_IDVariante, m_IDVarianteLength, m_IDVarianteStatus);
        map.Column("Italia", m_Italia, m_ItaliaLength, m_ItaliaStatus);
        map.Column("Prezzo", m_Prezzo, m_PrezzoLength, m_PrezzoStatus);
        map.Column("RegZona", m_RegZona, m_RegZonaLength, m_RegZonaStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // The company comes first, as in the WHERE clause; the types are equal, so the compiler
        // wouldn't notice a swap.
        map.Param(m_IDDittaParam);
        map.Param(m_IDListinoParam);
    }
};

class CListiniSet : public db::CCommand<db::CAccessor<_CListiniSetAccessor>> {};

} // namespace ANAGRAFICHE
