// The price a document row takes when the sheet copies an article or a variant into it.
#pragma once

#include "db/Session.h"
#include "win/currency.h"
#include "win/oledate.h"
#include "win/types.h"

namespace docpages {

// The best price of an article (variant false) or a variant of the company: the variant's or
// the article's own price, replaced by the article's campaign price while its campaign runs at
// `now` (from CamDal, up to CamAl when given, both included); 0 when nothing is found.
COleCurrency FindBestPrice(db::CSession& session, LONG idDitta, LONG id, bool variant, const COleDateTime& now);

// The same at the current local date and time.
COleCurrency FindBestPrice(db::CSession& session, LONG idDitta, LONG id, bool variant);

} // namespace docpages
