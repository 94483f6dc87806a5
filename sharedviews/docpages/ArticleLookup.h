// What the rows page looks up about an article as the user types: the prices it was used at
// before, and the article (or variant) whose code begins with what was typed.
#pragma once

#include "db/Session.h"
#include "win/currency.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace docpages {

struct UsedPrice {
    COleCurrency price;
    LONG idUM = 0; // 0 when the row has none
};
// The prices of the article's rows (of the variant's when above 0), delivery notes first, then
// invoices, in the order the database gives them; rows without price are left out and each
// price comes once, whatever its unit.
std::vector<UsedPrice> LastPrices(db::CSession& session, LONG idArticolo, LONG idVariante);

struct ArticleHit {
    LONG article = 0; // 0: none found
    LONG variant = 0;
};
// Whether a causal lets an article of this kind and family on a row.
using ArticleFilter = std::function<bool(LONG tipo, bool hasTipo, LONG famiglia, bool hasFamiglia)>;
// The allowed article of the company whose code is the typed text, else the allowed variant whose
// code is; else the first allowed article, by code, whose code begins with the text, else the
// first such variant. "*" matches any run of characters; "%", "_" and "\" match themselves. The
// text is bound, never part of the statement.
ArticleHit FindArticleByCode(db::CSession& session, LONG idDitta, const wxString& typed, const ArticleFilter& allowed);

} // namespace docpages
