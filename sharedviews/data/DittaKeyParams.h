// The parameter map of the tree tables opened by company and key (article categories and
// variants): 1 the company, 2 the row's key. The accessor names its two members
// m_IDDittaParam and, through KeyParam(), its own key's parameter.
#pragma once

#include "db/ColumnMap.h"

namespace TABELLE {

template <class Accessor>
class _CDittaKeyParams {
public:
    void BindParameters(db::ParamMap& map)
    {
        auto& self = static_cast<Accessor&>(*this);
        map.Param(self.m_IDDittaParam);
        map.Param(self.KeyParam());
    }
};

} // namespace TABELLE
