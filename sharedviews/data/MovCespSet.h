// The movements of one fixed asset, by year and insertion: TipoMov 0 initial cost, 1
// amortisation, 2 revaluation, 3 write-down, 4 disposal. Updatable.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// Record for the rows of MovCesp. One asset can have many rows, and the fields hold just the
// current one, so a value needed after the next move must be copied first.
class _CMovCespSetAccessor {
public:
    LONG m_IDMovCes{};
    DBLENGTH m_IDMovCesLength{};
    DBSTATUS m_IDMovCesStatus{};
    short m_Anno{};
    DBLENGTH m_AnnoLength{};
    DBSTATUS m_AnnoStatus{};
    LONG m_IDCespite{};
    DBLENGTH m_IDCespiteLength{};
    DBSTATUS m_IDCespiteStatus{};
    float m_PercAmm{};
    DBLENGTH m_PercAmmLength{};
    DBSTATUS m_PercAmmStatus{};
    short m_TipoMov{};
    DBLENGTH m_TipoMovLength{};
    DBSTATUS m_TipoMovStatus{};
    CURRENCY m_ValoreAmm{};
    DBLENGTH m_ValoreAmmLength{};
    DBSTATUS m_ValoreAmmStatus{};
    LONG m_IDCespiteParam{};

    // The key breaks ties within a year. A row of 2020 with key 9 comes before one of 2021 with
    // key 4, and two rows of 2021 follow their keys.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Anno, IDCespite, IDMovCes, PercAmm, TipoMov, ValoreAmm FROM MovCesp WHERE IDCespite = ? ORDER BY Anno, IDMovCes";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable, true);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // IDMovCes stays alone in accessor 0, apart from the columns of accessor 1, so storing
        // through accessor 1 doesn't send the key.
        map.Accessor(0);
        map.Column("IDMovCes", m_IDMovCes, m_IDMovCesLength, m_IDMovCesStatus);
        map.Accessor(1);
        map.Column("Anno", m_Anno, m_AnnoLength, m_AnnoStatus);
        map.Column("IDCespite", m_IDCespite, m_IDCespiteLength, m_IDCespiteStatus);
        map.Column("PercAmm", m_PercAmm, m_PercAmmLength, m_PercAmmStatus);
        map.Column("TipoMov", m_TipoMov, m_TipoMovLength, m_TipoMovStatus);
        map.Column("ValoreAmm", m_ValoreAmm, m_ValoreAmmLength, m_ValoreAmmStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // The single marker is the asset; the text has no company condition, so the caller must
        // pass an asset of the right company.
        map.Param(m_IDCespiteParam);
    }
};

class CMovCespSet : public db::CCommand<db::CAccessor<_CMovCespSetAccessor>> {};

} // namespace MOVIMENTI
