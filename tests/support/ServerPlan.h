// The plan the server gives for a list's statement with its values bound (its EXPLAIN), a line a
// step; empty when it cannot be read.
#pragma once

#include "Lookups.h"
#include "framework/BoundQuery.h"
#include "db/Session.h"

#include <memory>
#include <string>
#include <vector>

namespace testenv {

inline std::string ServerPlan(db::CSession& session, const std::string& sql, const std::vector<SqlParam>& params)
{
    std::unique_ptr<db::Statement> st;
    std::string plan;
    if (FAILED(session.GetConnection()->Prepare("EXPLAIN " + sql, st)) || FAILED(shvw::BindParams(*st, params)) ||
        FAILED(st->Execute()))
        return plan;
    while (st->MoveNext() == S_OK)
        plan.append(st->GetText(0)).append("\n");
    return plan;
}

} // namespace testenv
