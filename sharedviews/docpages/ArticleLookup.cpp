#include "docpages/ArticleLookup.h"

#include "EditSel.h"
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

ArticleHit FindArticleByCode(db::CSession& session, LONG idDitta, const wxString& typed, const ArticleFilter& allowed)
{
    const std::wstring pattern = CEditSel::MakePrefixPattern(typed);
    ArticleHit hit;
    shvw::CBoundQuery articles;
    if (shvw::OpenBound(articles, session,
                        L"SELECT IDArticolo, IDFamArt, Tipo FROM Articoli WHERE Codice LIKE ? AND IDDitta = ? ORDER BY "
                        L"Descrizione",
                        {pattern, idDitta}) == S_OK)
        for (HRESULT hr = articles.MoveFirst(); hr == S_OK; hr = articles.MoveNext()) {
            LONG id = 0, famiglia = 0, tipo = 0;
            articles.GetValue(1, id);
            const bool hasFamiglia = articles.GetValue(2, famiglia) == DBSTATUS_S_OK;
            const bool hasTipo = articles.GetValue(3, tipo) == DBSTATUS_S_OK;
            if (allowed(tipo, hasTipo, famiglia, hasFamiglia))
                return {id, 0};
        }
    shvw::CBoundQuery variants;
    if (shvw::OpenBound(variants, session,
                        L"SELECT VarArt.IDArticolo, VarArt.IDVarArt, Articoli.IDFamArt, Articoli.Tipo FROM Articoli "
                        L"LEFT JOIN VarArt ON Articoli.IDArticolo = VarArt.IDArticolo WHERE VarArt.Codice LIKE ? AND "
                        L"Articoli.IDDitta = ? ORDER BY Articoli.Descrizione",
                        {pattern, idDitta}) == S_OK)
        for (HRESULT hr = variants.MoveFirst(); hr == S_OK; hr = variants.MoveNext()) {
            LONG id = 0, idVar = 0, famiglia = 0, tipo = 0;
            variants.GetValue(1, id);
            variants.GetValue(2, idVar);
            const bool hasFamiglia = variants.GetValue(3, famiglia) == DBSTATUS_S_OK;
            const bool hasTipo = variants.GetValue(4, tipo) == DBSTATUS_S_OK;
            if (allowed(tipo, hasTipo, famiglia, hasFamiglia))
                return {id, idVar};
        }
    return hit;
}

} // namespace docpages
