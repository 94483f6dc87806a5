// Placements of quantities of document rows in the departments of a warehouse (BollaFattura 1
// a delivery-note row, 0 an invoice row; Entrata 1 in, 0 out). Every row of every company:
// users that want a selection pass their own text. Updatable, written whole: the table has no
// key, so a change or deletion finds the current row by all its values and touches it only
// when no other row holds the same ones.
#pragma once

#include "db/Command.h"

namespace TABELLE {

class _CReordMagSetAccessor {
public:
    short m_BollaFattura{};
    DBLENGTH m_BollaFatturaLength{};
    DBSTATUS m_BollaFatturaStatus{};
    DATE m_Data{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};
    short m_Entrata{};
    DBLENGTH m_EntrataLength{};
    DBSTATUS m_EntrataStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    LONG m_IDMagazzino{};
    DBLENGTH m_IDMagazzinoLength{};
    DBSTATUS m_IDMagazzinoStatus{};
    LONG m_IDReparto{};
    DBLENGTH m_IDRepartoLength{};
    DBSTATUS m_IDRepartoStatus{};
    LONG m_IDSottoMov{};
    DBLENGTH m_IDSottoMovLength{};
    DBSTATUS m_IDSottoMovStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    LONG m_IDVariante{};
    DBLENGTH m_IDVarianteLength{};
    DBSTATUS m_IDVarianteStatus{};
    double m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, IDUM, "
                   L"IDVariante, Qt FROM ReordMag";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::UpdatableWithoutServerData);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("BollaFattura", m_BollaFattura, m_BollaFatturaLength, m_BollaFatturaStatus);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Entrata", m_Entrata, m_EntrataLength, m_EntrataStatus);
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column("IDMagazzino", m_IDMagazzino, m_IDMagazzinoLength, m_IDMagazzinoStatus);
        map.Column("IDReparto", m_IDReparto, m_IDRepartoLength, m_IDRepartoStatus);
        map.Column("IDSottoMov", m_IDSottoMov, m_IDSottoMovLength, m_IDSottoMovStatus);
        map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
        map.Column("IDVariante", m_IDVariante, m_IDVarianteLength, m_IDVarianteStatus);
        map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
    }
};

class CReordMagSet : public db::CCommand<db::CAccessor<_CReordMagSetAccessor>> {};

} // namespace TABELLE
