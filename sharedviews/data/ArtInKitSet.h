// The components of one kit. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Reads and edits the rows of ArtInKit that share one IDKit, holding the current row in its
// members. The caller sets m_IDKitParam, then opens CArtInKitSet, which joins this record to the
// command.
class _CArtInKitSetAccessor {
public:
    LONG m_IDArtInKit{};
    DBLENGTH m_IDArtInKitLength{};
    DBSTATUS m_IDArtInKitStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    LONG m_IDKit{};
    DBLENGTH m_IDKitLength{};
    DBSTATUS m_IDKitStatus{};
    LONG m_IDVariante{};
    DBLENGTH m_IDVarianteLength{};
    DBSTATUS m_IDVarianteStatus{};
    double m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    // Only filters the query. It does not fill m_IDKit, which a new row needs set for itself.
    LONG m_IDKitParam{};

    // There is no ORDER BY, so the order of the components is not defined.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDArticolo, IDArtInKit, IDKit, IDVariante, Qt, IDUM FROM ArtInKit WHERE IDKit = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The row's own key stands apart in accessor 0, so that a write through accessor 1 leaves
        // it alone.
        map.Accessor(0);
        map.Column("IDArtInKit", m_IDArtInKit, m_IDArtInKitLength, m_IDArtInKitStatus);
        map.Accessor(1);
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column("IDKit", m_IDKit, m_IDKitLength, m_IDKitStatus);
        map.Column("IDVariante", m_IDVariante, m_IDVarianteLength, m_IDVarianteStatus);
        map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
        map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDKitParam);
    }
};

class CArtInKitSet : public db::CCommand<db::CAccessor<_CArtInKitSetAccessor>> {};

} // namespace ANAGRAFICHE
