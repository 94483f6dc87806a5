// The plants of a converted database as the old layout gave them: the columns Impianti has
// at version 20 (those the later steps add are not bound). The conversion inserts through
// accessor 1 into an empty rowset (key 0) and reads the new key through accessor 0. The
// record holds a photo and a long note: allocate it on the heap.
#pragma once

#include "core/records/ImpiantiSet.h"

// The plants' record with only its version-20 columns bound.
class _CImpiantiConvSetAccessor : public _CImpiantiSetAccessor {
public:
    void BindColumns(db::ColumnMap& map) { BindVersion20Columns(map); }
};

class CImpiantiConvSet : public db::CCommand<db::CAccessor<_CImpiantiConvSetAccessor>> {};
