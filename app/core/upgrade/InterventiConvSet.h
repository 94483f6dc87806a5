// The visits of a converted database: the columns Interventi has at version 20. Inserted
// through accessor 1, the new key read through accessor 0.
#pragma once

#include "core/records/InterventiSet.h"

// The visits' record with only its version-20 columns bound.
class _CInterventiConvSetAccessor : public _CInterventiSetAccessor {
public:
    void BindColumns(db::ColumnMap& map) { BindVersion20Columns(map); }
};

class CInterventiConvSet : public db::CCommand<db::CAccessor<_CInterventiConvSetAccessor>> {};
