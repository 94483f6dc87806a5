// The intervention sheet's plain statements (no record class): keys go to the statement as
// bound parameters, never into its text.
#pragma once

#include "db/Provider.h"
#include "db/Session.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace sheetsql {

// Runs a query with integer parameters and stands on its first row; null when it fails or
// has no row.
std::unique_ptr<db::Statement> Query(const db::CSession& session, const char* sql,
                                     std::initializer_list<std::int64_t> params);

// Runs a statement without rows with integer parameters; rows changed in *rowsAffected.
HRESULT Execute(const db::CSession& session, const char* sql, std::initializer_list<std::int64_t> params,
                std::int64_t* rowsAffected = nullptr);

} // namespace sheetsql
