#include "devices/BarCodeLookup.h"

#include "framework/BoundQuery.h"
#include "win/msgbox.h"

namespace devices {

namespace {

// The three parts of the stored code joined as text. A literal beside each "+" lets the
// SQL dialect of each engine read it as concatenation (the file engine would add the digits
// as numbers).
const wchar_t kArticleQuery[] =
    L"SELECT IDArticolo FROM Articoli WHERE IDDitta = ? AND CodNat + '' + CodIndicod + '' + CodArt = ?";
const wchar_t kVariantQuery[] =
    L"SELECT Articoli.IDArticolo, VarArt.IDVarArt FROM Articoli LEFT JOIN VarArt "
    L"ON Articoli.IDArticolo = VarArt.IDArticolo WHERE Articoli.IDDitta = ? "
    L"AND Articoli.CodNat + '' + Articoli.CodIndicod + '' + VarArt.CodArt = ?";

} // namespace

const wchar_t* ArticleBarCodeQuery()
{
    return kArticleQuery;
}

const wchar_t* VariantBarCodeQuery()
{
    return kVariantQuery;
}

bool BarCodeToSearch(const wxString& strText, bool bManuale, wxString& strCode)
{
    strCode.clear();
    for (wxUniChar c : strText)
        if (c >= '0' && c <= '9')
            strCode += c;
    if (!bManuale && (strCode.length() == 8 || strCode.length() == 13))
        strCode.RemoveLast();
    return strCode.length() == 12 || strCode.length() == 7;
}

bool FindArticleByBarCode(db::CSession& session, long nIDDitta, const wxString& strCode, long& nIDArticolo,
                          long& nIDVarArt)
{
    const std::vector<SqlParam> params = {static_cast<LONG>(nIDDitta), strCode.ToStdWstring()};
    {
        shvw::CBoundQuery query;
        LONG id = 0;
        if (shvw::OpenBound(query, session, kArticleQuery, params) == S_OK && query.MoveFirst() == S_OK &&
            query.GetValue(1, id) == DBSTATUS_S_OK) {
            nIDArticolo = id;
            return true;
        }
    }
    shvw::CBoundQuery query;
    LONG id = 0;
    if (shvw::OpenBound(query, session, kVariantQuery, params) != S_OK || query.MoveFirst() != S_OK ||
        query.GetValue(1, id) != DBSTATUS_S_OK)
        return false;
    nIDArticolo = id;
    LONG variant = 0;
    if (query.GetValue(2, variant) == DBSTATUS_S_OK)
        nIDVarArt = variant;
    return true;
}

BarCodeAnswer AnswerFor(bool bFound, size_t nLength)
{
    if (bFound)
        return {L"OK, articolo trovato!", MB_ICONINFORMATION};
    if (nLength == 12)
        return {L"Articolo non trovato!", MB_ICONWARNING};
    if (nLength == 7)
        return {L"Articolo non trovato!", 0};
    return {};
}

} // namespace devices
