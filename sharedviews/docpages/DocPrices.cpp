#include "docpages/DocPrices.h"

#include "articles/ArticleRules.h"

namespace docpages {

// The article card's selling price is the same rule; one place keeps both in step.
COleCurrency FindBestPrice(db::CSession& session, LONG idDitta, LONG id, bool variant, const COleDateTime& now)
{
    return articles::GetPrezzo(session, idDitta, id, variant, now);
}

COleCurrency FindBestPrice(db::CSession& session, LONG idDitta, LONG id, bool variant)
{
    return FindBestPrice(session, idDitta, id, variant, COleDateTime::GetCurrentTime());
}

} // namespace docpages
