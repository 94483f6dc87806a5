#include "docpages/ArticleLookup.h"

#include "framework/BoundQuery.h"

#include <cstdint>
#include <set>

namespace docpages {

std::vector<UsedPrice> LastPrices(db::CSession& session, LONG idArticolo, LONG idVariante)
{
    const bool variant = idVariante > 0;
    const wchar_t* const statements[] = {
        variant ? L"SELECT Prezzo, IDUM FROM SottoBolle WHERE IDVariante = ?"
                : L"SELECT Prezzo, IDUM FROM SottoBolle WHERE IDArticolo = ?",
        variant ? L"SELECT Prezzo, IDUM FROM SottoFatture WHERE IDVariante = ?"
                : L"SELECT Prezzo, IDUM FROM SottoFatture WHERE IDArticolo = ?"};
    std::vector<UsedPrice> prices;
    std::set<std::int64_t> seen; // an article used in thousands of rows has thousands of prices
    for (const wchar_t* sql : statements) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session, sql, {variant ? idVariante : idArticolo}) != S_OK)
            continue;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            CURRENCY price{};
            if (query.GetValue(1, price) != DBSTATUS_S_OK)
                continue;
            if (!seen.insert(price.int64).second)
                continue;
            UsedPrice used{COleCurrency(price), 0};
            if (query.GetValue(2, used.idUM) != DBSTATUS_S_OK)
                used.idUM = 0;
            prices.push_back(used);
        }
    }
    return prices;
}

namespace {

// The first allowed row of a code query whose columns are the article, the variant (or 0), the
// family, the type and 0 for a code equal to the typed text; none when no row is allowed.
struct CodeHit {
    ArticleHit hit;
    bool exact = false;
};

CodeHit FirstAllowed(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, bool variant,
                     const ArticleFilter& allowed)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, values) != S_OK)
        return {};
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0, idVar = 0, famiglia = 0, tipo = 0, altro = 1;
        query.GetValue(1, id);
        if (variant)
            query.GetValue(2, idVar);
        const bool hasFamiglia = query.GetValue(3, famiglia) == DBSTATUS_S_OK;
        const bool hasTipo = query.GetValue(4, tipo) == DBSTATUS_S_OK;
        query.GetValue(5, altro);
        if (allowed(tipo, hasTipo, famiglia, hasFamiglia))
            return {{id, idVar}, altro == 0};
    }
    return {};
}

} // namespace

ArticleHit FindArticleByCode(db::CSession& session, LONG idDitta, const wxString& typed, const ArticleFilter& allowed)
{
    // The typed text is a prefix whose "%", "_" and "\" are themselves; a code equal to it
    // comes before the longer ones, which follow in code order.
    const std::wstring pattern = shvw::LikePattern(typed.ToStdWstring());
    const std::wstring text = typed.ToStdWstring();
    const CodeHit article =
        FirstAllowed(session,
                     L"SELECT IDArticolo, 0, IDFamArt, Tipo, CASE WHEN Codice = ? THEN 0 ELSE 1 END AS Altro FROM "
                     L"Articoli WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? ORDER BY Altro, Codice",
                     {text, pattern, idDitta}, false, allowed);
    if (article.exact)
        return article.hit;
    // A variant whose code is the typed text is meant over an article whose code only begins
    // with it.
    const CodeHit variant = FirstAllowed(
        session,
        L"SELECT VarArt.IDArticolo, VarArt.IDVarArt, Articoli.IDFamArt, Articoli.Tipo, CASE WHEN VarArt.Codice = ? "
        L"THEN 0 ELSE 1 END AS Altro FROM Articoli LEFT JOIN VarArt ON Articoli.IDArticolo = VarArt.IDArticolo "
        L"WHERE VarArt.Codice LIKE ? ESCAPE '\\' AND Articoli.IDDitta = ? ORDER BY Altro, VarArt.Codice",
        {text, pattern, idDitta}, true, allowed);
    if (variant.exact || article.hit.article <= 0)
        return variant.hit;
    return article.hit;
}

} // namespace docpages
