// Municipalities: the conversion carries the database's own list (towns the user added,
// postcodes corrected) into the new file. The columns and the command are the town
// completion's; this record is updatable, with the key in accessor 0 and the values in 1.
#pragma once

#include "core/records/ComuniEditSet.h"

class _CComuniConvSetAccessor : public _CComuniEditSetAccessor {
public:
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
};

class CComuniConvSet : public db::CCommand<db::CAccessor<_CComuniConvSetAccessor>> {};
