// Statements of the program's own SQL run on a session with every value bound, amounts
// exactly in ten-thousandths: the writes of derived rows (journal balances, document
// summaries, stock figures).
#pragma once

#include "ListQuery.h"
#include "db/Session.h"
#include "win/currency.h"

#include <memory>
#include <string>
#include <vector>

namespace listquery {

// An amount bound exactly, in ten-thousandths.
Param CurrencyParam(const COleCurrency& value);

// A statement run on the session with its values bound; S_OK, or the failure with the
// session's error records set for the caller to show. `rows`, when given, gets the statement
// to read its rows.
HRESULT Execute(db::CSession& session, const std::string& sql, const std::vector<Param>& params,
                std::unique_ptr<db::Statement>* rows = nullptr);

} // namespace listquery
